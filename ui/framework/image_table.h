#pragma once
// The program's pictures. Each bitmap resource id the framework loads is made
// at run time from icons of the breeze icon theme (drawn from SVG) or from a
// small drawing of our own; nothing is read from other platforms' files.
// Colour strips are drawn on the key colour 0x800080, glyph strips white on
// black, all in cells of 32 x 32 pixels.

#include <QImage>
#include <QString>
#include <vector>

namespace ui {

// Bitmap resources the table provides.
inline constexpr unsigned kBmpInlineIcons = 24695;     // magnifier, gear, tablet (glyphs)
inline constexpr unsigned kBmpArrows = 24691;          // previous, next in a circle (glyphs)
inline constexpr unsigned kBmpCommandsLight = 24676;   // command images 0..63, colour
inline constexpr unsigned kBmpCommandsLight2 = 24693;  // command images 64..80, colour
inline constexpr unsigned kBmpCommandsDark = 24671;    // command images 0..63, glyphs
inline constexpr unsigned kBmpCommandsDark2 = 24692;   // command images 64..80, glyphs
inline constexpr int kStripCell = 32;
inline constexpr int kCommandImageCount = 81;

// One command image: its number in the command strips and the theme icon.
struct ImageEntry {
  int number;
  const char* icon;
};

// Every command image number that has a picture.
const std::vector<ImageEntry>& CommandImageTable();

// Points Qt at the installed icon themes and selects breeze (idempotent).
void InitIconTheme();

// Theme icon `name` rendered at size x size (ARGB32); null when the theme has
// no such icon.
QImage RenderThemeIcon(const QString& name, int size);

// Bitmap resource `id` as an RGB32 image; null for an id without a picture.
QImage LoadBitmapResource(unsigned id);

}  // namespace ui
