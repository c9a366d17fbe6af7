#pragma once
// Which framework control a dialog child becomes, decided from its window
// class, its id, its style and the tag at the start of its caption, and what
// the new control is given. The skinning walk (skinning.h) applies the
// decision; this file holds the rules alone, without Qt.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/colorref.h"

namespace ui {

using platform::COLORREF;

// The controls a child can become.
enum class SkinKind {
  kNone,           // stays as it is
  kCheckBox,       // CNewCheckBox
  kGroupList,      // CNewGroupList
  kOptionCtrl,     // COptionCtrl
  kHtmlView,       // CNewHtmlCtrl
  kTextCtrl,       // CNewTextCtrl ("<text>" and "<head>")
  kColoredButton,  // CColoredButton
  kHtmlLabel,      // CHtmlTextCtrl
  kColumnWnd,      // CColumnWnd
  kTabCtrl,        // CMyTabCtrl
  kTextWnd,        // CTextWnd ("<textwnd>", "<bluewnd>", "<headwnd>")
  kButtonBar,      // CButtonBar
  kLineCtrl,       // CLineCtrl ("<line>", "<grayline>")
  kImageButton,    // CImagelistButton ("<img>", "<imgbt>")
  kSpinCtrl,       // CNewSpinCtrl
  kGroupBox,       // CGroupButtonCtrl
  kPushButton,     // CNewButtonCtrl2
  kBitmapCombo,    // CBitmapCombo (owner-drawn combo boxes)
  kBitmapList,     // CBitmapList (owner-drawn list boxes)
};

// Where a colour comes from.
enum class SkinColor {
  kDefault,             // the control's own default
  kByPosition,          // inner or outer colour of the context by the position
  kTransparentOutside,  // 0x010101 outside every frame, else by position
  kPalette,             // the palette entry given as the value
  kHeading,             // the context's heading colours
  kFixed,               // the fixed value in the decision
};

// Button style types and bits the rules look at.
inline constexpr uint32_t kBsCheckBox = 2;
inline constexpr uint32_t kBsAutoCheckBox = 3;
inline constexpr uint32_t kBs3State = 5;
inline constexpr uint32_t kBsAuto3State = 6;
inline constexpr uint32_t kBsGroupBox = 7;
inline constexpr uint32_t kBsOwnerDraw = 0x0B;

// The decision for one button child.
struct SkinDecision {
  SkinKind kind = SkinKind::kNone;
  std::string tag;          // the tag matched, lower case ("" for style rules)
  bool setCaption = false;  // the caption afterwards is `caption`
  std::string caption;
  SkinColor back = SkinColor::kDefault;
  SkinColor text = SkinColor::kDefault;
  COLORREF backValue = 0;  // with SkinColor::kFixed (kPalette: the entry)
  COLORREF textValue = 0;
  bool threeState = false;  // check boxes of types 5 and 6
  int lineWidth = -1;       // -1 = the control's default
  COLORREF lineColor = 0;   // with hasLineColor
  bool hasLineColor = false;
  int symbol = -1;            // rich-text labels: image before the text
  int symbolStripEntry = -1;  // resource-id table entry of the symbol strip
  int symbolSize = 0;
  bool alignBottom = false;
  bool alignMiddle = false;
  int leftInset = 0;         // "<head>": 10
  int imageSize = 0;         // image buttons, before high-DPI scaling
  int imageStripEntry = -1;  // resource-id table entry; -2 = bitmap 65520
  bool handCursor = false;
  bool centreImage = false;
  bool bold = false;        // "<headwnd>" with "<b>"
  bool flatBorder = false;  // text windows with a thin border
  bool noBorder = false;
  int colorTagHighlight = -1;   // "<colored>": highlight index of the colour tag
  bool attachColumnWnd = true;  // "<colwnd>" (false for "<colwnd2>")
};

// The decision for a "Button" child with `style` and `caption`; `metroStyle`
// is UI style entry 6 (for "<imgbt>"). Tags compare without case.
// Plain push buttons become kPushButton only with `skinPlainButtons`.
SkinDecision DecideButtonSkin(uint32_t style, std::string_view caption, int metroStyle,
                              bool skinPlainButtons);

// `caption` without its colour tags ("<blue>", "<green>", "<red>",
// "<yellow>", "<orange>"); `highlight` becomes the highlight index of the
// last tag found in that order (1, 2, 4, 3, 7), -1 when there is none.
std::string StripColorTags(std::string_view caption, int& highlight);

// The decimal number at the start of `text`; 0 without leading digits.
int LeadingNumber(std::string_view text);

// Height a single-line edit is cut to: `cyEdge` + `textHeight` * 7 / 5.
int MaxSingleLineEditHeight(int textHeight, int cyEdge);
// How far the text of an edit `height` pixels high moves down to sit in the
// middle: half of (height - textHeight), never negative.
int EditTextOffset(int height, int textHeight);

// Whether a static of style type `type` (low 5 bits) is drawn by its dialog
// with markup: left, centred, right, simple and no-word-wrap texts.
bool IsMarkupStaticType(uint32_t type);

}  // namespace ui
