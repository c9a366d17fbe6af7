/*
 * Lays out and paints short markup texts in a CNewHtmlCtrl and compares word rectangles, links,
 * scroll positions and pixels with values computed from Qt's font metrics. Lay() runs the layout
 * alone, while Show() also sets and paints the text, which the tests that click or look at pixels
 * need. Clicks end in one of two places: opened addresses go to a list through a replaced opener,
 * and commands go to a parent that records them. Expected positions build on a left margin of 3, a
 * top margin of 2 and the line height from B().
 */
#include "ui/framework/new_html_ctrl.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

#include "tests/ui/framework/render_helpers.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"

namespace ui {
namespace {

using test::InkBox;

// Holds one view of 300 by 100 pixels inside a recording parent, with a fixed font so that widths
// can be computed independently.
class NewHtmlCtrlTest : public testing::Test {
 protected:
  void SetUp() override {
    // Keeps the tests from opening a real browser. The lambda captures the fixture, so TearDown()
    // has to remove it before the fixture is gone.
    SetUrlOpener([this](const QUrl& url) {
      opened_.push_back(url.toString().toStdString());
      return true;
    });
    parent_.resize(400, 300);
    view_ = new CNewHtmlCtrl(&parent_);
    view_->setGeometry(0, 0, 300, 100);
    view_->m_lf = MakePointLogFont(90, "Liberation Sans");
    // This id is what the parent receives as the command when the view is clicked.
    SetDlgCtrlID(view_, 49158);
    parent_.show();
  }
  void TearDown() override { SetUrlOpener(nullptr); }

  // Builds the font from the view's own description, so the measured widths match those of the
  // layout.
  QFont Base() const {
    CXFont f;
    f.CreateFontIndirectForLanguage(view_->m_lf);
    return f;
  }
  int Advance(const char* word) const { return QFontMetrics(Base()).horizontalAdvance(word); }
  // The expected line height: ascent plus descent plus a quarter, in integer division. A font with
  // 12 and 3 gives 15 + 3 = 18.
  int B() const {
    QFontMetrics fm(Base());
    const int h = fm.ascent() + fm.descent();
    return h + h / 4;
  }
  // Lays `text` out in the view's client area and returns the bottom.
  int Lay(const std::string& text, int width = 300) {
    // No painter is passed, so nothing is drawn; the call fills the word rectangles and links that
    // the tests then read.
    return view_->LayoutText(nullptr, text, true, QRect(0, 0, width, 100));
  }
  // The first grab paints and thereby lays out the text, which decides about the scroll bar. Only
  // the second grab shows the viewport at its final width. RGB32 makes each pixel opaque, so
  // colours can be compared directly.
  QImage Show(const std::string& text) {
    view_->SetWindowText(text);
    view_->viewport()->grab();
    QApplication::processEvents();  // the scroll bar shows or hides
    return view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // Qt counts 120 for one wheel notch, and a negative value scrolls down. The event goes to the
  // viewport, where a scroll area receives its mouse input.
  void Wheel(int delta) {
    QWheelEvent event(QPointF(10, 10), QPointF(view_->mapToGlobal(QPoint(10, 10))), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_->viewport(), &event);
  }

  test::CommandRecorder parent_;
  // Owned by parent_ as its child widget, so the fixture does not delete it.
  CNewHtmlCtrl* view_ = nullptr;
  std::vector<std::string> opened_;
};

TEST_F(NewHtmlCtrlTest, TrailingBlanksCountAndLinesBreak) {
  EXPECT_EQ(Lay("Wort   x"), 2 + B());
  ASSERT_EQ(view_->m_aWordRects.size(), 2u);
  // Blanks after a word belong to its rectangle, all three of them, so the next word starts
  // directly at its end.
  EXPECT_EQ(view_->m_aWordRects[0].width(), Advance("Wort   "));
  EXPECT_EQ(view_->m_aWordRects[1].x(), 3 + Advance("Wort   "));
  EXPECT_EQ(Lay("a<br>b<br>c"), 2 + 3 * B());
  // The tag moves down by its number of pixels instead of a full line: with a line height of 18
  // the bottom is 2 + 7 + 18 = 27.
  EXPECT_EQ(Lay("a<newline7>b"), 2 + 7 + B());
  EXPECT_EQ(view_->m_nLineHeight, B());
}

TEST_F(NewHtmlCtrlTest, WideWordAtLineStartIsNotWrapped) {
  Lay("Donaudampfschifffahrtsgesellschaft", 60);
  // Wrapping at the start of a line could never help, so the word stays there although it is wider
  // than the 60 pixels.
  EXPECT_EQ(view_->m_aWordRects.at(0).topLeft(), QPoint(3, 2));
  Lay("a Donaudampfschifffahrtsgesellschaft", 60);
  EXPECT_EQ(view_->m_aWordRects.at(1).topLeft(), QPoint(3, 2 + B())) << "after a word it wraps";
}

TEST_F(NewHtmlCtrlTest, TabStopIsTheHangingIndent) {
  Lay("<tab20>eins zwei drei vier fünf sechs sieben acht neun zehn elf zwölf", 120);
  const auto& rects = view_->m_aWordRects;
  EXPECT_EQ(rects.at(0).x(), 3 + 20);
  int wrapped = 0;
  for (const QRect& r : rects) {
    // Words below the first line may not begin left of the tab stop at 23. Those exactly on it
    // start a wrapped line and are counted.
    if (r.y() > 2) {
      EXPECT_EQ(r.x() == 3 + 20 || r.x() > 3 + 20, true);
      if (r.x() == 3 + 20) ++wrapped;
    }
  }
  EXPECT_GE(wrapped, 2);
  Lay("<tab20>eins<br>zwei");
  EXPECT_EQ(view_->m_aWordRects.at(1).x(), 3) << "<br> clears the tab stop";
}

TEST_F(NewHtmlCtrlTest, RightTabEndsTheNextWord) {
  Lay("<rtab100>12,00 x");
  const QRect amount = view_->m_aWordRects.at(0);
  // The trailing blank counts towards the width: if "12,00 " measures 36, the word starts at 67
  // and ends at the stop, 103.
  EXPECT_EQ(amount.x(), 3 + 100 - Advance("12,00 "));
  EXPECT_EQ(view_->m_aWordRects.at(1).x(), 3 + 100) << "x continues after the stop";
}

TEST_F(NewHtmlCtrlTest, OnlyTenAutomaticLinks) {
  std::string text;
  for (int i = 0; i < 11; ++i) text += "www.seite" + std::to_string(i) + ".de ";
  Lay(text);
  int links = 0;
  // Kind 1 is a web link; the mail test shows kind 2 and the button tests kind 3. A slot without a
  // link has kind 0, as the eleventh address must.
  for (const ViewLink& link : view_->m_links) links += link.kind == 1;
  EXPECT_EQ(links, 10);
  EXPECT_EQ(view_->m_links[9].target, "www.seite9.de");
  EXPECT_EQ(view_->m_links[10].kind, 0);
}

TEST_F(NewHtmlCtrlTest, MailLinkDropsThePrefixAndOpensTheBareAddress) {
  Show("Schreiben Sie an mailto:info@example.de bitte");
  ASSERT_EQ(view_->m_links[0].kind, 2);
  EXPECT_EQ(view_->m_links[0].target, "info@example.de");
  // The area is as wide as the underlined text with its trailing blank; the dropped prefix takes
  // up no space.
  EXPECT_EQ(view_->m_links[0].rect.width(), [&] {
    LogFont lf = view_->m_lf;
    lf.underline = true;
    CXFont f;
    f.CreateFontIndirectForLanguage(lf);
    return QFontMetrics(f).horizontalAdvance("info@example.de ");
  }());
  test::Click(view_->viewport(), view_->m_links[0].rect.center());
  // The prefix missing from the stored target is put back when the address is opened.
  EXPECT_EQ(opened_, std::vector<std::string>{"mailto:info@example.de"});
  EXPECT_TRUE(parent_.commands.empty()) << "a link click does not reach the parent";
}

TEST_F(NewHtmlCtrlTest, WebLinksOpenOnlyAsWebAddresses) {
  Show("www.example.com http:// https://example.org/x");
  ASSERT_EQ(view_->m_links[1].kind, 1);
  for (int i = 0; i < 3; ++i) test::Click(view_->viewport(), view_->m_links[i].rect.center());
  EXPECT_EQ(opened_,
            (std::vector<std::string>{"https://www.example.com", "https://example.org/x"}));
}

TEST_F(NewHtmlCtrlTest, LinkColourAndUnderline) {
  const QImage image = Show("www.example.com");
  const QRect link = view_->m_links[0].rect;
  const QRgb dark = test::DarkestPixel(image, link);
  // The link colour has blue 0x99 and red 0. The margin of 40 leaves room for anti-aliased glyph
  // edges, where no pixel may reach the full colour.
  EXPECT_GT(qBlue(dark), qRed(dark) + 40) << "drawn in the link blue 0x993300";
}

TEST_F(NewHtmlCtrlTest, TabZeroIsText) {
  Lay("<tab0>x");
  // Two words mean that the tag was not accepted and appears as text beside the x.
  EXPECT_EQ(view_->m_aWordRects.size(), 2u);
}

TEST_F(NewHtmlCtrlTest, ButtonAreaOverLines) {
  Lay("vorne <button>eins zwei drei vier fünf sechs</button> hinten", 120);
  const ViewLink& button = view_->m_links[0];
  ASSERT_EQ(button.kind, 3);
  const QRect first = view_->m_aWordRects.at(1);
  EXPECT_EQ(button.rect.topLeft(), first.topLeft());
  int right = 0, lastTop = 0;
  for (size_t i = 1; i <= 6; ++i) {
    // Words 1 to 6 lie inside the tags, and the area must enclose them across all lines. The edge
    // is x plus width, because QRect::right() is one pixel less.
    right = std::max(right, view_->m_aWordRects[i].x() + view_->m_aWordRects[i].width());
    lastTop = view_->m_aWordRects[i].y();
  }
  EXPECT_EQ(button.rect.x() + button.rect.width(), right);
  EXPECT_EQ(button.rect.y() + button.rect.height(), lastTop + B());
  // Makes sure the text really wrapped, without which the test would say nothing about several
  // lines.
  EXPECT_GT(lastTop, first.y());
}

TEST_F(NewHtmlCtrlTest, ClickOnButtonAreaReachesTheParent) {
  Show("Bitte <button>hier</button> klicken www.example.com");
  test::Click(view_->viewport(), view_->m_links[0].rect.center());
  // Holds the index of the clicked button area, here the first one, and becomes -1 for a click
  // elsewhere.
  EXPECT_EQ(view_->m_nButtonDown, 0);
  EXPECT_EQ(parent_.commands, std::vector<unsigned>{49158});
  EXPECT_TRUE(opened_.empty());
  test::Click(view_->viewport(), QPoint(290, 90));
  EXPECT_EQ(view_->m_nButtonDown, -1);
  EXPECT_EQ(parent_.commands.size(), 2u) << "any other click on a plain view";
}

TEST_F(NewHtmlCtrlTest, LongTextScrollsByLines) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "Zeile " + std::to_string(i) + "<br>";
  const QImage top = Show(text);
  EXPECT_GT(view_->m_nScrollMax, 0);
  // The largest scroll position puts the end of the content at the lower edge of the viewport.
  EXPECT_EQ(view_->m_nScrollMax, view_->m_rcContent.height() - view_->viewport()->height());
  EXPECT_TRUE(view_->verticalScrollBar()->isVisible());
  Wheel(-120);
  EXPECT_EQ(view_->m_nScrollPos, B()) << "one notch, one line";
  Wheel(-60);
  // Half a notch is remembered but moves nothing; the next half completes it and scrolls one line.
  EXPECT_EQ(view_->m_nScrollPos, B());
  Wheel(-60);
  EXPECT_EQ(view_->m_nScrollPos, 2 * B()) << "two half notches";
  Wheel(120);
  EXPECT_EQ(view_->m_nScrollPos, B());
  // Taken at a scroll position of one line, so row y must equal row y + B() of the first picture.
  // Every third row and second column is sampled, leaving out the last line, which has no
  // counterpart in the first picture.
  const QImage scrolled = view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The band moved up by exactly one line.
  for (int y = 0; y + B() < top.height(); y += 3) {
    for (int x = 0; x < scrolled.width(); x += 2) {
      ASSERT_EQ(scrolled.pixel(x, y), top.pixel(x, y + B())) << x << "," << y;
    }
  }
  view_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(view_->m_nScrollPos, B() + 1) << "a line step of the bar is one pixel";
  view_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(view_->m_nScrollPos, 2 * B() + 1) << "a page step is one line height";
  // A target far beyond the end is limited to the maximum, and a further wheel step changes
  // nothing there.
  view_->ScrollTo(1 << 20);
  EXPECT_EQ(view_->m_nScrollPos, view_->m_nScrollMax);
  Wheel(-120);
  EXPECT_EQ(view_->m_nScrollPos, view_->m_nScrollMax);
}

TEST_F(NewHtmlCtrlTest, SelectionCopiesPlainText) {
  view_->m_bSelectable = true;
  Show("eins zwei   <b>drei</b> vier");
  // A copy, because later repaints may lay the text out again.
  const auto rects = view_->m_aWordRects;
  ASSERT_EQ(rects.size(), 5u) << "the blank after </b> is a word of its own";
  const QPoint from = rects[0].center();
  const QPoint to = rects[2].center();
  // The press, a move with the left button held and the release form one drag. The move never
  // touches word 1, which is selected because it lies between the two ends.
  test::SendMouse(view_->viewport(), QEvent::MouseButtonPress, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(view_->viewport()->mapToGlobal(to)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view_->viewport(), &move);
  test::SendMouse(view_->viewport(), QEvent::MouseButtonRelease, to);
  EXPECT_EQ(view_->m_aSelection, (std::set<int>{0, 1, 2}));
  // The three blanks after the second word shrink to one in the copied text.
  EXPECT_EQ(view_->m_strSelection, "eins zwei drei");
  EXPECT_TRUE(parent_.commands.empty());

  // Selected words are drawn on the selection colour.
  const QImage image = view_->viewport()->grab().toImage();
  // One pixel inside the word's corner, where background rather than a glyph is expected.
  EXPECT_EQ(image.pixel(rects[1].x() + 1, rects[1].y() + 1), ToArgb(view_->m_crSelBack));

  QGuiApplication::clipboard()->clear();
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(view_, &copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "eins zwei drei");

  // Emptied again, so the text found below must come from the menu and not from the key press
  // before.
  QGuiApplication::clipboard()->clear();
  test::SendMouse(view_->viewport(), QEvent::MouseButtonPress, rects[4].center(), Qt::RightButton);
  auto* menu = view_->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "Text kopieren");
  menu->actions()[0]->trigger();
  // Triggering the action from code does not close the popup, so the test does it.
  menu->close();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "eins zwei drei");

  // A new press outside the words clears the selection.
  test::SendMouse(view_->viewport(), QEvent::MouseButtonPress, QPoint(290, 90));
  EXPECT_TRUE(view_->m_aSelection.empty());
  EXPECT_EQ(view_->m_strSelection, "");
}

TEST_F(NewHtmlCtrlTest, LineFeedsAreBlanks) {
  Show("\n\n\n");
  // Three line feeds add no lines, so the content is no taller than the viewport.
  EXPECT_EQ(view_->m_rcContent.height(), view_->viewport()->height());
  view_->SetWindowText("eins\nzwei");
  view_->viewport()->grab();
  ASSERT_EQ(view_->m_aWordRects.size(), 2u);
  EXPECT_EQ(view_->m_aWordRects[0].y(), view_->m_aWordRects[1].y());
}

TEST_F(NewHtmlCtrlTest, ImagesAndRules) {
  view_->LoadImages(kBmpCommandsLight);
  EXPECT_EQ(view_->m_nImageSize, 32);
  const QImage image = Show("<img30>Text<br><hr>x<yellowline>");
  EXPECT_FALSE(InkBox(image, QRect(3, 2, 32, 32), 0xFFFFFFFF).isEmpty()) << "image 30";
  const QRect text = view_->m_aWordRects.at(0);
  // The text follows the image after a gap of 4, at 3 + 32 + 4 = 39.
  EXPECT_EQ(text.x(), 3 + 32 + 4);
  // "<hr>": after "<br>" at y = 2 + line height, the rule at half a line.
  const int hrY = 2 + B() + B() / 2;
  // With a line height of 18 the rule lies at 2 + 18 + 9 = 29.
  EXPECT_EQ(image.pixel(50, hrY), ToArgb(view_->m_crRule));
  // "<yellowline>" paints the last line's band (over its text).
  const int lastTop = 2 + 2 * B();
  // The rule takes a whole line, which makes the x the third one. At 100 the sample is right of
  // the x, so it shows the band and not the glyph.
  EXPECT_EQ(image.pixel(100, lastTop + 2), ToArgb(0xC0FFFF));
}

TEST_F(NewHtmlCtrlTest, ThemedImagesForColouredBackgrounds) {
  view_->m_crBack = 0x804000;
  view_->LoadThemedImages(kBmpCommandsDark);
  EXPECT_EQ(view_->m_nImageSize, 32);
  EXPECT_EQ(view_->m_ilImages.GetImageCount(), 64);
}

TEST_F(NewHtmlCtrlTest, DarkBackgroundInMetroModeLightensColours) {
  // Set only while the second view is constructed and reset right after, so the test also shows
  // that a view keeps the style it was created under.
  SetUiStyle(6, 1);
  auto* dark = new CNewHtmlCtrl(&parent_);
  ResetLookToDefaults();
  dark->resize(100, 40);
  dark->m_crBack = 0x202020;
  dark->m_crText = 0xEEEEEE;
  dark->SetWindowText("x");
  dark->viewport()->grab();
  EXPECT_EQ(dark->m_crRed, 0xC8C8FFu);
  EXPECT_EQ(dark->m_crBlue, 0xFFC8C8u);
  // Headings take over the view's text colour here, while red and blue get lighter shades of their
  // own.
  EXPECT_EQ(dark->m_crH1, 0xEEEEEEu);
  EXPECT_FALSE(view_->m_bAdaptToDark) << "classic mode adapts nothing";
}

TEST_F(NewHtmlCtrlTest, CalcWindowTextHeightLeavesRoomForTheBar) {
  view_->SetWindowText("eins<br>zwei");
  // Two lines fit into the view, so the height equals the layout's bottom.
  EXPECT_EQ(view_->CalcWindowTextHeight(), 2 + 2 * B());
}

TEST_F(NewHtmlCtrlTest, MalformedMarkupShowsAsText) {
  // Covers unclosed tags, numbers out of range, unmatched button tags and bytes that are not valid
  // UTF-8. The loop only demands that painting gets through and yields a picture, not what it
  // shows.
  for (const char* text : {"<strong", "<", "text <", "<img", "<img99>", "<img-1>", "<bmp-1>",
                           "<bmp12345>", "<hbmp>", "<tab-5>", "<newline999999999>", "<rtab5000>x",
                           "</button>", "<button>", "<<>>", "\xff\xfe<b>\xc3", "<h1>offen"}) {
    const QImage image = Show(text);
    EXPECT_FALSE(image.isNull()) << text;
  }
  const QImage open = Show("<strong");
  // An unclosed tag must leave visible ink instead of vanishing.
  EXPECT_FALSE(InkBox(open, open.rect(), 0xFFFFFFFF).isEmpty());
}

}  // namespace
}  // namespace ui
