/*
 * Gives each export test a freshly written book file, the means to fill it and helpers to read
 * back what an export wrote. SetUp creates the book, inserts the accounts and only then loads it.
 * A test builds bookings in memory with MakeBooking and writes them with Store, whose result
 * carries the record id. The book store, the currency and the decimal separator are global, so
 * TearDown sets them again for the next test.
 */
#pragma once
// A small book for the export tests: a chart with finance, income, expense,
// EU, automatic, replaced and merged accounts; a user interface that
// records messages and file errors; file helpers.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "data/account.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/record_store.h"
#include "foundation/amounts.h"
#include "foundation/date.h"
#include "foundation/user_interface.h"
#include "tests/support/fake_user_interface.h"

namespace evaluations::test {

inline constexpr int32_t kCash = 1000;
inline constexpr int32_t kBank = 1200;
inline constexpr int32_t kRevenue = 8400;    // income, 19 %
inline constexpr int32_t kOffice = 4930;     // expense, 19 %
inline constexpr int32_t kEuRevenue = 8125;  // income, EU
inline constexpr int32_t kAutomatic = 3400;  // DATEV automatic account
inline constexpr int32_t kReplaced = 8300;   // written as 8301
inline constexpr int32_t kMerged = 4910;     // merged into collective bookings

// TALDOR_HOME must be set, because a std::string cannot be built from a null pointer. Only the
// path is formed; nothing is created.
inline std::string HomePath(const std::string& name) {
  return std::string(std::getenv("TALDOR_HOME")) + "/" + name;
}

inline std::string ReadFile(const std::string& path) {
  // Binary mode keeps CR LF as written. A file that cannot be opened reads as an empty string, so
  // its existence needs a check of its own.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of `bytes`, each without its CR LF; a line without CR LF
// before its LF (or at the end) is kept with a "<no CR LF>" mark.
inline std::vector<std::string> SplitCrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final line break adds no empty last line, and empty input gives no lines at all.
  while (start < bytes.size()) {
    const size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos) {
      lines.push_back(bytes.substr(start) + "<no CR LF>");
      break;
    }
    // The first test guards the second: for a blank line at the very start, lf - 1 would lie
    // before the text.
    if (lf == start || bytes[lf - 1] != '\r') {
      lines.push_back(bytes.substr(start, lf - start) + "<no CR LF>");
    } else {
      lines.push_back(bytes.substr(start, lf - start - 1));
    }
    start = lf + 1;
  }
  return lines;
}

class ExportBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = HomePath(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                     ".tdr");
    // A file left by an earlier run would otherwise still be there when the book is created.
    std::remove(path_.c_str());
    data::GetBookStore().SetFileName(path_);
    ASSERT_TRUE(data::GetBookStore().CreateBook());
    AddAccount(kCash, data::kKindFinance, "Kasse");
    AddAccount(kBank, data::kKindFinance, "Bank");
    AddAccount(kRevenue, data::kKindIncome, "Erlöse", 1900);
    AddAccount(kOffice, data::kKindExpense, "Bürobedarf", 1900);
    AddAccount(kEuRevenue, data::kKindIncome, "EU-Erlöse", 1900);
    // This account and the next two need flags set before InsertRecord, so they are built step by
    // step instead of through AddAccount.
    data::CKonto automatic = MakeAccount(kAutomatic, data::kKindExpense, "Wareneingang", 1900);
    automatic.m_datevAutomatic = 1;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(automatic));
    data::CKonto replaced = MakeAccount(kReplaced, data::kKindIncome, "Erlöse 7 %", 700);
    replaced.m_replaceNumber = 1;
    replaced.m_replacementNumber = 8301;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(replaced));
    data::CKonto merged = MakeAccount(kMerged, data::kKindExpense, "Porto", 0);
    merged.m_mergeBookings = 1;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(merged));
    ASSERT_TRUE(data::LoadBook(path_));
    // With an argument these calls set the value, whatever their names say.
    foundation::GetGlobalCurrency("EUR");
    foundation::GetGlobalDecimalSeparator(",");
  }
  void TearDown() override {
    foundation::GetGlobalCurrency("EUR");
    foundation::GetGlobalDecimalSeparator(",");
    data::GetBookStore().SetFileName("daten.vdt");
  }

  static data::CKonto MakeAccount(int32_t number, int32_t kind, const std::string& name,
                                  int32_t vatRate) {
    data::CKonto account;
    account.m_number = number;
    account.m_kind = kind;
    account.m_name = name;
    account.m_vatRate = vatRate;
    return account;
  }
  static void AddAccount(int32_t number, int32_t kind, const std::string& name,
                         int32_t vatRate = 0) {
    data::CKonto account = MakeAccount(number, kind, name, vatRate);
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
  }

  // Amounts are cents and rates hundredths of a percent: 11900 at 1900 is 119,00 at 19 %. The sign
  // decides the side: the GDPdU export writes S for positive and H for negative amounts. -1 stands
  // for no EU country, since 0 is already one.
  static data::CBuchung MakeBooking(int32_t finance, int32_t contra, int32_t amount,
                                    foundation::CDate date, const std::string& text = "Buchung",
                                    int32_t vatRate = 1900, int32_t documentNumber = 0,
                                    int32_t euCountry = -1) {
    data::CBuchung booking;
    booking.m_financeAccount = finance;
    booking.m_bookingAccount = contra;
    booking.m_amount = amount;
    booking.m_date = date;
    booking.m_text = text;
    booking.m_vatRate = vatRate;
    booking.m_documentNumber = documentNumber;
    booking.m_euCountry = euCountry;
    return booking;
  }
  // Stores the booking and returns it with its record id.
  static data::CBuchung Store(data::CBuchung booking) {
    // Only the local copy receives the id, so callers must use the returned booking. EXPECT is
    // needed here because ASSERT works only in functions returning void.
    EXPECT_TRUE(data::GetBookStore().InsertRecord(booking));
    return booking;
  }

  taldor::test::FakeUserInterface ui_;
  std::string path_;
};

}  // namespace evaluations::test
