/*
 * Checks the texts a booking card shows and the rules for an opening balance. The fixture fills a
 * booking in memory, turns it into display info with data::FillBuchungInfo and compares the
 * strings that BuildBookingCardTexts returns. Accounts a test adds go into the store first, and
 * the account cache is loaded again before a card is built for them. The card's body text and the
 * opening balance are checked by direct calls.
 */
#include "bookings/core/booking_card_text.h"

#include <gtest/gtest.h>

#include "bookings/core/opening_balance.h"
#include "tests/bookings/core/validation_support.h"

namespace bookings::test {
namespace {

using data::test::kBank;
using data::test::kCash;
using data::test::kOffice;
using data::test::kRevenue;
using foundation::CDate;

class CardTextTest : public data::test::BookingBookTest {
 protected:
  // The booking itself is not stored. Amounts are in cents and rates in hundredths of a percent,
  // so 1900 stands for 19 %.
  static BookingCardTexts Card(int32_t account, int32_t amount, int32_t rate,
                               const std::string& text = "Buchung") {
    data::CBuchung booking;
    booking.m_financeAccount = kBank;
    booking.m_bookingAccount = account;
    booking.m_amount = amount;
    booking.m_vatRate = rate;
    booking.m_date = CDate(3, 6, 2024);
    booking.m_text = text;
    data::CBuchungInfo info;
    data::FillBuchungInfo(booking, 0, info);
    return BuildBookingCardTexts(info);
  }
};

// The VAT is contained in the gross: 45,60 at 19 % holds 45,60 * 19 / 119 = 7,28 and leaves 38,32
// net. A rate of 100 % turns the whole amount into VAT. The sign is read against the account's
// kind, so -4560 on an expense account shows as plain 45,60 and +4560 as a red reversal.
TEST_F(CardTextTest, AmountsAsTheCardShowsThem) {
  const struct {
    const char* name;
    int32_t account;
    int32_t amount;
    int32_t rate;
    std::string gross;
    std::string vat;
    std::string net;
  } cases[] = {
      {"expense at 19 %", kOffice, -4560, 1900, "<h1>45,60 EUR</h1>", "7,28 EUR", "38,32 EUR"},
      {"income at 19 %", kRevenue, 11900, 1900, "<h1>119,00 EUR</h1>", "19,00 EUR", "100,00 EUR"},
      {"reversal of an expense", kOffice, 4560, 1900, "<h1><red>-45,60 EUR</red></h1>", "-7,28 EUR",
       "-38,32 EUR"},
      {"without VAT", kOffice, -1000, 0, "<h1>10,00 EUR</h1>", "<gray>-</gray>", "10,00 EUR"},
      {"only VAT", kOffice, -1000, 10000, "<h1>10,00 EUR</h1>", "10,00 EUR", "<gray>-</gray>"},
  };
  for (const auto& c : cases) {
    const BookingCardTexts texts = Card(c.account, c.amount, c.rate);
    EXPECT_EQ(texts.gross, c.gross) << c.name;
    EXPECT_EQ(texts.vat, c.vat) << c.name;
    EXPECT_EQ(texts.net, c.net) << c.name;
  }
  EXPECT_EQ(Card(kOffice, -4560, 1900).typeText, "Ausgaben");
  EXPECT_EQ(Card(kRevenue, 4560, 1900).typeText, "Einnahmen");
  EXPECT_EQ(Card(kRevenue, 4560, 1900).financeHeading, "<h1>1200 Bank</h1>");
  // The tax of an expense (and of its reversal) is input tax.
  EXPECT_EQ(Card(kOffice, -4560, 1900).rateLabel.rfind("VSt. ", 0), 0u);
  EXPECT_EQ(Card(kOffice, 4560, 1900).rateLabel.rfind("VSt. ", 0), 0u);
  EXPECT_EQ(Card(kRevenue, 4560, 1900).rateLabel.rfind("USt. ", 0), 0u);
}

TEST_F(CardTextTest, VatOnTopOfATaxFreeEuAmount) {
  data::CKonto taxFree;
  taxFree.m_number = 8125;
  taxFree.m_kind = data::kKindIncome;
  taxFree.m_name = "EU-Lieferung";
  taxFree.m_taxFreeEu = 1;
  ASSERT_TRUE(data::GetBookStore().InsertRecord(taxFree));
  data::GetAccountCache().Load();
  // Here the VAT is not taken out of the amount but worked out on top of it: 100,00 * 19 % =
  // 19,00, while the net stays at the full 100,00.
  const BookingCardTexts texts = Card(8125, 10000, 1900);
  EXPECT_EQ(texts.net, "100,00 EUR");
  EXPECT_EQ(texts.vat, "+/- 19.00");
}

// The card of a private deposit of 107,00 at 7 % showed 7,00 VAT and 100,00
// net that the lists and reports do not count: no VAT is owed on it, so
// its net is its gross. A withdrawal with VAT owes it and keeps both.
TEST_F(CardTextTest, APrivateDepositsNetIsItsGross) {
  for (const auto& [number, kind] :
       {std::pair{1890, data::kKindIncome}, std::pair{1800, data::kKindExpense}}) {
    data::CKonto account;
    account.m_number = number;
    account.m_kind = kind;
    account.m_name = "Privat";
    account.m_private = 1;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
  }
  data::GetAccountCache().Load();
  EXPECT_EQ(Card(1890, 10700, 700).vat, "<gray>-</gray>");
  EXPECT_EQ(Card(1890, 10700, 700).net, "107,00 EUR");
  EXPECT_EQ(Card(1890, -10700, 700).net, "-107,00 EUR");
  // The withdrawal's 107,00 splits as 107,00 * 7 / 107 = 7,00 VAT and 100,00 net.
  EXPECT_EQ(Card(1800, -10700, 700).vat, "7,00 EUR");
  EXPECT_EQ(Card(1800, -10700, 700).net, "100,00 EUR");
}

// Lines are trimmed, blank ones dropped and the rest joined with a break. An id line leaves the
// text and comes back below it in capitals, without blanks and cut to 15 characters. The country
// needs kind 1 as well as EU VAT, so the row with kind 2 shows none.
TEST(CardBodyText, LinesIdAndCountry) {
  const struct {
    std::string text;
    bool euVat;
    int32_t kind;
    int32_t country;
    std::string body;
  } cases[] = {
      {"Lieferung\nid: de 123", false, 1, -1, "Lieferung<br><br>USt.ID:    <b>DE123</b>"},
      {"  Eins \r\n\nZwei", false, 2, -1, "Eins<br>Zwei"},
      {"Ware", true, 2, 3, "Ware"},
      {"", false, 1, -1, ""},
      {"ID=abcdefghijklmnopqrst", false, 1, -1, "<br><br>USt.ID:    <b>ABCDEFGHIJKLMNO</b>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildCardBodyText(c.text, c.euVat, c.kind, c.country), c.body) << c.text;
  }
  // Country 0 is a real entry of the list; -1 stands for no country.
  const std::string withCountry = BuildCardBodyText("Ware", true, 1, 0);
  EXPECT_NE(withCountry.find("EU-Land:    <b>"), std::string::npos) << withCountry;
}

TEST_F(CardTextTest, OpeningBalanceRulesAndLines) {
  EXPECT_EQ(CheckOpeningBalance(kCash, -1), 521u);
  EXPECT_EQ(CheckOpeningBalance(kCash, 0), 0u);
  EXPECT_EQ(CheckOpeningBalance(kBank, -50000), 0u);
  // The result is the opening balance plus the bookings: 1.000,00 + 250,00 = 1.250,00. With
  // bookings of zero the lines are hidden.
  const OpeningBalanceLines lines = BuildOpeningBalanceLines(100000, 25000);
  EXPECT_TRUE(lines.visible);
  EXPECT_EQ(lines.bookings, "250,00");
  EXPECT_EQ(lines.result, "1.250,00");
  EXPECT_FALSE(BuildOpeningBalanceLines(100000, 0).visible);
  EXPECT_EQ(BuildOpeningBalanceLines(-50000, 100).result, "<red>-499,00");
}

}  // namespace
}  // namespace bookings::test
