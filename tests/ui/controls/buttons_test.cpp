/*
 * Checks the drawn buttons, lines, frames and bands of a dialog: their colour and caption rules as
 * plain functions, then the widgets through mouse events and the pixels of a rendered image. The
 * fixture gives each test a default look and a parent that records the commands reaching it. The
 * skinning tests add plain template buttons first and then have SkinChildControls put the
 * library's controls in their place. Pressed and hover states carry over from one event to the
 * next, so the order within a test matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "tests/ui/framework/render_helpers.h"
#include "ui/controls/button_colored.h"
#include "ui/controls/button_ctrl2.h"
#include "ui/controls/button_factory.h"
#include "ui/controls/core/button_colors.h"
#include "ui/controls/group_frame.h"
#include "ui/controls/group_list.h"
#include "ui/controls/imagelist_button.h"
#include "ui/controls/line_ctrl.h"
#include "ui/controls/text_wnd.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/skinning.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

using test::CommandRecorder;
using test::SendMouse;

// A COLORREF has red in its lowest byte and a QRgb has blue there, so a value must be converted
// before it is compared with a pixel: 0x0000FF is red in this file.
QRgb Rgb(COLORREF c) { return ToQColor(c).rgb(); }

QImage Render(QWidget* w) {
  // This format reports full alpha for every pixel, as QColor::rgb() does, so pixels compare
  // directly with the result of Rgb().
  QImage image(w->size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  w->render(&image);
  return image;
}

TEST(PushButtonColors, StartUpValues) {
  // The shifts work on each byte. 50 is 0x32, so 0x1E140A becomes 0x50463C; 30 is 0x1E, so white
  // becomes 0xE1E1E1. In the first row white less 50 is 0xCDCDCD, which is above 0x141414.
  struct Case {
    bool hover, disabled;
    COLORREF fill, text;
  } cases[] = {
      {false, false, 0xFFFFFF, 0x141414},  // white shifted -50 is the smaller number
      {true, false, 0x50463C, 0xFFFFFF},   // 0x1E140A shifted +50 is the larger one
      {false, true, 0xFFFFFF, 0xE1E1E1},   // disabled: the face, text shifted -30
      {true, true, 0x1E140A, 0x3C3228},    // dark face: text shifted +30
  };
  for (const Case& c : cases) {
    const ButtonPaint p = PushButtonColors(0xFFFFFF, 0x1E140A, c.hover, c.disabled);
    EXPECT_EQ(p.fill, c.fill) << c.hover << c.disabled;
    EXPECT_EQ(p.text, c.text) << c.hover << c.disabled;
  }
}

TEST(PushButtonCaption, TagsOnlyAtTheStartInTheirOrder) {
  // The accepted order is <left>, <big>, <b>, and each may be absent. A <left> behind <b>, or a
  // tag inside the text, remains part of the caption.
  struct Case {
    const char* caption;
    const char* text;
    bool left, big, bold;
  } cases[] = {
      {"<left><big><b>OK", "OK", true, true, true},
      {"<b><left>OK", "<left>OK", false, false, true},
      {"<big>OK", "OK", false, true, false},
      {"O<b>K", "O<b>K", false, false, false},
  };
  for (const Case& c : cases) {
    const PushButtonCaption p = ParsePushButtonCaption(c.caption);
    EXPECT_EQ(p.text, c.text) << c.caption;
    EXPECT_EQ(p.left, c.left) << c.caption;
    EXPECT_EQ(p.big, c.big) << c.caption;
    EXPECT_EQ(p.bold, c.bold) << c.caption;
  }
}

TEST(ButtonCore, AlignmentGroupCaptionAndImageTop) {
  // The two bits count together: both set give 1 and 0x200 alone gives 2, while 0x100 alone gives
  // the same 0 as neither.
  EXPECT_EQ(ColoredButtonAlignment(0x300), 1);
  EXPECT_EQ(ColoredButtonAlignment(0x200), 2);
  EXPECT_EQ(ColoredButtonAlignment(0x100), 0);
  EXPECT_EQ(ColoredButtonAlignment(0), 0);
  // Unlike in a push button's caption, tags count anywhere in the text here and each one is
  // removed, a repeated <b> too.
  const GroupFrameCaption g = ParseGroupFrameCaption("Kopf<fill> <b>x<b>");
  EXPECT_EQ(g.text, "Kopf x");
  EXPECT_TRUE(g.bold && g.fill);
  EXPECT_FALSE(g.heading);
  // A last argument of 4 centres the image, (40 - 24) / 2 = 8; 8 puts it at the bottom, 40 - 24 =
  // 16; and 0 leaves it at the top. An image of 24 in a height of 10 would start above the top, so
  // the result stops at 0.
  EXPECT_EQ(ImageButtonImageTop(0, 40, 24, 4), 8);
  EXPECT_EQ(ImageButtonImageTop(0, 40, 24, 8), 16);
  EXPECT_EQ(ImageButtonImageTop(0, 10, 24, 8), 0) << "not above the top";
  EXPECT_EQ(ImageButtonImageTop(0, 10, 24, 4), 0) << "not negative";
  EXPECT_EQ(ImageButtonImageTop(5, 40, 24, 0), 5);
}

class ButtonsTest : public ::testing::Test {
 protected:
  // The look and the control factory outlast a single test, so both are put back to a known state
  // before the library's controls are installed.
  void SetUp() override {
    ResetLookToDefaults();
    SetSkinControlFactory(nullptr);
    InstallButtonControls();
    parent_.resize(300, 200);
  }
  // Adds a plain template button to the parent.
  QWidget* Add(const char* caption, int id, uint32_t style, QRect where) {
    foundation::DialogControl control;
    control.className = "Button";
    control.caption = caption;
    control.id = id;
    control.style = style | 0x10000000u;  // visible
    return CreateTemplateControl(&parent_, control, where);
  }
  void TearDown() override { SetSkinControlFactory(nullptr); }
  CommandRecorder parent_;
};

TEST_F(ButtonsTest, SkinningMakesTheLibraryControls) {
  Add("<colored><red>Rot<blue>", 10, 0, QRect(0, 0, 80, 24));
  Add("Speichern", 11, 0, QRect(0, 30, 80, 24));
  Add("<line>3", 12, 0, QRect(0, 60, 80, 9));
  Add("Gruppe", 13, kBsGroupBox, QRect(0, 80, 80, 40));
  Add("<img>", 14, 0, QRect(100, 0, 10, 10));
  Add("<bluewnd>Band", 15, 0, QRect(100, 40, 80, 20));
  Add("<group>", 16, 0, QRect(100, 70, 80, 40));
  // The controls are looked up by id after this call, since the ones then found under the ids are
  // of other classes than the plain buttons added above.
  SkinChildControls(&parent_, CSkinContext());
  auto* colored = dynamic_cast<CColoredButton*>(GetDlgItem(&parent_, 10));
  ASSERT_NE(colored, nullptr);
  EXPECT_EQ(colored->m_crBack, 0xEAEAFFu) << "<red> comes later in the table than <blue>";
  EXPECT_EQ(colored->m_crSecond, 0xC8C8FFu);
  EXPECT_EQ(colored->m_crThird, 0x141414u);
  EXPECT_EQ(GetWindowCaption(colored), "Rot");
  EXPECT_NE(dynamic_cast<CNewButtonCtrl2*>(GetDlgItem(&parent_, 11)), nullptr);
  auto* line = dynamic_cast<CLineCtrl*>(GetDlgItem(&parent_, 12));
  ASSERT_NE(line, nullptr);
  // The number behind the <line> tag becomes the line's width.
  EXPECT_EQ(line->m_nLineWidth, 3);
  auto* box = dynamic_cast<CGroupButtonCtrl*>(GetDlgItem(&parent_, 13));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->m_crFill, GetSchemeColor(69));
  auto* image = dynamic_cast<CImagelistButton*>(GetDlgItem(&parent_, 14));
  ASSERT_NE(image, nullptr);
  // The 10 by 10 of the template is not kept.
  EXPECT_EQ(image->size(), QSize(32, 32));
  auto* band = dynamic_cast<CTextWnd*>(GetDlgItem(&parent_, 15));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->m_crBack, 0xFFDCC0u);
  EXPECT_EQ(band->m_crText, 0x000000u);
  EXPECT_NE(dynamic_cast<CNewGroupList*>(GetDlgItem(&parent_, 16)), nullptr);
}

TEST_F(ButtonsTest, ColoredButtonPostsItsCommandOnlyOnAReleaseInside) {
  // The parent owns the button and deletes it, as Qt does with child widgets, so the test has no
  // delete of its own.
  auto* button = new CColoredButton(&parent_);
  SetDlgCtrlID(button, 4711);
  button->setGeometry(10, 10, 80, 24);
  button->show();
  // Pressed, dragged outside and released there: nothing.
  SendMouse(button, QEvent::MouseButtonPress, QPoint(5, 5));
  // A drag reports positions outside the widget while the mouse button is held; x = 200 is beyond
  // its width of 80.
  SendMouse(button, QEvent::MouseMove, QPoint(200, 5));
  EXPECT_EQ(button->m_bHover, 1) << "while pressed, leaving keeps the hover look";
  SendMouse(button, QEvent::MouseButtonRelease, QPoint(200, 5));
  // A posted command arrives only when events are processed. Without this call the list would be
  // empty whether or not one had been posted.
  QApplication::processEvents();
  EXPECT_TRUE(parent_.commands.empty());
  // Pressed and released inside: exactly one command.
  SendMouse(button, QEvent::MouseButtonPress, QPoint(5, 5));
  EXPECT_EQ(button->m_bPressed, 1);
  SendMouse(button, QEvent::MouseButtonRelease, QPoint(6, 6));
  QApplication::processEvents();
  EXPECT_EQ(parent_.commands, std::vector<unsigned>{4711});
  EXPECT_EQ(button->m_bPressed, 0);
  EXPECT_EQ(button->m_bHover, 0);
}

TEST_F(ButtonsTest, ColoredButtonHoverPaintsTheHoverColours) {
  auto* button = new CColoredButton(&parent_);
  button->setGeometry(0, 0, 80, 24);
  button->setText("x");
  EXPECT_EQ(Render(button).pixel(3, 12), Rgb(0xFFFFFF));
  EXPECT_EQ(Render(button).pixel(3, 0), Rgb(GetSchemeColor(2))) << "the top line";
  SendMouse(button, QEvent::MouseMove, QPoint(5, 5));
  EXPECT_EQ(button->m_bHover, 1);
  EXPECT_EQ(Render(button).pixel(3, 12), Rgb(GetSchemeColor(51)));
  // With no mouse button held, a move to a point outside ends the hover, unlike the drag in the
  // test above.
  SendMouse(button, QEvent::MouseMove, QPoint(500, 5));
  EXPECT_EQ(button->m_bHover, 0);
  EXPECT_EQ(Render(button).pixel(3, 12), Rgb(0xFFFFFF));
}

TEST_F(ButtonsTest, PushButtonFillFollowsHoverAndEnabledState) {
  auto* button = new CNewButtonCtrl2(&parent_);
  button->setGeometry(0, 0, 90, 26);
  SetWindowCaption(button, "OK");
  // The colours the start-up puts into the scheme.
  button->m_crFace = 0xFFFFFF;
  button->m_crHoverFace = 0x1E140A;
  button->m_crFrame = 0xD2D2D2;
  // Inside the frame and left of the caption, so it reads the fill alone.
  const QPoint probe(6, 13);
  EXPECT_EQ(Render(button).pixel(probe), Rgb(0xFFFFFF));
  EXPECT_EQ(Render(button).pixel(45, 0), Rgb(0xD2D2D2)) << "frame";
  SendMouse(button, QEvent::MouseMove, QPoint(10, 10));
  EXPECT_EQ(button->m_bHover, 1);
  const QImage hover = Render(button);
  EXPECT_EQ(hover.pixel(probe), Rgb(0x50463C));
  // Whatever differs from the hover fill in the middle is the caption, so an empty box would mean
  // that no text was drawn.
  EXPECT_EQ(test::InkBox(hover, QRect(20, 3, 50, 20), Rgb(0x50463C)).isEmpty(), false);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(button, &leave);
  EXPECT_EQ(button->m_bHover, 0);
  button->setEnabled(false);
  const QImage disabled = Render(button);
  EXPECT_EQ(disabled.pixel(probe), Rgb(0xFFFFFF));
}

TEST_F(ButtonsTest, PushButtonClickStaysTheOrdinaryClick) {
  auto* button = new CNewButtonCtrl2(&parent_);
  button->setGeometry(0, 0, 90, 26);
  button->show();
  int clicks = 0;
  // Counted through Qt's own clicked signal and not through the parent's commands: code connected
  // to that signal relies on one call for each click.
  QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
  test::Click(button, QPoint(10, 10));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->m_bHover, 0) << "the release ends the hover";
}

TEST_F(ButtonsTest, LineIsDrawnThroughTheMiddleRow) {
  // The middle row is the height divided by 2 and rounded down: 9 gives 4 and 10 gives 5. A width
  // of 3 adds one row on either side, 3 to 5.
  struct Case {
    int height, width, firstRow, lastRow;
  } cases[] = {{9, 1, 4, 4}, {9, 3, 3, 5}, {10, 1, 5, 5}};
  for (const Case& c : cases) {
    CLineCtrl line(nullptr);
    line.resize(40, c.height);
    line.m_nLineWidth = c.width;
    line.m_crBack = 0xFFFFFF;
    line.m_crLine = 0x0000FF;
    const QImage image = Render(&line);
    // Going through all rows catches a line that is too thick as well as one in the wrong place.
    for (int y = 0; y < c.height; ++y) {
      const bool onLine = y >= c.firstRow && y <= c.lastRow;
      EXPECT_EQ(image.pixel(20, y), Rgb(onLine ? 0x0000FF : 0xFFFFFF))
          << "height " << c.height << " width " << c.width << " row " << y;
    }
  }
}

TEST_F(ButtonsTest, GroupFrameWithoutCaptionDrawsTheFrameOnly) {
  CGroupButtonCtrl box(nullptr);
  box.resize(100, 60);
  box.m_crFrame = 0x0000FF;
  QImage image(box.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // DrawWindowBackground is left out of the flags, so the white stays wherever the box paints
  // nothing and the ink found is the box's own.
  box.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  const QRect ink = test::InkBox(image, image.rect(), qRgb(255, 255, 255));
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GT(ink.top(), 2) << "the frame starts below half a text height";
  EXPECT_EQ(ink.bottom(), 59);
  // The area starts two rows below the frame's top edge and 20 columns in, which keeps the frame's
  // own lines out of it.
  EXPECT_EQ(test::InkBox(image, QRect(20, ink.top() + 2, 60, 20), qRgb(255, 255, 255)), QRect())
      << "nothing inside the frame";
  SetWindowCaption(&box, "Titel");
  QImage titled(box.size(), QImage::Format_RGB32);
  titled.fill(Qt::white);
  box.m_crFill = 0x00FF00;
  box.render(&titled, QPoint(), QRegion(), QWidget::DrawChildren);
  // In the first image the frame began below row 2, so the fill colour in row 1 comes from the
  // caption's band.
  EXPECT_EQ(titled.pixel(11, 1), Rgb(0x00FF00)) << "the caption's opaque band";
}

TEST_F(ButtonsTest, GroupFrameLetsClicksThroughToTheControlsItGroups) {
  auto* button = new CNewButtonCtrl2(&parent_);
  button->setGeometry(20, 30, 60, 20);
  auto* box = new CGroupButtonCtrl(&parent_);
  box->setGeometry(0, 0, 200, 100);
  box->raise();
  // The point lies within both widgets and the box is on top, so the button is found only if the
  // box is passed over.
  EXPECT_EQ(parent_.childAt(QPoint(30, 40)), button);
}

TEST_F(ButtonsTest, ImageButtonWithNegativeIndexPaintsOnlyItsBackground) {
  CImagelistButton button(nullptr);
  button.m_crBack = 0x00FFFF;
  button.SetImageSize(24);
  EXPECT_EQ(button.size(), QSize(24, 24));
  button.SetImageIndex(-1);
  const QImage image = Render(&button);
  EXPECT_EQ(test::InkBox(image, image.rect(), Rgb(0x00FFFF)), QRect());
  button.SetBitmap(button.m_nBitmapId);
  // Painting without an image and setting the bitmap id again leave the list unloaded; the next
  // test finds it loaded after painting image 3.
  EXPECT_FALSE(button.IsImageListLoaded());
}

TEST_F(ButtonsTest, CommandImageButtonDrawsItsThemedImageCentred) {
  // Ties image 3 to command 77. The button with that id takes it over during skinning, so this
  // call has to come first.
  SetCommandImage(77, 3);
  SetUiStyle(6, 2);  // the Metro look of the running program
  Add("<imgbt>", 77, 0, QRect(0, 0, 40, 60));
  SkinChildControls(&parent_, CSkinContext());
  auto* button = dynamic_cast<CImagelistButton*>(GetDlgItem(&parent_, 77));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->m_nImage, 3);
  EXPECT_TRUE(button->m_bHandCursor);
  // As wide as the image and 36 rows taller, which leaves 18 rows above it and 18 below.
  button->resize(24, 60);
  const QImage image = Render(button);
  EXPECT_TRUE(button->IsImageListLoaded());
  const QRect ink = test::InkBox(image, image.rect(), Rgb(button->m_crBack));
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.top(), 18) << "centred: (60 - 24) / 2";
  EXPECT_LE(ink.bottom(), 18 + 24);
}

TEST_F(ButtonsTest, EmptyGroupListIgnoresTheWheel) {
  CNewGroupList list(nullptr);
  list.resize(80, 80);
  // An angle delta of -120 is one notch down; the list has nothing to scroll, so its position must
  // stay at 0.
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&list, &wheel);
  EXPECT_EQ(list.m_nScrollPos, 0);
  const QImage image = Render(&list);
  EXPECT_EQ(image.pixel(40, 40), Rgb(GetSchemeColor(10)));
}

}  // namespace
}  // namespace ui
