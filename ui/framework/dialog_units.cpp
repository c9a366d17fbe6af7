/*
 * Converts dialog-template units to pixels and makes the template's font. The base units are
 * measured from that font, so a dialog's controls must all be converted with the font it shows.
 */
#include "ui/framework/dialog_units.h"

#include <QFontMetrics>

#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace ui {
namespace {

// a * b / c rounded half away from zero, as dialog-unit conversion rounds.
int MulDiv(int a, int b, int c) {
  // The product is 64 bits wide, so it can't overflow. 42 / 4 gives 11 and -42 / 4 gives -11.
  if (c == 0) return 0;
  const long long product = static_cast<long long>(a) * b;
  const long long half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DialogBaseUnits GetDialogBaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  const int width =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The string has 52 letters, so width / 26 is twice the average: 338 gives 13, and (13 + 1) / 2
  // rounds 6.5 up to 7.
  return {(width / 26 + 1) / 2, fm.ascent() + fm.descent()};
}

QRect DialogUnitsToPixels(const QRect& units, const DialogBaseUnits& base) {
  const int left = MulDiv(units.x(), base.x, 4);
  const int top = MulDiv(units.y(), base.y, 8);
  // Edges are converted, not sizes, so that neighbours still touch: with base 7, units 3 to 6
  // become pixels 5 to 11, where the next control starts.
  const int right = MulDiv(units.x() + units.width(), base.x, 4);
  const int bottom = MulDiv(units.y() + units.height(), base.y, 8);
  return {left, top, right - left, bottom - top};
}

QFont GetDialogTemplateFont(const foundation::DialogTemplate& dialog) {
  CXFont font;
  const int points = dialog.fontPoints > 0 ? dialog.fontPoints : 9;
  LogFont lf = MakePointLogFont(points * 10, GetDialogFontName());
  lf.weight = dialog.fontWeight >= 600 ? 700 : 400;
  lf.italic = dialog.fontItalic;
  font.CreateFontIndirectForLanguage(lf);
  return font;
}

QRect ControlRectInPixels(const foundation::DialogControl& control, const QFont& font) {
  return DialogUnitsToPixels(QRect(control.x, control.y, control.cx, control.cy),
                             GetDialogBaseUnits(font));
}

}  // namespace ui
