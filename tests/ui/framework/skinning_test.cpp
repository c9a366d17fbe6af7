/*
 * Runs SkinChildControls over real child widgets and checks what takes their place. Each test
 * builds controls through CreateTemplateControl, as a dialog template would, fills a CSkinContext
 * with lists, colours or the page flag, and skins the parent. Skinning may replace a widget, so
 * results are looked up again by control id and cast to the expected class. The look, the command
 * images and the control factories are shared beyond a single test, and tests that change the look
 * or the factories rely on a reset afterwards.
 */
#include "ui/framework/skinning.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>

#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

constexpr uint32_t kVisible = win::kWsVisible;

class SkinningTest : public ::testing::Test {
 protected:
  // Creates one visible child of parent_. The order of the calls matters where controls are paired
  // with their neighbours. The returned pointer is the control before skinning; use it afterwards
  // only for controls that skinning leaves in place.
  QWidget* Add(const char* cls, const char* caption, int id, uint32_t style, QRect rect) {
    foundation::DialogControl control;
    control.className = cls;
    control.caption = caption;
    control.id = id;
    control.style = style | kVisible;
    return CreateTemplateControl(&parent_, control, rect);
  }
  // SetUiStyle changes values that outlive the fixture, so the next test would otherwise start
  // with this one's look.
  void TearDown() override { ResetLookToDefaults(); }
  QWidget parent_;
};

// The order of creation decides the pairs. Window 10 comes before any list and waits for list 11.
// Window 13 follows list 12, which has none yet, and joins it. Window 14 carries "<colwnd2>" and
// goes to the next list, 15, without being moved.
TEST_F(SkinningTest, ColumnWindowsJoinTheirLists) {
  Add("Button", "<colwnd>", 10, 0, QRect(0, 0, 50, 20));
  Add("SysListView32", "", 11, 0, QRect(5, 40, 200, 100));
  Add("SysListView32", "", 12, 0, QRect(5, 200, 180, 100));
  Add("Button", "<colwnd>", 13, 0, QRect(0, 0, 50, 20));
  Add("Button", "<colwnd2>", 14, 0, QRect(0, 0, 50, 20));
  Add("SysListView32", "", 15, 0, QRect(5, 400, 100, 50));
  int listId = 0;
  CSkinContext context;
  context.skinLists = true;
  context.listIdOut = &listId;
  ASSERT_TRUE(SkinChildControls(&parent_, context));

  auto* first = dynamic_cast<CNewListCtrl*>(GetDlgItem(&parent_, 11));
  auto* second = dynamic_cast<CNewListCtrl*>(GetDlgItem(&parent_, 12));
  auto* third = dynamic_cast<CNewListCtrl*>(GetDlgItem(&parent_, 15));
  // A null cast means that the list was not replaced by a CNewListCtrl, and the checks below would
  // dereference it.
  ASSERT_TRUE(first && second && third);
  QWidget* before = GetDlgItem(&parent_, 10);
  EXPECT_EQ(first->m_pColumnWnd, before);
  // The top is the list's top plus its height, 40 + 100 = 140; left and width come from the list,
  // and the window keeps its own height of 20.
  EXPECT_EQ(before->geometry(), QRect(5, 140, 200, 20));  // below the list, as wide as it
  QWidget* after = GetDlgItem(&parent_, 13);
  EXPECT_EQ(second->m_pColumnWnd, after);
  EXPECT_EQ(after->geometry(), QRect(5, 300, 180, 20));
  QWidget* unattached = GetDlgItem(&parent_, 14);
  EXPECT_EQ(third->m_pColumnWnd, unattached);
  EXPECT_EQ(unattached->geometry(), QRect(0, 0, 50, 20));
  // Three lists were skinned and the output holds the id of the last one.
  EXPECT_EQ(listId, 15);
  EXPECT_EQ(GetWindowCaption(before), "");
}

TEST_F(SkinningTest, ListStylesFollowTheLook) {
  Add("SysListView32", "", 11, win::kLvsOwnerData, QRect(0, 0, 100, 100));
  Add("SysListView32", "", 12, 0, QRect(0, 0, 100, 100));
  SetUiStyle(1, 2);
  CSkinContext context;
  context.skinLists = true;
  context.page = true;
  SkinChildControls(&parent_, context);
  auto* data = dynamic_cast<CNewListCtrl*>(GetDlgItem(&parent_, 11));
  auto* plain = dynamic_cast<CNewListCtrl*>(GetDlgItem(&parent_, 12));
  ASSERT_TRUE(data && plain);
  // The two lists differ only in the owner-data bit, so that bit alone makes the style 6 instead
  // of 5.
  EXPECT_EQ(data->m_nStyle, 6);
  EXPECT_EQ(plain->m_nStyle, 5);
  EXPECT_TRUE(plain->m_bPage);
  EXPECT_EQ(plain->m_nSmallImagesId, unsigned(GetUiResourceId(3)));
}

TEST_F(SkinningTest, SpinKeepsItsSizeInAPage) {
  Add("Button", "<spin>", 20, 0, QRect(0, 0, 30, 10));
  CSkinContext page;
  page.page = true;
  SkinChildControls(&parent_, page);
  EXPECT_EQ(GetDlgItem(&parent_, 20)->size(), QSize(30, 10));

  // A separate parent keeps the page's spin control out of the second pass, which runs with a
  // default context and therefore enlarges the control.
  QWidget dialog;
  foundation::DialogControl control;
  control.className = "Button";
  control.caption = "<spin>";
  control.id = 21;
  CreateTemplateControl(&dialog, control, QRect(0, 0, 30, 10));
  SkinChildControls(&dialog, CSkinContext());
  EXPECT_EQ(GetDlgItem(&dialog, 21)->size(), QSize(64, 32));
}

TEST_F(SkinningTest, ColoursByPosition) {
  Add("Button", "<text>Innen", 30, 0, QRect(10, 10, 50, 20));
  Add("Button", "<text>Aussen", 31, 0, QRect(300, 300, 50, 20));
  Add("Button", "<html>Aussen", 32, 0, QRect(300, 330, 50, 20));
  Add("Button", "<colored><red>Rot", 33, 0, QRect(0, 0, 50, 20));
  CSkinContext context;
  // Control 30 at (10, 10) lies inside this frame and takes the inner colours; control 31 at (300,
  // 300) lies outside it.
  context.frameRects.push_back(QRect(0, 0, 200, 200));
  context.innerBack = 0x111111;
  context.innerText = 0x222222;
  context.outerBack = 0x333333;
  context.outerText = 0x444444;
  SkinChildControls(&parent_, context);
  auto* inner = dynamic_cast<CNewTextCtrl*>(GetDlgItem(&parent_, 30));
  auto* outer = dynamic_cast<CNewTextCtrl*>(GetDlgItem(&parent_, 31));
  ASSERT_TRUE(inner && outer);
  EXPECT_EQ(inner->m_crBack, 0x111111u);
  EXPECT_EQ(inner->m_crText, 0x222222u);
  // Outside the frames a text control is transparent, even though the context has an outerBack;
  // only the outer text colour reaches it.
  EXPECT_EQ(outer->m_crBack, platform::kTransparentBack);
  EXPECT_EQ(outer->m_crText, 0x444444u);
  auto* colored = dynamic_cast<CColoredButtonBase*>(GetDlgItem(&parent_, 33));
  ASSERT_NE(colored, nullptr);
  // The colours come from the "<red>" tag, highlight 4, and not from the context, although the
  // button lies inside the frame.
  EXPECT_EQ(colored->m_crBack, GetHighlightColor(4));
  EXPECT_EQ(colored->m_crSecond, GetHighlightColorStrong(4));
  EXPECT_EQ(colored->text(), "Rot");
}

TEST_F(SkinningTest, ButtonsWithIdMinusOneAndStatics) {
  // Several controls may share the id -1, so they can't be found by id; the pointers from Add are
  // kept to check them.
  QWidget* push = Add("Button", "Schließen", -1, 0, QRect(0, 0, 50, 20));
  QWidget* group = Add("Button", "Gruppe", -1, 7, QRect(0, 0, 50, 20));
  Add("Button", "Gruppe", 40, 7, QRect(0, 0, 50, 20));
  Add("Static", "Text", 41, 0, QRect(0, 0, 50, 20));
  QWidget* icon = Add("Static", "", 42, 3, QRect(0, 0, 50, 20));
  SkinChildControls(&parent_, CSkinContext());
  EXPECT_EQ(push->parent(), &parent_);  // still there: not replaced
  EXPECT_EQ(group->parent(), &parent_);
  auto* box = dynamic_cast<CGroupButtonCtrlBase*>(GetDlgItem(&parent_, 40));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->m_crTitle, GetSchemeColor(69));
  QWidget* text = GetDlgItem(&parent_, 41);
  EXPECT_NE(dynamic_cast<COwnerDrawStatic*>(text), nullptr);
  // The type bits must change along with the class: a text static of type 0 becomes owner-drawn,
  // while the icon static, type 3, stays the same widget.
  EXPECT_EQ(GetWindowStyle(text) & win::kSsTypeMask, win::kSsOwnerDraw);
  EXPECT_EQ(GetDlgItem(&parent_, 42), icon);
}

TEST_F(SkinningTest, ImageButtonsShowTheirCommandImage) {
  // The image is registered under the button's own id, 70. Button 71 has no entry and ends with
  // image -1.
  SetCommandImage(70, 12);
  Add("Button", "<imgbt>", 70, 0, QRect(0, 0, 10, 10));
  Add("Button", "<img>", 71, 0, QRect(0, 0, 10, 10));
  SetUiStyle(6, 2);
  SkinChildControls(&parent_, CSkinContext());
  auto* command = dynamic_cast<CImagelistButtonBase*>(GetDlgItem(&parent_, 70));
  auto* plain = dynamic_cast<CImagelistButtonBase*>(GetDlgItem(&parent_, 71));
  ASSERT_TRUE(command && plain);
  EXPECT_EQ(command->m_nImage, 12);
  EXPECT_EQ(command->m_nBitmapId, 65520u);
  EXPECT_TRUE(command->m_bHandCursor);
  EXPECT_EQ(command->m_nVAlign, 4);
  EXPECT_EQ(command->size(), QSize(24, 24));
  EXPECT_EQ(plain->size(), QSize(32, 32));
  EXPECT_EQ(plain->m_nImage, -1);
}

TEST_F(SkinningTest, ColoredButtonTakesItsTagsOut) {
  CColoredButtonBase button;
  // Tags are removed both before and after the text, but just one of them sets the colours, here
  // highlight 3.
  SetWindowCaption(&button, "<yellow>Gelb<green>");
  button.ApplyColorTags();
  EXPECT_EQ(GetWindowCaption(&button), "Gelb");
  EXPECT_EQ(button.m_crBack, GetHighlightColor(3));
  EXPECT_EQ(button.m_crSecond, GetHighlightColorStrong(3));
  EXPECT_EQ(button.m_crThird, 0x141414u);
  SetWindowCaption(&button, "Ohne");
  button.ApplyColorTags();
  EXPECT_EQ(GetWindowCaption(&button), "Ohne");
}

TEST_F(SkinningTest, TallSingleLineEditsAreCut) {
  QWidget* single = Add("Edit", "", 50, 0, QRect(0, 0, 80, 60));
  QWidget* multi = Add("Edit", "", 51, win::kEsMultiline, QRect(0, 0, 80, 60));
  SkinChildControls(&parent_, CSkinContext());
  // The exact height depends on the font, so the test only asks that the edit became lower; width
  // and multi-line edits stay untouched.
  EXPECT_LT(single->height(), 60);
  EXPECT_EQ(single->width(), 80);
  EXPECT_EQ(multi->height(), 60);
}

TEST_F(SkinningTest, FactoryOfTheControlLibraryReplacesTheStandIns) {
  SetSkinControlFactory([](SkinKind kind, QWidget*, QWidget* parent) -> QWidget* {
    // Returning null declines a kind and leaves it to another factory or the built-in control. The
    // property set below marks a widget as made by this factory.
    if (kind != SkinKind::kLineCtrl) return nullptr;
    auto* line = new CLineCtrlBase(parent);
    line->setProperty("library", 1);
    return line;
  });
  // A second family's factory does not push the first one out.
  SetSkinControlFactory([](SkinKind kind, QWidget*, QWidget* parent) -> QWidget* {
    if (kind != SkinKind::kSpinCtrl) return nullptr;
    auto* spin = new CNewSpinCtrl(parent);
    spin->setProperty("library", 2);
    return spin;
  });
  Add("Button", "<line>", 60, 0, QRect(0, 0, 50, 4));
  SkinChildControls(&parent_, CSkinContext());
  // Factories are global, so they are removed before the first assertion that could leave the test
  // early. The line control already made is not affected.
  SetSkinControlFactory(nullptr);
  // The replacement keeps the template's id and name.
  QWidget* line = GetDlgItem(&parent_, 60);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(GetDlgCtrlID(line), 60);
  EXPECT_EQ(line->property("library").toInt(), 1);
}

}  // namespace
}  // namespace ui
