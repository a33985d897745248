#pragma once
// A screen that shows a picture of the test's choosing, for the colour picker's tests. It is
// the process-wide screen capture while it lives.

#include <QImage>
#include <vector>

#include "platform/qt/ScreenCapture.h"

namespace quillo::test {

class FakeScreenCapture final : public ScreenCapture {
 public:
  // `shows` is what every grab answers; a null image is a desktop that cannot be read.
  explicit FakeScreenCapture(QImage shows) : shows_(std::move(shows)) {
    previous_ = InstallScreenCapture(this);
  }
  ~FakeScreenCapture() override { InstallScreenCapture(previous_); }
  FakeScreenCapture(const FakeScreenCapture&) = delete;
  FakeScreenCapture& operator=(const FakeScreenCapture&) = delete;

  QImage Grab(QScreen& screen) override {
    grabbed_.push_back(&screen);
    return shows_;
  }
  // The screens grabbed, oldest first.
  const std::vector<QScreen*>& Grabbed() const { return grabbed_; }

 private:
  QImage shows_;
  ScreenCapture* previous_ = nullptr;
  std::vector<QScreen*> grabbed_;
};

}  // namespace quillo::test
