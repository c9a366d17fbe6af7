#pragma once
// The program's pictures. Every bitmap resource id the program loads is made
// at run time from one table that names, for each picture of the strip, its
// source: an icon of the breeze icon theme (drawn from SVG), a flag of the
// famfamfam set, a drawing of our own (resources/pictures/*.svg) or a plain
// colour swatch. Nothing is read from other platforms' files.
// Colour strips are drawn on the key colour 0x800080, glyph strips white on
// black; each strip has square cells of its own size.

#include <QImage>
#include <QString>
#include <vector>

namespace ui {

// Bitmap resources of the framework's own code.
inline constexpr unsigned kBmpInlineIcons = 24695;     // magnifier, gear, tablet (glyphs)
inline constexpr unsigned kBmpArrows = 24691;          // previous, next in a circle (glyphs)
inline constexpr unsigned kBmpCommandsLight = 24676;   // command images 0..63, colour
inline constexpr unsigned kBmpCommandsLight2 = 24693;  // command images 64..80, colour
inline constexpr unsigned kBmpCommandsDark = 24671;    // command images 0..63, glyphs
inline constexpr unsigned kBmpCommandsDark2 = 24692;   // command images 64..80, glyphs
inline constexpr unsigned kBmpTilesFramed = 255;       // start-page tiles, colour
inline constexpr unsigned kBmpTilesGlyphs = 245;       // start-page tiles, glyphs
inline constexpr unsigned kBmpSymbols = 162;           // account symbols, 32 pixels
inline constexpr unsigned kBmpSymbolsSmall = 163;      // account symbols, 16 pixels
inline constexpr unsigned kBmpEuFlags = 243;           // flags of the EU country list
inline constexpr unsigned kBmpLanguageFlags = 24584;   // flags of languages and charts
inline constexpr unsigned kBmpLineColours = 198;       // line colours of the print options
inline constexpr unsigned kBmpProgramSign = 256;       // the program's sign, 32 pixels
inline constexpr int kStripCell = 32;
// Command images of the classic strips (64 + 17) and of the UI style 2
// strips (64 + 64).
inline constexpr int kCommandImageCount = 81;
inline constexpr int kCommandImageCountStyle2 = 128;
inline constexpr int kEuFlagCount = 28;
inline constexpr int kSymbolCount = 63;

// One picture: its index in a set and where it comes from. Sources:
// "theme:<breeze icon>", "flag:<country code>", "own:<name>" (an SVG of
// resources/pictures), "swatch:<RRGGBB>"; "|gray" after a source draws it in
// grey.
struct ImageEntry {
  int number;
  const char* source;
};

// One bitmap resource: its id, cell size, number of cells, whether it is a
// glyph strip, and the pictures of its cells (cells without one stay empty).
struct BitmapEntry {
  unsigned id;
  int cell;
  int cells;
  bool glyph;
  int first;  // number of the first picture of `pictures` in cell 0
  const std::vector<ImageEntry>* pictures;
};

// Every command image number that has a picture.
const std::vector<ImageEntry>& CommandImageTable();

// Every bitmap resource the program can load.
const std::vector<BitmapEntry>& BitmapTable();

// Points Qt at the installed icon themes and selects breeze (idempotent).
void InitIconTheme();

// Theme icon `name` rendered at size x size (ARGB32); null when the theme has
// no such icon.
QImage RenderThemeIcon(const QString& name, int size);

// Picture `source` (see ImageEntry) as a size x size ARGB32 image; null when
// the source does not exist.
QImage RenderPicture(const char* source, int size);

// Bitmap resource `id` as an RGB32 image; null for an id without a picture.
QImage LoadBitmapResource(unsigned id);

}  // namespace ui
