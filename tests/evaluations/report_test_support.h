/*
 * Gives the report tests a new book file with a fixed chart and a shared set of bookings whose
 * totals can be worked out by hand. Before each test the fixture creates the file, stores the
 * chart and only then loads the book; afterwards it points the store elsewhere and empties the
 * account cache. Store and caches are global, so tests in one process share them. Tests add
 * bookings after SetUp, and one that adds accounts has to load the account cache again.
 */
#pragma once
// A small book for the report tests: a chart with finance, income, expense,
// private, tax-free EU and EU-country-VAT accounts, and bookings at 19 %,
// 7 % and 0 %, in several EU countries, on both sides of the year 2024.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/record_store.h"
#include "foundation/period.h"

namespace evaluations::test {

// Chart of the test book.
inline constexpr int32_t kCash = 1000;
inline constexpr int32_t kBank = 1200;
inline constexpr int32_t kPrivateExpense = 1800;
inline constexpr int32_t kPrivateIncome = 1890;
inline constexpr int32_t kTaxFreeEuSales = 4125;
inline constexpr int32_t kReducedSales = 4300;
// This number lies between the two accounts of the group "Erlöse", so the reports must merge
// accounts that are not neighbours.
inline constexpr int32_t kEuCountrySales = 4320;
inline constexpr int32_t kSales = 4400;
inline constexpr int32_t kEuAcquisition = 5425;
inline constexpr int32_t kOffice = 4900;

// EU country indexes of the built-in list.
inline constexpr int32_t kDenmark = 2;
inline constexpr int32_t kFrance = 6;
inline constexpr int32_t kAustria = 16;

class ReportBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::string(std::getenv("TALDOR_HOME")) + "/Testbuch.tdr";
    // A book left by an earlier test would bring its bookings along. The result is ignored because
    // there may be no such file.
    std::remove(path_.c_str());
    data::GetBookStore().SetFileName(path_);
    ASSERT_TRUE(data::GetBookStore().CreateBook());
    AddChart();
    // Loading comes after the chart is stored, so that the loaded book includes its accounts.
    ASSERT_TRUE(data::LoadBook(path_));
  }

  void TearDown() override {
    data::GetBookStore().SetFileName("daten.vdt");
    data::GetAccountCache().RemoveAll();
  }

  // `adjust` sets further fields on the account before it is stored. A failed ASSERT leaves only
  // this helper, not the test that called it.
  template <typename Adjust>
  static void AddAccount(int32_t number, int32_t kind, const std::string& name, Adjust adjust) {
    data::CKonto account;
    account.m_number = number;
    account.m_kind = kind;
    account.m_name = name;
    adjust(account);
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
  }
  static void AddAccount(int32_t number, int32_t kind, const std::string& name) {
    AddAccount(number, kind, name, [](data::CKonto&) {});
  }

  // Stores the accounts of the test book's chart.
  static void AddChart() {
    AddAccount(kCash, data::kKindFinance, "Kasse");
    AddAccount(kBank, data::kKindFinance, "Bank");
    AddAccount(kPrivateExpense, data::kKindExpense, "Privatentnahmen",
               [](data::CKonto& a) { a.m_private = 1; });
    AddAccount(kPrivateIncome, data::kKindIncome, "Privateinlagen",
               [](data::CKonto& a) { a.m_private = 1; });
    AddAccount(kTaxFreeEuSales, data::kKindIncome, "Steuerfreie EU-Lieferungen",
               [](data::CKonto& a) { a.m_taxFreeEu = 1; });
    AddAccount(kReducedSales, data::kKindIncome, "Erlöse 7 %",
               [](data::CKonto& a) { a.m_groupName = "Erlöse"; });
    AddAccount(kEuCountrySales, data::kKindIncome, "Erlöse EU-Land",
               [](data::CKonto& a) { a.m_euCountryVat = 1; });
    AddAccount(kSales, data::kKindIncome, "Erlöse 19 %",
               [](data::CKonto& a) { a.m_groupName = "Erlöse"; });
    AddAccount(kEuAcquisition, data::kKindExpense, "Innergem. Erwerb",
               [](data::CKonto& a) { a.m_taxFreeEu = 1; });
    AddAccount(kOffice, data::kKindExpense, "Bürobedarf");
  }

  // Stores one booking.
  static void Book(int32_t finance, int32_t contra, int32_t amount, int32_t rate,
                   foundation::CDate date, const std::string& text, int32_t documentNumber = 0,
                   int32_t euCountry = -1) {
    data::CBuchung booking;
    booking.m_financeAccount = finance;
    booking.m_bookingAccount = contra;
    booking.m_amount = amount;
    booking.m_vatRate = rate;
    booking.m_date = date;
    booking.m_text = text;
    booking.m_documentNumber = documentNumber;
    booking.m_euCountry = euCountry;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(booking));
  }

  // The bookings of the shared example: the year 2024 with one booking on
  // each side of it.
  static void BookTheYear() {
    using foundation::CDate;
    // The first and last day of 2024 are both booked, as are the days just outside it, so a period
    // limit that is off by one day changes the totals.
    Book(kCash, kSales, 11900, 1900, CDate(1, 1, 2024), "Verkauf Januar", 1);
    Book(kBank, kReducedSales, 5350, 700, CDate(15, 3, 2024), "Bücher", 2);
    // Stored after the March booking although it is dated February; the figures must not depend on
    // the order of storage.
    Book(kCash, kOffice, -2380, 1900, CDate(10, 2, 2024), "Papier", 3);
    Book(kBank, kEuCountrySales, 12000, 2000, CDate(1, 6, 2024), "Download Wien", 4, kAustria);
    Book(kBank, kEuCountrySales, 5500, 1000, CDate(2, 6, 2024), "E-Book Wien", 5, kAustria);
    // 5.5 % is why rates need hundredths: 2110 splits into 2000 and 110.
    Book(kBank, kEuCountrySales, 2110, 550, CDate(3, 6, 2024), "E-Book Paris", 6, kFrance);
    Book(kBank, kEuCountrySales, 12500, 2500, CDate(4, 6, 2024), "Kurs Kopenhagen", 7, kDenmark);
    // No country is given here. The net amount is not whole, 3966 / 1.19 = 3332.77, and is rounded
    // to 3333, which leaves 633 VAT.
    Book(kBank, kEuCountrySales, 3966, 1900, CDate(5, 6, 2024), "Ohne Land", 8);
    // On this account the 20000 are the net amount, and the 3800 VAT come on top, owed and
    // deducted alike.
    Book(kBank, kEuAcquisition, -20000, 1900, CDate(1, 7, 2024), "Maschine aus Polen", 9);
    Book(kBank, kTaxFreeEuSales, 10000, 0, CDate(2, 7, 2024), "Lieferung Belgien", 10);
    Book(kCash, kPrivateExpense, -5000, 0, CDate(3, 7, 2024), "Entnahme", 11);
    Book(kBank, kPrivateIncome, 30000, 0, CDate(4, 7, 2024), "Einlage", 12);
    // Both sides are finance accounts, so this is neither income nor expense for the book as a
    // whole.
    Book(kCash, kBank, -10000, 0, CDate(5, 7, 2024), "Geldtransit", 13);
    Book(kCash, kOffice, -1190, 1900, CDate(31, 12, 2024),
         "Druckerpatronen, Toner und Papier für das Büro im Dezember", 14);
    Book(kCash, kSales, 5950, 1900, CDate(31, 12, 2023), "Verkauf Vorjahr", 15);
    Book(kCash, kOffice, -1070, 700, CDate(20, 5, 2023), "Vorjahr Bürobedarf", 16);
    Book(kCash, kSales, 1190, 1900, CDate(1, 1, 2025), "Verkauf Folgejahr", 17);
  }

  static foundation::CPeriod Year2024() { return foundation::CPeriod(1, 1, 2024, 31, 12, 2024); }

  std::string path_;
};

}  // namespace evaluations::test
