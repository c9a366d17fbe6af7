#pragma once
// Fonts of the program's controls. `LogFont` describes a font the way the
// controls keep it (face, height in pixels, weight, underline); `CXFont`
// creates fonts from point sizes in tenths of a point. Point sizes are turned
// into pixels at 96 dots per inch: Qt scales device-independent pixels itself.
// Qt fonts are Unicode, so no character-set switch is needed for Polish texts.

#include <QFont>
#include <QString>

namespace ui {

struct LogFont {
  QString face;      // empty = no font given
  int height = 0;    // < 0: character height in pixels; > 0: cell height
  int weight = 400;  // 400 normal, 700 bold
  bool italic = false;
  bool underline = false;
};

// Metrics of a font in pixels (ascent + descent = height).
struct TextMetric {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
};

// Pixel height of a font of `tenths` tenths of a point (rounded).
int PointTenthsToPixels(int tenths);

class CXFont : public QFont {
 public:
  // Creates a font of `tenths` tenths of a point in `face`; false when the
  // size is not positive.
  bool CreatePointFontForLanguage(int tenths, const QString& face);
  // The same with weight 700.
  bool CreateBoldPointFontForLanguage(int tenths, const QString& face);
  // Creates the font `lf` describes; false without a face or a height.
  bool CreateFontIndirectForLanguage(const LogFont& lf);
};

// The LogFont of a font of `tenths` tenths of a point in `face`.
LogFont MakePointLogFont(int tenths, const QString& face);

// Metrics of a font of `tenths` tenths of a point in `face` (an empty face
// means the dialog font).
TextMetric GetFontTextMetrics(int tenths, const QString& face);
TextMetric GetTextMetric(const QFont& font);

// The dialog font face at `tenths` tenths of a point.
LogFont GetDialogFontLogFont(int tenths);

// The font the skinned push buttons draw their captions in: the dialog face
// at 9 points, scaled by the size option; bold for a "<b>" caption.
CXFont PushButtonCaptionFont(bool bold);
// Pixels the skinned push buttons keep free on either side of the caption.
inline constexpr int kPushButtonCaptionInset = 4;

}  // namespace ui
