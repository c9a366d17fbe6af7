/*
 * Lays the label markup out in one pass, drawing as it goes or only measuring. LayoutHtmlText
 * builds a Layout, feeds it the text token by token through Run and takes the size and link
 * rectangles from Result, which moves the links out and so comes last. The tokens work on shared
 * state: the current line cell_, the top of the next line n_, the font and the colour. Drawing and
 * measuring take the same steps, so both break lines at the same words. HitTestHtmlLinks later
 * needs only the stored rectangles.
 */
#include "ui/framework/html_text_layout.h"

#include <QFontMetrics>
#include <algorithm>

#include "ui/framework/html_text_markup.h"
#include "ui/framework/image_list.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/text_underline.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {

// Edges of a rectangle with exclusive right and bottom.
struct Cell {
  int x = 0, top = 0, right = 0, bottom = 0;
};

class Layout {
 public:
  // Outside kDraw mode painter_ is null, which is what keeps every later step from painting. The
  // style is held by reference and must outlive the object.
  Layout(QPainter* painter, HtmlLayoutMode mode, const HtmlTextStyle& style, const QRect& rect)
      : painter_(mode == HtmlLayoutMode::kDraw ? painter : nullptr), style_(style) {
    baseLf_ = style.lf;
    h1Lf_ = MakeSized(ScaleFontSizeForDpiOption(style.nH1Size));
    bigLf_ = MakeSized(ScaleFontSizeForDpiOption(style.nBigSize));
    CXFont h1;
    h1.CreateFontIndirectForLanguage(h1Lf_);
    const TextMetric th = GetTextMetric(h1);
    CXFont base;
    base.CreateFontIndirectForLanguage(baseLf_);
    const TextMetric tb = GetTextMetric(base);
    h1Height_ = th.height;  // height of "Abq" in the heading font
    h1TmHeight_ = th.height;
    baseTmHeight_ = tb.height;
    L_ = th.height + th.externalLeading;
    // Puts base text on the baseline of heading text. With ascents of 20 and 13 and no leading the
    // drop is 7, so base text has its baseline at 7 + 13 = 20 below the line top, like a heading
    // that starts at the top.
    S_ = std::max(2, (th.ascent + th.externalLeading) - (tb.ascent + tb.externalLeading));
    xl_ = rect.left() + style.nMargin;
    xr_ = rect.left() + rect.width() - style.nMargin;
    y0_ = rect.top();
    bottom_ = rect.top() + rect.height();
    cell_ = {xl_, y0_, xr_, y0_ + L_};
    n_ = y0_ + L_;
    // The height the next br tag gives to the line it starts, not to the line it ends.
    p_ = L_;
    cur_ = baseLf_;
    color_ = style.crText;
    SelectFont();
  }

  void Run(const std::string& text) {
    // Looked up before the first token, because a blue tag may come before the link that decides
    // its colour.
    hasLink_ = text.find("<link>") != std::string::npos;
    std::string_view rest(text);
    HtmlToken token;
    while (NextHtmlToken(rest, token)) Token(token);
  }

  HtmlTextLayout Result(HtmlLayoutMode mode) {
    HtmlTextLayout out;
    out.lineHeight = L_;
    out.links = std::move(links_);
    // w_ grows when a word wraps; the last line never wraps, so its extent is added here. The
    // height runs to the bottom of the last line started, so an empty text is one line high.
    out.result = mode == HtmlLayoutMode::kMeasureWidth ? std::max(w_, cell_.x - xl_) : n_ - y0_;
    out.underlineBottom = underlineBottom_;
    return out;
  }

 private:
  LogFont MakeSized(int tenths) const {
    LogFont lf = style_.lf;
    lf.height = -PointTenthsToPixels(tenths);
    return lf;
  }

  // The font never underlines by itself: Word draws underlines that leave the descenders and
  // the marks below the baseline readable.
  void SelectFont() {
    LogFont lf = cur_;
    lf.underline = false;
    font_.CreateFontIndirectForLanguage(lf);
    // Word measures with font_ and draws with the painter's font, so the two must change together.
    if (painter_) painter_->setFont(font_);
  }

  // Switches to `lf` keeping the current weight and underline.
  void SwitchFont(const LogFont& lf) {
    const int weight = cur_.weight;
    const bool underline = cur_.underline;
    cur_ = lf;
    cur_.weight = weight;
    cur_.underline = underline;
    SelectFont();
  }

  void NewLine(int h) {
    cell_ = {xl_, n_, xr_, n_ + h};
    n_ += h;
    ++line_;
  }

  int TextTop() const { return big_ ? cell_.top : cell_.top + S_; }

  void Token(const HtmlToken& token) {
    switch (token.tag) {
      case HtmlTag::kWord:
        return Word(token.text);
      case HtmlTag::kBold:
        cur_.weight = 700;
        return SelectFont();
      case HtmlTag::kBoldEnd:
        cur_.weight = 400;
        return SelectFont();
      case HtmlTag::kUnderline:
        cur_.underline = true;
        return SelectFont();
      case HtmlTag::kUnderlineEnd:
        cur_.underline = false;
        return SelectFont();
      case HtmlTag::kLink:
        cur_.underline = style_.bLinkUnderline;
        SelectFont();
        color_ = style_.bEnabled ? style_.crLink : style_.crGray;
        linkOpen_ = true;
        linkX_ = cell_.x;
        linkTop_ = cell_.top;
        linkLine_ = line_;
        return;
      case HtmlTag::kLinkEnd: {
        // The end tag resets rather than restores: an underline or colour begun before the link
        // does not go on after it.
        cur_.underline = false;
        SelectFont();
        color_ = style_.crText;
        if (!linkOpen_) return;
        // A link that ends on a later line gets one rectangle from its start to the right margin,
        // down to the bottom of the current line.
        const int endX = linkLine_ == line_ ? cell_.x : xr_;
        links_.emplace_back(linkX_, linkTop_, endX - linkX_, n_ - linkTop_);
        linkOpen_ = false;
        return;
      }
      case HtmlTag::kBig:
        big_ = true;
        return SwitchFont(bigLf_);
      case HtmlTag::kBigEnd:
      case HtmlTag::kH1End:
        big_ = false;
        return SwitchFont(baseLf_);
      case HtmlTag::kH1:
        big_ = true;
        SwitchFont(h1Lf_);
        // Goes back to the top of the rectangle whatever was laid out before, so a heading belongs
        // at the start of the text. With a heading height of 24 and L_ of 25, the heading takes 0
        // to 24, the line after the first br 24 to 48, and the one after the next br 48 to 73.
        cell_ = {xl_, y0_, xr_, y0_ + h1Height_};
        n_ = y0_ + h1Height_;
        p_ = h1Height_;
        return;
      case HtmlTag::kBr:
        NewLine(p_);
        p_ = L_;
        return;
      case HtmlTag::kBrHalf:
        // The half line becomes the current line; a br after it then starts the text half a line
        // lower than a single br would.
        NewLine(p_ / 2);
        p_ = L_;
        return;
      case HtmlTag::kLine:
        return Rule(style_.crLine);
      case HtmlTag::kGrayLine:
        return Rule(style_.crGrayLine);
      case HtmlTag::kBlue:
        // In a text with links, blue keeps its normal shade even when the label is disabled.
        color_ = style_.bEnabled || hasLink_ ? style_.crBlue : style_.crBlueDisabled;
        return;
      case HtmlTag::kRed:
        color_ = style_.crRed;
        return;
      case HtmlTag::kGreen:
        color_ = style_.crGreen;
        return;
      case HtmlTag::kGray:
        color_ = style_.crGray;
        return;
      case HtmlTag::kBlueEnd:
      case HtmlTag::kRedEnd:
      case HtmlTag::kGreenEnd:
      case HtmlTag::kGrayEnd:
        color_ = style_.crText;
        return;
      case HtmlTag::kIBlue:
        return Square(0xFFCCAA);
      case HtmlTag::kIGreen:
        return Square(0xCCFFC2);
      case HtmlTag::kIYellow:
        return Square(0xAAF5F5);
      case HtmlTag::kIRed:
        return Square(0xC8C8FF);
      case HtmlTag::kIWhite:
        return Square(0xFFFFFF);
      case HtmlTag::kRight:
        right_ = true;
        return;
      case HtmlTag::kIView:
        return Icon(0);
      case HtmlTag::kIGear:
        return Icon(1);
      case HtmlTag::kITablet:
        return Icon(2);
      case HtmlTag::kMark:
        mark_ = true;
        return;
      case HtmlTag::kMarkEnd:
        mark_ = false;
        return;
      case HtmlTag::kTab:
        cell_.x = xl_ + style_.nTabPos;
        return;
    }
  }

  void Word(const std::string& utf8) {
    const QString word = QString::fromStdString(utf8);
    const int w = QFontMetrics(font_).horizontalAdvance(word);
    // A word as wide as the whole line or wider stays where it is and is clipped, since a new line
    // would not make it fit.
    if (w > cell_.right - cell_.x && w < xr_ - xl_) {
      w_ = std::max(w_, cell_.x - xl_);
      // The link has no text yet on the old line, so its start moves along with its first word;
      // otherwise the rectangle would begin in the empty end of the old line.
      const bool moveLink = linkOpen_ && linkX_ == cell_.x;
      if (moveLink) {
        linkX_ = xl_;
        linkTop_ = n_;
      }
      NewLine(L_);
      if (moveLink) linkLine_ = line_;
    }
    const QFontMetrics metrics(font_);
    const int thickness = UnderlineThickness(font_);
    int top = TextTop();
    // A label lower than its line would cut off the descenders and the underline below them:
    // the text moves up within its line as far as they need.
    const int needed = metrics.ascent() + metrics.descent() + thickness;
    // For example, a line of 25 in a label of 20, with a drop of 7, ascent 13, descent 3 and
    // thickness 1: 17 rows are needed, 7 + 17 passes 20, so the text starts at 3. Its baseline is
    // 16, and an underline offset of 4 is cut to 3, which is row 19, the last one.
    if (bottom_ < cell_.bottom && top + needed > bottom_) {
      top = std::max(cell_.top, bottom_ - needed);
    }
    const int baseline = top + metrics.ascent();
    // The underline goes below the descent (into the room above the next line's text); in a
    // label too low for that, on its last row, broken around the ink there.
    const int underline =
        baseline + std::max(1, std::min(UnderlineOffset(font_), bottom_ - thickness - baseline));
    // Recorded when measuring too, so that a caller can make room for an underline below the last
    // line.
    if (cur_.underline) underlineBottom_ = std::max(underlineBottom_, underline + thickness - y0_);
    if (painter_) {
      if (mark_ && cell_.bottom > top) {
        const int right = std::min(cell_.x + w, xr_);
        painter_->fillRect(QRect(cell_.x, top, right - cell_.x, cell_.bottom - top),
                           ToQColor(style_.crMark));
      }
      // The word is clipped to its text cell, as wide words are at the margin.
      const QRect box(cell_.x, top, cell_.right - cell_.x, cell_.bottom - top);
      if (!box.isEmpty()) {
        painter_->save();
        painter_->setClipRect(box);
        painter_->setPen(ToQColor(color_));
        const int align =
            Qt::TextSingleLine | Qt::AlignTop | (right_ ? Qt::AlignRight : Qt::AlignLeft);
        painter_->drawText(box, align, word);
        if (cur_.underline) {
          const int left = right_ ? box.x() + box.width() - w : box.x();
          // Replaces the clip of the word, because the underline may lie below the text cell; its
          // width still ends at the margin.
          painter_->setClipRect(QRect(box.x(), underline, box.width(), thickness));
          DrawUnderlineAroundInk(*painter_, font_, word, QPoint(left, baseline),
                                 underline - baseline);
        }
        painter_->restore();
      }
    }
    // The right tag holds for one word only, and that word closes its line.
    if (right_) {
      right_ = false;
      NewLine(L_);
    } else {
      cell_.x += w;
    }
  }

  void Rule(COLORREF color) {
    const int old = n_;
    // The rule is a line of its own, 4 high and reaching 4 beyond the text on both sides. Text
    // after it needs a br to get a line of full height.
    cell_ = {xl_ - 4, n_, xr_ + 4, n_ + 4};
    n_ += 4;
    ++line_;
    if (painter_) {
      painter_->fillRect(QRect(xl_ - 4, old + 2, xr_ - xl_ + 8, 1), ToQColor(color));
    }
  }

  void Square(COLORREF color) {
    // A square takes 20: a gap of 4, the 12 of the frame and a gap of 4. In a label no wider than
    // that a new line would gain nothing.
    if (cell_.right - cell_.x < 20 && xr_ - xl_ > 20) NewLine(L_);
    if (painter_) {
      const int t = TextTop();
      painter_->fillRect(QRect(cell_.x + 4, t + 1, 12, 13), ToQColor(0xA0A0A0));
      painter_->fillRect(QRect(cell_.x + 5, t + 2, 10, 11), ToQColor(color));
    }
    cell_.x += 20;
  }

  void Icon(int index) {
    const int s = std::clamp(big_ ? h1TmHeight_ : baseTmHeight_, 8, 32);
    // The icon follows the height of the text font: at 16 it takes 16 + 4 = 20, at 8 it takes 8 +
    // 2 = 10.
    const int a = s + std::max(2, s / 4);
    if (cell_.right - cell_.x < a && xr_ - xl_ > a) NewLine(L_);
    if (painter_ && style_.icons && style_.icons->Exists()) {
      const int t = TextTop();
      const int top = t + std::max(0, (cell_.bottom - s - t) / 2);
      DrawImageListImage(*style_.icons, *painter_, index, style_.crBack, s, cell_.x, top);
    }
    // The room is taken even when no icon can be drawn, so that measuring and drawing agree.
    cell_.x += a;
  }

  QPainter* painter_;
  const HtmlTextStyle& style_;
  LogFont baseLf_, h1Lf_, bigLf_, cur_;
  CXFont font_;
  COLORREF color_;
  int h1Height_ = 0, h1TmHeight_ = 0, baseTmHeight_ = 0;
  int L_ = 0, S_ = 0, xl_ = 0, xr_ = 0, y0_ = 0, bottom_ = 0, underlineBottom_ = 0;
  Cell cell_;
  int n_ = 0, p_ = 0, w_ = 0, line_ = 0;
  bool big_ = false, mark_ = false, right_ = false, hasLink_ = false;
  bool linkOpen_ = false;
  int linkX_ = 0, linkTop_ = 0, linkLine_ = 0;
  std::vector<QRect> links_;
};

}  // namespace

HtmlTextLayout LayoutHtmlText(QPainter* painter, HtmlLayoutMode mode, const HtmlTextStyle& style,
                              const std::string& text, const QRect& rect) {
  if (painter) painter->save();
  Layout layout(painter, mode, style, rect);
  layout.Run(text);
  if (painter) painter->restore();
  return layout.Result(mode);
}

// Of overlapping links the first wins. Example of the row test: left 80, right 30, top 0, bottom
// 40, rows of 20 and a client width of 200 give 80 to 200 in the first row and 0 to 30 in the
// second.
int HitTestHtmlLinks(const std::vector<QRect>& links, QPoint point, int lineHeight,
                     int clientWidth) {
  for (size_t i = 0; i < links.size(); ++i) {
    const QRect& r = links[i];
    const int left = r.x(), top = r.y(), right = r.x() + r.width(), bottom = r.y() + r.height();
    auto inside = [&](int l, int t, int rr, int b) {
      return point.x() >= l && point.x() < rr && point.y() >= t && point.y() < b;
    };
    if (right >= left) {
      if (inside(left, top, right, bottom)) return static_cast<int>(i);
      continue;
    }
    // A link over several lines: the first row from its left edge to the
    // client's right edge, further rows as wide as the client, the last one
    // ending at the rectangle's right edge.
    const int rowHeight = std::max(1, lineHeight);
    // The first row is tested even when the rectangle is lower than one row. A row height of at
    // least 1 keeps the loop moving.
    for (int rowTop = top, row = 0; rowTop + rowHeight <= bottom || row == 0;
         rowTop += rowHeight, ++row) {
      const int rowBottom = rowTop + rowHeight;
      const int l = row == 0 ? left : 0;
      const int rr = rowBottom >= bottom ? right : clientWidth;
      if (inside(l, rowTop, rr, rowBottom)) return static_cast<int>(i);
      if (rowBottom >= bottom) break;
    }
  }
  return -1;
}

}  // namespace ui
