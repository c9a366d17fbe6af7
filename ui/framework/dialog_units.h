#pragma once
// Dialog units: the positions of dialog templates are given in units of the
// dialog font, a quarter of its average character width horizontally and an
// eighth of its height vertically. Dialogs are built with absolute geometry
// from these units.

#include <QFont>
#include <QRect>

#include "foundation/resource_dialogs.h"

namespace ui {

struct DialogBaseUnits {
  int x = 0;  // average character width in pixels
  int y = 0;  // character height in pixels
};

// Base units of `font`: the average width of the letters A-Z and a-z,
// rounded, and the font's height.
DialogBaseUnits GetDialogBaseUnits(const QFont& font);

// `units` (x, y, width, height in dialog units) in pixels:
// x * base.x / 4 and y * base.y / 8, rounded.
QRect DialogUnitsToPixels(const QRect& units, const DialogBaseUnits& base);

// The font of `dialog`: its point size in the system's dialog font face
// (the template's Windows face names stand for it); 9 points without FONT.
QFont GetDialogTemplateFont(const foundation::DialogTemplate& dialog);

// Pixel rectangle of control `control` of a dialog in `font`.
QRect ControlRectInPixels(const foundation::DialogControl& control, const QFont& font);

}  // namespace ui
