/*
 * Builds CNewDialog windows from small templates and checks their controls, data exchange, layout,
 * help panel, translation, dimming and focus. Tests of geometry call Create and inspect the dialog
 * directly. Tests of a modal run first register a callback with ScriptedAnswers, then call
 * DoModal, and the callback acts on the dialog while it is open. The templates, the help texts and
 * the user interface are global and are set up and cleared by the fixture; tests that change the
 * language or its table put them back themselves.
 */
#include "ui/framework/new_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "foundation/amounts.h"
#include "foundation/resource_dialogs.h"
#include "foundation/text_lookup.h"
#include "resources/embedded_resources.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dimming_overlay.h"
#include "ui/framework/focus_mark.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/look.h"
#include "ui/framework/message_box.h"
#include "ui/framework/new_html_ctrl.h"
#include "ui/framework/qt_user_interface.h"
#include "ui/framework/skin_controls.h"
#include "ui/framework/skinning.h"
#include "ui/framework/xfont.h"

namespace ui {
namespace {

constexpr unsigned kTestDialog = 30001;
constexpr unsigned kFieldFirstDialog = 30003;
constexpr unsigned kButtonsFirstDialog = 30004;
constexpr int kIdRate = 1001;
constexpr int kIdName = 1002;
constexpr int kIdOutside = 2000;

// The first template has a control for each caption tag under test, and sizes chosen to force
// corrections: a check box too narrow for its text and an edit 30 units tall. The other two hold
// the same three controls but differ in order, which sets the Tab order, and in which button is
// the default.
constexpr const char* kScript = R"(
30001 DIALOGEX 0, 0, 320, 170
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Steuersatz"
FONT 9, "Segoe UI"
BEGIN
    CONTROL "", 20480, "Static", SS_BLACKFRAME, 4, 4, 210, 130
    CONTROL "<html>Hallo <b>Welt</b>", 100, "Button", BS_OWNERDRAW | WS_TABSTOP, 8, 8, 200, 20
    CONTROL "<HEAD>Kopf", 101, "Button", BS_OWNERDRAW, 8, 30, 200, 12
    CONTROL "<stext>sym:12Wort", 102, "Button", BS_OWNERDRAW, 8, 44, 200, 12
    CONTROL "<line>3", 103, "Button", BS_OWNERDRAW, 8, 58, 200, 4
    CONTROL "<group>", 104, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 8, 64, 60, 10
    CONTROL "Eine recht lange Option", 105, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 8, 76, 20, 10
    LTEXT "Satz:", -1, 8, 92, 40, 10
    EDITTEXT 1001, 50, 90, 60, 30
    EDITTEXT 1002, 50, 104, 60, 12
    EDITTEXT 2000, 120, 150, 40, 12
    CONTROL "<help>", 49321, "Button", BS_OWNERDRAW, 220, 4, 96, 130
    CONTROL "", 49238, "Static", SS_BLACKFRAME, 0, 138, 320, 1
    DEFPUSHBUTTON "OK", 1, 150, 150, 50, 14
    PUSHBUTTON "Abbrechen", 2, 204, 150, 50, 14
    PUSHBUTTON "Ohne Id", -1, 8, 150, 50, 14
END
30003 DIALOGEX 0, 0, 200, 60
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Name"
FONT 9, "Segoe UI"
BEGIN
    EDITTEXT 1002, 8, 8, 120, 12
    DEFPUSHBUTTON "OK", 1, 90, 40, 50, 14
    PUSHBUTTON "Abbrechen", 2, 144, 40, 50, 14
END
30004 DIALOGEX 0, 0, 200, 60
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "Frage"
FONT 9, "Segoe UI"
BEGIN
    PUSHBUTTON "OK", 1, 90, 40, 50, 14
    DEFPUSHBUTTON "Abbrechen", 2, 144, 40, 50, 14
    EDITTEXT 1002, 8, 8, 120, 12
END
)";

// The entries 1001 and 1002 carry the ids of the two edits: the help panel finds the text for a
// focused edit under the edit's own id. 30002 is the message for a refused rate.
constexpr const char* kStrings = R"(
STRINGTABLE
BEGIN
    1001 "Der Steuersatz in Prozent."
    1002 "Der Name des Satzes."
    30002 "Der Satz darf höchstens 100 %% sein."
END
)";

// The dialog most tests use. DoDataExchange ties the two edits to the members in both directions:
// Create shows the members in the controls, and UpdateData(true) reads the controls back.
class RateDialog : public CNewDialog {
 public:
  RateDialog() : CNewDialog(kTestDialog, nullptr) {}
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Percent(dx, kIdRate, m_nRate);
    DDX_Text(dx, kIdName, m_strName);
  }
  void OnOK() override {
    // The members are current only after this read, so the range check has to follow it. A failed
    // read leaves the dialog open.
    if (!UpdateData(true)) return;
    // The rate counts hundredths of a percent, so 10000 is 100 % and is still accepted. Typing
    // "150" gives 15000 and is refused; the member keeps that value until the next read.
    if (m_nRate > 10000) {
      RefuseInput(kIdRate, foundation::ConstructTranslatedString(30002));
      return;
    }
    EndDialog(kIdOk);
  }
  // Hundredths of a percent: 1900 is shown as "19,00 %".
  int m_nRate = 1900;
  std::string m_strName = "Regelsatz";
};

class NewDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test templates are appended to the embedded ones, so both are available to a dialog.
    foundation::UseResourceDialogsScript(std::string(resources::EmbeddedResourceScript()) +
                                         kScript);
    foundation::UseStringTableScript(std::string(resources::EmbeddedResourceScript()) + kStrings);
    // The expected texts are written with a decimal comma, as in "19,00 %" and "7,5".
    foundation::GetGlobalDecimalSeparator(",");
    foundation::SetUserInterface(&ui_);
  }
  void TearDown() override {
    // The global pointer refers to the member ui_, which is destroyed after TearDown, so it has to
    // be cleared here.
    foundation::SetUserInterface(nullptr);
    foundation::UseResourceDialogsScript("");
    foundation::UseStringTableScript("");
    ResetLookToDefaults();
  }
  QtUserInterface ui_;
};

TEST_F(NewDialogTest, TagsBuildTheirControlsAndKeepTheIds) {
  RateDialog dialog;
  ASSERT_TRUE(dialog.Create());
  auto* view = qobject_cast<CNewHtmlCtrl*>(dialog.GetDlgItem(100));
  ASSERT_NE(view, nullptr);
  // The tag that selects the control is removed, while markup inside the text is kept for the
  // control to render.
  EXPECT_EQ(view->GetWindowText(), "Hallo <b>Welt</b>");
  auto* head = dynamic_cast<CNewTextCtrl*>(dialog.GetDlgItem(101));
  ASSERT_NE(head, nullptr);
  // Here the tag is not just removed: "<HEAD>" turns into "<big>" in the caption.
  EXPECT_EQ(head->Caption(), "<big>Kopf");
  EXPECT_EQ(head->m_nLeftInset, 10);
  auto* label = qobject_cast<CHtmlTextCtrl*>(dialog.GetDlgItem(102));
  ASSERT_NE(label, nullptr);
  // "sym:12Wort" is split where the digits end: 12 is the symbol and "Wort" the text.
  EXPECT_EQ(label->GetWindowText(), "Wort");
  EXPECT_EQ(label->m_nSymbol, 12);
  EXPECT_EQ(label->m_nSymbolSize, 16);
  EXPECT_TRUE(label->m_bAlignMiddle);
  auto* line = dynamic_cast<CLineCtrlBase*>(dialog.GetDlgItem(103));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->m_nLineWidth, 3);
  EXPECT_EQ(GetWindowCaption(line), "");
  EXPECT_NE(dynamic_cast<CNewCheckBox*>(dialog.GetDlgItem(104)), nullptr);  // the style rule first
  EXPECT_NE(dynamic_cast<CNewButtonCtrl2Base*>(dialog.GetDlgItem(1)), nullptr);
  // The label "Satz:" and the button "Ohne Id" share the id -1. The lookup yields the label, which
  // the template lists first.
  EXPECT_NE(dynamic_cast<COwnerDrawStatic*>(dialog.GetDlgItem(-1)), nullptr);
  // The push button with id -1 stays a plain button.
  bool plainFound = false;
  // An id lookup cannot reach this button because the label answers to -1, so it is searched for
  // by its caption.
  for (auto* button : dialog.findChildren<QPushButton*>()) {
    if (GetWindowCaption(button) == "Ohne Id") {
      plainFound = true;
      EXPECT_EQ(dynamic_cast<CNewButtonCtrl2Base*>(button), nullptr);
    }
  }
  EXPECT_TRUE(plainFound);
  EXPECT_EQ(dialog.GetDlgItem(kIdRate)->objectName(), "1001");
  EXPECT_EQ(dialog.GetDlgItem(4711), nullptr);
}

TEST_F(NewDialogTest, MarkersCheckBoxWideningAndEditHeight) {
  RateDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_FALSE(dialog.m_rcInnerFrame.isEmpty());
  // The frame is just a marker: its rectangle is remembered in m_rcInnerFrame and the control
  // itself is hidden.
  EXPECT_TRUE(dialog.GetDlgItem(kIdInnerFrame)->isHidden());
  EXPECT_FALSE(dialog.m_rcButtonBand.isEmpty());
  EXPECT_TRUE(dialog.m_bHasHelpPanel);
  EXPECT_FALSE(dialog.m_bHelpTextFixed);
  const QFontMetrics fm(dialog.font());
  QWidget* option = dialog.GetDlgItem(105);
  EXPECT_GE(option->width(), fm.horizontalAdvance("Eine recht lange Option"));
  // A single-line edit taller than a line of text is cut down.
  EXPECT_LT(dialog.GetDlgItem(kIdRate)->height(), 30 * fm.height() / 8);
  // The bottom right pixel lies outside the inner frame, the centre of the frame inside it.
  EXPECT_TRUE(dialog.IsOnOuterBackground(dialog.width() - 1, dialog.height() - 1));
  EXPECT_FALSE(dialog.IsOnOuterBackground(dialog.m_rcInnerFrame.center().x(),
                                          dialog.m_rcInnerFrame.center().y()));
}

TEST_F(NewDialogTest, DataExchangeFillsAndReadsTheControls) {
  RateDialog dialog;
  ASSERT_TRUE(dialog.Create());
  // No test code has called UpdateData yet, so Create must have filled the controls.
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(kIdRate)), "19,00 %");
  EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(kIdName)), "Regelsatz");
  ScriptedAnswers::TypeText(dialog, kIdRate, "7,5");
  EXPECT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.m_nRate, 750);
}

TEST_F(NewDialogTest, RefusedValueKeepsTheDialogOpenAndMarksTheControl) {
  ScriptedAnswers answers;
  // The callback runs inside DoModal. It makes two attempts in the same dialog: "150" is refused
  // and leaves it open, "16" is accepted and ends it.
  answers.AnswerDialog(kTestDialog, [](CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdRate, "150");
    ScriptedAnswers::ClickButton(dialog, kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_EQ(dialog.m_nInvalidCtrlId, kIdRate);
    QWidget* rate = dialog.GetDlgItem(kIdRate);
    EXPECT_TRUE(rate->hasFocus());
    // The refused control is tinted light red and has the focus again, so the user can correct the
    // value at once.
    EXPECT_EQ(rate->palette().color(QPalette::Base), QColor(0xFF, 0xD6, 0xD6));
    // The light red only while the control has the focus.
    dialog.GetDlgItem(kIdName)->setFocus();
    EXPECT_NE(rate->palette().color(QPalette::Base), QColor(0xFF, 0xD6, 0xD6));
    ScriptedAnswers::TypeText(dialog, kIdRate, "16");
    ScriptedAnswers::ClickButton(dialog, kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    // The dialog has already ended with OK; returning 0 leaves that result as it is, as the check
    // on DoModal shows.
    return 0;
  });
  // Registered before DoModal, because the message appears while the first click on OK is still
  // being handled.
  answers.AnswerMessage(1, "höchstens 100 %");
  RateDialog dialog;
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  EXPECT_EQ(dialog.m_nRate, 1600);
  // The dialog is listed first and the message it raised second. The accepted value raised no
  // further message.
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[0].kind, ShownModal::Kind::kDialog);
  EXPECT_EQ(answers.Shown()[1].kind, ShownModal::Kind::kMessageBox);
  // The text after << is evaluated only when the check fails, that is when the list has an entry,
  // so indexing an empty list cannot happen.
  EXPECT_TRUE(answers.Problems().empty()) << answers.Problems()[0];
}

TEST_F(NewDialogTest, EscapeAndCloseBoxCancel) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kTestDialog, [](CNewDialog& dialog) {
    ScriptedAnswers::PressKey(dialog, Qt::Key_Escape);
    return 0;
  });
  // A second answer for the same template, as two dialogs are run below: one is cancelled by
  // Escape, the other by closing the window.
  answers.AnswerDialog(kTestDialog, [](CNewDialog& dialog) {
    dialog.close();
    return 0;
  });
  RateDialog first;
  EXPECT_EQ(first.DoModal(), kIdCancel);
  RateDialog second;
  EXPECT_EQ(second.DoModal(), kIdCancel);
}

// Collapsing the help panel narrowed the dialog and left OK and Abbrechen
// beyond its right edge.
TEST_F(NewDialogTest, CollapsedHelpPanelKeepsTheButtonsInside) {
  // Whether the panel is shown is a global setting, so the value found here is put back at the
  // end.
  const int shown = GetShowHelpPanel();
  // Both passes start from a dialog built with its panel open. With 0 it is collapsed, expanded
  // and collapsed again; with 1 it is laid out unchanged, collapsed and expanded. Either way the
  // buttons must keep their gap and their distance to the right edge.
  for (int show : {0, 1}) {
    SetShowHelpPanel(1);
    RateDialog dialog;
    ASSERT_TRUE(dialog.Create());
    const QRect ok = dialog.GetDlgItem(kIdOk)->geometry();
    const QRect cancel = dialog.GetDlgItem(kIdCancel)->geometry();
    const int rateX = dialog.GetDlgItem(kIdRate)->x();
    const int margin = dialog.width() - cancel.right();
    SetShowHelpPanel(show);
    dialog.LayoutHelpPanel();
    SetShowHelpPanel(1 - show);
    dialog.LayoutHelpPanel();
    SetShowHelpPanel(show);
    dialog.LayoutHelpPanel();
    const QRect okNow = dialog.GetDlgItem(kIdOk)->geometry();
    const QRect cancelNow = dialog.GetDlgItem(kIdCancel)->geometry();
    EXPECT_EQ(dialog.width() - cancelNow.right(), margin) << "show " << show;
    EXPECT_EQ(cancelNow.left() - okNow.right(), cancel.left() - ok.right()) << "show " << show;
    EXPECT_EQ(okNow.top(), ok.top());
    EXPECT_EQ(dialog.GetDlgItem(kIdRate)->x(), rateX) << "controls left of the panel stay";
  }
  SetShowHelpPanel(shown);
}

TEST_F(NewDialogTest, HelpPanelShowsTheHelpOfTheFocusedEdit) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kTestDialog, [](CNewDialog& dialog) {
    dialog.GetDlgItem(kIdName)->setFocus();
    EXPECT_EQ(dialog.m_pHelpPanel->Text(), "Der Name des Satzes.");
    dialog.GetDlgItem(kIdRate)->setFocus();
    EXPECT_EQ(dialog.m_pHelpPanel->Text(), "Der Steuersatz in Prozent.");
    dialog.GetDlgItem(kIdOutside)->setFocus();  // id 2000 has no help text
    // A field without help leaves the previous text standing instead of emptying the panel.
    EXPECT_EQ(dialog.m_pHelpPanel->Text(), "Der Steuersatz in Prozent.");
    // The callback has not ended the dialog itself, so it returns a result for it.
    return kIdCancel;
  });
  RateDialog dialog;
  dialog.DoModal();
}

TEST_F(NewDialogTest, CollapsingAndExpandingTheHelpPanelGivesTheWidthsBack) {
  RateDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const int dialogWidth = dialog.width();
  const int panelWidth = dialog.m_pHelpPanel->width();
  // Two rounds, so that a width lost or gained in one cycle would show up in the next. The panel
  // shrinks to a strip of 20 pixels and the dialog gives up the difference: at 640 wide with a
  // panel of 200, it becomes 460.
  for (int round = 0; round < 2; ++round) {
    dialog.OnCommand(ui::kCmdToggleHelp);
    EXPECT_EQ(dialog.m_pHelpPanel->width(), 20) << round;
    EXPECT_EQ(dialog.width(), dialogWidth - panelWidth + 20) << round;
    dialog.OnCommand(ui::kCmdToggleHelp);
    EXPECT_EQ(dialog.m_pHelpPanel->width(), panelWidth) << round;
    EXPECT_EQ(dialog.width(), dialogWidth) << round;
  }
}

TEST_F(NewDialogTest, DimmingPushesAndPopsAnOverlay) {
  QWidget main;
  main.resize(400, 300);
  main.show();
  SetOverlayMainWindow(&main);
  // Setting 7 switches dimming on: Create pushes one overlay and EndDialog takes it away, before
  // the dialog object is destroyed. With the setting at 0, Create pushes none.
  SetUiStyle(7, 1);
  {
    RateDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(CDarkWndStack::Depth(), 1);
    dialog.EndDialog(kIdCancel);
    EXPECT_EQ(CDarkWndStack::Depth(), 0);
  }
  SetUiStyle(7, 0);
  {
    RateDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(CDarkWndStack::Depth(), 0);
  }
  // The window is a local of this test, so the global pointer to it is cleared before it goes
  // away.
  SetOverlayMainWindow(nullptr);
}

TEST_F(NewDialogTest, CaptionsAreTranslatedOutsideGerman) {
  // A row holds one text per language, and the language number is the index into it: 0 is the
  // German key, 2 gives "Tax rate" and 6 gives "Stawka".
  foundation::GetLanguageTable().AppendRow({"Steuersatz", "", "Tax rate", "", "", "", "Stawka"});
  foundation::GetLanguageTable().AppendRow(
      {"Eine recht lange Option", "", "A rather long option with more words", "", "", "", ""});
  foundation::GetLanguageTable().SetLoaded(1);
  foundation::g_nLanguage = 2;
  {
    RateDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle(), "Tax rate");
    QWidget* option = dialog.GetDlgItem(105);
    EXPECT_EQ(GetWindowCaption(option), "A rather long option with more words");
    // The check box must be widened for the translated caption, so translation has to come before
    // measuring.
    EXPECT_GE(
        option->width(),
        QFontMetrics(dialog.font()).horizontalAdvance("A rather long option with more words"));
    EXPECT_FALSE(dialog.m_bOwnFont);
    // The user's data in an edit is not a text of ours.
    EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(kIdName)), "Regelsatz");
  }
  foundation::g_nLanguage = 6;
  {
    RateDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // Language 6 makes the dialog use a font of its own, which language 2 did not.
    EXPECT_TRUE(dialog.m_bOwnFont);
    EXPECT_EQ(dialog.windowTitle(), "Stawka");
  }
  // The language and the table are global and outlive the test; left in place, they would
  // translate the dialogs of later tests.
  foundation::g_nLanguage = 0;
  foundation::GetLanguageTable().Clear();
  foundation::GetLanguageTable().SetLoaded(0);
}

// Translated labels ran under the edits beside them, and button captions were cut.
TEST_F(NewDialogTest, ControlsWidenedByTheirTranslationPushTheirColumnRight) {
  QRect rate, name, help;
  int width = 0;
  {
    // Measured before any translation is loaded, as the reference for the shift below.
    RateDialog german;
    ASSERT_TRUE(german.Create());
    rate = german.GetDlgItem(kIdRate)->geometry();
    name = german.GetDlgItem(kIdName)->geometry();
    help = german.GetDlgItem(kIdHelpPanel)->geometry();
    width = german.width();
  }
  const std::string label = "Aliquota IVA ordinaria applicata:";
  const std::string cancel = "Annullare adesso";
  // Only the column for language 5 is filled besides the German key.
  foundation::GetLanguageTable().AppendRow({"Satz:", "", "", "", "", label, ""});
  foundation::GetLanguageTable().AppendRow({"Abbrechen", "", "", "", "", cancel, ""});
  foundation::GetLanguageTable().SetLoaded(1);
  foundation::g_nLanguage = 5;
  {
    RateDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // The label has the id -1, which it shares with a button, so it is found by its translated
    // caption.
    QWidget* shown = nullptr;
    for (QWidget* child : dialog.findChildren<QWidget*>())
      if (GetWindowCaption(child) == label) shown = child;
    ASSERT_NE(shown, nullptr);
    const QRect now = dialog.GetDlgItem(kIdRate)->geometry();
    EXPECT_LT(shown->geometry().right(), now.left());
    // The distance the rate edit had to move to clear the longer label. The name edit, the help
    // panel and the dialog's width must change by exactly this amount, even though the name edit
    // has no label in its own row.
    const int shift = now.left() - rate.left();
    EXPECT_GT(shift, 0);
    EXPECT_EQ(dialog.GetDlgItem(kIdName)->x(), name.x() + shift);  // the column stays aligned
    EXPECT_EQ(dialog.GetDlgItem(kIdHelpPanel)->x(), help.x() + shift);
    EXPECT_EQ(dialog.width(), width + shift);
    QWidget* button = dialog.GetDlgItem(kIdCancel);
    // The space a caption needs is its width in the button font plus the inset on both sides.
    const int needed = QFontMetrics(PushButtonCaptionFont(false))
                           .horizontalAdvance(QString::fromStdString(cancel)) +
                       2 * kPushButtonCaptionInset;
    EXPECT_GE(button->width(), needed);
    EXPECT_LE(button->geometry().right(), dialog.width());
  }
  foundation::g_nLanguage = 0;
  foundation::GetLanguageTable().Clear();
  foundation::GetLanguageTable().SetLoaded(0);
}

// A caption set after the dialog was built ("Buchungskonto" on the button
// of a booked transaction) was cut with an ellipsis; the button widens,
// keeps its right edge and pushes its neighbour on the row along.
TEST_F(NewDialogTest, ButtonGivenALongerCaptionLaterFitsIt) {
  RateDialog dialog;
  ASSERT_TRUE(dialog.Create());
  QWidget* ok = dialog.GetDlgItem(kIdOk);
  QWidget* cancel = dialog.GetDlgItem(kIdCancel);
  const QRect okBefore = ok->geometry();
  const QRect cancelBefore = cancel->geometry();
  dialog.FitButtonToCaption(kIdCancel);
  EXPECT_EQ(cancel->geometry(), cancelBefore) << "a caption that fits changes nothing";

  const std::string caption = "Buchungskonto wählen und zuordnen";
  // Setting the caption does not resize the button; whoever changes it afterwards has to call
  // FitButtonToCaption.
  SetWindowCaption(cancel, caption);
  dialog.FitButtonToCaption(kIdCancel);
  const int needed = QFontMetrics(PushButtonCaptionFont(false))
                         .horizontalAdvance(QString::fromStdString(caption)) +
                     2 * kPushButtonCaptionInset;
  EXPECT_GE(cancel->width(), needed);
  EXPECT_EQ(cancel->geometry().right(), cancelBefore.right());
  // With the right edge fixed, the button grows to the left and the shift is negative: if its left
  // edge goes from 300 to 260, OK moves 40 pixels to the left and the gap between them stays the
  // same.
  EXPECT_EQ(ok->geometry(), okBefore.translated(cancel->x() - cancelBefore.left(), 0));
  EXPECT_LT(ok->geometry().right(), cancel->x());
}

TEST_F(NewDialogTest, PagesAreNeitherWidenedNorDimmed) {
  class Page : public CNewDialog {
   public:
    // m_bPage is set in the constructor because Create already acts on it when it lays out the
    // controls.
    Page() : CNewDialog(kTestDialog, nullptr) { m_bPage = true; }
  };
  SetUiStyle(7, 1);
  Page page;
  ASSERT_TRUE(page.Create());
  EXPECT_EQ(CDarkWndStack::Depth(), 0);
  // Check box 105 is the one a normal dialog widens to fit its caption; on a page it keeps the
  // narrow width from the template.
  EXPECT_LT(page.GetDlgItem(105)->width(), 40);
}

TEST_F(NewDialogTest, MissingTemplate) {
  CNewDialog dialog(65001, nullptr);
  // A template that cannot be found gives -1, which differs from the results for OK and cancel.
  EXPECT_EQ(dialog.DoModal(), -1);
}

// Buttons the skin paints showed no keyboard focus, so a keyboard user
// found them only by trial; the focused one now carries a mark.
TEST_F(NewDialogTest, FocusedSkinnedButtonShowsAMark) {
  RateDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.show();
  // hasFocus is true only in the active window, so the dialog has to be activated before focus can
  // be checked.
  QApplication::setActiveWindow(&dialog);
  QWidget* ok = dialog.GetDlgItem(kIdOk);
  ASSERT_NE(ok, nullptr);
  ASSERT_TRUE(ok->focusPolicy() & Qt::TabFocus);
  // The focus is parked on an edit first, so that the picture taken next shows the button without
  // a mark.
  dialog.GetDlgItem(kIdName)->setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(ShowsFocusMark(ok));
  const QImage plain = ok->grab().toImage();
  ok->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(ok->hasFocus());
  EXPECT_TRUE(ShowsFocusMark(ok));
  EXPECT_NE(ok->grab().toImage(), plain) << "the mark is drawn over the button";
  EXPECT_FALSE(ShowsFocusMark(dialog.GetDlgItem(kIdName))) << "edits show focus themselves";
}

// A dialog whose first Tab stop is a field starts there, so what the user
// types goes into it and Return presses the default button; one whose
// first Tab stop is a button starts on the default button its template
// names, so Return presses that one.
TEST_F(NewDialogTest, TheFocusStartsOnTheFirstFieldOrElseOnTheDefaultButton) {
  struct Case {
    unsigned templateId;
    int focused;
    const char* typedInField;
    int result;
  };
  // In the first template an edit comes first, so it takes the typing and Return presses OK. In
  // the second the OK button comes first, yet the focus goes to "Abbrechen", the default, so the
  // typing reaches no field and Return cancels.
  for (const Case& c : {Case{kFieldFirstDialog, kIdName, "Anna", kIdOk},
                        Case{kButtonsFirstDialog, kIdCancel, "", kIdCancel}}) {
    ScriptedAnswers answers;
    answers.AnswerDialog(c.templateId, [&](CNewDialog& dialog) {
      // The keys below go to whatever has the focus, so the window must be active before they are
      // sent.
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
      QWidget* focused = dialog.focusWidget();
      EXPECT_EQ(focused ? GetDlgCtrlID(focused) : 0, c.focused) << c.templateId;
      QTest::keyClicks(nullptr, "Anna");
      // A null widget makes QTest send the key to the focused widget. The cast is needed because
      // keyClick also has an overload for QWindow.
      QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
      EXPECT_TRUE(dialog.IsEnded()) << c.templateId;
      return 0;
    });
    CNewDialog dialog(c.templateId, nullptr);
    EXPECT_EQ(dialog.DoModal(), c.result) << c.templateId;
    // The controls can still be read after DoModal has returned.
    EXPECT_EQ(GetWindowCaption(dialog.GetDlgItem(kIdName)), c.typedInField) << c.templateId;
    EXPECT_TRUE(answers.Problems().empty()) << answers.Problems()[0];
  }
}

// A dialog whose controls were moved past its bottom edge (the booking
// dialog of a bank transaction) showed its buttons cut in half; it grows
// to hold them when shown.
TEST_F(NewDialogTest, DialogGrowsToHoldItsControls) {
  RateDialog dialog;
  ASSERT_TRUE(dialog.Create());
  const QSize before = dialog.size();
  QWidget* ok = dialog.GetDlgItem(kIdOk);
  // Puts the lower half of the button past the bottom edge: in a dialog 300 high, a button of 30
  // goes to y = 285 and ends at 314.
  ok->move(ok->x(), before.height() - ok->height() / 2);
  dialog.show();
  // bottom() is the last row the button covers, so the height must be greater for that row to be
  // visible.
  EXPECT_GT(dialog.height(), ok->geometry().bottom());
  EXPECT_EQ(dialog.width(), before.width()) << "nothing reaches past the right edge";
  const int grown = dialog.height();
  // The height must follow from where the controls are; if each show added to it, the dialog would
  // grow every time it reappears.
  dialog.hide();
  dialog.show();
  EXPECT_EQ(dialog.height(), grown) << "showing again changes nothing";
}

}  // namespace
}  // namespace ui
