#include "ui/framework/image_table.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/resource_dialogs.h"
#include "ui/framework/image_list.h"

namespace ui {
namespace {

int CoveredPixels(const QImage& icon) {
  int covered = 0;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) covered += qAlpha(icon.pixel(x, y)) > 128;
  return covered;
}

// Pixels of cell `cell` of `strip` that are not the strip's background.
int DrawnPixels(const QImage& strip, int cell, int size, bool glyph) {
  const QRgb back = glyph ? qRgb(0, 0, 0) : qRgb(0x80, 0, 0x80);
  int drawn = 0;
  for (int y = 0; y < size; ++y)
    for (int x = cell * size; x < (cell + 1) * size; ++x) drawn += strip.pixel(x, y) != back;
  return drawn;
}

TEST(ImageTable, EveryPictureOfEveryBitmapIsDrawn) {
  std::set<unsigned> ids;
  for (const BitmapEntry& bitmap : BitmapTable()) {
    EXPECT_TRUE(ids.insert(bitmap.id).second) << "duplicate bitmap " << bitmap.id;
    const QImage strip = LoadBitmapResource(bitmap.id);
    ASSERT_FALSE(strip.isNull()) << bitmap.id;
    EXPECT_EQ(strip.size(), QSize(bitmap.cells * bitmap.cell, bitmap.cell)) << bitmap.id;
    std::set<int> numbers;
    for (const ImageEntry& picture : *bitmap.pictures) {
      EXPECT_TRUE(numbers.insert(picture.number).second)
          << bitmap.id << " duplicate number " << picture.number;
      const int cell = picture.number - bitmap.first;
      if (cell < 0 || cell >= bitmap.cells) continue;
      // A picture covers some of its cell (breeze draws thin lines).
      EXPECT_GT(DrawnPixels(strip, cell, bitmap.cell, bitmap.glyph), bitmap.cell * bitmap.cell / 40)
          << "bitmap " << bitmap.id << " picture " << picture.number << " " << picture.source;
    }
  }
  EXPECT_TRUE(LoadBitmapResource(1).isNull());
}

// Every cell of bitmap `id` that is in `cells` shows a picture; the failure
// names the bitmap and the cell.
void ExpectCellsDrawn(unsigned id, std::initializer_list<int> cells) {
  const BitmapEntry* entry = nullptr;
  for (const BitmapEntry& bitmap : BitmapTable())
    if (bitmap.id == id) entry = &bitmap;
  ASSERT_NE(entry, nullptr) << "bitmap " << id << " is not in the table";
  const QImage strip = LoadBitmapResource(id);
  for (int cell : cells) {
    EXPECT_GT(DrawnPixels(strip, cell, entry->cell, entry->glyph), entry->cell * entry->cell / 40)
        << "bitmap " << id << " cell " << cell << " is empty";
  }
}

// Dialogs, tiles and messages showed empty squares where a bitmap the
// program asks for had no entry in the table.
TEST(ImageTable, EveryBitmapTheProgramShowsHasItsPictures) {
  // Single pictures: dialog titles and symbols, the "<bmp>" headings of the
  // transaction details (168, 169), the program's sign on the start page.
  for (unsigned id : {136u, 158u, 168u, 169u, 182u, 187u, 203u, 207u, 211u, 214u, 226u, 239u,
                      240u, 256u, 259u, 24583u, 24585u, 24589u, 24593u, 24601u, 24613u, 24630u,
                      24642u, 24643u, 24655u}) {
    ExpectCellsDrawn(id, {0});
  }
  // Strips whose every cell is offered: the symbol picker, the EU and chart
  // flags, the line colours.
  std::initializer_list<int> symbols = {
      0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
      21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
      42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62};
  ExpectCellsDrawn(kBmpSymbols, symbols);
  ExpectCellsDrawn(kBmpSymbolsSmall, symbols);
  ExpectCellsDrawn(kBmpEuFlags, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27});
  ExpectCellsDrawn(kBmpLanguageFlags, {0, 1, 2, 3, 4});
  ExpectCellsDrawn(kBmpLineColours, {0, 1, 2, 3});
  // Start-page tiles of both tile sets.
  for (unsigned id : {kBmpTilesFramed, kBmpTilesGlyphs})
    ExpectCellsDrawn(id, {1, 5, 6, 8, 12, 15, 18, 20, 21, 23, 27, 30});
}

// A picture static of a dialog ("#<id>", SS_BITMAP) whose bitmap is not in
// the table stays empty.
TEST(ImageTable, EveryPictureOfTheDialogsIsInTheTable) {
  std::set<unsigned> table;
  for (const BitmapEntry& bitmap : BitmapTable()) table.insert(bitmap.id);
  int pictures = 0;
  for (const foundation::DialogTemplate& dialog : foundation::GetResourceDialogs().dialogs) {
    for (const foundation::DialogControl& control : dialog.controls) {
      if (control.caption.size() < 2 || control.caption[0] != '#') continue;
      ++pictures;
      const unsigned id = static_cast<unsigned>(std::stoul(control.caption.substr(1)));
      EXPECT_TRUE(table.count(id)) << "dialog " << dialog.id << " shows bitmap " << id;
    }
  }
  EXPECT_GT(pictures, 20);
}

TEST(ImageTable, SourcesOfEveryKind) {
  struct Case {
    const char* source;
    bool drawn;
  } cases[] = {{"theme:document-new", true}, {"flag:at", true},     {"own:taldor-logo", true},
               {"swatch:000000", true},      {"theme:no-such-icon", false}, {"flag:xx", false},
               {"own:missing", false},       {"swatch:12", false},   {"document-new", false}};
  for (const Case& c : cases) {
    const QImage image = RenderPicture(c.source, 32);
    EXPECT_EQ(!image.isNull() && CoveredPixels(image) > 50, c.drawn) << c.source;
  }
  const QImage gray = RenderPicture("flag:de|gray", 32);
  ASSERT_FALSE(gray.isNull());
  const QRgb p = gray.pixel(16, 16);
  EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << "grey drawing";
}

TEST(ImageTable, StripsHaveTheirCellCounts) {
  struct Case {
    unsigned id;
    int cells;
    int cell;
  } cases[] = {{kBmpCommandsLight, 64, 32}, {kBmpCommandsLight2, 17, 32}, {24697, 64, 32},
               {24699, 64, 32},             {kBmpSymbols, 63, 32},        {kBmpSymbolsSmall, 63, 16},
               {kBmpEuFlags, 28, 32},       {kBmpLanguageFlags, 18, 16},  {kBmpLineColours, 4, 16}};
  for (const Case& c : cases) {
    EXPECT_EQ(LoadBitmapResource(c.id).size(), QSize(c.cells * c.cell, c.cell)) << c.id;
  }
}

TEST(ImageTable, MessageBoxIconsAreDrawnInBothStrips) {
  CNewImageList light;
  light.Create(kStripCell, kStripCell);
  ASSERT_EQ(light.AddMasked(LoadBitmapResource(kBmpCommandsLight), platform::kKeyColor), 64);
  for (int number : {2, 27, 28, 29, 30}) {
    EXPECT_GT(CoveredPixels(light.GetImage(number)), 60) << number;
  }
  EXPECT_EQ(CoveredPixels(light.GetImage(62)), 0) << "an image without picture is empty";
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
