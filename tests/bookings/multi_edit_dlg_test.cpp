#include "bookings/multi_edit_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bookings/booking_edit_dlg.h"
#include "bookings/core/booking_validation.h"
#include "bookings/dialog_helpers.h"
#include "bookings/opening_balance_dlg.h"
#include "data/booking_operations.h"
#include "tests/bookings/booking_dialogs_test_support.h"
#include "ui/framework/dialog_results.h"

namespace bookings::test {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kEuRevenue;
using data::test::kOffice;
using data::test::kRevenue;
using foundation::CDate;
using ui::ScriptedAnswers;

TEST_F(BookingDialogTest, MultiEditAppliesToEveryBooking) {
  const int32_t ids[] = {Store(kBank, kRevenue, 1000, CDate(3, 6, 2024)).GetRecordId(),
                         Store(kBank, kRevenue, 2000, CDate(1, 6, 2024)).GetRecordId(),
                         Store(kBank, kRevenue, 3000, CDate(9, 6, 2024)).GetRecordId()};
  foundation::CMyDWordArray selection;
  for (int32_t id : ids) selection.Add(static_cast<uint32_t>(id));

  ScriptedAnswers answers;
  answers.AnswerDialog(kMultiEditDialog, [](ui::CNewDialog& dialog) {
    EXPECT_EQ(GetItemText(dialog, kIdMultiHeading), "<h1>Sie bearbeiten 3 Buchungen");
    EXPECT_EQ(GetItemText(dialog, kIdBookingAccount), "4400 Erlöse");
    ScriptedAnswers::TypeText(dialog, kIdBookingVat, "7");
    ScriptedAnswers::TypeText(dialog, kIdBookingAccount, "4900");
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  EXPECT_TRUE(data::EditSeveralBookings(selection, nullptr));
  for (int32_t id : ids) {
    const data::CBuchung stored = Load(id);
    EXPECT_EQ(stored.m_vatRate, 700) << id;
    EXPECT_EQ(stored.m_bookingAccount, kOffice) << id;
  }
  ExpectNoProblems(answers);
}

// Another program with the same book changes (or deletes) booking `id`.
void ChangeAsAnotherProgram(int32_t id, const std::function<void(data::CBuchung&)>& change) {
  data::CVarBase other;
  other.SetFileName(data::GetBookStore().GetFileName());
  data::CBuchung theirs;
  EXPECT_TRUE(other.LoadRecord(theirs, id));
  change(theirs);
  EXPECT_TRUE(other.UpdateRecord(theirs));
}

// Regression: several bookings edited at once got the user's value in a
// field another program had changed in one of them while the dialog was
// open, without a word: its change was gone unseen. Now a field both
// changed, to different values, is told before anything is written (the
// booking, the field and what it holds now), the dialog stays open with the
// entry, and another OK writes the entry over it. What only the other
// program changed stays, and a value it set as the user did is no
// conflict.
TEST_F(BookingDialogTest, MultiEditTellsAFieldAnotherProgramChangedInOneOfTheBookings) {
  constexpr int32_t kPostage = 4910;
  AddAccount(kPostage, data::kKindExpense, "Porto", 1900);
  data::GetAccountCache().Load();
  const struct {
    const char* name;
    std::function<void(data::CBuchung&)> theirs;  // the other program's change of the second
    int field;                                    // the user's: the rate or the account
    const char* typed;
    const char* told;  // part of the message, nullptr: written at once
    std::function<void(const data::CBuchung&, bool second)> check;
  } cases[] = {
      {"their marking, our rate", [](data::CBuchung& b) { b.m_marking = 2; }, kIdBookingVat, "7",
       nullptr,
       [](const data::CBuchung& b, bool second) {
         EXPECT_EQ(b.m_vatRate, 700);
         EXPECT_EQ(b.m_marking, second ? 2 : 0);
       }},
      {"their rate as ours", [](data::CBuchung& b) { b.m_vatRate = 700; }, kIdBookingVat, "7",
       nullptr, [](const data::CBuchung& b, bool) { EXPECT_EQ(b.m_vatRate, 700); }},
      {"their rate, our rate", [](data::CBuchung& b) { b.m_vatRate = 1600; }, kIdBookingVat, "7",
       "MwSt.: 16,00 %", [](const data::CBuchung& b, bool) { EXPECT_EQ(b.m_vatRate, 700); }},
      {"their account, our account", [](data::CBuchung& b) { b.m_bookingAccount = kPostage; },
       kIdBookingAccount, "4900", "Buchungskonto: 4910 Porto",
       [](const data::CBuchung& b, bool) { EXPECT_EQ(b.m_bookingAccount, kOffice); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<data::CBuchung> bookings = {Store(kBank, kRevenue, 1000, CDate(3, 6, 2024)),
                                            Store(kBank, kRevenue, 2000, CDate(1, 6, 2024)),
                                            Store(kBank, kRevenue, 3000, CDate(9, 6, 2024))};
    foundation::CMyDWordArray selection;
    for (data::CBuchung& booking : bookings) {
      booking.m_vatRate = 1900;
      ASSERT_TRUE(data::GetBookStore().UpdateRecord(booking));
      selection.Add(static_cast<uint32_t>(booking.GetRecordId()));
    }
    ui_.messages.clear();
    bool stayedOpen = false;
    bool nothingWritten = true;
    std::string kept;
    ScriptedAnswers answers;
    answers.AnswerDialog(kMultiEditDialog, [&](ui::CNewDialog& dialog) {
      ScriptedAnswers::TypeText(dialog, c.field, c.typed);
      ChangeAsAnotherProgram(bookings[1].GetRecordId(), c.theirs);
      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      stayedOpen = !dialog.IsEnded();
      if (stayedOpen) {
        kept = GetItemText(dialog, c.field);
        for (const data::CBuchung& booking : bookings) {
          const data::CBuchung now = Load(booking.GetRecordId());
          nothingWritten =
              nothingWritten && now.m_vatRate != 700 && now.m_bookingAccount != kOffice;
        }
        ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      }
      EXPECT_TRUE(dialog.IsEnded());
      return ui::kIdOk;
    });
    EXPECT_TRUE(data::EditSeveralBookings(selection, nullptr));
    ExpectNoProblems(answers);
    EXPECT_EQ(stayedOpen, c.told != nullptr);
    if (c.told) {
      ASSERT_EQ(ui_.messages.size(), 1u) << "told once";
      const std::string& told = ui_.messages[0].first;
      EXPECT_NE(told.find(c.told), std::string::npos) << told;
      EXPECT_NE(told.find("01.06.2024"), std::string::npos) << "names the booking: " << told;
      EXPECT_EQ(told.find("03.06.2024"), std::string::npos) << "and no other: " << told;
      EXPECT_TRUE(nothingWritten) << "nothing is written while it is told";
      EXPECT_NE(kept.find(c.typed), std::string::npos) << "the entry stays: " << kept;
    } else {
      EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front().first;
    }
    for (size_t i = 0; i < bookings.size(); ++i) c.check(Load(bookings[i].GetRecordId()), i == 1);
  }
}

// Regression: a booking of the multi-edit that another program deleted while
// the dialog was open was passed by without a word, and the edit reported
// done for all of them. The others are written, and the deleted one is
// named as deleted.
TEST_F(BookingDialogTest, MultiEditNamesABookingAnotherProgramDeleted) {
  std::vector<data::CBuchung> bookings = {Store(kBank, kRevenue, 1000, CDate(3, 6, 2024)),
                                          Store(kBank, kRevenue, 2000, CDate(1, 6, 2024)),
                                          Store(kBank, kRevenue, 3000, CDate(9, 6, 2024))};
  foundation::CMyDWordArray selection;
  for (const data::CBuchung& booking : bookings) {
    selection.Add(static_cast<uint32_t>(booking.GetRecordId()));
  }
  ScriptedAnswers answers;
  answers.AnswerDialog(kMultiEditDialog, [&](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingVat, "7");
    ChangeAsAnotherProgram(bookings[1].GetRecordId(),
                           [](data::CBuchung& theirs) { theirs.SetInUse(false); });
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdOk;
  });
  EXPECT_TRUE(data::EditSeveralBookings(selection, nullptr));
  ExpectNoProblems(answers);
  ASSERT_EQ(ui_.messages.size(), 1u);
  const std::string& told = ui_.messages[0].first;
  EXPECT_NE(told.find("nicht geändert"), std::string::npos) << told;
  EXPECT_NE(told.find("01.06.2024"), std::string::npos) << told;
  EXPECT_NE(told.find("inzwischen gelöscht"), std::string::npos) << told;
  EXPECT_EQ(Load(bookings[0].GetRecordId()).m_vatRate, 700);
  EXPECT_EQ(Load(bookings[2].GetRecordId()).m_vatRate, 700);
  EXPECT_FALSE(Exists(bookings[1].GetRecordId()));
}

// Another program that changes a field the entry writes in one booking
// after OK looked at the bookings, while the others are being written: that
// booking keeps its change and is named as changed meanwhile; the others
// take the entry.
TEST_F(BookingDialogTest, MultiEditNamesABookingAnotherProgramChangedWhileTheOthersAreWritten) {
  std::vector<data::CBuchung> bookings = {Store(kBank, kRevenue, 1000, CDate(3, 6, 2024)),
                                          Store(kBank, kRevenue, 2000, CDate(1, 6, 2024))};
  foundation::CMyDWordArray selection;
  for (const data::CBuchung& booking : bookings) {
    selection.Add(static_cast<uint32_t>(booking.GetRecordId()));
  }
  // At this program's first write, another program sets the rate of the
  // booking written second.
  struct ChangesAtFirstWrite : data::CVarBase::FileTrace {
    void Write(uint64_t, const uint8_t*, size_t) override {
      if (done) return;
      done = true;
      data::CBuchung theirs;
      EXPECT_TRUE(other.LoadRecord(theirs, id));
      theirs.m_vatRate = 1600;
      EXPECT_TRUE(other.UpdateRecord(theirs));
    }
    void Synced() override {}
    data::CVarBase other;
    int32_t id = 0;
    bool done = false;
  } trace;
  trace.other.SetFileName(path_);
  ScriptedAnswers answers;
  answers.AnswerDialog(kMultiEditDialog, [&](ui::CNewDialog& dialog) {
    ScriptedAnswers::TypeText(dialog, kIdBookingVat, "7");
    // The other program has the book read already.
    data::CBuchung read;
    EXPECT_TRUE(trace.other.LoadRecord(read, trace.id));
    data::GetBookStore().SetFileTrace(&trace);
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    data::GetBookStore().SetFileTrace(nullptr);
    EXPECT_TRUE(dialog.IsEnded());
    return ui::kIdOk;
  });
  // The walk meets the bookings in the order they were stored.
  trace.id = bookings[1].GetRecordId();
  EXPECT_TRUE(data::EditSeveralBookings(selection, nullptr));
  ExpectNoProblems(answers);
  EXPECT_TRUE(trace.done);
  ASSERT_EQ(ui_.messages.size(), 1u);
  const std::string& told = ui_.messages[0].first;
  EXPECT_NE(told.find("01.06.2024"), std::string::npos) << told;
  EXPECT_EQ(told.find("03.06.2024"), std::string::npos) << told;
  EXPECT_NE(told.find("inzwischen geändert"), std::string::npos) << told;
  EXPECT_EQ(Load(bookings[0].GetRecordId()).m_vatRate, 700);
  EXPECT_EQ(Load(bookings[1].GetRecordId()).m_vatRate, 1600);
}

TEST_F(BookingDialogTest, MultiEditAsksForOneCountryOfAForeignVatAccount) {
  data::CBuchung first = Store(kBank, kEuRevenue, 1000, CDate(3, 6, 2024));
  data::CBuchung second = Store(kBank, kEuRevenue, 1000, CDate(4, 6, 2024));
  first.m_euCountry = 1;
  second.m_euCountry = 2;
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(first));
  ASSERT_TRUE(data::GetBookStore().UpdateRecord(second));
  foundation::CMyDWordArray selection;
  selection.Add(static_cast<uint32_t>(first.GetRecordId()));
  selection.Add(static_cast<uint32_t>(second.GetRecordId()));

  ScriptedAnswers answers;
  answers.AnswerDialog(kMultiEditDialog, [this](ui::CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_TRUE(Shown("Wählen Sie ein EU-Land"));
    return ui::kIdCancel;
  });
  EXPECT_FALSE(data::EditSeveralBookings(selection, nullptr));
  EXPECT_EQ(Load(first.GetRecordId()).m_euCountry, 1);
  ExpectNoProblems(answers);
}

TEST_F(BookingDialogTest, TheCashOpeningBalanceMayNotBeNegative) {
  const struct {
    int32_t account;
    const char* typed;
    bool accepted;
    int balance;
  } cases[] = {
      {kCash, "-0,01", false, 0}, {kBank, "-500,00", true, -50000}, {kCash, "1000", true, 100000}};
  for (const auto& c : cases) {
    ScriptedAnswers answers;
    answers.AnswerDialog(kOpeningBalanceDialog, [&](ui::CNewDialog& dialog) {
      ScriptedAnswers::TypeText(dialog, kIdOpeningBalance, c.typed);
      ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
      EXPECT_EQ(dialog.IsEnded(), c.accepted) << c.typed;
      if (!c.accepted) EXPECT_EQ(FocusedId(dialog), kIdOpeningBalance) << c.typed;
      return ui::kIdCancel;
    });
    SaldoDlg dialog;
    dialog.m_nAccount = c.account;
    const int result = dialog.DoModal();
    EXPECT_EQ(result == ui::kIdOk, c.accepted) << c.typed;
    if (c.accepted) EXPECT_EQ(dialog.m_nBalance, c.balance) << c.typed;
    ExpectNoProblems(answers);
  }
  EXPECT_TRUE(Shown("Kassensaldo darf nicht negativ sein"));
}

TEST_F(BookingDialogTest, TheOpeningBalanceLinesShowOnlyWithBookingsBefore) {
  const struct {
    int64_t before;
    bool visible;
  } cases[] = {{0, false}, {25000, true}};
  for (const auto& c : cases) {
    ScriptedAnswers answers;
    answers.AnswerDialog(kOpeningBalanceDialog, [&](ui::CNewDialog& dialog) {
      EXPECT_EQ(dialog.GetDlgItem(kIdResult)->isVisibleTo(&dialog), c.visible) << c.before;
      if (c.visible) EXPECT_EQ(GetItemText(dialog, kIdResult), "1.250,00");
      return ui::kIdCancel;
    });
    SaldoDlg dialog;
    dialog.m_nAccount = kBank;
    dialog.m_nBalance = 100000;
    dialog.m_nBookingsBefore = c.before;
    dialog.m_periodStart = CDate(31, 5, 2024);
    dialog.DoModal();
    ExpectNoProblems(answers);
  }
}

}  // namespace
}  // namespace bookings::test
