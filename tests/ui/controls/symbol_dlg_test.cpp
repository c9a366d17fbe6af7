/*
 * Runs the modal pickers without a user: a test queues answers in a ScriptedAnswers and then calls
 * the function that opens the dialog or message. The queued lambda works on the open dialog and
 * either returns the command that ends it, or ends it through its widgets and returns 0. Widgets
 * are therefore checked inside the lambda, and the caller's variable and return value after the
 * call.
 */
#include "ui/controls/symbol_dlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTreeWidget>

#include "foundation/language_file.h"
#include "foundation/text_lookup.h"
#include "platform/registry.h"
#include "tests/support/scripted_answers.h"
#include "ui/controls/control_library.h"
#include "ui/controls/language_dlg.h"
#include "ui/controls/list_ctrl.h"
#include "ui/controls/pickers.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/image_table.h"
#include "ui/framework/ui_metrics.h"

namespace controls {
namespace {

using ui::ScriptedAnswers;

// The first OK finds no selection, so it brings up the queued message and leaves the dialog open.
// The second OK comes after a row is selected and ends the dialog with that row's index, 0.
TEST(SymbolDialog, NoSelectionAsksAgainThenTakesTheChoice) {
  ScriptedAnswers answers;
  answers
      .AnswerDialog(kDlgSymbol,
                    [](ui::CNewDialog& dialog) {
                      auto& symbols = static_cast<CUniSymbolWaehlenDlg&>(dialog);
                      QTreeWidget* list = symbols.List();
                      EXPECT_NE(list, nullptr);
                      // EXPECT_NE only records a failure and goes on, and ASSERT_NE cannot be used
                      // in a lambda that returns a value. The explicit return keeps the null list
                      // from being used and still closes the dialog.
                      if (!list) return ui::kIdCancel;
                      EXPECT_EQ(list->topLevelItemCount(), symbols.m_nSymbolCount);
                      EXPECT_EQ(list->topLevelItem(0)->text(0), "Symbol 1");
                      EXPECT_TRUE(list->selectedItems().isEmpty());
                      EXPECT_TRUE(dialog.GetDlgItem(kIdNoSymbol)->isHidden());
                      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
                      EXPECT_FALSE(dialog.IsEnded());
                      list->topLevelItem(0)->setSelected(true);
                      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
                      return 0;
                    })
      .AnswerMessage(ui::kIdOk, "Bitte wählen Sie ein Symbol");
  int symbol = -1;
  EXPECT_TRUE(PickSymbol(symbol, nullptr, 0));
  EXPECT_EQ(symbol, 0);
  EXPECT_TRUE(answers.Problems().empty());
}

// The two queued dialogs serve the two PickSymbol calls in order: the first is cancelled, the
// second accepted.
TEST(SymbolDialog, OpensOnTheSymbolAndIgnoresOneBeyondTheStrip) {
  ScriptedAnswers answers;
  answers
      .AnswerDialog(kDlgSymbol,
                    [](ui::CNewDialog& dialog) {
                      auto& symbols = static_cast<CUniSymbolWaehlenDlg&>(dialog);
                      EXPECT_TRUE(symbols.List()->selectedItems().isEmpty());
                      return ui::kIdCancel;
                    })
      .AnswerDialog(kDlgSymbol, [](ui::CNewDialog& dialog) {
        auto& symbols = static_cast<CUniSymbolWaehlenDlg&>(dialog);
        const auto selected = symbols.List()->selectedItems();
        EXPECT_EQ(selected.size(), symbols.m_nSymbolCount > 0 ? 1 : 0);
        // Emitting the signal by hand stands for a double click on the row, which accepts the
        // dialog without OK. value(0) gives a null item for an empty selection, where indexing
        // would be out of range.
        emit symbols.List()->itemDoubleClicked(selected.value(0), 0);
        return 0;
      });
  // No row matches this index, so the dialog opens without a selection, and cancelling must leave
  // the caller's number as it was.
  int symbol = 100000;
  EXPECT_FALSE(PickSymbol(symbol, nullptr, 0));
  EXPECT_EQ(symbol, 100000);
  symbol = 0;
  EXPECT_TRUE(PickSymbol(symbol, nullptr, 0));
  EXPECT_EQ(symbol, 0);
}

TEST(LanguageChoice, StoresTheChoiceInTheProfile) {
  InstallPickerControls();
  // ChooseProgramLanguage writes to these two globals, which outlive the test, so their values are
  // kept here and put back at the end.
  const int language = foundation::g_nLanguage;
  const int format = foundation::g_nDateFormat;
  ScriptedAnswers answers;
  answers.AnswerDialog(kDlgLanguage, [](ui::CNewDialog& dialog) {
    auto& choice = static_cast<CUniSpracheWaehlenDlg&>(dialog);
    EXPECT_EQ(choice.m_aOffered[4], 0) << "Spanish is not offered at first";
    // Each heading shows its whole text, above the choice it explains.
    const std::pair<int, int> headings[] = {{20481, kIdLanguageList}, {20482, kIdDateFormatList}};
    for (const auto& [heading, combo] : headings) {
      auto* label = qobject_cast<ui::CHtmlTextCtrl*>(dialog.GetDlgItem(heading));
      QWidget* below = dialog.GetDlgItem(combo);
      EXPECT_TRUE(label && below) << heading;
      if (!label || !below) continue;
      EXPECT_LE(label->CalcTextHeight(std::string()), label->height()) << heading;
      EXPECT_GT(below->y(), label->geometry().bottom()) << heading;
      EXPECT_LE(dialog.GetDlgItem(ui::kIdOk)->geometry().bottom(), dialog.height());
    }
    auto* formats = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdDateFormatList));
    // The list index is also the stored value: entry 2 ends up as g_nDateFormat 2 and as the
    // string "2" in the profile.
    formats->setCurrentIndex(2);
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return 0;
  });
  EXPECT_TRUE(ChooseProgramLanguage("", nullptr));
  EXPECT_EQ(foundation::g_nDateFormat, 2);
  EXPECT_EQ(platform::ReadRegistryString(foundation::GetLanguageProfileKey(), "DateFormat"), "2");
  EXPECT_EQ(platform::ReadRegistryString(foundation::GetLanguageProfileKey(), "Language"),
            std::to_string(foundation::g_nLanguage));
  foundation::g_nLanguage = language;
  foundation::g_nDateFormat = format;
  UninstallPickerControls();
}

TEST(SymbolDialog, WorksOnTheLibrarysList) {
  // Must run before PickSymbol opens the dialog, since the list is then expected to be created as
  // a CNewListCtrl2.
  InstallControlLibrary();
  ScriptedAnswers answers;
  answers.AnswerDialog(kDlgSymbol, [](ui::CNewDialog& dialog) {
    auto& symbols = static_cast<CUniSymbolWaehlenDlg&>(dialog);
    auto* list = dynamic_cast<CNewListCtrl2*>(dialog.GetDlgItem(kIdSymbolList));
    EXPECT_NE(list, nullptr);
    if (!list) return ui::kIdCancel;
    EXPECT_EQ(list->GetItemCount(), symbols.m_nSymbolCount);
    EXPECT_EQ(list->QueryItemText(0, 0), "Symbol 1");
    // The picture checks apply only when the strip bitmap can be loaded; the row count and texts
    // above must hold without it.
    if (!ui::LoadBitmapResource(symbols.m_nStripId).isNull()) {
      // The list holds the strip's pictures at the dialog's symbol size.
      const int size = ui::ScaleForHighDpi(32);
      EXPECT_EQ(list->m_imageList.GetImageCount(), symbols.m_nSymbolCount);
      EXPECT_EQ(list->m_imageList.ImageSize(), QSize(size, size));
    }
    // PickSymbol gets 1 on entry, so row 1 is preselected if there are at least two symbols; with
    // fewer, that index is out of range and nothing is selected (-1).
    EXPECT_EQ(list->GetNextSelected(nullptr), symbols.m_nSymbolCount > 1 ? 1 : -1);
    list->SelectOnlyItem(0);
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return 0;
  });
  int symbol = 1;
  EXPECT_TRUE(PickSymbol(symbol, nullptr, 0));
  EXPECT_EQ(symbol, 0);
  UninstallPickerControls();
}

TEST(DailyLockQuestion, AnswersOneForActivate) {
  ScriptedAnswers answers;
  // One answer for each of the two calls below, used in order. The first also names the text the
  // message must show, the second gives just the button.
  answers.AnswerMessage(1, "Kasse täglich festschreiben?").AnswerMessage(2);
  EXPECT_EQ(AskEnableDailyLock(), 1);
  EXPECT_EQ(AskEnableDailyLock(), 2);
  // Has to stop the test on a mismatch, because the lines below index into the list.
  ASSERT_EQ(answers.Shown().size(), 2u);
  EXPECT_EQ(answers.Shown()[0].buttons, (std::vector<std::string>{"Aktivieren", "Abbrechen"}));
  EXPECT_EQ(answers.Shown()[0].style, 305u);
  EXPECT_TRUE(answers.Problems().empty());
}

}  // namespace
}  // namespace controls
