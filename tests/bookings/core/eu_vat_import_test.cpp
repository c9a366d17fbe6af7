/*
 * Checks the import of a text file of paid orders that corrects the account, country and VAT rate
 * of the matching bookings. Parsing splits the lines into orders and refused ones; applying them
 * changes bookings and takes the matched orders out of the same EuVatPayments object, so that what
 * remains can be written to a file and told in a summary. The order parse, apply, then write or
 * summarise therefore matters. Further tests let a second store on the same book delete or save
 * records in the meantime, and the last ones drive the whole run through a fake user interface.
 */
#include "bookings/core/eu_vat_import.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/book_file.h"
#include "data/booking_selection.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "tests/data/booking_ops_support.h"
#include "tests/support/delayed_save.h"

namespace bookings {
namespace {

using data::test::kBank;
using data::test::kRevenue;
using Status = EuVatPayments::Status;

// The value expected in m_euCountry after "AT" was imported; a booking without a country holds -1.
constexpr int kAustria = 16;

// A fixed day keeps the results independent of the clock; the parser uses it as the end of the
// period.
foundation::CDate Today() { return foundation::CDate(15, 3, 2024); }

TEST(EuVatPaymentsParse, TableOfFiles) {
  const struct {
    const char* text;
    Status status;
    size_t orders;
    const char* error;
  } cases[] = {
      {"", Status::kEmpty, 0, ""},
      {"ID;USt;Land;Zahlung;Preis\r\n", Status::kNoData, 0, "Keine Daten enthalten"},
      {"id;ust;land;zahlung;preis\n300001;2000;AT;01.03.2024;11900\n", Status::kOk, 1, ""},
      {"ID;USt;Land;Zahlung\n300001;2000;AT;01.03.2024\n", Status::kBadFormat, 0,
       "Falsches Dateiformat"},
      {"ID;USt;Land;Zahlung;Preis;USt-ID\n300001;2000;AT;01.03.2024;11900;ATU123\n",
       Status::kNoData, 0, "Keine Daten enthalten"},
      {"ID;USt;Land;Zahlung;Preis\n300001;2000;AT;01.03.2024;11900\n300002;2000\n",
       Status::kShortLine, 0, "Falsches Dateiformat in Zeile 3"},
      {"Preis;ID;Land;USt;Zahlung\n11900;300001;AT;2000;x\n\n500;300002;;0;2.3.2024", Status::kOk,
       2, ""},
  };
  for (const auto& c : cases) {
    const EuVatPayments payments = ParseEuVatPayments(c.text, Today());
    EXPECT_EQ(payments.status, c.status) << c.text;
    EXPECT_EQ(payments.orders.size(), c.orders) << c.text;
    EXPECT_EQ(EuVatPaymentsError(payments), c.error) << c.text;
  }
}

// Unreadable cells do not reject a line: "abc" and "x" become 0. The period runs from the payment
// date read, 1 January, to the given day. The header and each line are kept as text without "\r",
// ready to be written out again.
TEST(EuVatPaymentsParse, CellsAndPeriod) {
  const EuVatPayments payments = ParseEuVatPayments(
      "Preis;ID;Land;USt;Zahlung\r\n11900;300001;AT;2000;01.01.2024\r\nabc;x;;0;kein Datum\r\n",
      Today());
  ASSERT_EQ(payments.orders.size(), 2u);
  EXPECT_EQ(payments.orders[0].price, 11900);
  EXPECT_EQ(payments.orders[0].id, 300001);
  EXPECT_EQ(payments.orders[0].vatRate, 2000);
  EXPECT_EQ(payments.orders[0].countryCode, "AT");
  EXPECT_EQ(payments.orders[0].line, "11900;300001;AT;2000;01.01.2024");
  EXPECT_EQ(payments.orders[1].price, 0) << "not a number";
  EXPECT_EQ(payments.orders[1].id, 0);
  EXPECT_EQ(payments.period.m_dateFrom, foundation::CDate(1, 1, 2024));
  EXPECT_EQ(payments.period.m_dateTo, Today()) << "an unreadable date leaves the period";
  EXPECT_EQ(payments.header, "Preis;ID;Land;USt;Zahlung");
}

class EuVatImportTest : public data::test::BookingBookTest {
 protected:
  EuVatPayments Parse(const std::string& body) {
    return ParseEuVatPayments("ID;USt;Land;Zahlung;Preis;USt-ID\n" + body, Today());
  }
};

// Only eu and free should change. The others each miss on one point: 999 against a price of 1000,
// the number 300000, a date two months before the payments, and for twin an order that eu has
// already used up.
TEST_F(EuVatImportTest, CorrectsMatchingBookingsAndCountsCorrectOnes) {
  const int32_t eu = Store(kBank, kRevenue, 11900, Date(5, 3, 2024), 300001).GetRecordId();
  const int32_t free = Store(kBank, kRevenue, 5000, Date(5, 3, 2024), 300002).GetRecordId();
  const int32_t otherAmount = Store(kBank, kRevenue, 999, Date(5, 3, 2024), 300003).GetRecordId();
  const int32_t low = Store(kBank, kRevenue, 700, Date(5, 3, 2024), 300000).GetRecordId();
  const int32_t old = Store(kBank, kRevenue, 800, Date(1, 1, 2024), 300005).GetRecordId();
  const int32_t twin = Store(kBank, kRevenue, 11900, Date(6, 3, 2024), 300001).GetRecordId();

  EuVatPayments payments = Parse(
      "300001;2000;AT;01.03.2024;11900;\n"
      "300002;0;;01.03.2024;5000;\n"
      "300003;2000;AT;01.03.2024;1000;\n"
      "300000;0;;01.03.2024;700;\n"
      "300005;0;;01.03.2024;800;\n"
      "300006;1900;;01.03.2024;100;\n"
      "300007;2000;AT;01.03.2024;100;DE999\n");
  ASSERT_EQ(payments.status, Status::kOk);
  ASSERT_EQ(payments.orders.size(), 6u) << "the line with a VAT id is left out";

  const EuVatImportResult result = ApplyEuVatPayments(payments);
  EXPECT_EQ(result.changed, 2);
  EXPECT_EQ(result.correct, 0);
  // The ids are kept besides the count because the selection made further down is built from them.
  EXPECT_EQ(result.changedIds, (std::vector<int32_t>{eu, free}));

  const data::CBuchung euBooking = Load(eu);
  EXPECT_EQ(euBooking.m_bookingAccount, kEuVatSalesAccount);
  EXPECT_EQ(euBooking.m_euCountry, kAustria);
  EXPECT_EQ(euBooking.m_vatRate, 2000);
  const data::CBuchung freeBooking = Load(free);
  EXPECT_EQ(freeBooking.m_bookingAccount, kTaxFreeSalesAccount);
  EXPECT_EQ(freeBooking.m_euCountry, -1);
  EXPECT_EQ(freeBooking.m_vatRate, 0);
  for (int32_t untouched : {otherAmount, low, old, twin}) {
    EXPECT_EQ(Load(untouched).m_bookingAccount, kRevenue) << untouched;
  }
  // Matched orders are taken out of payments itself: six less two leaves four, still in file
  // order. The file and the summary below rely on that.
  ASSERT_EQ(payments.orders.size(), 4u);
  EXPECT_EQ(payments.orders[0].id, 300003);
  EXPECT_EQ(payments.orders[3].id, 300006) << "empty country with VAT matches nothing";

  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/eu_unmatched.txt";
  ASSERT_TRUE(WriteUnmatchedOrders(path, payments));
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  // The file starts with the original header and repeats the lines as read, but ends them with
  // "\r\n" although the input had "\n" alone. It can thus be imported again.
  EXPECT_EQ(content.str(),
            "ID;USt;Land;Zahlung;Preis;USt-ID\r\n300003;2000;AT;01.03.2024;1000;\r\n"
            "300000;0;;01.03.2024;700;\r\n300005;0;;01.03.2024;800;\r\n"
            "300006;1900;;01.03.2024;100;\r\n");
  std::filesystem::remove(path);

  const std::string summary = EuVatImportSummary(result, payments, path);
  EXPECT_NE(summary.find("2 Buchungen geändert"), std::string::npos) << summary;
  EXPECT_NE(summary.find("4 Bestellungen nicht gefunden"), std::string::npos) << summary;

  // The selection goes by record id. twin has the same document number and amount as eu and still
  // must not match.
  SelectChangedEuBookings(result, payments);
  const data::CBookingSelection& selection = data::GetBookingSelection();
  EXPECT_EQ(selection.m_recordIds.size(), 2u);
  EXPECT_TRUE(selection.Matches(Load(eu)));
  EXPECT_FALSE(selection.Matches(Load(twin)));

  // A booking that already has the right values counts as correct and uses up its order, even with
  // a price of 1 against the stored 5000. The amount matters only before a change.
  EuVatPayments again = Parse("300001;2000;AT;01.03.2024;11900;\n300002;0;;01.03.2024;1;\n");
  const EuVatImportResult second = ApplyEuVatPayments(again);
  EXPECT_EQ(second.changed, 0);
  EXPECT_EQ(second.correct, 2) << "already correct needs no equal amount";
  EXPECT_TRUE(again.orders.empty());
}

// The first day allowed is 1 December 2014 itself. The booking of the day before has a fitting
// number and amount and still stays as it was.
TEST_F(EuVatImportTest, NeverTouchesBookingsBeforeDecember2014) {
  const int32_t early = Store(kBank, kRevenue, 100, Date(30, 11, 2014), 300010).GetRecordId();
  const int32_t inside = Store(kBank, kRevenue, 100, Date(1, 12, 2014), 300011).GetRecordId();
  EuVatPayments payments = Parse("300010;0;;01.12.2014;100;\n300011;0;;01.12.2014;100;\n");
  const EuVatImportResult result = ApplyEuVatPayments(payments);
  EXPECT_EQ(result.changedIds, std::vector<int32_t>{inside});
  EXPECT_EQ(Load(early).m_bookingAccount, kRevenue);
}

// All or nothing: the booking of 5 March could be changed by itself, but since the one of 20
// February is locked neither is written, both orders stay and the user gets a single message.
TEST_F(EuVatImportTest, ALockedBookingStopsTheWholeImport) {
  const int32_t open = Store(kBank, kRevenue, 100, Date(5, 3, 2024), 300020).GetRecordId();
  const int32_t locked = Store(kBank, kRevenue, 100, Date(20, 2, 2024), 300021).GetRecordId();
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockMode, 1));
  // The date is packed with the day in the low byte, the month in the next and the year above
  // them: 29 February 2024, so the lock covers 20 February but not 5 March.
  ASSERT_TRUE(data::GetOptionCache().SetInt(data::kOptLockedUntil, 29 | 2 << 8 | 2024 << 16));
  EuVatPayments payments = Parse("300020;0;;01.03.2024;100;\n300021;0;;01.03.2024;100;\n");
  const EuVatImportResult result = ApplyEuVatPayments(payments);
  EXPECT_TRUE(result.locked);
  EXPECT_EQ(result.changed, 0);
  EXPECT_EQ(payments.orders.size(), 2u) << "no order counts as matched";
  EXPECT_EQ(Load(open).m_bookingAccount, kRevenue);
  EXPECT_EQ(Load(locked).m_bookingAccount, kRevenue);
  EXPECT_EQ(ui_.messages.size(), 1u);
}

// Another program with the same book that deletes one booking as soon as
// this program's store has written its first change of the import.
struct OtherProgram {
  // A store of its own on the same file, so it shares no loaded state with the store the import
  // uses.
  data::CVarBase store;
  data::CBuchung loaded;
  // Set before the delete so that later writes of the import do not repeat it; the test also
  // asserts it to be sure the delete took place at all.
  bool done = false;
};
// The observer takes no arguments, so it reaches the test's local object through this pointer. It
// has to be null again before that object goes out of scope.
OtherProgram* g_otherProgram = nullptr;

// While installed, this replaces the observer that reports the book as changed, so it has to make
// that call itself, and on every write, not just the first.
void DeleteInOtherProgram() {
  data::SetBookChanged();
  if (!g_otherProgram || g_otherProgram->done) return;
  g_otherProgram->done = true;
  // The booking as the other program loaded it before (a load now would
  // build its tables anew and wait for the range this program's write holds).
  const data::CBuchung& booking = g_otherProgram->loaded;
  // The other program's delete as it reaches the file (its blocks zeroed):
  // its store would first wait for the range lock that this program's
  // write, which called here, still holds.
  const std::vector<char> zeros(static_cast<size_t>(booking.GetBlockCount()) * data::kBlockSize);
  // The file is written directly, past any store. Offset and length come from the record's blocks:
  // a booking of 2 blocks starting at block 10 has exactly blocks 10 and 11 zeroed, and its
  // neighbours stay whole.
  const int fd = ::open(g_otherProgram->store.GetFileName().c_str(), O_WRONLY);
  EXPECT_EQ(::pwrite(fd, zeros.data(), zeros.size(),
                     static_cast<off_t>(booking.GetFirstBlock()) * data::kBlockSize),
            static_cast<ssize_t>(zeros.size()));
  ::close(fd);
}

TEST_F(EuVatImportTest, AnOrderWhoseBookingCannotBeRewrittenStaysUnmatched) {
  // Fault guarded: an order whose booking could not be rewritten was dropped
  // from both lists: neither changed nor in the file of orders not found.
  const int32_t first = Store(kBank, kRevenue, 100, Date(5, 3, 2024), 300030).GetRecordId();
  const int32_t second = Store(kBank, kRevenue, 200, Date(5, 3, 2024), 300031).GetRecordId();
  OtherProgram other;
  other.store.SetFileName(path_);
  // Loaded before the import starts, because the observer needs the block position and cannot load
  // anything while the write is under way.
  ASSERT_TRUE(other.store.LoadRecord(other.loaded, second));
  g_otherProgram = &other;
  // The write of the first booking triggers the delete of the second, so the import has already
  // begun when its next booking disappears.
  data::GetBookStore().SetWriteObserver(&DeleteInOtherProgram);
  EuVatPayments payments = Parse("300030;0;;01.03.2024;100;\n300031;0;;01.03.2024;200;\n");
  const EuVatImportResult result = ApplyEuVatPayments(payments);
  // Observer and pointer are put back before the first ASSERT, which leaves the function when it
  // fails and would otherwise leave both referring to a local object that is gone.
  data::GetBookStore().SetWriteObserver([] { data::SetBookChanged(); });
  g_otherProgram = nullptr;
  ASSERT_TRUE(other.done);
  EXPECT_EQ(result.changedIds, std::vector<int32_t>{first});
  ASSERT_EQ(payments.orders.size(), 1u);
  EXPECT_EQ(payments.orders[0].id, 300031);
  EXPECT_TRUE(ui_.messages.empty()) << "a booking another program deleted is no failure";
}

// A booking the import corrects that another program keeps saving stays as
// that program saved it: its order stays among those not found, and the
// booking is told as a change left undone (a second store on the book).
TEST_F(EuVatImportTest, ABookingLeftUncorrectedIsToldAsAChange) {
  const int32_t first = Store(kBank, kRevenue, 100, Date(5, 3, 2024), 300030).GetRecordId();
  const int32_t second = Store(kBank, kRevenue, 200, Date(5, 3, 2024), 300031).GetRecordId();
  // Emptied so that the count of one message below covers the import alone.
  ui_.messages.clear();
  EuVatPayments payments = Parse("300030;0;;01.03.2024;100;\n300031;0;;01.03.2024;200;\n");
  // Declared outside the block: the other program's saves end with the block, and the result is
  // checked after that.
  EuVatImportResult result;
  {
    // The texts saved here begin with "Fremd", the word the check of the message looks for at the
    // end.
    taldor::test::SavesMeanwhile<data::CBuchung> other(
        path_, second, 99,
        [](data::CBuchung& theirs, int n) { theirs.m_text = "Fremd " + std::to_string(n); });
    result = ApplyEuVatPayments(payments);
  }
  EXPECT_EQ(result.changedIds, std::vector<int32_t>{first});
  ASSERT_EQ(payments.orders.size(), 1u);
  EXPECT_EQ(payments.orders[0].id, 300031);
  ASSERT_EQ(ui_.messages.size(), 1u);
  taldor::test::ExpectToldAsAChangeLeftUndone(ui_.MessageTexts().front(), "Fremd");
}

// Regression: the import moved a booking onto the EU sales account of the
// program's chart although another program had deleted that account since
// the chart was read: the booking landed on a number no account had. Now
// that booking keeps its values, its order stays among those not found and
// the account is named; with the account still there (renamed) it moves.
TEST_F(EuVatImportTest, ABookingIsNotMovedOntoAnAccountAnotherProgramDeleted) {
  // SetUp and TearDown are called by hand in each pass, on top of the framework's own calls. Both
  // therefore have to bear being run twice in a row, at the start of the first pass and after the
  // last.
  for (const bool deleted : {true, false}) {
    SCOPED_TRACE(deleted ? "deleted" : "renamed");
    SetUp();
    AddAccount(kEuVatSalesAccount, data::kKindIncome, "EU-Umsätze");
    // Loaded before the other store changes the account, so that the cache goes on holding an
    // account the file no longer has. Loading it again later would remove the very situation
    // tested.
    data::GetAccountCache().Load();
    const int32_t id = Store(kBank, kRevenue, 11900, Date(5, 3, 2024), 300001).GetRecordId();
    {
      data::CVarBase other;
      other.SetFileName(path_);
      data::CKonto account;
      data::CAccountCache& cache = data::GetAccountCache();
      ASSERT_TRUE(
          other.LoadRecord(account, cache.GetAt(cache.FindByNumber(kEuVatSalesAccount)).recordId));
      if (deleted) {
        // Deleting here means writing the record back as not in use; the update below serves both
        // passes.
        account.SetInUse(false);
      } else {
        account.m_name = "EU-Erlöse AT";
      }
      ASSERT_TRUE(other.UpdateRecord(account));
    }
    ui_.messages.clear();
    EuVatPayments payments = Parse("300001;2000;AT;01.03.2024;11900;\n");
    const EuVatImportResult result = ApplyEuVatPayments(payments);
    EXPECT_EQ(result.changed, deleted ? 0 : 1);
    EXPECT_EQ(Load(id).m_bookingAccount, deleted ? kRevenue : kEuVatSalesAccount);
    EXPECT_EQ(payments.orders.size(), deleted ? 1u : 0u);
    // The message has to name the account as the cache still knows it, by number and old name,
    // since the file no longer has it. In the renamed pass the number still exists, so the booking
    // moves and nothing is shown.
    bool named = false;
    for (const auto& message : ui_.messages) {
      named = named || message.first.find("8331 EU-Umsätze") != std::string::npos;
    }
    EXPECT_EQ(named, deleted);
    EXPECT_EQ(ui_.messages.size(), deleted ? 1u : 0u);
    TearDown();
  }
}

// Regression: the import booked the "USt" cell of a line onto the matching
// booking whatever it held: "15000" booked 150 %, "-700" -7 %. Now a line
// whose rate lies outside 0 to 100 % changes no booking and is named with
// its line number and rate in the closing message and kept in the file of
// lines left; rates from 0 to 100 % in the file's forms are booked.
TEST_F(EuVatImportTest, ARateOutsideZeroToHundredPercentIsNeverBooked) {
  // Rates are in hundredths of a percent: 1900 is 19 %, and 10000 is the highest accepted, 10001
  // the first refused. A leading blank, plus sign or zero does no harm. The eleven-digit values do
  // not fit into 32 bits and must be refused, not cut down to some rate that looks valid.
  const struct {
    const char* cell;  // "USt" as the file holds it
    const char* country;
    int32_t booked;  // the booking's rate afterwards; -1: left as stored
  } cases[] = {
      {"0", "", 0},
      {"0", "AT", 0},
      {"700", "AT", 700},
      {"550", "AT", 550},
      {"1900", "AT", 1900},
      {"2000", "AT", 2000},
      {"10000", "AT", 10000},
      {" 1900", "AT", 1900},
      {"+700", "AT", 700},
      {"0700", "AT", 700},
      {"15000", "AT", -1},
      {"-700", "AT", -1},
      {"-7", "AT", -1},
      {"10001", "AT", -1},
      {"-1", "", -1},
      {"99999999999", "AT", -1},
      {"-99999999999", "AT", -1},
  };
  std::string body;
  std::vector<int32_t> ids;
  int32_t number = 300100;
  for (const auto& c : cases) {
    ++number;
    ids.push_back(Store(kBank, kRevenue, 1000, Date(5, 3, 2024), number).GetRecordId());
    body += std::to_string(number) + ";" + c.cell + ";" + c.country + ";01.03.2024;1000;\n";
  }
  EuVatPayments payments = Parse(body);
  ASSERT_EQ(payments.status, Status::kOk);
  const EuVatImportResult result = ApplyEuVatPayments(payments);
  // Refused lines are not in orders but in payments.refused, so this can be empty although seven
  // lines booked nothing.
  EXPECT_TRUE(payments.orders.empty()) << "every booked line matched";

  std::vector<int> refusedLines;
  for (const EuVatOrder& order : payments.refused) refusedLines.push_back(order.lineNumber);
  std::vector<int> expectedLines;
  int changed = 0;
  const std::string summary = EuVatImportSummary(result, payments, "/tmp/nicht_gefunden.txt");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const data::CBuchung booking = Load(ids[i]);
    const int line = static_cast<int>(i) + 2;
    const std::string named = "Zeile " + std::to_string(line) + " (";
    // A refused line must leave its booking fully alone, account as well as rate, and appear in
    // the summary with its line number.
    if (c.booked < 0) {
      expectedLines.push_back(line);
      EXPECT_EQ(booking.m_bookingAccount, kRevenue) << c.cell;
      EXPECT_EQ(booking.m_vatRate, 0) << c.cell;
      EXPECT_NE(summary.find(named), std::string::npos) << c.cell << ": " << summary;
    } else {
      ++changed;
      EXPECT_EQ(booking.m_vatRate, c.booked) << c.cell;
      // A country leads to the EU sales account even at rate 0; without one the booking goes to
      // the tax-free account.
      EXPECT_EQ(booking.m_bookingAccount, *c.country ? kEuVatSalesAccount : kTaxFreeSalesAccount)
          << c.cell;
      EXPECT_EQ(summary.find(named), std::string::npos) << c.cell << ": " << summary;
    }
  }
  // Compared as lists, so the refused lines also have to keep the order of the file.
  EXPECT_EQ(refusedLines, expectedLines);
  EXPECT_EQ(result.changed, changed);
  EXPECT_NE(summary.find("Zeile 12 (150,00 %): 300111;15000;AT;01.03.2024;1000;"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("zwischen 0,00 % und 100,00 %"), std::string::npos) << summary;
  // No order is left over, so the summary must not speak of any not found. It still names the
  // file, because the refused lines are kept there.
  EXPECT_EQ(summary.find("nicht gefunden</red>"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Gespeichert in:<br>/tmp/nicht_gefunden.txt"), std::string::npos)
      << summary;

  // A second run of the same file finds the booked lines correct and still
  // books none of the others.
  EuVatPayments again = Parse(body);
  // The bookings now carry the values of the ten accepted lines, which count as correct this time;
  // the seven others are refused anew while parsing.
  const EuVatImportResult second = ApplyEuVatPayments(again);
  EXPECT_EQ(second.changed, 0);
  EXPECT_EQ(second.correct, changed);
  EXPECT_EQ(again.refused.size(), expectedLines.size());
}

// The refused lines stay in the file of lines left, among the orders not
// found in file order; a file of refused lines only is no data and names
// them.
TEST_F(EuVatImportTest, RefusedLinesAreKeptAndNamedWhenNothingElseIsLeft) {
  // No booking is stored and nothing is applied: the parser alone parts the refused rates from the
  // orders. Writing joins the two lists again by line, so 300202 comes back between 300201 and
  // 300203 and not after them.
  EuVatPayments payments = Parse(
      "300201;1900;AT;01.03.2024;100;\n"
      "300202;15000;AT;01.03.2024;100;\n"
      "300203;1900;AT;01.03.2024;100;\n"
      "300204;-700;;01.03.2024;100;\n");
  ASSERT_EQ(payments.orders.size(), 2u);
  ASSERT_EQ(payments.refused.size(), 2u);
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/eu_refused.txt";
  ASSERT_TRUE(WriteUnmatchedOrders(path, payments));
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(),
            "ID;USt;Land;Zahlung;Preis;USt-ID\r\n300201;1900;AT;01.03.2024;100;\r\n"
            "300202;15000;AT;01.03.2024;100;\r\n300203;1900;AT;01.03.2024;100;\r\n"
            "300204;-700;;01.03.2024;100;\r\n");
  std::filesystem::remove(path);

  // With nothing but refused lines the status is the same as for a file without orders, and the
  // error text adds the lines so that the user learns why.
  const EuVatPayments none = Parse("300202;15000;AT;01.03.2024;100;\n");
  EXPECT_EQ(none.status, Status::kNoData);
  const std::string error = EuVatPaymentsError(none);
  EXPECT_EQ(error.rfind("Keine Daten enthalten", 0), 0u) << error;
  EXPECT_NE(error.find("Zeile 2 (150,00 %): 300202;15000;AT;01.03.2024;100;"), std::string::npos)
      << error;
}

// The folder does not exist, so the file cannot be opened; the caller learns of it by the return
// value.
TEST_F(EuVatImportTest, UnwritableUnmatchedFileIsReported) {
  EuVatPayments payments = Parse("300001;0;;01.03.2024;1;\n");
  EXPECT_FALSE(WriteUnmatchedOrders("/nonexistent-folder/x/nicht_gefunden.txt", payments));
}

}  // namespace
}  // namespace bookings

namespace bookings {
namespace {

// Answers the question whether to search and change accounts with
// `questionAnswer`, everything else as the fake does.
class ImportUi : public data::test::FakeUserInterface {
 public:
  // The base class is called first in any case so that the question, too, is recorded in messages;
  // only then is its answer replaced.
  int ShowMessage(const std::string& text, unsigned flags) override {
    const int answer = FakeUserInterface::ShowMessage(text, flags);
    return text.find("suchen und ändern?") != std::string::npos ? questionAnswer : answer;
  }
  int questionAnswer = 1;
};

class EuVatImportRunTest : public data::test::BookingBookTest {
 protected:
  // The folder lies beside the test book and is emptied first, so files from an earlier run cannot
  // make Unmatched() true.
  void SetUp() override {
    BookingBookTest::SetUp();
    folder_ = std::filesystem::path(path_).parent_path() / "euimport";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  // The stream is a temporary that is closed at the end of its statement, so the content is in the
  // file before the path is returned. Each call overwrites the same file.
  std::string Write(const std::string& content) {
    const std::string file = (folder_ / "bestellungen.txt").string();
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }
  // The import puts its file of lines left into the folder of the chosen file, which is why it is
  // looked for here.
  bool Unmatched() const { return std::filesystem::exists(folder_ / kUnmatchedFileName); }
  std::filesystem::path folder_;
};

// All runs share one booking, and only "imported" changes it. That case has to stay last, as a run
// after it would find the booking already moved to the EU account.
TEST_F(EuVatImportRunTest, TableOfRuns) {
  const int32_t id = Store(kBank, kRevenue, 11900, Date(5, 3, 2024), 300001).GetRecordId();
  const struct {
    const char* name;
    const char* content;  // null: no file chosen; "": a file that does not exist
    int questionAnswer;
    bool changed;
    const char* lastMessage;
    bool unmatchedFile;
  } cases[] = {
      {"cancelled", nullptr, 1, false, nullptr, false},
      {"bad header", "ID;USt;Land\n1;2;3\n", 1, false, "Falsches Dateiformat", false},
      {"no data", "ID;USt;Land;Zahlung;Preis\n", 1, false, "Keine Daten enthalten", false},
      {"short line", "ID;USt;Land;Zahlung;Preis\n300001;2000;AT\n", 1, false,
       "Falsches Dateiformat in Zeile 2", false},
      {"question cancelled", "ID;USt;Land;Zahlung;Preis\n300001;2000;AT;01.03.2024;11900\n", 2,
       false, "suchen und ändern?", false},
      {"only a refused rate", "ID;USt;Land;Zahlung;Preis\n300001;15000;AT;01.03.2024;11900\n", 1,
       false, "Zeile 2 (150,00 %)", false},
      {"a refused rate",
       "ID;USt;Land;Zahlung;Preis\n300001;15000;AT;01.03.2024;11900\n300009;0;;1.3.2024;5\n", 1,
       false, "Zeile 2 (150,00 %)", true},
      {"imported",
       "ID;USt;Land;Zahlung;Preis\n300001;2000;AT;01.03.2024;11900\n300009;0;;1.3.2024;5\n", 1,
       true, "1 Bestellungen nicht gefunden", true},
  };
  for (const auto& c : cases) {
    // Removed before each run, since a file from the case before would be taken for one of this
    // run.
    std::filesystem::remove(folder_ / kUnmatchedFileName);
    // A new fake for each case, so messages.back() can only be a message of this run. Without
    // content no answer is set for the file dialog, which counts as cancelled.
    ImportUi ui;
    ui.questionAnswer = c.questionAnswer;
    if (c.content) ui.fileDialogAnswer = Write(c.content);
    // True means that a booking was changed, not that the run went through: "a refused rate"
    // writes its file of lines left and still returns false.
    EXPECT_EQ(RunEuVatPaymentImport(Today()), c.changed) << c.name;
    if (c.lastMessage) {
      ASSERT_FALSE(ui.messages.empty()) << c.name;
      EXPECT_NE(ui.messages.back().first.find(c.lastMessage), std::string::npos)
          << c.name << ": " << ui.messages.back().first;
    } else {
      EXPECT_TRUE(ui.messages.empty()) << c.name;
    }
    EXPECT_EQ(Unmatched(), c.unmatchedFile) << c.name;
    EXPECT_EQ(Load(id).m_bookingAccount, c.changed ? kEuVatSalesAccount : kRevenue) << c.name;
  }
}

// A file that cannot be read is reported through the file error with its path, unlike a wrong
// format, which is told in a message.
TEST_F(EuVatImportRunTest, AMissingFileShowsTheFileError) {
  ImportUi ui;
  ui.fileDialogAnswer = (folder_ / "fehlt.txt").string();
  EXPECT_FALSE(RunEuVatPaymentImport(Today()));
  ASSERT_EQ(ui.fileErrors.size(), 1u);
  EXPECT_EQ(ui.fileErrors[0].first, ui.fileDialogAnswer);
  ASSERT_EQ(ui.fileDialogs.size(), 1u);
  EXPECT_EQ(ui.fileDialogs[0].filter, "Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*||");
}

}  // namespace
}  // namespace bookings
