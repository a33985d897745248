// The text tool's files, each against a baseline measured in the same run:
// - reading a font list of 5,000 names against 5,000 installed faces, against splitting the
//   same file into lines (goal: within 3x);
// - saving a text of 5,000 lines into the settings, against writing one value to the same
//   settings file (goal: within 3x);
// - laying out and drawing a line of 40 characters in the vertical-writing "@IPAGothic",
//   against the plain IPAGothic (goal: within 2x).

#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"
#include "platform/qt/VerticalText.h"
#include "tests/support/TempDir.h"
#include "text/FontInf.h"
#include "text/MojiLines.h"

namespace quillo {
namespace {

constexpr int kFaces = 5000;

// Face names as the desktop reports them: mixed case, 10 to 30 characters, a few Japanese.
std::vector<std::string> FaceNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kFaces; ++i) {
    std::string name = (i % 7 == 0) ? "ＩＰＡ Face " : "Typeface Family ";
    name += std::to_string(i * 7919 % 100000);
    if (i % 3 == 0) name += " Condensed";
    names.push_back(name);
  }
  return names;
}

// A font list that puts every face into one of the groups 1 to 4, written as the program
// writes it.
std::string FontList(const FaceSet& faces) {
  FontGroups groups;
  for (std::size_t i = 0; i < faces.Names().size(); ++i) {
    groups[1 + i % 4].Add(faces.Names()[i]);
  }
  return FontFileBytes(groups);
}

void BM_SplitFontListIntoLines(benchmark::State& state) {
  const FaceSet faces(FaceNames());
  const std::string file = FontList(faces);
  for (auto _ : state) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < file.size()) {
      std::size_t end = file.find('\n', pos);
      if (end == std::string::npos) end = file.size();
      std::size_t length = end - pos;
      if (length > 0 && file[end - 1] == '\r') --length;
      lines.emplace_back(file, pos, length);
      pos = end + 1;
    }
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(file.size()));
}
BENCHMARK(BM_SplitFontListIntoLines);

void BM_LoadFontFile(benchmark::State& state) {
  const FaceSet faces(FaceNames());
  const std::string file = FontList(faces);
  for (auto _ : state) {
    FontGroups groups = LoadFontFile(file, faces);
    benchmark::DoNotOptimize(groups[1].Names().data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(file.size()));
}
BENCHMARK(BM_LoadFontFile);

// A settings file of its own, holding the other settings and a text of 5,000 lines.
class SettingsFile {
 public:
  SettingsFile() {
    for (const char* name : {"FormTop", "FormLeft", "FormWidth", "FormHeight", "CanvasWidth",
                             "CanvasHeight", "FontName", "FontSize", "MojiPosition"}) {
      WriteRegString("\\Software\\Quillo\\Paint", name, "123");
    }
    WriteMojiLines(Text());
  }

  static std::vector<std::string> Text() {
    std::vector<std::string> lines;
    for (int i = 0; i < 5000; ++i) {
      lines.push_back("Line " + std::to_string(i) + " of a long text, typed or pasted.");
    }
    return lines;
  }

 private:
  test::ScopedSettings settings_;
};

void BM_WriteOneSetting(benchmark::State& state) {
  const SettingsFile settings;
  int value = 0;
  for (auto _ : state) {
    WriteRegString("\\Software\\Quillo\\Paint", "FontSize", std::to_string(++value % 2));
  }
}
BENCHMARK(BM_WriteOneSetting)->Unit(benchmark::kMillisecond);

void BM_WriteMojiLines(benchmark::State& state) {
  const SettingsFile settings;
  std::vector<std::string> text = SettingsFile::Text();
  for (auto _ : state) {
    text[0] = std::to_string(state.iterations());  // a change each time
    WriteMojiLines(text);
  }
}
BENCHMARK(BM_WriteMojiLines)->Unit(benchmark::kMillisecond);

// Half Japanese, half Latin: what a line of Japanese text with a name or a number holds.
QString FortyCharacters() {
  return QString::fromUtf8("縦書きのテキスト、Quillo Paint 2024年の一行。ABCDEFGHIJ");
}

QFont Gothic() {
  QFont font(QStringLiteral("IPAGothic"));
  font.setPixelSize(32);  // 24 points
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

void BM_DrawLinePlainFace(benchmark::State& state) {
  const QFont font = Gothic();
  const QString text = FortyCharacters();
  QImage picture(1600, 60, QImage::Format_RGB888);
  picture.fill(Qt::white);
  for (auto _ : state) {
    const QFontMetrics metrics(font);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(0, metrics.ascent(), text);
    benchmark::DoNotOptimize(metrics.horizontalAdvance(text));
  }
}
BENCHMARK(BM_DrawLinePlainFace)->Unit(benchmark::kMicrosecond);

void BM_DrawLineVerticalFace(benchmark::State& state) {
  const QFont font = Gothic();
  const QString text = FortyCharacters();
  QImage picture(1600, 60, QImage::Format_RGB888);
  picture.fill(Qt::white);
  for (auto _ : state) {
    const VerticalTextLine line(font, text);
    line.Draw(picture, 0, 0, qRgb(0, 0, 0));
    benchmark::DoNotOptimize(line.Width());
  }
}
BENCHMARK(BM_DrawLineVerticalFace)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillo
