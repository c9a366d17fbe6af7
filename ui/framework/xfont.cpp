/*
 * Turns sizes in tenths of a point into pixel-sized Qt fonts and measures them. The point-size
 * creators build a LogFont and hand it to CreateFontIndirectForLanguage, which sets up the QFont.
 * A failed creation returns false and leaves the font object as it was.
 */
#include "ui/framework/xfont.h"

#include <QFontMetrics>
#include <cstdlib>

#include "ui/framework/ui_metrics.h"

namespace ui {

// Adding half the divisor rounds: 80 gives 8040 / 720 = 11. Sizes of 1 to 3 tenths give 0, which
// font creation refuses.
int PointTenthsToPixels(int tenths) { return (tenths * 96 + 360) / 720; }

bool CXFont::CreatePointFontForLanguage(int tenths, const QString& face) {
  if (tenths <= 0) return false;
  return CreateFontIndirectForLanguage(MakePointLogFont(tenths, face));
}

bool CXFont::CreateBoldPointFontForLanguage(int tenths, const QString& face) {
  if (tenths <= 0) return false;
  LogFont lf = MakePointLogFont(tenths, face);
  lf.weight = 700;
  return CreateFontIndirectForLanguage(lf);
}

bool CXFont::CreateFontIndirectForLanguage(const LogFont& lf) {
  if (lf.height == 0) return false;
  QFont font(lf.face.isEmpty() ? GetDialogFontName() : lf.face);
  font.setPixelSize(std::max(1, std::abs(lf.height)));
  font.setWeight(lf.weight >= 600 ? QFont::Bold : QFont::Normal);
  font.setItalic(lf.italic);
  font.setUnderline(lf.underline);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferFullHinting);
  // Assigns only the QFont base, replacing whatever font the object held.
  QFont::operator=(font);
  return true;
}

LogFont MakePointLogFont(int tenths, const QString& face) {
  LogFont lf;
  lf.face = face.isEmpty() ? GetDialogFontName() : face;
  lf.height = -PointTenthsToPixels(tenths);
  return lf;
}

TextMetric GetTextMetric(const QFont& font) {
  const QFontMetrics fm(font);
  TextMetric tm;
  tm.ascent = fm.ascent();
  tm.descent = fm.descent();
  tm.height = tm.ascent + tm.descent;
  // What ascent and descent take beyond the pixel size: height 15 at 12 pixels leaves 3.
  tm.internalLeading = std::max(0, tm.height - font.pixelSize());
  tm.externalLeading = std::max(0, fm.leading());
  tm.aveCharWidth = fm.averageCharWidth();
  return tm;
}

TextMetric GetFontTextMetrics(int tenths, const QString& face) {
  CXFont font;
  // A refused size yields metrics that are all zero.
  if (!font.CreatePointFontForLanguage(tenths, face)) return {};
  return GetTextMetric(font);
}

LogFont GetDialogFontLogFont(int tenths) { return MakePointLogFont(tenths, GetDialogFontName()); }

CXFont PushButtonCaptionFont(bool bold) {
  CXFont font;
  // The size option is applied to tenths of a point; 90 left unscaled becomes 12 pixels.
  font.CreatePointFontForLanguage(ScaleFontSizeForDpiOption(90), GetDialogFontName());
  if (bold) font.setBold(true);
  return font;
}

}  // namespace ui
