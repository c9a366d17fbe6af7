/*
 * Exercises the label that shows text with simple tags: line layout, links, inline pictures,
 * arrows, colours and the commands it sends to its parent. Layout fills the link rectangles, so
 * tests call CalcTextHeight or render before they read them; clicks are then aimed at those
 * rectangles. Expected positions are computed from the metrics of the same fonts the label uses,
 * which keeps them independent of the font installed. Commands arrive at a recording parent
 * through the event queue, so some tests process events before they count them.
 */
#include "ui/framework/html_text_ctrl.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>

#include "tests/ui/framework/render_helpers.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"

namespace ui {
namespace {

using test::InkBox;

// Opaque, because pixels of an RGB32 image read back with alpha 255; the comparisons would fail
// with any other alpha.
constexpr QRgb kWhite = 0xFFFFFFFF;

// Holds a 300 x 120 label inside a parent that records command ids. The helpers repeat the label's
// own measurements: L() is the height of a line, Xl() and Xr() are the text margins, and Advance()
// is the width of a word in the base font.
class HtmlTextCtrlTest : public testing::Test {
 protected:
  void SetUp() override {
    // The plain link menus of the control, whatever an earlier test's user
    // interface installed.
    SetLinkMenuHandler(nullptr);
    parent_.resize(400, 300);
    // The parent owns the label and deletes it, so the raw pointer needs no cleanup.
    label_ = new CHtmlTextCtrl(&parent_);
    label_->setGeometry(0, 0, 300, 120);
    // Sizes are in tenths of a point: 9 point for the text and 12 point for the first heading.
    label_->m_lf = MakePointLogFont(90, "Liberation Sans");
    label_->m_nH1Size = 120;
    // This id is what the parent records when the label is clicked.
    SetDlgCtrlID(label_, 4711);
  }

  QFont Base() const {
    CXFont f;
    f.CreateFontIndirectForLanguage(label_->m_lf);
    return f;
  }
  QFont Sized(int tenths) const {
    CXFont f;
    f.CreatePointFontForLanguage(tenths, "Liberation Sans");
    return f;
  }
  // Line height: the heading font's height plus its external leading.
  int L() const {
    // The heading font sets the height even for lines of ordinary text. Some fonts report a
    // negative leading, which must not shrink the line.
    QFontMetrics fm(Sized(label_->m_nH1Size));
    return fm.ascent() + fm.descent() + std::max(0, fm.leading());
  }
  int Hh() const {
    QFontMetrics fm(Sized(label_->m_nH1Size));
    return fm.ascent() + fm.descent();
  }
  // Measures in the regular weight only, so it doesn't give the width of bold text.
  int Advance(const char* word) const { return QFontMetrics(Base()).horizontalAdvance(word); }
  int Xl() const { return label_->m_nMargin; }
  int Xr() const { return label_->width() - label_->m_nMargin; }

  // Grabbing lays out and paints the label without showing a window. The conversion gives pixels
  // that can be compared with kWhite directly.
  QImage Render(const std::string& text) {
    label_->SetWindowText(text);
    return label_->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  test::CommandRecorder parent_;
  CHtmlTextCtrl* label_ = nullptr;
};

TEST_F(HtmlTextCtrlTest, LineHeights) {
  const int l = L();
  // A half break adds l / 2, a rule adds 4, and an empty text still takes one line. After a
  // heading, the heading's line and the blank line below it count Hh() each, without the leading;
  // only the line of "x" counts l.
  struct Case {
    const char* text;
    int height;
  } cases[] = {
      {"Wort", l},
      {"Ein <b>fettes</b> Wort", l},
      {"a<br>b", 2 * l},
      {"a<br><br>b", 3 * l},
      {"a<br.5>b", l + l / 2},
      {"<h1>Titel</h1><br><br>x", Hh() + Hh() + l},
      {"Text<line>", l + 4},
      {"Text<grayline>", l + 4},
      {"", l},
  };
  for (const Case& c : cases) EXPECT_EQ(label_->CalcTextHeight(c.text), c.height) << c.text;
  EXPECT_EQ(label_->m_nLineHeight, l);
}

TEST_F(HtmlTextCtrlTest, WordBeforeAndInsideBoldShareTheLine) {
  const QImage image = Render("Ein <B>fett</B>");
  const int l = L();
  const QRect first = InkBox(image, QRect(0, 0, Xl() + Advance("Ein"), l), kWhite);
  const QRect bold = InkBox(image, QRect(Xl() + Advance("Ein "), 0, 100, l), kWhite);
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(bold.isEmpty());
  EXPECT_TRUE(InkBox(image, QRect(0, l, 300, 120 - l), kWhite).isEmpty()) << "one line only";
  // Neither word has descenders, so a shared baseline shows as ink ending at the same row, give or
  // take one pixel.
  EXPECT_NEAR(bold.bottom(), first.bottom(), 1);
}

TEST_F(HtmlTextCtrlTest, WrappingKeepsWordsInsideTheMargins) {
  label_->resize(120, 200);
  const std::string text = "eins zwei drei vier fünf sechs sieben acht";
  const int height = label_->CalcTextHeight(text);
  // Wrapped text takes whole lines, without a remainder.
  EXPECT_EQ(height % L(), 0);
  EXPECT_GE(height, 3 * L());
  const QImage image = Render(text);
  const QRect ink = InkBox(image, image.rect(), kWhite);
  EXPECT_GE(ink.left(), Xl());
  // QRect::right() is the last column inside the rectangle, so it has to stay below the margin and
  // not just reach it.
  EXPECT_LT(ink.right(), Xr());
}

TEST_F(HtmlTextCtrlTest, WordWiderThanTheAreaIsClippedNotWrapped) {
  label_->resize(60, 60);
  const std::string text = "Donaudampfschifffahrt";
  // A single word offers no place to break, so it stays on one line and is cut at the right
  // margin.
  EXPECT_EQ(label_->CalcTextHeight(text), L());
  const QImage image = Render(text);
  EXPECT_TRUE(InkBox(image, QRect(Xr(), 0, 10, 60), kWhite).isEmpty());
  EXPECT_FALSE(InkBox(image, QRect(Xl(), 0, Xr() - Xl(), L()), kWhite).isEmpty());
}

TEST_F(HtmlTextCtrlTest, TabStopMovesTheCursor) {
  label_->m_nTabPos = 120;
  const QImage image = Render("a<tab>b");
  // The search starts 20 pixels in, to leave out the "a" before the tab.
  const QRect b = InkBox(image, QRect(Xl() + 20, 0, 280, L()), kWhite);
  ASSERT_FALSE(b.isEmpty());
  // The stop counts from the left margin. The 4 pixels of slack allow for the blank space a font
  // puts before a letter.
  EXPECT_GE(b.left(), Xl() + 120);
  EXPECT_LT(b.left(), Xl() + 124);
  // Backwards as well: the second word lands on the first.
  label_->m_nTabPos = 0;
  const QImage back = Render("WWWW<tab>i");
  EXPECT_LT(InkBox(back, back.rect(), kWhite).right(), Xl() + Advance("WWWW") + 1);
}

TEST_F(HtmlTextCtrlTest, RightWordThenNextLine) {
  // The tag moves only the next word to the right margin; the word after it starts a new line at
  // the left.
  const QImage image = Render("<right>Rechts Links");
  const int l = L();
  const QRect first = InkBox(image, QRect(0, 0, 300, l), kWhite);
  const QRect second = InkBox(image, QRect(0, l, 300, l), kWhite);
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  // The first word with its trailing blank ends at the right margin.
  EXPECT_NEAR(first.right() + 1, Xr() - Advance(" "), 2);
  EXPECT_NEAR(second.left(), Xl(), 2);
}

TEST_F(HtmlTextCtrlTest, LinkRectangles) {
  label_->SetWindowText("ab <link>cd</link> ef");
  // An empty argument lays out the window text; other text is measured in its place, as further
  // down. Either way m_aLinks is filled anew.
  label_->CalcTextHeight({});
  ASSERT_EQ(label_->m_aLinks.size(), 1u);
  EXPECT_EQ(label_->m_aLinks[0], QRect(Xl() + Advance("ab "), 0, Advance("cd"), L()));

  // A link that wraps reaches to the right margin and the bottom of its last line.
  label_->resize(120, 200);
  label_->CalcTextHeight("xx <link>eins zwei drei vier fünf</link>");
  ASSERT_EQ(label_->m_aLinks.size(), 1u);
  const QRect wrapped = label_->m_aLinks[0];
  EXPECT_EQ(wrapped.x(), Xl() + Advance("xx "));
  // Written as x + width because QRect::right() would be one less.
  EXPECT_EQ(wrapped.x() + wrapped.width(), Xr());
  EXPECT_EQ(wrapped.y(), 0);
  EXPECT_EQ(wrapped.height() % L(), 0);
  EXPECT_GE(wrapped.height(), 2 * L());
  EXPECT_EQ(label_->HitTestLink(QPoint(Xr() - 2, wrapped.height() - 2)), 0);
  // A wrapped link keeps one rectangle, whose left edge is where its first word starts. The
  // beginning of its later lines, left of that edge, is therefore no hit.
  EXPECT_EQ(label_->HitTestLink(QPoint(Xl() + 1, wrapped.height() - 2)), -1);
}

// The font's underline ran through the ogonek of "ę" and the descenders, so that the Polish
// "Następny" read "Nastepny", and a label lower than its line (the booking dialog's 10 dialog
// units) cut both off. The underline now lies below the ink, the text moves up in a low label,
// and the label asks for the room its underline takes.
TEST_F(HtmlTextCtrlTest, LinkUnderlineLeavesTheMarksBelowTheBaselineReadable) {
  // Ink height of "Następny" in the tall label. It is measured in the first pass and compared in
  // the second, so the height of 120 has to come first in the list.
  int wholeInk = 0;
  for (const int height : {120, L() - 2}) {
    for (const char* word : {"Następny", "Nächste", "Façade gąbka"}) {
      SCOPED_TRACE(std::string(word) + " in " + std::to_string(height));
      label_->resize(300, height);
      const std::string text = std::string("<link>") + word + "</link>";
      label_->m_bLinkUnderline = true;
      const QImage underlined = Render(text);
      // Taken while the underline is on, so that the hint includes the room for it.
      const QSize wanted = label_->sizeHint();
      // The second picture differs only in this flag. Each pixel that differs between the two
      // therefore belongs to the underline, and where the plain picture isn't white there, the
      // underline has covered text.
      label_->m_bLinkUnderline = false;
      const QImage plain = label_->grab().toImage().convertToFormat(QImage::Format_RGB32);
      int drawn = 0, overdrawn = 0, lowest = -1;
      for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
          if (underlined.pixel(x, y) == plain.pixel(x, y)) continue;
          ++drawn;
          lowest = std::max(lowest, y);
          if (plain.pixel(x, y) != kWhite) ++overdrawn;
        }
      }
      EXPECT_EQ(overdrawn, 0) << "the underline covers ink of the text";
      // Half the word's width is enough to tell a line from a few stray pixels.
      EXPECT_GT(drawn, Advance(word) / 2) << "the underline is missing";
      const QRect ink = InkBox(plain, plain.rect(), kWhite);
      EXPECT_GT(lowest, ink.bottom()) << "the underline is not below the ink";
      if (std::string(word) == "Następny") {
        if (height == 120) wholeInk = ink.height();
        EXPECT_EQ(ink.height(), wholeInk) << "descenders cut off";
      }
      // Row numbers start at 0, so showing row `lowest` takes a height of at least lowest + 1.
      EXPECT_GT(wanted.height(), lowest);
      EXPECT_GE(wanted.width(), Xl() + Advance(word));
    }
  }
}

TEST_F(HtmlTextCtrlTest, LinkStartingAtLineEndMovesToTheNextLine) {
  label_->resize(100, 200);
  // The letters before the link use up the 100 pixels, so the link wraps before its first word.
  // Its rectangle must start where the word is drawn, at the left of line two, and not at the end
  // of line one.
  label_->CalcTextHeight("aaaaaaaaaaa<link>Verknüpfung</link>");
  ASSERT_EQ(label_->m_aLinks.size(), 1u);
  EXPECT_EQ(label_->m_aLinks[0].topLeft(), QPoint(Xl(), L()));
}

TEST_F(HtmlTextCtrlTest, ClickOnLinkPostsTheCommand) {
  label_->SetWindowText("Hier <link>klicken</link> bitte");
  label_->CalcTextHeight({});
  const QRect link = label_->m_aLinks.at(0);
  // Lands on "Hier". Once a text has a link, clicks beside it send nothing.
  test::Click(label_, QPoint(Xl() + 1, 2));
  EXPECT_TRUE(parent_.commands.empty()) << "outside the link";
  test::Click(label_, link.center());
  EXPECT_EQ(parent_.commands, std::vector<unsigned>{4711});
}

TEST_F(HtmlTextCtrlTest, LabelWithoutLinksPostsOnAnyClick) {
  label_->SetWindowText("Nur Text");
  label_->CalcTextHeight({});
  // Far from the text: without links the whole label acts as one button.
  test::Click(label_, QPoint(250, 100));
  EXPECT_EQ(parent_.commands, std::vector<unsigned>{4711});
}

TEST_F(HtmlTextCtrlTest, LinkWithMenuOpensTheMenuInsteadOfPosting) {
  unsigned shownMenu = 0;
  QPoint shownAt;
  // An installed handler is called instead of the label building its own menu. It captures locals
  // by reference and is therefore removed again before they go out of scope.
  SetLinkMenuHandler([&](unsigned id, QWidget*, QPoint pos, bool) {
    shownMenu = id;
    shownAt = pos;
  });
  label_->SetWindowText("<link>Menü</link>");
  label_->SetLinkMenu(0, 24640, nullptr);
  label_->CalcTextHeight({});
  const QRect link = label_->m_aLinks.at(0);
  test::Click(label_, link.center());
  SetLinkMenuHandler(nullptr);
  EXPECT_EQ(shownMenu, 24640u);
  // The menu opens 3 pixels below the link, at its left edge. GetMenuPoint with true gives the
  // right edge and 4 pixels below.
  EXPECT_EQ(shownAt, label_->mapToGlobal(QPoint(link.x(), link.y() + link.height() + 3)));
  EXPECT_TRUE(parent_.commands.empty());
  EXPECT_EQ(label_->GetMenuPoint(0, true),
            label_->mapToGlobal(QPoint(link.x() + link.width(), link.y() + link.height() + 4)));
}

TEST_F(HtmlTextCtrlTest, LinkMenuFromTheResourceSendsItsCommandToTheTarget) {
  test::CommandRecorder target;
  label_->SetWindowText("<link>Menü</link>");
  label_->SetLinkMenu(0, 24640, &target);
  label_->CalcTextHeight({});
  // With no handler installed, the label builds a QMenu from the resource as its own child. The
  // menu doesn't block, so the test can go on, find it and trigger its item.
  test::Click(label_, label_->m_aLinks.at(0).center());
  auto* menu = label_->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), "Text kopieren");
  menu->actions()[0]->trigger();
  menu->close();
  QApplication::processEvents();
  // The command goes to the target given to SetLinkMenu, and the parent gets nothing.
  EXPECT_EQ(target.commands, std::vector<unsigned>{53286});
  EXPECT_TRUE(parent_.commands.empty());
}

TEST_F(HtmlTextCtrlTest, MenuPointWithoutLinksIsTheClientOrigin) {
  label_->CalcTextHeight("kein Link");
  EXPECT_EQ(label_->GetMenuPoint(0, false), label_->mapToGlobal(QPoint(0, 0)));
}

TEST_F(HtmlTextCtrlTest, FocusableLabelClicksOnEnterAndDown) {
  label_->m_bFocusable = true;
  // Return and Down each act as a click while Up does not, so three keys give two commands.
  for (int key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up}) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(label_, &event);
  }
  QApplication::processEvents();
  EXPECT_EQ(parent_.commands, (std::vector<unsigned>{4711, 4711}));
}

TEST_F(HtmlTextCtrlTest, ColoursDoNotNest) {
  const QImage image = Render("<red>RRRR <blue>BBBB</blue> TTTT</red>");
  const int tStart = Xl() + Advance("RRRR ") + Advance("BBBB ") + 1;
  // The edges of letters are blended with the white background, so the darkest pixel comes closest
  // to the real text colour.
  const QRgb r = test::DarkestPixel(image, QRect(Xl(), 0, Advance("RRRR"), L()));
  const QRgb t = test::DarkestPixel(image, QRect(tStart, 0, Advance("TTTT"), L()));
  EXPECT_GT(qRed(r), 150) << "red run";
  EXPECT_LT(qRed(t), 60) << "after </blue> the text colour, not red";
}

TEST_F(HtmlTextCtrlTest, SquaresMarkAndRules) {
  const QImage image = Render("<iblue><mark>gelb</mark><line>");
  // The highlighter fills from the text-cell top (cell top + baseline shift)
  // to the cell bottom.
  int t = 0;
  while (t < L() && image.pixel(Xl() + 21, t) != ToArgb(0x78DCFF)) ++t;
  EXPECT_GE(t, 2) << "baseline shift of at least 2";
  EXPECT_EQ(image.pixel(Xl() + 21, L() - 1), ToArgb(0x78DCFF));
  EXPECT_EQ(image.pixel(Xl() + 21, L()), kWhite);
  // Square from (x + 4, t + 1) to (x + 16, t + 14): border 0xA0A0A0, inside
  // the strong blue highlight 0xFFCCAA; the next item starts at x + 20.
  EXPECT_EQ(image.pixel(Xl() + 4, t + 1), qRgb(0xA0, 0xA0, 0xA0));
  // The far edges are exclusive: columns 4 to 15 and rows 1 to 13 belong to the square, and column
  // 16 and row 14 are white again.
  EXPECT_EQ(image.pixel(Xl() + 15, t + 13), qRgb(0xA0, 0xA0, 0xA0));
  EXPECT_EQ(image.pixel(Xl() + 10, t + 7), ToArgb(0xFFCCAA));
  EXPECT_EQ(image.pixel(Xl() + 16, t + 7), kWhite);
  EXPECT_EQ(image.pixel(Xl() + 10, t + 14), kWhite);
  EXPECT_EQ(image.pixel(Xl() + 19, t + 7), kWhite);
  EXPECT_EQ(image.pixel(Xl() + 20, t + 1), ToArgb(0x78DCFF));
  // Rule two pixels below the line, 4 pixels beyond the margins.
  EXPECT_EQ(image.pixel(Xl() - 4, L() + 2), ToArgb(label_->m_crLine));
  // The end is exclusive too, so +3 is the last pixel of the 4 beyond the margin. The white rows
  // above and below show that the rule is one pixel thick.
  EXPECT_EQ(image.pixel(Xr() + 3, L() + 2), ToArgb(label_->m_crLine));
  EXPECT_EQ(image.pixel(Xl(), L() + 1), kWhite);
  EXPECT_EQ(image.pixel(Xl(), L() + 3), kWhite);
}

TEST_F(HtmlTextCtrlTest, InlineIconsAreDrawn) {
  const QImage image = Render("<iview><igear><itablet>");
  // An icon is as high as the base font's cell, kept between 8 and 32. The gap after it is a
  // quarter of that, at least 2: with s = 16 the next icon starts 20 further on.
  const int s = std::clamp(QFontMetrics(Base()).ascent() + QFontMetrics(Base()).descent(), 8, 32);
  const int a = s + std::max(2, s / 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(InkBox(image, QRect(Xl() + i * a, 0, s, L()), kWhite).isEmpty()) << i;
  }
  EXPECT_TRUE(InkBox(image, QRect(Xl() + 3 * a, 0, 50, L()), kWhite).isEmpty());
}

TEST_F(HtmlTextCtrlTest, SymbolBeforeTheText) {
  label_->m_nSymbolBitmap = kBmpCommandsLight;
  label_->m_nSymbol = 30;
  label_->m_nSymbolSize = 32;
  label_->resize(300, 32);
  const QImage image = Render("Achtung");
  EXPECT_FALSE(InkBox(image, QRect(0, 0, 32, 32), kWhite).isEmpty()) << "symbol";
  const QRect text = InkBox(image, QRect(33, 0, 267, 32), kWhite);
  ASSERT_FALSE(text.isEmpty());
  // The text begins after the symbol, a gap of a fifth of its size and the margin: 32 + 6 + Xl().
  EXPECT_GE(text.left(), 32 + 32 / 5 + Xl());
}

TEST_F(HtmlTextCtrlTest, ArrowsAreDrawnAndClicked) {
  label_->m_bArrows = true;
  label_->resize(300, 40);
  const QImage image = Render("Seite 1");
  ASSERT_EQ(label_->m_aArrowRects.size(), 2u);
  // The 32 pixel squares are centred in the height of 40: (40 - 32) / 2 = 4.
  EXPECT_EQ(label_->m_aArrowRects[0], QRect(0, 4, 32, 32));
  EXPECT_EQ(label_->m_aArrowRects[1], QRect(32, 4, 32, 32));
  // The ring is drawn in the accent colour.
  bool accent = false;
  // Row 20 runs through the middle of the second arrow, so it crosses the ring.
  for (int x = 32; x < 64 && !accent; ++x)
    accent = image.pixel(x, 20) == ToArgb(label_->m_crArrows);
  EXPECT_TRUE(accent);
  EXPECT_GE(InkBox(image, QRect(64, 0, 236, 40), kWhite).left(), 64) << "text right of the arrows";

  // x = 48 lies in the second square, 32 to 63, which is index 1.
  test::SendMouse(label_, QEvent::MouseButtonPress, QPoint(48, 20));
  EXPECT_EQ(label_->m_nArrowDown, 1);
  EXPECT_EQ(label_->m_nRepeatPhase, 1);
  test::SendMouse(label_, QEvent::MouseButtonRelease, QPoint(48, 20));
  EXPECT_EQ(label_->m_nRepeatPhase, 0);
  QApplication::processEvents();
  EXPECT_EQ(parent_.commands, std::vector<unsigned>{4711});

  label_->m_bArrowsActive = false;
  // Inactive arrows can't be hit, even at a point inside the first square.
  EXPECT_EQ(label_->HitTestArrow(QPoint(10, 20)), -1);
}

TEST_F(HtmlTextCtrlTest, HeldArrowRepeatsUntilReleased) {
  label_->m_bArrows = true;
  label_->resize(300, 40);
  Render("Seite 1");
  // The real cursor has to rest on the arrow as well, because a repeat goes by the cursor's
  // position and not by a mouse event.
  QCursor::setPos(label_->mapToGlobal(QPoint(10, 20)));
  test::SendMouse(label_, QEvent::MouseButtonPress, QPoint(10, 20));
  ASSERT_EQ(label_->m_nRepeatPhase, 1);
  EXPECT_EQ(label_->m_nRepeatTimer, 0) << "no repeat is timed while the step is under way";
  QApplication::processEvents();
  ASSERT_NE(label_->m_nRepeatTimer, 0) << "timed from the end of the step";
  // The tick is sent by hand with the label's own timer id, so the test needn't wait for the
  // delay.
  QTimerEvent tick(label_->m_nRepeatTimer);
  QApplication::sendEvent(label_, &tick);
  EXPECT_EQ(label_->m_nRepeatPhase, 2) << "first repeat switches to the repeat rate";
  EXPECT_EQ(label_->m_nRepeatTimer, 0);
  // The repeat's command has to be handled before the timer starts again; only then is there an id
  // for the next tick.
  QApplication::processEvents();
  QTimerEvent again(label_->m_nRepeatTimer);
  QApplication::sendEvent(label_, &again);
  EXPECT_EQ(label_->m_nRepeatPhase, 2);
  test::SendMouse(label_, QEvent::MouseButtonRelease, QPoint(10, 20));
  EXPECT_EQ(label_->m_nRepeatPhase, 0);
  EXPECT_EQ(label_->m_nRepeatTimer, 0);
  EXPECT_FALSE(label_->m_bCaptured);
  QApplication::processEvents();
  // The press and each repeat at the cursor over the previous arrow.
  ASSERT_EQ(label_->mapFromGlobal(QCursor::pos()), QPoint(10, 20));
  // One command from the press and one from each of the two ticks; the release adds none.
  EXPECT_EQ(parent_.commands.size(), 3u);
  EXPECT_EQ(label_->m_nArrowDown, 0);
}

TEST_F(HtmlTextCtrlTest, DisabledLabelColours) {
  label_->m_crBlue = 0xFF0000;          // blue
  label_->m_crBlueDisabled = 0x00FF00;  // green
  label_->setEnabled(false);
  QImage image = Render("<blue>WWWW</blue>");
  QRgb dark = test::DarkestPixel(image, QRect(0, 0, 100, L()));
  EXPECT_GT(qGreen(dark), qBlue(dark) + 100) << "disabled: the disabled blue";
  image = Render("<blue>WWWW</blue> <link>x</link>");
  // Measures only the blue word, so the link after it can't affect the result.
  dark = test::DarkestPixel(image, QRect(0, 0, Xl() + Advance("WWWW"), L()));
  EXPECT_GT(qBlue(dark), qGreen(dark) + 100) << "a text with a link keeps the blue";
  label_->setEnabled(true);
}

// The Windows keyboard settings run from 0 to 3 for the delay and from 0 to 31 for the speed. A
// higher speed means a shorter interval, from 400 ms down to 28 ms.
TEST(HtmlTextRepeat, KeyboardSettings) {
  EXPECT_EQ(ArrowRepeatDelay(0), 250);
  EXPECT_EQ(ArrowRepeatDelay(3), 1000);
  EXPECT_EQ(ArrowRepeatInterval(31), 28);
  EXPECT_EQ(ArrowRepeatInterval(0), 400);
}

TEST_F(HtmlTextCtrlTest, MalformedMarkupShowsAsText) {
  for (const char* text : {"<b>offen", "<unbekannt>Tag", "Ende <", "<", "<b", "<<<>>>",
                           "</link></link>", "<link>offen", "<h1><h1><big>", "<right>",
                           "<br.5><br.5><tab><right><right>", "\xff\xfe<b>\xc3"}) {
    // Reaching a picture is the whole check here: odd nesting, unfinished tags and invalid UTF-8
    // must neither crash nor hang the layout.
    const QImage image = Render(text);
    EXPECT_FALSE(image.isNull()) << text;
  }
  const QImage unknown = Render("<unbekannt>");
  // An unknown tag is drawn as text instead of vanishing.
  EXPECT_FALSE(InkBox(unknown, unknown.rect(), kWhite).isEmpty());
  const QImage cut = Render("<");
  EXPECT_FALSE(InkBox(cut, cut.rect(), kWhite).isEmpty());
}

TEST_F(HtmlTextCtrlTest, TransparentBackgroundLeavesTheParentVisible) {
  parent_.setAutoFillBackground(true);
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(10, 200, 10));
  parent_.setPalette(palette);
  label_->m_crBack = platform::kTransparentBack;
  label_->SetWindowText("Text");
  // Grabs the parent, because its background shows through only when parent and label are painted
  // together. The corner checked lies far from the text.
  const QImage image = parent_.grab(label_->geometry()).toImage();
  EXPECT_EQ(image.pixel(299, 119), qRgb(10, 200, 10));
}

TEST_F(HtmlTextCtrlTest, FrameAndFocusRectangle) {
  label_->m_bFrame = true;
  // A COLORREF keeps red in its lowest byte, so this is red and reads back as qRgb(255, 0, 0).
  label_->m_crFrame = 0x0000FF;
  const QImage image = Render("x");
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(299, 119), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(150, 119), qRgb(255, 0, 0));
}

TEST_F(HtmlTextCtrlTest, TextWithoutMarkup) {
  label_->SetWindowText("<b>Summe:</b>  <red>12,00</red>");
  // The two blanks on either side of the removed tags shrink to one.
  EXPECT_EQ(GetWindowTextWithoutMarkup(label_), "Summe: 12,00");
  EXPECT_EQ(GetWindowTextWithoutMarkup(nullptr), "");
}

}  // namespace
}  // namespace ui
