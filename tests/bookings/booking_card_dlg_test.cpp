/*
 * Runs a booking's card through scripted dialogs and checks what it displays and what the booking
 * holds once it closes. Each test stores a booking, queues answers for the dialogs it expects and
 * then calls data::ShowWithDialog, which runs those scripts as the dialogs open. OK on the card
 * goes on to the booking dialog, and changes made there arrive in the CBuchung passed in. The
 * queue must therefore be filled before the call; ExpectNoProblems turns whatever the scripting
 * recorded as a problem into test failures.
 */
#include "bookings/booking_card_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "bookings/booking_edit_dlg.h"
#include "bookings/core/booking_validation.h"
#include "bookings/dialog_helpers.h"
#include "bookings/document_preview.h"
#include "data/book_file.h"
#include "data/booking_operations.h"
#include "printing/core/print_document.h"
#include "printing/pdf_view_ctrl.h"
#include "printing/preview_dlg.h"
#include "tests/bookings/booking_dialogs_test_support.h"
#include "ui/framework/dialog_results.h"

namespace bookings::test {
namespace {

using data::test::kBank;
using data::test::kOffice;
using foundation::CDate;
using ui::ScriptedAnswers;

TEST_F(BookingDialogTest, TheCardShowsTheBookingAndLeadsToItsEdit) {
  data::CBuchung booking = Store(kBank, kOffice, -4560, CDate(3, 6, 2024));
  // Hundredths of a percent: 4560 cents gross at 19,00 % is 4560 / 1.19 = 3832 net, which leaves
  // 728 VAT.
  booking.m_vatRate = 1900;
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking));

  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingCardDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(GetItemText(dialog, kIdCardGross), "<h1>45,60 EUR</h1>");
    EXPECT_EQ(GetItemText(dialog, kIdCardVat), "7,28 EUR");
    EXPECT_EQ(GetItemText(dialog, kIdCardNet), "38,32 EUR");
    EXPECT_EQ(GetItemText(dialog, kIdCardType), "Ausgaben");
    // Without a document the card has no preview.
    EXPECT_FALSE(dialog.GetDlgItem(kIdCardPreview)->isVisible());
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    // The click has already ended the card, so this value does not count as a cancel; the booking
    // dialog still follows.
    return ui::kIdCancel;
  });
  answers.AnswerDialog(kBookingDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(GetItemText(dialog, ui::kIdOk), "<b>OK");
    // Position 0 means that no minus sign precedes the amount, though -4560 is stored; text may
    // follow it.
    EXPECT_EQ(GetItemText(dialog, kIdBookingAmount).find("45,60"), 0u);
    ScriptedAnswers::TypeText(dialog, kIdBookingText, "Papier");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  EXPECT_TRUE(data::ShowWithDialog(booking, nullptr, kBank));
  EXPECT_EQ(booking.m_text, "Papier");
  // The unsigned 45,60 in the field has to come back as an expense.
  EXPECT_EQ(booking.m_amount, -4560);
  ExpectNoProblems(answers);
}

// The attached receipt is seen on the card and in the booking dialog, opens
// in the preview dialog 233, and "Entfernen" empties the preview.
TEST_F(BookingDialogTest, TheReceiptIsPreviewedOnTheCardAndInTheBookingDialog) {
  printing::CPrintDocument receipt;
  receipt.AddText("Quittung", {100, 100, 2000, 200}, printing::kDtSingleLine, 12, 0);
  receipt.AddPageBreak();
  receipt.AddText("Seite zwei", {100, 100, 2000, 200}, printing::kDtSingleLine, 12, 0);
  const std::string path = data::GetDocumentFilePath("quittung.pdf");
  std::filesystem::create_directories(data::GetDocumentFolderPath());
  ASSERT_TRUE(receipt.SavePdfFile(path));
  data::CBuchung booking = Store(kBank, kOffice, -1000, CDate(3, 6, 2024), 0, "quittung.pdf");

  // Gives null when the control is missing or of another type; callers test for that because
  // EXPECT does not stop the script.
  auto preview = [](ui::CNewDialog& dialog) {
    return qobject_cast<printing::CPdfViewCtrl*>(dialog.GetDlgItem(kIdDocumentPreview));
  };
  // Queued once for each expected opening: the click on the card and the command in the booking
  // dialog.
  auto expectPreviewDialog = [&](ScriptedAnswers& answers) {
    answers.AnswerDialog(printing::kDlgPdfPreview, [&](ui::CNewDialog& dialog) {
      auto& shown = dynamic_cast<printing::CPreviewDlg&>(dialog);
      EXPECT_EQ(shown.Viewer()->m_strPdfPath, path);
      EXPECT_EQ(shown.Viewer()->m_nPageCount, 2);
      return ui::kIdCancel;
    });
  };
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingCardDialog, [&](ui::CNewDialog& dialog) {
    printing::CPdfViewCtrl* view = preview(dialog);
    EXPECT_TRUE(view && view->isVisible());
    EXPECT_EQ(view ? view->m_nPageCount : 0, 2);
    if (view) emit view->clicked();
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  expectPreviewDialog(answers);
  answers.AnswerDialog(kBookingDialog, [&](ui::CNewDialog& dialog) {
    printing::CPdfViewCtrl* view = preview(dialog);
    EXPECT_EQ(view ? view->m_strPdfPath : std::string(), path);
    // Showing comes before removing, since removal clears the path that the preview dialog is
    // checked against.
    dialog.OnCommand(kCmdShowDocument);
    dialog.OnCommand(kCmdRemoveDocument);
    // The fallback "none" makes a missing control fail here, where an empty string would pass.
    EXPECT_EQ(view ? view->m_strPdfPath : std::string("none"), "");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdCancel;
  });
  expectPreviewDialog(answers);
  EXPECT_TRUE(data::ShowWithDialog(booking, nullptr, kBank));
  EXPECT_EQ(booking.m_documentName, "");
  ExpectNoProblems(answers);
}

TEST_F(BookingDialogTest, AMarkerChosenOnTheCardIsKeptWhenItCloses) {
  data::CBuchung booking = Store(kBank, kOffice, -1000, CDate(3, 6, 2024));
  ScriptedAnswers answers;
  answers.AnswerDialog(kBookingCardDialog, [](ui::CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, kIdCardMarker);
    // Even when the card is cancelled, the marker must stay and ShowWithDialog must return true.
    ScriptedAnswers::ClickButton(dialog, ui::kIdCancel);
    return ui::kIdCancel;
  });
  answers.ChooseMenuEntry("Gelb");
  EXPECT_TRUE(data::ShowWithDialog(booking, nullptr, kBank));
  EXPECT_EQ(booking.m_marking, 2);
  ExpectNoProblems(answers);
}

}  // namespace
}  // namespace bookings::test
