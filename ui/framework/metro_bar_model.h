#pragma once
// The Metro bar without Qt: its button records, the colours it derives from
// the bar colour, the layout arithmetic, the tool-tip texts and the mouse
// state (hot, pressed, captured, open drop-down) with what each mouse event
// asks the control to do. The widget (metro_bar.h) measures, paints and
// carries the actions out.

#include <functional>
#include <string>
#include <vector>

#include "platform/colorref.h"
#include "ui/framework/bar_layout.h"

namespace ui {

using platform::COLORREF;

// Style word of a bar button.
inline constexpr unsigned kBarStyleGroupMask = 0xF;
inline constexpr unsigned kBarGroupRight = 2;
inline constexpr unsigned kBarStylePageDrawsImage = 0x200;
inline constexpr unsigned kBarStyleArrow = 0x400;
inline constexpr unsigned kBarStyleNoImage = 0x800;

struct MetroBarButton {
  int kind = 1;  // 1 button, 0 separator
  int image = -1;
  unsigned command = 0;
  unsigned menu = 0;
  std::string text;
  int enabled = 1;
  int checked = 0;
  BarRect rect;
  int width = 0;
  int group = 0;
  int pageDrawsImage = 0;
  int arrow = 0;
  int visible = 1;
};

// The text of a button from its command's string (null when the string is
// missing): the part after "\n" when "\n" lies at p with 0 < p < length - 1,
// else the whole string; empty for a text-less button.
std::string MetroButtonText(const std::string* commandString, bool textless);
// The tool tip: the part before "\n" for a button with text, the part after
// it for a text-less one (none without "\n"); empty when the string is
// missing.
std::string MetroButtonTip(const std::string* commandString, bool textless);
// A button record for `command` (0 = separator) with `style`; `image` is the
// command's image number (ignored for separators and with kBarStyleNoImage).
MetroBarButton MakeMetroBarButton(unsigned command, unsigned style, bool textless,
                                  const std::string* commandString, int image);

struct MetroBarColors {
  COLORREF bar = 0, text = 0, disabledText = 0, hot = 0, line = 0, pressedBorder = 0;
};
// The colours of a bar of colour `bar`; `scheme2` is palette entry 2 (the
// line colour of very light bars).
MetroBarColors ComputeMetroBarColors(COLORREF bar, COLORREF scheme2);
// The image set for the bar colour: 0xFFF1 (light images) below luminance
// 221, else 0xFFF0.
unsigned MetroBarImageSet(COLORREF bar);

struct MetroBarMetrics {
  int imageWidth = 20, imageHeight = 20;
  int aveCharWidth = 0;
  int outerMarginX = 0, marginY = 3, innerMarginX = 0, insetY = 3, imageGap = 0;
  int arrowWidth = 20;  // extra width of a button with a drop-down arrow
  bool showTexts = true;
};
// The margins from the bar font's average character width and height.
MetroBarMetrics MakeMetroBarMetrics(int aveCharWidth, int fontHeight, int imageSize,
                                    int arrowWidth);
// Width of one button whose text measures `textWidth` pixels.
int MetroButtonWidth(const MetroBarButton& b, const MetroBarMetrics& m, int textWidth);
// max(image height, textHeight) + 2 x (inset y + margin y).
int MetroBarHeight(const MetroBarMetrics& m, int textHeight);
// Sets every button's width and rectangle: the right-hand group ends at
// `clientWidth`, the others start at 0. Returns the width of the left-aligned
// buttons.
int LayoutMetroBar(std::vector<MetroBarButton>& buttons, const MetroBarMetrics& m, int clientWidth,
                   int barHeight, const std::function<int(const std::string&)>& textWidth);

// What the control does after a mouse event.
struct MetroMouseResult {
  bool repaint = false;
  bool setCapture = false;
  bool releaseCapture = false;
  unsigned postCommand = 0;  // post this command
  unsigned dropDown = 0;     // open this button's drop-down
};

class CMetroBarModel {
 public:
  std::vector<MetroBarButton>& Buttons() { return m_aButtons; }
  const std::vector<MetroBarButton>& Buttons() const { return m_aButtons; }
  void Clear();
  // Index of the button with `command`; -1 when none.
  int Find(unsigned command) const;

  // Visibility change with the separator behind the button; true when the
  // state changed (the bar then needs a layout).
  bool SetButtonVisible(unsigned command, int visible);
  // True when the state changed.
  bool SetButtonEnabled(unsigned command, int enabled);
  bool SetButtonChecked(unsigned command, int checked);
  // True when the text changed.
  bool SetButtonText(unsigned command, const std::string& text);
  bool SetButtonMenu(unsigned command, unsigned menu);

  // The index of the enabled button of kind 1 under (x, y); -1 otherwise.
  int HitTest(int x, int y) const;

  MetroMouseResult OnMouseMove(int x, int y);
  MetroMouseResult OnLButtonDown(int x, int y);
  MetroMouseResult OnLButtonUp(int x, int y);
  // The drop-down of `command` opens (true) or has closed with the cursor
  // `stillOver` the button (keeps the open mark so the click that closed the
  // menu does not reopen it).
  void BeginDropDown(unsigned command);
  void EndDropDown(unsigned command, bool stillOver);

  int m_nHot = -1;
  int m_nPressed = -1;
  bool m_bCaptured = false;
  unsigned m_nOpenDropDown = 0;

 private:
  std::vector<MetroBarButton> m_aButtons;
};

}  // namespace ui
