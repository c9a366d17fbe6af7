#include "ui/framework/image_table.h"

#include <gtest/gtest.h>

#include <set>

#include "ui/framework/image_list.h"

namespace ui {
namespace {

int CoveredPixels(const QImage& icon) {
  int covered = 0;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) covered += qAlpha(icon.pixel(x, y)) > 128;
  return covered;
}

TEST(ImageTable, EveryMappedImageLoads) {
  std::set<int> numbers;
  for (const ImageEntry& entry : CommandImageTable()) {
    EXPECT_TRUE(numbers.insert(entry.number).second) << "duplicate number " << entry.number;
    EXPECT_GE(entry.number, 0);
    EXPECT_LT(entry.number, kCommandImageCount);
    const QImage icon = RenderThemeIcon(entry.icon, kStripCell);
    ASSERT_FALSE(icon.isNull()) << entry.number << " " << entry.icon;
    EXPECT_GT(CoveredPixels(icon), 20) << entry.number << " " << entry.icon;
  }
  for (int number : {2, 7, 27, 28, 29, 30}) EXPECT_TRUE(numbers.count(number)) << number;
}

TEST(ImageTable, EveryBitmapResourceLoads) {
  struct Case {
    unsigned id;
    int cells;
  } cases[] = {{kBmpInlineIcons, 3},
               {kBmpArrows, 2},
               {kBmpCommandsLight, 64},
               {kBmpCommandsLight2, 17},
               {kBmpCommandsDark, 64},
               {kBmpCommandsDark2, 17},
               {24696, 64},
               {24697, 64},
               {24698, 17},
               {24699, 17}};
  for (const Case& c : cases) {
    const QImage strip = LoadBitmapResource(c.id);
    ASSERT_FALSE(strip.isNull()) << c.id;
    EXPECT_EQ(strip.size(), QSize(c.cells * kStripCell, kStripCell)) << c.id;
  }
  EXPECT_TRUE(LoadBitmapResource(1).isNull());
}

TEST(ImageTable, MessageBoxIconsAreDrawnInBothStrips) {
  CNewImageList light;
  light.Create(kStripCell, kStripCell);
  ASSERT_EQ(light.AddMasked(LoadBitmapResource(kBmpCommandsLight), platform::kKeyColor), 64);
  for (int number : {2, 27, 28, 29, 30}) {
    EXPECT_GT(CoveredPixels(light.GetImage(number)), 60) << number;
  }
  EXPECT_EQ(CoveredPixels(light.GetImage(63)), 0) << "an image without picture is empty";
  const QImage glyphs = LoadBitmapResource(kBmpCommandsDark);
  EXPECT_EQ(glyphs.pixel(30 * kStripCell, 0), qRgb(0, 0, 0)) << "glyphs are white on black";
  int white = 0;
  for (int y = 0; y < kStripCell; ++y)
    for (int x = 30 * kStripCell; x < 31 * kStripCell; ++x)
      white += glyphs.pixel(x, y) == 0xFFFFFFFF;
  EXPECT_GT(white, 100);
}

}  // namespace
}  // namespace ui
