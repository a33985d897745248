#!/usr/bin/env python3
"""Start-up to the picture: quillo-paint against mtPaint on one 4000 x 3000 photo.

    nice -n 19 bench/startup-compare.py [--runs 5] [--check]

One Xvfb, a private home. Our recent list holds ten 12-megapixel photos (no thumbnails cached,
as on a first start). The programs start alternately, each timed from its start until its
window shows the picture (a sample at the window's middle holds the photo's colours: ours shows
the picture's top-left corner there, mtPaint its middle), for a JPEG and a 24-bit bitmap.
Also our peak memory (VmHWM) at that moment against a start without a picture, in copies of
the picture. Goals: the median start within 1.5 times mtPaint's; the peak at most 2.5 copies
over the start without a picture. Needs: the default build, mtpaint, xvfb, python3-xlib,
imagemagick. --check exits 1 on a miss.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(ROOT, "build", "app", "quillo-paint")
WIDTH, HEIGHT = 4000, 3000
PICTURE_BYTES = WIDTH * HEIGHT * 3


def make_photos(folder):
    jpeg = os.path.join(folder, "photo.jpg")
    subprocess.run(["/usr/bin/convert", "-size", f"{WIDTH}x{HEIGHT}", "-seed", "1",
                    "plasma:red-firebrick", "-quality", "92", jpeg], check=True)
    bmp = os.path.join(folder, "photo.bmp")
    subprocess.run(["/usr/bin/convert", jpeg, "-type", "TrueColor", "BMP3:" + bmp], check=True)
    listed = []
    for i in range(10):
        name = os.path.join(folder, f"listed{i}.jpg")
        shutil.copyfile(jpeg, name)
        listed.append(name)
    return jpeg, bmp, listed


def write_settings(home, listed):
    folder = os.path.join(home, ".config", "Quillo")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "registry.ini"), "w") as f:
        f.write("[Software\\Quillo\\Paint\\OpenFiles]\n")
        for i, name in enumerate(listed):
            f.write(f"{i + 1:02d}={name}\n")


def looks_like_photo(pixels):
    reds = 0
    for i in range(0, len(pixels), 4):
        b, g, r = pixels[i], pixels[i + 1], pixels[i + 2]
        if r > 100 and r > g + 40 and r > b + 40:
            reds += 1
    return reds * 4 >= len(pixels) * 0.9


def shown(d):
    """True when a large viewable top-level window shows the photo at its middle."""
    for window in d.screen().root.query_tree().children:
        try:
            if window.get_attributes().map_state != X.IsViewable:
                continue
            g = window.get_geometry()
            if g.width < 300 or g.height < 200:
                continue
            image = window.get_image(g.width // 2 - 8, g.height // 2 - 8, 16, 16, X.ZPixmap,
                                     0xFFFFFFFF)
            if looks_like_photo(image.data):
                return True
        except Exception:
            continue
    return False


def mapped(d):
    for window in d.screen().root.query_tree().children:
        try:
            g = window.get_geometry()
            if window.get_attributes().map_state == X.IsViewable and g.width >= 300:
                return True
        except Exception:
            continue
    return False


def peak_rss(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    return 0


def start(command, env, d, until, settle=0.0):
    begin = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        while not until(d):
            if process.poll() is not None:
                raise RuntimeError(f"{command[0]} ended early")
            if time.monotonic() - begin > 60:
                raise RuntimeError(f"{command[0]} showed nothing in 60 s")
            time.sleep(0.002)
        elapsed = time.monotonic() - begin
        if settle:
            time.sleep(settle)
        return elapsed, peak_rss(process.pid)
    finally:
        process.send_signal(signal.SIGKILL)
        process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if not os.access(PROGRAM, os.X_OK):
        sys.exit("Build first: cmake --build --preset default")

    work = tempfile.mkdtemp(prefix="quillo-startup-")
    xvfb = None
    try:
        jpeg, bmp, listed = make_photos(work)
        home = os.path.join(work, "home")
        os.makedirs(home)
        write_settings(home, listed)
        number = 90 + os.getpid() % 100
        xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1600x1200x24",
                                 "-nolisten", "tcp"], stderr=subprocess.DEVNULL)
        time.sleep(1.0)
        env = dict(os.environ, DISPLAY=f":{number}", HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), QT_QPA_PLATFORM="xcb")
        d = display.Display(f":{number}")

        missed = False
        _, empty_peak = start([PROGRAM], env, d, mapped, settle=0.5)
        for label, photo in (("JPEG", jpeg), ("bitmap", bmp)):
            ours, theirs, peaks = [], [], []
            for _ in range(args.runs):
                t, peak = start([PROGRAM, photo], env, d, shown)
                ours.append(t)
                peaks.append(peak)
                t, _ = start(["mtpaint", photo], env, d, shown)
                theirs.append(t)
            ratio = statistics.median(ours) / statistics.median(theirs)
            copies = (max(peaks) - empty_peak) / PICTURE_BYTES
            print(f"{label}: ours {statistics.median(ours) * 1000:.0f} ms, mtPaint "
                  f"{statistics.median(theirs) * 1000:.0f} ms (medians of {args.runs}): "
                  f"ratio {ratio:.2f} (goal 1.5); peak memory {max(peaks) / 2**20:.0f} MB, "
                  f"{copies:.1f} picture copies over a start without a picture "
                  f"({empty_peak / 2**20:.0f} MB; goal 2.5)")
            missed |= ratio > 1.5 or copies > 2.5
        return 1 if (missed and args.check) else 0
    finally:
        if xvfb is not None:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
