// The widget kit and the palettes: painting the owner-drawn list box with 20 and with 20 000
// lines (goal: the long list within 1.5x of the short one, since only the visible rows are
// drawn), and saving the 45 recent and kept colours against writing one setting (goal: within
// 2x, since they go to the settings file in one rewrite).

#include <benchmark/benchmark.h>

#include <QImage>
#include <string>

#include "colors/LatestColorPalette.h"
#include "platform/Registry.h"
#include "tests/support/TempDir.h"
#include "widgets/ColorBoxs.h"

namespace quillo {
namespace {

// A font-manager-sized list scrolled to its middle, with a current item in view.
void BM_PaintListBox(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QStringLiteral("Font face %1").arg(i);
  TColorListBox list;
  list.resize(160, 240);
  list.SetItems(lines);
  list.SetItemIndex(count / 2);
  QImage target(list.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    list.render(&target);
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_PaintListBox)->ArgName("lines")->Arg(20)->Arg(20000);

// A settings file of a program that has run a while: the main window's values, the recent
// files and the colours, in a folder of the benchmark's own.
class SettingsFolder {
 public:
  SettingsFolder() {
    RegValues main;
    for (const char* name : {"FormTop", "FormLeft", "FormWidth", "FormHeight", "CanvasWidth",
                             "CanvasHeight", "ToolBar", "ToolBox", "StatusBar", "Grid"}) {
      main.emplace_back(name, "123");
    }
    WriteRegValues("\\Software\\Quillo\\Paint", main);
    RegValues files;
    for (int i = 1; i <= 10; ++i) {
      files.emplace_back((i < 10 ? "0" : "") + std::to_string(i),
                         "/home/someone/Pictures/holiday " + std::to_string(i) + ".jpg");
    }
    WriteRegValues("\\Software\\Quillo\\Paint\\OpenFiles", files);
  }

 private:
  test::ScopedSettings settings_;
};

void BM_WriteOneSetting(benchmark::State& state) {
  SettingsFolder folder;
  int value = 0;
  for (auto _ : state) {
    WriteRegString("\\Software\\Quillo\\Paint", "FontSize", std::to_string(++value % 100));
  }
}
BENCHMARK(BM_WriteOneSetting);

void BM_SaveRecentColours(benchmark::State& state) {
  SettingsFolder folder;
  TLatestColorPalette palette;
  palette.SetSection("\\Software\\Quillo\\Paint\\Colors");
  for (int i = 0; i < 45; ++i) palette.AddColor(RGB(std::uint8_t(i), 100, 200));
  TColor next = 0;
  for (auto _ : state) {
    palette.KeepSlots[0]->SetColor(++next);  // something new to write each time
    palette.SaveColors();
  }
  palette.SetSection("");  // the folder goes first
}
BENCHMARK(BM_SaveRecentColours);

}  // namespace
}  // namespace quillo
