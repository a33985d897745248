#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>

namespace {

// The test main loads the aliases before the application starts, as the program does.
TEST(FontAliases, WindowsFaceNamesResolveToTheIpaFaces) {
  struct {
    const char* requested;
    const char* expected;
  } cases[] = {{"ＭＳ ゴシック", "IPAGothic"},
               {"ＭＳ Ｐゴシック", "IPAPGothic"},
               {"ＭＳ 明朝", "IPAMincho"},
               {"ＭＳ Ｐ明朝", "IPAPMincho"}};
  for (const auto& c : cases) {
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(c.requested))).family(),
              QString::fromUtf8(c.expected))
        << c.requested;
  }
}

}  // namespace
