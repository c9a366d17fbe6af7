/*
 * Checks how a new book file gets its name, rates and chart of accounts, first through the plain
 * rule functions and then through the whole dialog. The dialog tests queue their answers in a
 * ScriptedAnswers object before the dialog opens, because the modal call returns only after the
 * queued handler has worked the controls. Messages, menus and file choosers that open on the way
 * take their answers from the same object. The outcome is then read from the option cache of the
 * created book or from the dialog's members, and each dialog test ends by handing its answers to
 * ExpectNoProblems.
 */
#include "app/new_book_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <filesystem>

#include "app/core/new_book_dlg.h"
#include "bookings/lock_dialogs.h"
#include "data/new_book.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/text_lookup.h"
#include "tests/app/app_test_support.h"
#include "tests/app/book_dialogs_test_support.h"
#include "ui/framework/help_panel.h"

namespace app::test {
namespace {

// The extension is recognised in either case and written in lower case, an umlaut is spelled out,
// and blanks and punctuation drop out. If nothing is left, as with ".tdr" or an empty name,
// "buchhaltung" steps in.
TEST(NewBookRules, FileNameFromTheShortName) {
  const struct {
    const char* name;
    const char* file;
  } cases[] = {{"Verein.TDR", "Verein.tdr"},
               {"Müller", "Mueller.tdr"},
               {".tdr", "buchhaltung.tdr"},
               {"Verein 2024!", "Verein2024.tdr"},
               {"", "buchhaltung.tdr"}};
  for (const auto& c : cases) EXPECT_EQ(NewBookFileName(c.name), c.file) << c.name;
}

TEST(NewBookRules, PathIsMadeUniqueInTheFolder) {
  const std::string folder = Home() + "daten/";
  WriteFile(folder + "buchhaltung.tdr", 10);
  // ".tdr" falls back to buchhaltung.tdr, which was just written, so a 2 is added. "Verein" is
  // free and stays without a number.
  EXPECT_EQ(NewBookPath(folder, ".tdr"), folder + "buchhaltung2.tdr");
  EXPECT_EQ(NewBookPath(folder, "Verein"), folder + "Verein.tdr");
}

TEST(NewBookRules, RatesAndDefaultCharts) {
  // Rates are whole hundredths of a percent, so 10000 is 100,00 % and both ends of the range are
  // allowed.
  EXPECT_TRUE(IsValidVatRate(0));
  EXPECT_TRUE(IsValidVatRate(10000));
  EXPECT_FALSE(IsValidVatRate(10001));
  EXPECT_FALSE(IsValidVatRate(-1));
  // Indexed by language; 5 and 6 get the same chart type as language 0.
  const int charts[] = {1, 3, 4, 5, 6, 1, 1};
  for (int language = 0; language < 7; ++language) {
    EXPECT_EQ(DefaultChartType(language), charts[language]) << language;
  }
}

class NewBookDialogTest : public BookDialogsTest {};

TEST_F(NewBookDialogTest, CreatesTheBookWithTheChosenChart) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kNewBookDialog, [](ui::CNewDialog& dialog) {
    // OK stays disabled until a name has been typed, which the second check after TypeText
    // confirms.
    EXPECT_FALSE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
    auto* chart = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdNewChart));
    EXPECT_EQ(chart->currentIndex(), 1);
    EXPECT_EQ(chart->count(), 8);
    ui::ScriptedAnswers::TypeText(dialog, kIdNewName, "Müller");
    EXPECT_TRUE(dialog.GetDlgItem(ui::kIdOk)->isEnabled());
    chart->setCurrentIndex(2);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    // The click on OK has already ended the dialog and its result counts. The value returned here
    // matters only for a dialog that is still open.
    return ui::kIdCancel;
  });
  std::string path;
  ASSERT_TRUE(data::CreateBookWithDialog(path));
  EXPECT_EQ(path, foundation::GetDataFilePath("Mueller.tdr"));
  EXPECT_EQ(data::GetCurrentBookFilePath(), path);
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptCashAccount, 0), 1600);  // SKR04
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptUsesVat, -1), 1);
  // No closing was chosen, so the option still gives the default passed in.
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptLockMode, -1), -1);
  ExpectNoProblems(answers);
}

TEST_F(NewBookDialogTest, MonthClosingAndDailyLockAreStored) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kNewBookDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdNewName, "Verein");
    // This click opens the closing menu and the next one a message. Their answers are queued
    // below, outside the handler, but before the dialog runs.
    ui::ScriptedAnswers::ClickButton(dialog, kIdNewLockMode);
    ui::ScriptedAnswers::ClickButton(dialog, kIdNewDailyLock);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  ChooseClosing(answers, bookings::kIdMonthEndClosing, ui::kIdOk,
                "für die neue Buchhaltungsdatei aktiviert");
  answers.AnswerMessage(ui::kIdOk, "Kasse täglich festschreiben");
  std::string path;
  ASSERT_TRUE(data::CreateBookWithDialog(path));
  foundation::CDate today;
  today.SetToday();
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptLockMode, 0), 1);
  // The daily lock starts on the day of creation, stored as a number such as 20240501 for 1 May
  // 2024.
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptCashLockStart, 0), today.GetYmdValue());
  ExpectNoProblems(answers);
}

// Regression: the new-book dialog switched month or DATEV closing on from a
// plain menu, without the warnings.
TEST_F(NewBookDialogTest, ClosingModesAreChosenThroughTheirWarnings) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kNewBookDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdNewName, "Verein");
    // Four clicks for the four answers numbered below; the two counts have to change together. The
    // caption is checked after the last click, when DATEV closing has finally been confirmed.
    for (int i = 0; i < 4; ++i) ui::ScriptedAnswers::ClickButton(dialog, kIdNewLockMode);
    EXPECT_NE(ui::GetWindowCaption(dialog.GetDlgItem(kIdNewLockMode)).find("Datevabschluss"),
              std::string::npos);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  // 1: the month warning declined, the dialog left without a choice.
  ChooseClosing(answers, bookings::kIdMonthEndClosing, ui::kIdCancel,
                "für die neue Buchhaltungsdatei aktiviert");
  // 2: month closing confirmed.
  ChooseClosing(answers, bookings::kIdMonthEndClosing, ui::kIdOk,
                "für die neue Buchhaltungsdatei aktiviert");
  // 3: the change to DATEV closing asks its own warning; declined.
  answers.ChooseMenuEntry("Datevabschluss aktivieren");
  // Declining must leave month closing in force, so the fourth click meets the same menu entry and
  // the same warning again.
  answers.AnswerMessage(ui::kIdCancel, "Datevabschluss wirklich aktivieren?");
  // 4: asked again and confirmed.
  answers.ChooseMenuEntry("Datevabschluss aktivieren");
  answers.AnswerMessage(ui::kIdOk, "Datevabschluss wirklich aktivieren?");
  std::string path;
  ASSERT_TRUE(data::CreateBookWithDialog(path));
  // The stored mode is 2 for DATEV closing, against 1 for month closing in the test above.
  EXPECT_EQ(data::GetOptionCache().GetInt(data::kOptLockMode, 0), 2);
  ExpectNoProblems(answers);
}

TEST_F(NewBookDialogTest, RefusesARateAboveOneHundredPercent) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kNewBookDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdNewName, "Verein");
    // 100,01 % is 10001 hundredths, the first value past the limit. The refusal must leave the
    // dialog open so that the rate can be corrected.
    ui::ScriptedAnswers::TypeText(dialog, kIdNewStandardRate, "100,01 %");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    ui::ScriptedAnswers::TypeText(dialog, kIdNewStandardRate, "100 %");
    // Without VAT the rates are not checked; the standard rate still goes on.
    ui::ScriptedAnswers::ClickButton(dialog, kIdNewWithVat);
    EXPECT_FALSE(dialog.GetDlgItem(kIdNewStandardRate)->isVisible());
    // A rate that would be refused with VAT on, entered after VAT was switched off; OK must now
    // end the dialog all the same.
    ui::ScriptedAnswers::TypeText(dialog, kIdNewReducedRate, "200 %");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  answers.AnswerMessage(ui::kIdOk, "'100,01 %' liegt außerhalb");
  CNeuDlg dialog;
  ASSERT_EQ(dialog.DoModal(), ui::kIdOk);
  // The "100 %" typed before VAT was switched off is kept, even though its field is hidden.
  EXPECT_EQ(dialog.m_nStandardRate, 10000);
  EXPECT_EQ(dialog.m_nWithVat, 0);
  EXPECT_EQ(dialog.m_strNewPath, foundation::GetDataFilePath("Verein.tdr"));
  ExpectNoProblems(answers);
  ASSERT_FALSE(answers.Shown().empty());
  EXPECT_NE(answers.Shown()[1].text.find("von 0,00 % bis 100,00 %"), std::string::npos)
      << answers.Shown()[1].text;
}

// The first refusal blames the data folder; when the folder the user then
// chose fails too, the message names that folder instead.
TEST_F(NewBookDialogTest, RefusalNamesTheChosenFolderAfterTheDataFolder) {
  const std::string data = foundation::GetDataFilePath("");
  std::filesystem::remove_all(data);
  // The path from GetDataFilePath ends in a separator. Cutting it off lets a plain file take the
  // folder's name, so no book can be created beneath it.
  WriteFile(data.substr(0, data.size() - 1), 10);  // no folder: nothing is created
  const std::string elsewhere = Home() + "fehlt/Verein.tdr";
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kNewBookDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdNewName, "Verein");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  // The answers follow the course of the refusals: the data folder fails, another path is chosen,
  // its folder fails as well, and the empty choice gives up. The dialog is still open after that,
  // so the handler's kIdCancel ends it.
  answers.AnswerMessage(ui::kIdOk, "Im Datenordner");
  answers.ChooseFile(elsewhere);
  answers.AnswerMessage(ui::kIdOk, "Im Ordner " + Home() + "fehlt/");
  answers.ChooseFile("");
  CNeuDlg dialog;
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
  ExpectNoProblems(answers);
}

TEST_F(NewBookDialogTest, TheChosenLogoIsStoredScaled) {
  const std::string picture = Home() + "logo.png";
  // Twice as wide as high and larger than the stored size: the width shrinks from 600 to 250, and
  // the height follows in proportion from 300 to 125.
  QImage image(600, 300, QImage::Format_RGB32);
  image.fill(Qt::darkBlue);
  ASSERT_TRUE(image.save(QString::fromStdString(picture)));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kNewBookDialog, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::TypeText(dialog, kIdNewName, "Logo");
    // The preview and the button for choosing a logo take turns: only one of them is visible at a
    // time.
    EXPECT_FALSE(dialog.GetDlgItem(kIdNewLogoPreview)->isVisible());
    ui::ScriptedAnswers::ClickButton(dialog, kIdNewChooseLogo);
    EXPECT_TRUE(dialog.GetDlgItem(kIdNewLogoPreview)->isVisible());
    EXPECT_FALSE(dialog.GetDlgItem(kIdNewChooseLogo)->isVisible());
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  answers.ChooseFile(picture);
  std::string path;
  ASSERT_TRUE(data::CreateBookWithDialog(path));
  const std::string logo = data::GetOptionCache().GetString(data::kOptLogo);
  ASSERT_FALSE(logo.empty());
  QImage stored;
  // The option holds the picture as Base64 text, which has to be decoded before Qt can load it.
  ASSERT_TRUE(stored.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(logo))));
  EXPECT_EQ(stored.width(), 250);
  EXPECT_EQ(stored.height(), 125);
  ExpectNoProblems(answers);
}

TEST_F(NewBookDialogTest, CancelledSourceBookRestoresTheChart) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kNewBookDialog, [](ui::CNewDialog& dialog) {
    auto* chart = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdNewChart));
    chart->setCurrentIndex(kChartFromBook);
    // The change of chart is handled by a posted command, so the file chooser opens only when the
    // posted commands run. Checked earlier, the box would still show the entry just selected.
    ui::ScriptedAnswers::RunPostedCommands();
    // Cancelling the chooser goes back to index 1, the chart preselected when the dialog opened.
    EXPECT_EQ(chart->currentIndex(), 1);
    EXPECT_FALSE(dialog.GetDlgItem(kIdNewSource)->isVisible());
    return ui::kIdCancel;
  });
  answers.ChooseFile("");
  CNeuDlg dialog;
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
  EXPECT_TRUE(dialog.m_strSourcePath.empty());
  ExpectNoProblems(answers);
}

// The help panel kept its fixed "Hilfe" caption, so focused fields showed no
// help, and a chart change showed the chart text without its heading.
TEST_F(NewBookDialogTest, HelpPanelFollowsTheFocusedField) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kNewBookDialog, [](ui::CNewDialog& dialog) {
    if (!dialog.m_pHelpPanel) {
      // ASSERT macros return without a value and can't be used in a handler that returns an id, so
      // the failure is added by hand and the handler leaves before using the null panel.
      ADD_FAILURE() << "no help panel";
      return ui::kIdCancel;
    }
    // Qt gives a widget the focus only in the active window; without this, setFocus would not
    // bring up the field's help.
    QApplication::setActiveWindow(&dialog);
    dialog.GetDlgItem(kIdNewName)->setFocus();
    EXPECT_NE(dialog.m_pHelpPanel->Text().find("(A-Z)"), std::string::npos)
        << dialog.m_pHelpPanel->Text();
    auto* chart = qobject_cast<QComboBox*>(dialog.GetDlgItem(kIdNewChart));
    chart->setCurrentIndex(2);
    ui::ScriptedAnswers::RunPostedCommands();
    EXPECT_EQ(dialog.m_pHelpPanel->Text(), foundation::ConstructTranslatedString(4178));
    // A search from the end that may start only at position 0 is a test for the beginning of the
    // text: the heading must come first, not just appear somewhere.
    EXPECT_EQ(dialog.m_pHelpPanel->Text().rfind("<h1>Kontenplan</h1>", 0), 0u);
    return ui::kIdCancel;
  });
  CNeuDlg dialog;
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
  ExpectNoProblems(answers);
}

}  // namespace
}  // namespace app::test
