/*
 * Places markup text word by word with a cursor that moves right and down, and draws along the way
 * if there is a painter. LayoutViewText creates one ViewLayoutRun per call; its Run fetches tokens
 * and hands them to Word or Tag, which share the cursor, line height, font, colour and tab stops.
 * Measuring and drawing follow the same path, so code that moves the cursor must not depend on the
 * painter, or the measured height would no longer fit the drawing. Word boxes, links, selected
 * text and the bottom edge are gathered in a ViewLayout.
 */
#include "ui/framework/new_html_layout.h"

#include <QFontMetrics>
#include <algorithm>

#include "ui/framework/image_list.h"
#include "ui/framework/image_table.h"
#include "ui/framework/new_bitmap.h"
#include "ui/framework/new_html_markup.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {

int TextHeight(const QFont& font) {
  const QFontMetrics fm(font);
  // Leaves out the font's leading; the layout adds its own spacing of a quarter of the height.
  return fm.ascent() + fm.descent();
}

// State of one layout pass. It keeps a reference to the style, which must outlive it, and font_
// points at one of its own fonts, so an object must not be copied or moved.
class ViewLayoutRun {
 public:
  ViewLayoutRun(QPainter* painter, const ViewStyle& style, const QRect& rect)
      : p_(painter), s_(style) {
    base_.CreateFontIndirectForLanguage(style.lf);
    LogFont bold = style.lf;
    bold.weight = 700;
    bold_.CreateFontIndirectForLanguage(bold);
    LogFont link = style.lf;
    link.weight = 400;
    link.underline = true;
    link_.CreateFontIndirectForLanguage(link);
    LogFont h1 = style.lf;
    // A negative height asks for the character height, not the cell height. Headings have this
    // fixed size whatever the base font's size is.
    h1.height = -PointTenthsToPixels(120);
    h1_.CreateFontIndirectForLanguage(h1);

    if (p_) p_->fillRect(rect, ToQColor(style.crBack));
    l_ = rect.left() + style.margins.x();
    // The first x past the usable area: a rect of width 200 at 0 with margins of 3 gives l_ 3 and
    // r_ 197.
    r_ = rect.left() + rect.width() - style.margins.width();
    x_ = l_;
    y_ = rect.top() + style.margins.y();
    font_ = &base_;
    color_ = style.crText;
    const int h = TextHeight(base_);
    // A text height of 16 gives a base line of 16 + 4 = 20.
    b_ = h + h / 4;
    h_ = b_;
    out_.lineHeight = b_;
  }

  void Run(const std::string& text) {
    std::string_view rest(text);
    std::string token;
    while (NextViewToken(rest, token)) {
      if (token.empty()) continue;
      const ViewTagMatch tag = GetViewTagIndex(token);
      if (tag.index == kViewWord) {
        Word(token);
      } else {
        Tag(tag);
      }
    }
    // Counts the current line even without a closing "<br>". Empty text at top 0 with a margin of
    // 2 and a base line of 20 gives 22; the bottom margin is not included.
    out_.bottom = y_ + h_;
  }

  // Moves the result out, so it can be called only once and after Run.
  ViewLayout Take() { return std::move(out_); }

 private:
  // Slots are filled in order and never freed, so the number of leading used slots is also the
  // index of the next free one.
  int LinkCount() const {
    int n = 0;
    while (n < kViewLinkSlots && out_.links[static_cast<size_t>(n)].kind != 0) ++n;
    return n;
  }

  void Word(const std::string& token) {
    // The word's number is its index in wordRects, and the view stores the same numbers in its
    // selection, so every word must add exactly one rectangle, when measuring too.
    const int number = static_cast<int>(out_.wordRects.size());
    // Once kViewAutoLinks slots are in use, button areas included, further addresses are laid out
    // as plain words.
    const int kind = LinkCount() < kViewAutoLinks ? AutoLinkKind(token) : 0;
    std::string shown = token;
    // Cuts off "mailto:"; AutoLinkKind has made sure that something follows it.
    if (kind == 2) shown = token.substr(7);
    const QFont& font = kind != 0 ? link_ : *font_;
    const QString word = QString::fromStdString(shown);
    const QFontMetrics fm(font);
    const int w = fm.horizontalAdvance(word);
    const int t = fm.ascent() + fm.descent();

    // With r_ 197, a word 60 wide at x 150 would end at 210 and so wraps. The first condition
    // keeps a word wider than the line from leaving an empty line above it; such a word is clipped
    // instead.
    if (x_ > l_ && x_ + w > r_) {
      y_ += h_;
      h_ = b_;
      // A wrapped line keeps the indent of the last tab stop, which is why LineBreak, which clears
      // it, is not used here.
      x_ = tab_ > 0 ? l_ + tab_ : l_;
    }
    h_ = std::max(h_, t);

    // A right tab applies to the next word only, which ends at the stop: with l_ 3, a stop of 100
    // and a width of 30 it starts at 73, and the cursor goes on from 103.
    if (rtab_ > 0) {
      if (p_)
        DrawWord(word, font, kind ? s_.crBlue : color_, QRect(x_, y_, l_ + rtab_ - x_, h_),
                 Qt::AlignRight);
      x_ = l_ + rtab_ - w;
      rtab_ = 0;
    } else {
      COLORREF color = kind ? s_.crBlue : color_;
      const bool selected = s_.selectable && s_.selection && s_.selection->count(number);
      if (selected) {
        if (p_) {
          p_->fillRect(QRect(x_, y_, std::min(x_ + w, r_) - x_, h_), ToQColor(s_.crSelBack));
        }
        color = s_.crSelText;
        // Trailing blanks belong to the word's token, so they are cut and words are joined with a
        // single blank. This also happens when measuring, so both passes yield the same text.
        std::string plain = shown;
        while (!plain.empty() && plain.back() == ' ') plain.pop_back();
        if (!plain.empty()) {
          if (!out_.selection.empty()) out_.selection += ' ';
          out_.selection += plain;
        }
      }
      if (p_) DrawWord(word, font, color, QRect(x_, y_, r_ - x_, h_), Qt::AlignLeft);
    }

    if (kind != 0) {
      const int slot = LinkCount();
      if (slot < kViewLinkSlots) {
        ViewLink& link = out_.links[static_cast<size_t>(slot)];
        link.kind = kind;
        // The box has the word's own text height, not the line height, and includes the width of
        // its trailing blanks.
        link.rect = QRect(x_, y_, w, t);
        link.target = shown;
        while (!link.target.empty() && link.target.back() == ' ') link.target.pop_back();
      }
    }
    out_.wordRects.emplace_back(x_, y_, w, t);
    // Takes the widest reach, since words inside a button may wrap onto several lines.
    if (buttonOpen_) buttonRight_ = std::max(buttonRight_, x_ + w);
    x_ += w;
  }

  void DrawWord(const QString& word, const QFont& font, COLORREF color, const QRect& cell,
                Qt::Alignment align) {
    // A word that starts at or beyond the right edge has no cell left and is not drawn, though its
    // position still counts.
    if (cell.width() <= 0 || cell.height() <= 0) return;
    p_->save();
    p_->setClipRect(cell);
    p_->setFont(font);
    p_->setPen(ToQColor(color));
    p_->drawText(cell, static_cast<int>(align | Qt::AlignTop | Qt::TextSingleLine), word);
    p_->restore();
  }

  // Leaves the right tab pending; "<br>" clears it itself.
  void LineBreak() {
    x_ = l_;
    y_ += h_;
    h_ = b_;
    tab_ = 0;
  }

  void Rule(int x, int y) {
    if (p_) p_->fillRect(QRect(x, y, std::max(0, r_ - x), 1), ToQColor(s_.crRule));
  }

  void Tag(const ViewTagMatch& tag) {
    switch (tag.index) {
      case kViewBr:
        LineBreak();
        rtab_ = 0;
        return;
      case kViewNewline:
        x_ = l_;
        // Moves down by the given number of pixels instead of the line height: from y 40, a number
        // of 6 leads to 46 however tall the line was.
        y_ += tag.number;
        h_ = b_;
        tab_ = 0;
        rtab_ = 0;
        return;
      case kViewStrong:
      case kViewB: {
        font_ = &bold_;
        const int h = TextHeight(bold_);
        // Bold text may be taller than the base font; the line only grows, so an earlier, taller
        // part keeps its room.
        h_ = std::max(h_, h + h / 4);
        return;
      }
      case kViewStrongEnd:
      case kViewBEnd:
        // Fonts and colours do not nest. After "</b>" inside a heading the text has the base font
        // but still the heading colour.
        font_ = &base_;
        return;
      case kViewH1:
        font_ = &h1_;
        color_ = s_.crH1;
        h_ = std::max(h_, TextHeight(h1_));
        return;
      case kViewH1End:
        font_ = &base_;
        color_ = s_.crText;
        return;
      case kViewRed:
        color_ = s_.crRed;
        return;
      case kViewBlue:
        color_ = s_.crBlue;
        return;
      case kViewGreen:
        color_ = 0x006400;
        return;
      case kViewRedEnd:
      case kViewBlueEnd:
      case kViewGreenEnd:
        color_ = s_.crText;
        return;
      case kViewHr:
        // Finishes a started line first, so the rule gets its own line; with a base line of 20 it
        // lies 10 below the line's top and the text goes on 20 below.
        if (x_ > l_) LineBreak();
        Rule(x_, y_ + b_ / 2);
        y_ += b_;
        return;
      case kViewSmallHr:
        Rule(x_, y_ + 2);
        y_ += 5;
        return;
      case kViewYellowLine:
        // Painted at once over the line's present height, so the tag has to come before the words
        // it should lie behind. The cursor does not move.
        if (p_) p_->fillRect(QRect(l_ - 1, y_ - 1, r_ - l_ + 2, h_ + 2), ToQColor(0xC0FFFF));
        return;
      case kViewTab: {
        const int n = ScaleForHighDpi(tag.number);
        if (n <= 0) return;
        tab_ = n;
        // Never moves back: with l_ 3 and a stop of 40, x 20 becomes 43 while x 60 stays. The stop
        // also becomes the indent for wrapped lines.
        x_ = std::max(x_, l_ + n);
        return;
      }
      case kViewRTab: {
        const int n = ScaleForHighDpi(tag.number);
        if (n > 0) rtab_ = n;
        return;
      }
      case kViewImg:
        if (tag.number < 0) return;
        if (x_ + s_.imageSize > r_) {
          y_ += h_;
          x_ = l_;
        }
        if (p_ && s_.images) s_.images->Draw(*p_, tag.number, x_, y_);
        // Advances when measuring too, with a gap of 4 after the image. The line height is not
        // raised for the image.
        x_ += s_.imageSize + 4;
        return;
      case kViewBmp: {
        // The picture takes no room in the layout, so nothing is lost by leaving early when
        // measuring; the markup has to keep the space free.
        if (tag.number < 0 || !p_) return;
        CNewBitmapX bitmap;
        if (!bitmap.LoadBitmap(static_cast<unsigned>(tag.number))) return;
        const QSize size = ScaleSizeForHighDpi(bitmap.GetSize().width(), bitmap.GetSize().height());
        // Picture resources stand on the key colour, which is see-through.
        bitmap.DrawStretchedKeyed(*p_, QRect(QPoint(x_, y_), size));
        return;
      }
      case kViewHbmp:
        if (p_ && s_.picture && !s_.picture->isNull()) {
          const QSize size = ScaleSizeForHighDpi(s_.picture->width(), s_.picture->height());
          p_->drawImage(QPoint(x_, y_),
                        s_.picture->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        return;
      case kViewButton:
        buttonOpen_ = true;
        buttonX_ = x_;
        buttonY_ = y_;
        buttonRight_ = x_;
        return;
      case kViewButtonEnd: {
        // A closing tag without an open button is ignored.
        if (!buttonOpen_) return;
        buttonOpen_ = false;
        const int slot = LinkCount();
        if (slot >= kViewLinkSlots) return;
        ViewLink& link = out_.links[static_cast<size_t>(slot)];
        link.kind = 3;
        // QRect includes its second corner, hence the - 1: a button from x 3 with right edge 63
        // covers 3 to 62, which is 60 wide.
        link.rect = QRect(QPoint(buttonX_, buttonY_), QPoint(buttonRight_ - 1, y_ + h_ - 1));
        return;
      }
      default:
        return;
    }
  }

  QPainter* p_;
  const ViewStyle& s_;
  CXFont base_, bold_, link_, h1_;
  const QFont* font_;
  COLORREF color_;
  int l_ = 0, r_ = 0, x_ = 0, y_ = 0, b_ = 0, h_ = 0;
  int tab_ = 0, rtab_ = 0;
  bool buttonOpen_ = false;
  int buttonX_ = 0, buttonY_ = 0, buttonRight_ = 0;
  ViewLayout out_;
};

}  // namespace

ViewLayout LayoutViewText(QPainter* painter, const ViewStyle& style, const std::string& text,
                          const QRect& rect) {
  // Saved and restored around the run so that the caller's painter keeps its state.
  if (painter) painter->save();
  ViewLayoutRun run(painter, style, rect);
  run.Run(text);
  if (painter) painter->restore();
  return run.Take();
}

}  // namespace ui
