// The booking search dialog: its link texts and choices, and a search run
// through the booking filter with the dialog answered by a script.
#include "bookings/search_dlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>

#include "bookings/account_choice.h"
#include "bookings/core/account_choice_rules.h"
#include "data/account.h"
#include "data/booking_dialogs.h"
#include "data/booking_filter.h"
#include "tests/data/booking_ops_support.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/look.h"
#include "tests/support/scripted_answers.h"

namespace bookings {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kOffice;
using data::test::kRevenue;

// Runs the search dialog through the shared booking filter: a script fills the dialog and clicks a
// button, EditWithSearchDialog takes the result into the filter, and Matches applies that filter
// to the bookings a test has stored. The filter, the dialog installation and the account chooser
// are global, so SetUp and TearDown bracket each test with a known state.
class SearchDialogTest : public data::test::BookingBookTest {
 protected:
  void SetUp() override {
    BookingBookTest::SetUp();
    InstallSearchDialog();
    // The filter outlives a test, so a term or account left by the one before could narrow the
    // next search.
    data::GetBookingSearchFilter().Reset();
  }
  void TearDown() override {
    UninstallSearchDialog();
    // A chooser installed by a test stays in force until it is replaced, so it is taken out here
    // for the tests that follow.
    SetSearchAccountChooser(nullptr);
    ui::ResetLookToDefaults();
    BookingBookTest::TearDown();
  }
  static std::string Link(const CSuchenDlg& dialog, int id) {
    QWidget* control = dialog.GetDlgItem(id);
    // A missing control gives an empty text, so the caller's find() fails the expectation instead
    // of reading through a null pointer.
    return control ? ui::GetWindowCaption(control) : std::string();
  }
  // Runs the search with `drive` filling the dialog before OK.
  bool Search(const std::function<void(CSuchenDlg&)>& drive) {
    ui::ScriptedAnswers answers;
    // Capturing `drive` by reference holds because the script runs inside EditWithSearchDialog
    // below, before Search returns.
    answers.AnswerDialog(kDlgSearch, [&drive](ui::CNewDialog& dialog) {
      drive(static_cast<CSuchenDlg&>(dialog));
      ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      return 0;
    });
    const bool ok = data::GetBookingSearchFilter().EditWithSearchDialog(nullptr);
    for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
    return ok;
  }
  std::vector<int32_t> Matches() {
    std::vector<int32_t> ids;
    data::CBuchung booking;
    while (booking.ReadNext()) {
      if (data::GetBookingSearchFilter().Matches(booking)) ids.push_back(booking.GetRecordId());
    }
    return ids;
  }
  static void Type(CSuchenDlg& dialog, const char* term) {
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(kIdSearchTerm));
    // A failed ASSERT leaves this helper but not its caller, which would go on to click OK with
    // the term unset.
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromUtf8(term));
  }
};

TEST_F(SearchDialogTest, OpensWithTheDefaultLinks) {
  // Guards the expectations inside the script: if the dialog did not open, they would not run and
  // could not fail.
  bool seen = false;
  EXPECT_TRUE(Search([&seen](CSuchenDlg& dialog) {
    seen = true;
    EXPECT_NE(Link(dialog, kIdSearchPeriod).find("Alles"), std::string::npos);
    EXPECT_NE(Link(dialog, kIdSearchAccount).find("Alle Konten"), std::string::npos);
    EXPECT_NE(Link(dialog, kIdSearchMarker).find("Alle Buchungen"), std::string::npos);
  }));
  EXPECT_TRUE(seen);
}

TEST_F(SearchDialogTest, TermsBecomeAmountNumberOrText) {
  const int32_t amount = Store(kCash, kRevenue, 4578, Date(3, 1, 2024)).GetRecordId();
  const int32_t numbered = Store(kCash, kOffice, -100, Date(4, 1, 2024), 123).GetRecordId();
  auto text = Store(kBank, kOffice, -50, Date(5, 1, 2024));
  text.m_text = "Miete 0,50 Januar";
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(text));
  struct Case {
    const char* term;
    std::vector<int32_t> found;
  } cases[] = {{"45,78", {amount}}, {"#123", {numbered}}, {"0,50", {text.GetRecordId()}}};
  // The filter is not reset between the cases, so each term has to replace the one before: the
  // 4578 from "45,78" must be gone when "#123" looks for a booking of -100.
  for (const auto& c : cases) {
    ASSERT_TRUE(Search([&c](CSuchenDlg& dialog) { Type(dialog, c.term); })) << c.term;
    EXPECT_EQ(Matches(), c.found) << c.term;
  }
  // The last term was "0,50": an amount search would leave 50 here, so 0 shows that it went into
  // the text search.
  EXPECT_EQ(data::GetBookingSearchFilter().m_amount, 0);
}

// "30.000.000,00" in the search was cut to 21.474.836,47 and found the
// bookings of that amount: the dialog names the term and the largest amount
// and stays open on it.
TEST_F(SearchDialogTest, AnAmountBeyondWhatABookingHoldsIsNamed) {
  // Amounts are in cents, so INT32_MAX is 21.474.836,47, while the term typed below would need
  // 3000000000.
  Store(kCash, kRevenue, INT32_MAX, Date(3, 1, 2024));
  bool stayed = false;
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgSearch, [&stayed](ui::CNewDialog& dialog) {
    Type(static_cast<CSuchenDlg&>(dialog), "30.000.000,00");
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    stayed = !dialog.IsEnded();
    return ui::kIdCancel;
  });
  EXPECT_FALSE(data::GetBookingSearchFilter().EditWithSearchDialog(nullptr));
  for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
  EXPECT_TRUE(stayed);
  bool named = false;
  for (const std::string& text : ui_.MessageTexts()) {
    named = named || (text.find("'30.000.000,00' ist größer") != std::string::npos &&
                      text.find("21.474.836,47") != std::string::npos);
  }
  EXPECT_TRUE(named);
  EXPECT_EQ(data::GetBookingSearchFilter().m_amount, 0);
}

TEST_F(SearchDialogTest, AccountAndMarkerRestrictTheSearch) {
  const int32_t cash = Store(kCash, kRevenue, 100, Date(3, 1, 2024)).GetRecordId();
  const int32_t bank = Store(kBank, kRevenue, 100, Date(3, 1, 2024)).GetRecordId();
  // Account 0 on the second side makes this the booking that "Ohne Kontoangabe" has to find.
  const int32_t none = Store(kBank, 0, 100, Date(3, 1, 2024)).GetRecordId();
  auto marked = Load(bank);
  marked.m_marking = data::kMarkingBlue;
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(marked));
  SetSearchAccountChooser([](QWidget*, int32_t& account) {
    account = kCash;
    return true;
  });

  ASSERT_TRUE(Search([](CSuchenDlg& dialog) {
    dialog.ApplyAccountChoice(2);
    EXPECT_NE(Link(dialog, kIdSearchAccount).find("Kasse"), std::string::npos);
  }));
  EXPECT_EQ(Matches(), (std::vector<int32_t>{cash}));

  ASSERT_TRUE(Search([](CSuchenDlg& dialog) {
    dialog.ApplyAccountChoice(1);
    EXPECT_NE(Link(dialog, kIdSearchAccount).find("Ohne Kontoangabe"), std::string::npos);
  }));
  EXPECT_EQ(Matches(), (std::vector<int32_t>{none}));

  ASSERT_TRUE(Search([](CSuchenDlg& dialog) {
    dialog.ApplyAccountChoice(0);
    EXPECT_EQ(dialog.m_nAccount, 0);
    // Choice 5 shows "Blau", the name SearchMarkerText gives for marker 4, so menu choices and
    // marker values are numbered differently.
    dialog.ApplyMarkerChoice(5);
    EXPECT_NE(Link(dialog, kIdSearchMarker).find("Blau"), std::string::npos);
  }));
  // The search before was restricted by account; with that off, the marker alone has to single out
  // the bank booking.
  EXPECT_EQ(data::GetBookingSearchFilter().m_accountOn, 0);
  EXPECT_EQ(Matches(), (std::vector<int32_t>{bank}));
}

// "Konto wählen..." in the account link's menu did nothing: no chooser was
// installed in the program.
TEST_F(SearchDialogTest, ChooseAccountOpensTheAccountChoiceDialog) {
  const int32_t cash = Store(kCash, kRevenue, 100, Date(3, 1, 2024)).GetRecordId();
  Store(kBank, kRevenue, 100, Date(3, 1, 2024));
  AccountPickerTab() = 0;  // the finance accounts
  ASSERT_TRUE(Search([](CSuchenDlg& dialog) {
    // A second set of answers, nested in the one Search holds, serves the menu and the picker that
    // open while the search dialog is running.
    ui::ScriptedAnswers answers;
    answers.ChooseMenuEntry("Konto wählen...");
    answers.AnswerDialog(kAccountPickerDialog, [](ui::CNewDialog& d) {
      auto& picker = static_cast<CKontenAuswahlDlg&>(d);
      for (int row = 0; row < picker.List()->GetItemCount(); ++row) {
        data::CKonto account;
        // A row carries a record id, not an account number, so the account is loaded to compare
        // its number.
        if (data::GetBookStore().LoadRecord(account,
                                            static_cast<int32_t>(picker.List()->GetItemData(row))) &&
            account.m_number == kCash) {
          picker.List()->SelectRow(row);
        }
      }
      ui::ScriptedAnswers::ClickButton(d, ui::kIdOk);
      // The click above has to count, not this Cancel, for the account to arrive in the search
      // dialog.
      return ui::kIdCancel;
    });
    ui::ScriptedAnswers::ClickButton(dialog, kIdSearchAccount);
    for (const auto& problem : answers.Problems()) ADD_FAILURE() << problem;
    EXPECT_EQ(dialog.m_nAccount, kCash);
    EXPECT_NE(Link(dialog, kIdSearchAccount).find("Kasse"), std::string::npos);
  }));
  EXPECT_EQ(Matches(), (std::vector<int32_t>{cash}));
}

TEST_F(SearchDialogTest, EverythingSwitchesThePeriodOffAndKeepsItsDates) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgSearch, [](ui::CNewDialog& d) {
    auto& dialog = static_cast<CSuchenDlg&>(d);
    dialog.m_period = foundation::CPeriod(20240301u, 20240331u);
    // Copied before the open end is set: ApplyPeriodChoice gets the earlier period to bring back
    // 20240301 and the cleared flag.
    const foundation::CPeriod before = dialog.m_period;
    dialog.m_period.m_bOpenEnd = 1;  // what the choice "Alles" leaves
    dialog.ApplyPeriodChoice(before);
    EXPECT_EQ(dialog.m_nPeriodOn, 0);
    EXPECT_EQ(dialog.m_period.m_bOpenEnd, 0);
    EXPECT_EQ(dialog.m_period.m_dateFrom.GetYmdValue(), 20240301);
    EXPECT_NE(Link(dialog, kIdSearchPeriod).find("Alles"), std::string::npos);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdCancel);
    return 0;
  });
  data::GetBookingSearchFilter().m_searchText = "bleibt";
  EXPECT_FALSE(data::GetBookingSearchFilter().EditWithSearchDialog(nullptr));
  EXPECT_EQ(data::GetBookingSearchFilter().m_searchText, "bleibt") << "Cancel changes nothing";
}

TEST(SearchLinkTexts, MarkerTexts) {
  struct Case {
    int marker;
    const char* text;
  } cases[] = {
      {-1, "Alle Buchungen"}, {0, "Markierte Buchungen"}, {1, "Rot"}, {4, "Blau"}, {9, ""}};
  // Marker -1 stands for no restriction and 0 for a booking with whichever mark; 9 has no name and
  // must give an empty text.
  for (const auto& c : cases) EXPECT_EQ(SearchMarkerText(c.marker), c.text) << c.marker;
}

}  // namespace
}  // namespace bookings
