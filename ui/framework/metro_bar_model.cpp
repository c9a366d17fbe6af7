/*
 * Builds the button records of a bar, gives them widths and rectangles, and turns mouse events
 * into requests for the owning control. Records come from MakeMetroBarButton; LayoutMetroBar must
 * then fill in their rectangles before HitTest can find them. The mouse handlers share the hot and
 * pressed indices, the capture flag and the open drop-down mark, and return a MetroMouseResult
 * instead of acting themselves. The button setters report whether the caller has work to do, but
 * none of them lays the bar out again.
 */
#include "ui/framework/metro_bar_model.h"

#include <algorithm>

namespace ui {

// "Open a file\nOpen" gives "Open". With "\n" first or last there is no usable second part, so
// "Open\n" comes back whole, newline included.
std::string MetroButtonText(const std::string* commandString, bool textless) {
  if (textless || !commandString) return {};
  const std::string& s = *commandString;
  const size_t p = s.find('\n');
  if (p != std::string::npos && p > 0 && p + 1 < s.size()) return s.substr(p + 1);
  return s;
}

std::string MetroButtonTip(const std::string* commandString, bool textless) {
  if (!commandString) return {};
  const std::string& s = *commandString;
  const size_t p = s.find('\n');
  // For "Open\n" p + 1 equals the length, which substr accepts, giving an empty tip.
  if (textless) return p == std::string::npos ? std::string() : s.substr(p + 1);
  return p == std::string::npos ? s : s.substr(0, p);
}

MetroBarButton MakeMetroBarButton(unsigned command, unsigned style, bool textless,
                                  const std::string* commandString, int image) {
  MetroBarButton b;
  b.text = MetroButtonText(commandString, textless);
  b.command = command;
  b.kind = command != 0 ? 1 : 0;
  // A separator is any record with command 0. The -1 means no image of its own, but pageDrawsImage
  // can still make MetroButtonWidth reserve the image space.
  b.image = (b.kind == 0 || (style & kBarStyleNoImage)) ? -1 : image;
  b.group = static_cast<int>(style & kBarStyleGroupMask);
  b.pageDrawsImage = (style & kBarStylePageDrawsImage) ? 1 : 0;
  b.arrow = (style & kBarStyleArrow) ? 1 : 0;
  return b;
}

// Luminance 221 splits dark from light bars: below it the derived colours are brightened from the
// bar colour, from it on they are darkened or fixed. Text switches earlier, at 151, so a bar of
// luminance 180 has dark text but still a brightened hot colour.
MetroBarColors ComputeMetroBarColors(COLORREF c, COLORREF scheme2) {
  using platform::ShiftColorBrightness;
  const int l = platform::Luminance(c);
  MetroBarColors k;
  k.bar = c;
  k.text = l < 151 ? 0xFFFFFF : 0x141414;
  k.disabledText = l < 221 ? ShiftColorBrightness(c, 70) : 0xBEBEBE;
  k.hot = ShiftColorBrightness(c, l > 220 ? -50 : 50);
  k.line = l < 221 ? ShiftColorBrightness(c, 50) : scheme2;
  if (l < 221) {
    // Each channel is clamped separately, so a red of 6 becomes 0 instead of going negative and
    // spilling into other channels.
    k.pressedBorder = platform::MakeRgb(std::max(0, platform::RedOf(c) - 10),
                                        std::max(0, platform::GreenOf(c) - 10),
                                        std::max(0, platform::BlueOf(c) - 10));
  } else {
    // Uses k.line, so the line colour has to be set first.
    k.pressedBorder = ShiftColorBrightness(k.line, -20);
  }
  return k;
}

unsigned MetroBarImageSet(COLORREF bar) { return platform::Luminance(bar) < 221 ? 0xFFF1 : 0xFFF0; }

// Integer division rounds down and the vertical margins have a floor of 3: width 7 and height 16
// give an outer margin of 7, an inner one of 3, marginY 4 and insetY 3.
MetroBarMetrics MakeMetroBarMetrics(int aveCharWidth, int fontHeight, int imageSize,
                                    int arrowWidth) {
  MetroBarMetrics m;
  m.imageWidth = m.imageHeight = imageSize;
  m.aveCharWidth = aveCharWidth;
  m.outerMarginX = aveCharWidth;
  m.marginY = std::max(3, fontHeight / 4);
  m.innerMarginX = aveCharWidth / 2;
  m.insetY = std::max(3, fontHeight / 6);
  m.imageGap = aveCharWidth;
  m.arrowWidth = arrowWidth;
  return m;
}

// With a character width of 7, a 20 pixel image and 40 pixel text, the width is 40 + 20 + 7 + 2 *
// (3 + 7) = 87, plus arrowWidth for an arrow. Hidden buttons take no room, and a separator is one
// character wide.
int MetroButtonWidth(const MetroBarButton& b, const MetroBarMetrics& m, int textWidth) {
  if (!b.visible) return 0;
  if (b.kind == 0) return m.aveCharWidth;
  const bool hasText = m.showTexts && !b.text.empty();
  const bool hasImage = b.image >= 0 || b.pageDrawsImage;
  int w = hasText ? textWidth : 0;
  if (hasImage) w += m.imageWidth;
  if (hasImage && hasText) w += m.imageGap;
  w += 2 * (m.innerMarginX + m.outerMarginX);
  if (b.arrow) w += m.arrowWidth;
  return w;
}

int MetroBarHeight(const MetroBarMetrics& m, int textHeight) {
  return std::max(m.imageHeight, textHeight) + 2 * (m.insetY + m.marginY);
}

// Runs in two passes because the right group's start depends on its total width. With clientWidth
// 500 and right-hand buttons of 60 and 40, they get 400 to 460 and 460 to 500, in vector order.
int LayoutMetroBar(std::vector<MetroBarButton>& buttons, const MetroBarMetrics& m, int clientWidth,
                   int barHeight, const std::function<int(const std::string&)>& textWidth) {
  int rightSum = 0;
  for (MetroBarButton& b : buttons) {
    // Text is measured just for buttons that will show it; an empty textWidth function counts as
    // width 0.
    const bool measure = b.visible && b.kind == 1 && m.showTexts && !b.text.empty();
    b.width = MetroButtonWidth(b, m, measure && textWidth ? textWidth(b.text) : 0);
    if (b.group == static_cast<int>(kBarGroupRight)) rightSum += b.width;
  }
  int left = 0;
  int right = clientWidth - rightSum;
  for (MetroBarButton& b : buttons) {
    // A reference, so that x += b.width advances the cursor of the button's own group.
    int& x = b.group == static_cast<int>(kBarGroupRight) ? right : left;
    b.rect = {x, 0, x + b.width, barHeight};
    x += b.width;
  }
  return left;
}

void CMetroBarModel::Clear() {
  m_aButtons.clear();
  // Both are indices into the vector and would otherwise point at removed buttons. The capture
  // flag stays set, so the next mouse move can still ask for the release.
  m_nHot = m_nPressed = -1;
}

// The first match wins. Separators carry command 0, so Find(0) yields the first separator, if
// there is one.
int CMetroBarModel::Find(unsigned command) const {
  for (size_t i = 0; i < m_aButtons.size(); ++i) {
    if (m_aButtons[i].command == command) return static_cast<int>(i);
  }
  return -1;
}

bool CMetroBarModel::SetButtonVisible(unsigned command, int visible) {
  const int i = Find(command);
  if (i < 0) return false;
  // Just the value 1 shows the button; other values hide it.
  const int v = visible == 1 ? 1 : 0;
  if (m_aButtons[i].visible == v) return false;
  m_aButtons[i].visible = v;
  // The separator behind the button goes with it, so two separators never
  // meet.
  if (i + 1 < static_cast<int>(m_aButtons.size()) && m_aButtons[i + 1].kind == 0) {
    m_aButtons[i + 1].visible = v;
  }
  return true;
}

bool CMetroBarModel::SetButtonEnabled(unsigned command, int enabled) {
  const int i = Find(command);
  if (i < 0 || m_aButtons[i].enabled == enabled) return false;
  m_aButtons[i].enabled = enabled;
  // HitTest no longer returns a disabled button, so its highlight and pending press are dropped at
  // once.
  if (!enabled && (m_nHot == i || m_nPressed == i)) m_nHot = m_nPressed = -1;
  return true;
}

bool CMetroBarModel::SetButtonChecked(unsigned command, int checked) {
  const int i = Find(command);
  if (i < 0 || m_aButtons[i].checked == checked) return false;
  m_aButtons[i].checked = checked;
  return true;
}

// The width still belongs to the old text until LayoutMetroBar runs again.
bool CMetroBarModel::SetButtonText(unsigned command, const std::string& text) {
  const int i = Find(command);
  if (i < 0 || m_aButtons[i].text == text) return false;
  m_aButtons[i].text = text;
  return true;
}

// Unlike the other setters, returns true whenever the button exists, even if the menu is
// unchanged.
bool CMetroBarModel::SetButtonMenu(unsigned command, unsigned menu) {
  const int i = Find(command);
  if (i < 0) return false;
  m_aButtons[i].menu = menu;
  return true;
}

int CMetroBarModel::HitTest(int x, int y) const {
  for (size_t i = 0; i < m_aButtons.size(); ++i) {
    const MetroBarButton& b = m_aButtons[i];
    if (!b.visible || !b.rect.Contains(x, y)) continue;
    // The first visible rectangle under the point decides; a separator or disabled button there
    // ends the search with -1.
    return b.kind == 1 && b.enabled ? static_cast<int>(i) : -1;
  }
  return -1;
}

// Capture is held while a button is hot, so that the control still hears of the cursor leaving the
// bar and can remove the highlight.
MetroMouseResult CMetroBarModel::OnMouseMove(int x, int y) {
  MetroMouseResult r;
  const int hit = HitTest(x, y);
  if (hit != m_nHot) {
    m_nHot = hit;
    r.repaint = true;
  }
  if (m_nHot < 0) {
    // A pressed button keeps the capture when the cursor slides off, so that OnLButtonUp still
    // arrives to end the press.
    if (m_bCaptured && m_nPressed < 0) {
      m_bCaptured = false;
      r.releaseCapture = true;
    }
  } else if (!m_bCaptured) {
    m_bCaptured = true;
    r.setCapture = true;
  }
  return r;
}

MetroMouseResult CMetroBarModel::OnLButtonDown(int x, int y) {
  MetroMouseResult r;
  const int hit = HitTest(x, y);
  if (hit < 0) return r;
  const MetroBarButton& b = m_aButtons[hit];
  if (b.menu == 0) {
    m_nPressed = m_nHot = hit;
    r.repaint = true;
    if (!m_bCaptured) {
      m_bCaptured = true;
      r.setCapture = true;
    }
  } else if (m_nOpenDropDown == 0) {
    m_nPressed = m_nHot = -1;
    r.repaint = true;
    r.dropDown = b.command;
  }
  return r;
}

MetroMouseResult CMetroBarModel::OnLButtonUp(int x, int y) {
  MetroMouseResult r;
  // Ends the swallowed click after a menu closed over its button, so the next press can open the
  // menu again.
  m_nOpenDropDown = 0;
  const int hit = HitTest(x, y);
  // The command is posted when press and release hit the same button; sliding off before release
  // cancels it.
  if (hit >= 0 && hit == m_nPressed) {
    const MetroBarButton& b = m_aButtons[hit];
    if (b.command != 0 && b.menu == 0) r.postCommand = b.command;
  }
  m_nPressed = -1;
  m_nHot = hit;
  r.repaint = true;
  if (hit < 0) {
    if (m_bCaptured) {
      m_bCaptured = false;
      r.releaseCapture = true;
    }
  } else if (!m_bCaptured) {
    m_bCaptured = true;
    r.setCapture = true;
  }
  return r;
}

void CMetroBarModel::BeginDropDown(unsigned command) {
  m_nOpenDropDown = command;
  SetButtonChecked(command, 1);
}

void CMetroBarModel::EndDropDown(unsigned command, bool stillOver) {
  // When the cursor is still over the button, the mark survives until OnLButtonUp clears it.
  if (!stillOver) m_nOpenDropDown = 0;
  SetButtonChecked(command, 0);
}

}  // namespace ui
