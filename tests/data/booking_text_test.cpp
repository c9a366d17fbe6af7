// Booking-text helpers: display text, bank references, marking by kind and
// accounts typed as number and name.
#include "data/booking_text.h"

#include <gtest/gtest.h>

#include "tests/data/booking_ops_support.h"

namespace data::test {
namespace {

// Checks helpers that turn booking text into a bank reference or a one-line display text, colour a
// booking by its contra account, and resolve what a user types into an account field. The plain
// tests pass strings straight in; the fixture tests need the accounts of an open book and script
// the user's answers through ui_ and records_. Account entry has two layers: ParseAccountEntryText
// only looks an account up, while ParseOrCreateAccountFromText also asks and opens the account
// dialog when the lookup fails. Both write through their reference arguments, so the tests check
// text and number after refusals too.
TEST(BookingTextTest, ReferenceFromTheLastIdLine) {
  struct Case {
    const char* text;
    const char* reference;
  } cases[] = {
      {"Miete\n   id= ab 12 cd 3456 7890 xyz  \nEnde", "AB12CD34567890X"},
      {"ID:x1\nID=y2", "Y2"},
      {"Zahlung ID:123", ""},
      {"", ""},
      {"iD:  \n", ""},
      {"\tId:ä1", "Ä1"},
      {"ID", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractIdFromBookingText(c.text), c.reference) << c.text;
  }
}

// Only the capital marks "ID:" and "ID=" go, wherever they stand in the text; "id:8" stays.
// ExtractIdFromBookingText differs: it takes the mark in either case, but not in mid-line.
TEST(BookingTextTest, DisplayTextDropsLineBreaksAndIdMarks) {
  CBuchung booking;
  booking.m_text = "Zahlung ID:123\nID=77 id:8";
  EXPECT_EQ(GetDisplayText(booking), "Zahlung 123 77 id:8");
  // Payer and purpose of a collective booking: one blank between them.
  EXPECT_EQ(GetDisplayText("Stadtwerke\r\nAbschlag Januar"), "Stadtwerke Abschlag Januar");
}

class BookingAccountTextTest : public BookingBookTest {};

// The result tells whether m_marking changed, not whether the booking is marked: marking one that
// is already red gives false. Unmarking clears a colour of another kind as well, here blue to 0.
TEST_F(BookingAccountTextTest, MarkingFollowsTheKind) {
  struct Case {
    int32_t contra;
    int32_t amount;
    bool mark;
    int32_t before;
    int32_t after;
    bool changed;
  } cases[] = {
      {kRevenue, 100, true, 0, kMarkingGreen, true},
      {kBank, -100, true, 0, kMarkingYellow, true},
      {kOffice, -100, true, 0, kMarkingRed, true},
      {777, -100, true, 0, kMarkingRed, true},
      {777, -100, true, kMarkingRed, kMarkingRed, false},
      {kRevenue, 100, false, kMarkingBlue, 0, true},
      {kRevenue, 100, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    CBuchung booking;
    booking.m_bookingAccount = c.contra;
    booking.m_amount = c.amount;
    booking.m_marking = c.before;
    EXPECT_EQ(MarkByAccountKind(booking, c.mark), c.changed) << c.contra << " " << c.before;
    EXPECT_EQ(booking.m_marking, c.after) << c.contra << " " << c.before;
  }
}

TEST_F(BookingAccountTextTest, TypedAccountIsReadEitherWayRound) {
  for (const char* typed : {"4400", "Erlöse 4400", "4400 irgendwas"}) {
    std::string text = typed;
    int32_t number = 0;
    // Starts at a value no case expects, so 1900 can only come from the call.
    int32_t rate = -1;
    std::string standard;
    EXPECT_TRUE(ParseAccountEntryText(text, number, rate, standard, -1)) << typed;
    EXPECT_EQ(text, "4400 Erlöse") << typed;
    EXPECT_EQ(number, kRevenue) << typed;
    EXPECT_EQ(rate, 1900) << typed;
    EXPECT_EQ(standard, "Erlöse Text") << typed;
  }
  // A well-formed number without an account fails, yet is still handed back, which lets the caller
  // offer to create 4711. The text stays as typed.
  std::string missing = "4711 Neu";
  int32_t number = 0;
  int32_t rate = 0;
  std::string standard;
  EXPECT_FALSE(ParseAccountEntryText(missing, number, rate, standard, -1));
  EXPECT_EQ(missing, "4711 Neu");
  EXPECT_EQ(number, 4711);
  // A name alone finds nothing, even that of an existing account, and the 4711 left from the call
  // before is reset to 0.
  std::string nothing = "Erlöse";
  EXPECT_FALSE(ParseAccountEntryText(nothing, number, rate, standard, -1));
  EXPECT_EQ(number, 0);
}

// A number typed for an account was read by its leading digits: "4400x"
// and "4400,5" were the existing account 4400 without a word, and "44a00"
// was offered to be created as account 44. A number is a whole word; any
// other word names no account, and an account field offers to create one
// named as typed, asking the user.
TEST_F(BookingAccountTextTest, OnlyAWholeWordIsAnAccountNumber) {
  for (const char* typed : {"4400x", "4400,5", "44a00", "4.400", "-4400", "4400x Erlöse"}) {
    std::string text = typed;
    int32_t number = -1;
    int32_t rate = -1;
    std::string standard;
    EXPECT_FALSE(ParseAccountEntryText(text, number, rate, standard, -1)) << typed;
    EXPECT_EQ(number, 0) << typed;
    EXPECT_EQ(text, typed);
    // The fixture is shared by all rounds of the loop, so old questions must go before the count
    // of one below.
    ui_.messages.clear();
    // 2 declines the question, so no account dialog follows.
    ui_.answer = 2;
    number = -1;
    EXPECT_FALSE(ParseOrCreateAccountFromText(text, number, kKindExpense, nullptr)) << typed;
    EXPECT_EQ(ui_.messages.size(), 1u) << typed << ": asked to create an account";
    EXPECT_EQ(number, 0) << typed;
  }
  // Outer blanks, leading zeros, a plus sign and doubled blanks are accepted, and the text is
  // rewritten to number and stored name.
  for (const char* typed : {" 4400 ", "04400", "+4400", "Erlöse  4400"}) {
    std::string text = typed;
    int32_t number = 0;
    int32_t rate = -1;
    std::string standard;
    EXPECT_TRUE(ParseAccountEntryText(text, number, rate, standard, -1)) << typed;
    EXPECT_EQ(number, kRevenue) << typed;
    EXPECT_EQ(text, "4400 Erlöse") << typed;
  }
  EXPECT_EQ(AccountNumberOfWord("999999999"), 999999999);
  EXPECT_EQ(AccountNumberOfWord("2147483647"), INT32_MAX) << "named, the account dialog refuses it";
  // One above INT32_MAX gives 0, the same as no number, instead of wrapping round.
  EXPECT_EQ(AccountNumberOfWord("2147483648"), 0);
  EXPECT_EQ(AccountNumberOfWord("0"), 0);
  EXPECT_EQ(AccountNumberOfWord(""), 0);
}

TEST_F(BookingAccountTextTest, EuCountryAccountTakesTheCountrysRate) {
  std::string text = "4320";
  int32_t number = 0;
  int32_t rate = 0;
  std::string standard;
  // The last argument is a country index, 3 being Deutschland; the other tests pass -1 and get the
  // account's own rate.
  ASSERT_TRUE(ParseAccountEntryText(text, number, rate, standard, 3));
  EXPECT_EQ(rate, BuiltInReducedRate(3));
}

TEST_F(BookingAccountTextTest, MissingAccountIsOfferedAndCreated) {
  // Plays the user who enters 4711 and confirms; the name is left as the dialog was given it.
  records_.account = [](AccountDialogValues& account) {
    account.number = 4711;
    return true;
  };
  std::string text = "Porto";
  int32_t number = -1;
  ASSERT_TRUE(ParseOrCreateAccountFromText(text, number, kKindExpense, nullptr));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].second, 0x21u);
  EXPECT_NE(ui_.messages[0].first.find("Konto wurde nicht gefunden"), std::string::npos);
  // accountSeen holds the values before the callback changed them, hence 0 and not 4711.
  EXPECT_EQ(records_.accountSeen.number, 0);
  EXPECT_EQ(records_.accountSeen.name, "Porto");
  EXPECT_EQ(records_.accountSeen.kind, kKindExpense);
  EXPECT_EQ(number, 4711);
  EXPECT_EQ(text, "4711 Porto");
  // FindByNumber returns a position, so 0 is a hit and a negative value a miss.
  EXPECT_GE(GetAccountCache().FindByNumber(4711), 0);
  GetAccountCache().Load();  // stored in the book as well
  EXPECT_GE(GetAccountCache().FindByNumber(4711), 0);
  EXPECT_TRUE(IsBookChanged());
}

// An empty field counts as success with number 0, so clearing an account raises no question.
TEST_F(BookingAccountTextTest, ExistingOrEmptyNeedsNoQuestion) {
  struct Case {
    const char* typed;
    const char* text;
    int32_t number;
  } cases[] = {
      {"", "", 0},
      {"4900", "4900 Bürobedarf", kOffice},
      {"Büro 4900", "4900 Bürobedarf", kOffice},
  };
  for (const Case& c : cases) {
    std::string text = c.typed;
    int32_t number = -1;
    EXPECT_TRUE(ParseOrCreateAccountFromText(text, number, kKindExpense, nullptr)) << c.typed;
    EXPECT_EQ(text, c.text) << c.typed;
    EXPECT_EQ(number, c.number) << c.typed;
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(BookingAccountTextTest, CancelInEitherPlaceCreatesNothing) {
  std::string text = "4711 Porto";
  int32_t number = 0;
  ui_.answer = 2;
  EXPECT_FALSE(ParseOrCreateAccountFromText(text, number, kKindExpense, nullptr));
  // Now the question is accepted and the dialog itself is cancelled.
  ui_.answer = 1;
  records_.account = [](AccountDialogValues&) { return false; };
  EXPECT_FALSE(ParseOrCreateAccountFromText(text, number, kKindExpense, nullptr));
  // The typed text reaches the dialog split into number and name.
  EXPECT_EQ(records_.accountSeen.number, 4711);
  EXPECT_EQ(records_.accountSeen.name, "Porto");
  EXPECT_EQ(text, "4711 Porto");
  EXPECT_LT(GetAccountCache().FindByNumber(4711), 0);
}

}  // namespace
}  // namespace data::test
