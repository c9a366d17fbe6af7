#pragma once
// Line layout of the rich-text view's markup (new_html_markup.h): words with
// their trailing blanks, wrapping with a hanging indent after a tab stop,
// right tab stops, rules, images, automatic web and mail links, button areas
// and selected words. One function lays a text out, drawing it or measuring.

#include <QImage>
#include <QPainter>
#include <QRect>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/colorref.h"
#include "ui/framework/xfont.h"

namespace ui {

using platform::COLORREF;

class CNewImageList;

inline constexpr int kViewLinkSlots = 20;  // link entries kept
inline constexpr int kViewAutoLinks = 10;  // entries that automatic links may fill

// What the layout reads of the view.
struct ViewStyle {
  LogFont lf;                 // base font; must have a face
  QRect margins{3, 2, 3, 2};  // left, top, right, bottom as x, y, width, height
  COLORREF crBack = 0xFFFFFF;
  COLORREF crText = 0x000000;
  COLORREF crRed = 0x000AC8;
  COLORREF crBlue = 0x993300;
  COLORREF crH1 = 0x993300;
  COLORREF crRule = 0xE0E0E0;
  COLORREF crSelBack = 0xAE7024;
  COLORREF crSelText = 0xFFFFFF;
  int imageSize = 16;
  const CNewImageList* images = nullptr;  // "<img" N ">"; may be null
  const QImage* picture = nullptr;        // "<hbmp>"; may be null
  bool selectable = false;
  const std::set<int>* selection = nullptr;  // numbers of selected words
};

struct ViewLink {
  int kind = 0;  // 0 empty, 1 web address, 2 mail address, 3 button area
  QRect rect;
  std::string target;  // as written (mail without "mailto:")
};

struct ViewLayout {
  int bottom = 0;       // y + H after the last line
  int lineHeight = 10;  // base line height B
  std::vector<QRect> wordRects;
  std::array<ViewLink, kViewLinkSlots> links;
  std::string selection;  // the selected words, separated by blanks
};

// Lays `text` out in `rect`; draws with `painter` unless it is null.
ViewLayout LayoutViewText(QPainter* painter, const ViewStyle& style, const std::string& text,
                          const QRect& rect);

}  // namespace ui
