#pragma once
// Shared helpers of the booking-operation tests: a book with a small chart
// of accounts, scripted dialogs and a user interface that records messages.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_dialogs.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_dialogs.h"
#include "data/booking_list_entry.h"
#include "data/eu_country.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "foundation/user_interface.h"
#include "tests/data/store_test_support.h"
#include "tests/support/fake_user_interface.h"

namespace data::test {

using taldor::test::FakeUserInterface;

// Chart of the test book.
inline constexpr int32_t kCash = 1000;
inline constexpr int32_t kBank = 1200;
inline constexpr int32_t kRevenue = 4400;
inline constexpr int32_t kOffice = 4900;
inline constexpr int32_t kEuRevenue = 4320;

class FakeMultiEdit : public IBookingMultiEditDialog {
 public:
  void AddBooking(const CBuchung& booking) override { added.push_back(booking.GetRecordId()); }
  // As the dialog: OK hands the entry to `store`, and a refused write keeps
  // the dialog open for the next of `oks` OKs, or Cancel after the last.
  bool Run(const std::function<bool()>& store) override {
    if (whileOpen) whileOpen();
    for (int ok = 0; confirm && ok < oks; ++ok) {
      if (!store || store()) return true;
    }
    return false;
  }
  bool ApplyToBooking(CBuchung& booking) override { return apply ? apply(booking) : false; }
  std::vector<int> FieldsChangedByBoth(const CBuchung& seen,
                                       const CBuchung& stored) const override {
    return changedByBoth ? changedByBoth(seen, stored) : std::vector<int>{};
  }
  int32_t ChosenBookingAccount() const override { return chosen; }
  bool confirm = true;
  int oks = 1;
  std::function<void()> whileOpen;  // what happens while the dialog is open
  std::function<bool(CBuchung&)> apply;
  std::function<std::vector<int>(const CBuchung&, const CBuchung&)> changedByBoth;
  int32_t chosen = 0;
  std::vector<int32_t> added;
};

class FakeDialogs : public IBookingDialogs {
 public:
  FakeDialogs() { SetBookingDialogs(this); }
  ~FakeDialogs() override { SetBookingDialogs(nullptr); }

  bool RunBookingDialog(void*, BookingDialogValues& values) override {
    ++bookingDialogRuns;
    seen = values;
    seenDirection = GetEntryDirectionFlag();
    // As the dialog: OK stores through the caller's store, and a refused
    // write keeps the dialog open, so the script is asked again.
    while (booking && booking(values)) {
      if (!values.store || values.store(values)) return true;
      ++bookingDialogRuns;
    }
    return false;
  }
  bool RunBookingCard(void*, const CBuchungInfo& info, const std::string& path,
                      int32_t& marking) override {
    cardInfo = info;
    cardPath = path;
    if (cardMarking >= 0) marking = cardMarking;
    return cardEdit;
  }
  std::unique_ptr<IBookingMultiEditDialog> CreateMultiEditDialog(void*) override {
    ++multiEditCreated;
    auto dialog = std::make_unique<FakeMultiEdit>();
    dialog->confirm = multiConfirm;
    dialog->oks = multiOks;
    dialog->whileOpen = multiWhileOpen;
    dialog->apply = multiApply;
    dialog->changedByBoth = multiChangedByBoth;
    dialog->chosen = multiChosen;
    lastMulti = dialog.get();
    return dialog;
  }
  bool RunSearchDialog(void*, SearchDialogValues& values) override {
    searchSeen = values;
    return search ? search(values) : false;
  }
  void ShowDocumentPreview(void*, const std::string& path) override { previewed.push_back(path); }

  std::function<bool(BookingDialogValues&)> booking;
  BookingDialogValues seen;
  int32_t seenDirection = -1;
  int bookingDialogRuns = 0;
  CBuchungInfo cardInfo;
  std::string cardPath;
  int32_t cardMarking = -1;
  bool cardEdit = false;
  int multiEditCreated = 0;
  bool multiConfirm = true;
  int multiOks = 1;  // OKs clicked while a write is refused, then Cancel
  std::function<void()> multiWhileOpen;
  std::function<bool(CBuchung&)> multiApply;
  std::function<std::vector<int>(const CBuchung&, const CBuchung&)> multiChangedByBoth;
  int32_t multiChosen = 0;             // the booking account the dialog reports chosen
  FakeMultiEdit* lastMulti = nullptr;  // valid while the operation runs
  std::function<bool(SearchDialogValues&)> search;
  SearchDialogValues searchSeen;
  std::vector<std::string> previewed;
};

class FakeRecordDialogs : public IRecordDialogs {
 public:
  FakeRecordDialogs() { SetRecordDialogs(this); }
  ~FakeRecordDialogs() override { SetRecordDialogs(nullptr); }
  bool RunAccountDialog(AccountDialogValues& values) override {
    accountSeen = values;
    // As the dialog: OK saves through the caller's store when it gave one,
    // and a refused save keeps the dialog open, so the script is asked
    // again.
    while (account && account(values)) {
      if (!values.store || values.store(values)) return true;
    }
    return false;
  }
  std::function<bool(AccountDialogValues&)> account;
  AccountDialogValues accountSeen;
};

// A fresh book with the accounts 1000 Kasse, 1200 Bank (finance), 4400
// Erlöse (income), 4320 EU-Erlöse (income, EU-country VAT), 4900
// Bürobedarf (expense) and the cash account setting.
class BookingBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = BookPath(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                     ".tdr");
    std::remove(path_.c_str());
    std::error_code error;
    std::filesystem::remove_all(path_ + ".files", error);
    GetBookStore().SetFileName(path_);
    ASSERT_TRUE(GetBookStore().CreateBook());
    AddAccount(kCash, kKindFinance, "Kasse");
    AddAccount(kBank, kKindFinance, "Bank");
    AddAccount(kRevenue, kKindIncome, "Erlöse", 1900);
    AddAccount(kOffice, kKindExpense, "Bürobedarf", 1900);
    CKonto eu;
    eu.m_number = kEuRevenue;
    eu.m_kind = kKindIncome;
    eu.m_name = "EU-Erlöse";
    eu.m_euCountryVat = 1;
    eu.m_euRateChoice = 1;
    ASSERT_TRUE(GetBookStore().InsertRecord(eu));
    ASSERT_TRUE(LoadBook(path_));
    ASSERT_TRUE(GetOptionCache().SetInt(kOptCashAccount, kCash));
    SetBookChanged(false);
    SetEntryDirectionFlag(0);
    SetBankEntryFlag(0);
  }
  void TearDown() override {
    GetBookStore().SetFileName("daten.vdt");
    GetAccountCache().RemoveAll();
  }

  static void AddAccount(int32_t number, int32_t kind, const std::string& name,
                         int32_t vatRate = 0) {
    CKonto account;
    account.m_number = number;
    account.m_kind = kind;
    account.m_name = name;
    account.m_vatRate = vatRate;
    account.m_standardText = name + " Text";
    ASSERT_TRUE(GetBookStore().InsertRecord(account));
  }

  // Stores a booking and returns it with its record id.
  static CBuchung Store(int32_t finance, int32_t contra, int32_t amount, foundation::CDate date,
                        int32_t documentNumber = 0, const std::string& document = "") {
    CBuchung booking;
    booking.m_financeAccount = finance;
    booking.m_bookingAccount = contra;
    booking.m_amount = amount;
    booking.m_date = date;
    booking.m_documentNumber = documentNumber;
    booking.m_documentName = document;
    booking.m_text = "Buchung";
    EXPECT_TRUE(GetBookStore().InsertRecord(booking));
    return booking;
  }

  static CBuchung Load(int32_t id) {
    CBuchung booking;
    EXPECT_TRUE(GetBookStore().LoadRecord(booking, id)) << id;
    return booking;
  }

  static bool Exists(int32_t id) {
    CBuchung booking;
    return GetBookStore().LoadRecord(booking, id);
  }

  // Writes a file into the document folder (or at `path` when absolute).
  static std::string MakeDocument(const std::string& name, const std::string& content = "%PDF") {
    const std::string path = name.front() == '/' ? name : GetDocumentFilePath(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  static bool DocumentExists(const std::string& name) {
    return std::filesystem::exists(GetDocumentFilePath(name));
  }

  static foundation::CDate Date(int day, int month, int year) {
    return foundation::CDate(day, month, year);
  }

  FakeUserInterface ui_;
  FakeDialogs dialogs_;
  FakeRecordDialogs records_;
  std::string path_;
};

}  // namespace data::test
