/*
 * Checks how tags at the start of a text turn into a format, and how such text is then painted.
 * The parsing tests compare values; the painting tests draw into a QImage and look at the box
 * around the pixels that differ from the background, with bounds loose enough for different glyph
 * shapes. COLORREF has red in its low byte and QRgb has blue there, so expected background colours
 * go through ToQColor before they are compared.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "tests/ui/framework/render_helpers.h"
#include "ui/controls/core/text_ctrl_markup.h"
#include "ui/controls/text_wnd.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

// Tags count only at the very start, in the order big, bold, alignment, and only one alignment is
// taken: "<c><r>x" keeps "<r>x" as text. An alignment tag replaces the caller's format and sets
// the indent to 0; without one, kDtVCenter and 7 come back unchanged.
TEST(MarkupText, LeadingTagsInTheirOrder) {
  struct Case {
    const char* text;
    const char* rest;
    bool big, bold;
    int format, indent;
  } cases[] = {
      {"<big><b><c>Titel", "Titel", true, true, kDtCenter, 0},
      {"<b><big>Titel", "<big>Titel", false, true, kDtVCenter, 7},  // "<big>" only before "<b>"
      {"<r>Betrag", "Betrag", false, false, kDtRight, 0},
      {"<c><r>x", "<r>x", false, false, kDtCenter, 0},
      {"Text <b>mitten", "Text <b>mitten", false, false, kDtVCenter, 7},
  };
  for (const Case& c : cases) {
    const MarkupText m = ParseMarkupText(c.text, kDtVCenter, 7);
    EXPECT_EQ(m.text, c.rest) << c.text;
    EXPECT_EQ(m.big, c.big) << c.text;
    EXPECT_EQ(m.bold, c.bold) << c.text;
    EXPECT_EQ(m.format, c.format) << c.text;
    EXPECT_EQ(m.indent, c.indent) << c.text;
  }
}

TEST(MarkupText, SingleLineOnlyWhenItFitsWithoutLineFeed) {
  const MarkupText plain = ParseMarkupText("abc", 0, 0);
  EXPECT_EQ(MarkupDrawFormat(plain, 100, 100), kDtSingleLine | kDtNoPrefix) << "exactly as wide";
  EXPECT_EQ(MarkupDrawFormat(plain, 101, 100), kDtWordBreak | kDtNoPrefix) << "one pixel wider";
  // At width 5 this text would fit easily, so it is the line feed alone that rules out the single
  // line.
  const MarkupText feed = ParseMarkupText("a\nb", kDtVCenter, 0);
  EXPECT_EQ(MarkupDrawFormat(feed, 5, 100), kDtVCenter | kDtWordBreak | kDtNoPrefix);
}

// Carries full alpha, as do the pixels read from a Format_RGB32 image, so the two can be compared
// directly.
constexpr QRgb kWhite = 0xFFFFFFFF;

// Fills the image with white first, so a transparent background leaves known pixels behind the
// text. The text colour 0x0000FF is red in COLORREF order.
QImage Draw(const std::string& text, COLORREF back, int format, int indent,
            QSize size = QSize(240, 60)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawMarkupText(painter, text, image.rect(), back, 0x0000FF, nullptr, indent, format);
  return image;
}

TEST(DrawMarkupText, CentringTagDropsTheVerticalCentring) {
  const QRect centred =
      test::InkBox(Draw("Hallo", 0xFFFFFF, kDtVCenter, 0), QRect(0, 0, 240, 60), kWhite);
  const QRect top =
      test::InkBox(Draw("<c>Hallo", 0xFFFFFF, kDtVCenter, 0), QRect(0, 0, 240, 60), kWhite);
  // An image without ink gives an empty box with its left and top at 0, which would pass the "less
  // than" checks below.
  ASSERT_FALSE(centred.isEmpty());
  ASSERT_FALSE(top.isEmpty());
  EXPECT_GT(centred.top(), 15) << "default format: vertically centred";
  EXPECT_LT(top.top(), 8) << "\"<c>\": at the top";
  EXPECT_GT(top.left(), 80) << "\"<c>\": centred horizontally";
  EXPECT_LT(centred.left(), 5);
}

TEST(DrawMarkupText, IndentOnlyWithoutAlignmentTags) {
  const QRect indented = test::InkBox(Draw("Hallo", 0xFFFFFF, 0, 30), QRect(0, 0, 240, 60), kWhite);
  const QRect right = test::InkBox(Draw("<r>Hallo", 0xFFFFFF, 0, 30), QRect(0, 0, 240, 60), kWhite);
  // The few pixels of slack allow for the blank space a glyph may have on its left side.
  EXPECT_GE(indented.left(), 30);
  EXPECT_LT(indented.left(), 36);
  EXPECT_GE(right.right(), 230) << "right-aligned to the unindented edge";
}

// kDtVCenter stays in the format, but as with DrawText on Windows it works only together with
// kDtSingleLine, which a line feed rules out.
TEST(DrawMarkupText, TextWithLineFeedStartsAtTheTop) {
  const QRect ink = test::InkBox(Draw("eins\nzwei", 0xFFFFFF, kDtVCenter, 0, QSize(240, 100)),
                                 QRect(0, 0, 240, 100), kWhite);
  EXPECT_LT(ink.top(), 8);
  EXPECT_GT(ink.height(), 20) << "two lines";
}

TEST(DrawMarkupText, TooWideTextWraps) {
  const std::string longText = "Ein recht langer Text mit vielen Woertern darin";
  const QRect ink =
      test::InkBox(Draw(longText, 0xFFFFFF, 0, 0, QSize(120, 120)), QRect(0, 0, 120, 120), kWhite);
  // 119 is the last column of the image, so the height check below is what proves the wrap.
  EXPECT_LE(ink.right(), 119);
  EXPECT_GT(ink.height(), 30) << "more than one line";
}

TEST(DrawMarkupText, BackgroundAndTransparentMarker) {
  // Without text there is still a fill, so the background does not depend on anything being drawn
  // over it.
  const QImage filled = Draw("", 0x00FF00, 0, 0);
  EXPECT_EQ(filled.pixel(10, 10), ToQColor(0x00FF00).rgb());
  const QImage transparent = Draw("Hallo", platform::kTransparentBack, 0, 0);
  EXPECT_EQ(transparent.pixel(200, 50), kWhite) << "nothing painted behind the text";
  // The text colour reaches the pixels (red text here).
  const QRgb ink = test::DarkestPixel(transparent, QRect(0, 0, 120, 30));
  // White has equal red and blue, so red can exceed blue only where the red text was drawn.
  EXPECT_GT(qRed(ink), qBlue(ink));
}

TEST(NewTextCtrl, EmptyTextPaintsOnlyTheBackgroundAndFillsItsFont) {
  CNewTextCtrl text(nullptr);
  text.resize(100, 30);
  text.m_crBack = 0x00FFFF;
  QImage image(text.size(), QImage::Format_RGB32);
  text.render(&image);
  // An empty QRect means no pixel differs from the background.
  EXPECT_EQ(test::InkBox(image, image.rect(), ToQColor(0x00FFFF).rgb()), QRect());
  EXPECT_FALSE(text.m_lf.face.isEmpty()) << "the first paint stores the dialog font";
  SetWindowCaption(&text, "Wert");
  text.render(&image);
  const QRect ink = test::InkBox(image, image.rect(), ToQColor(0x00FFFF).rgb());
  EXPECT_GT(ink.top(), 3) << "centred vertically by default";
  for (int i = 0; i < 20; ++i) text.render(&image);  // painting leaves nothing behind
}

TEST(TextWnd, PaddedLineOnItsBand) {
  CTextWnd band(nullptr);
  band.resize(120, 24);
  band.m_crBack = 0xFFDCC0;
  band.m_crText = 0x000000;
  SetWindowCaption(&band, "Band");
  QImage image(band.size(), QImage::Format_RGB32);
  band.render(&image);
  const QRgb back = ToQColor(0xFFDCC0).rgb();
  // This pixel lies inside the margin, so it shows the band's fill and not a glyph.
  EXPECT_EQ(image.pixel(1, 1), back);
  const QRect ink = test::InkBox(image, image.rect(), back);
  EXPECT_GE(ink.left(), 3) << "the horizontal margin";
  EXPECT_GT(ink.top(), 2);
}

}  // namespace
}  // namespace ui
