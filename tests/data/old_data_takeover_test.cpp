/*
 * Old book tables are converted into the new book here, with the conversion and the writing
 * checked both separately and together. ConvertOldDataWorker turns the rows of a CTextTableSet
 * into an OldDataTakeoverResult and reports to a view; WriteOldDataTakeover then stores options,
 * accounts and bookings and hands bank accounts, transactions and rules to a sink. The sink's
 * returned ids replace the old ones, so a record must be inserted before those that refer to it.
 * The first group of tests runs both steps on one thread, while the last group drives
 * COldDataTakeover, which converts on a worker thread of its own.
 */
#include "data/old_data_takeover.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "data/account.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/amounts.h"
#include "foundation/ini_settings.h"
#include "tests/data/old_book_test_support.h"
#include "tests/data/store_test_support.h"

namespace data {
namespace {

// Stands in for the banking store and keeps what it is given for the tests to compare. All three
// kinds draw on one id sequence from 100, so an expected id depends on how many inserts came
// before it. Values are recorded even when the insert then fails.
class FakeSink : public IOldBankingSink {
 public:
  int32_t InsertBankAccount(const OldBankAccountValues& v) override {
    accounts.push_back(v);
    return Next();
  }
  int32_t InsertTransaction(const OldTransactionValues& v) override {
    transactions.push_back(v);
    return Next();
  }
  int32_t InsertRule(const OldRuleValues& v) override {
    rules.push_back(v);
    return Next();
  }
  // Returning 0 reports a failed insert. With failAfter = 1 the first call sees 1 and returns 100,
  // the second sees 0 and fails, and later ones succeed again. The default -1 only counts further
  // down and so never meets 0.
  int32_t Next() { return failAfter-- == 0 ? 0 : nextId++; }

  int32_t nextId = 100;
  int failAfter = -1;  // the n-th insert (0-based) fails
  std::vector<OldBankAccountValues> accounts;
  std::vector<OldTransactionValues> transactions;
  std::vector<OldRuleValues> rules;
};

// Records what the worker reports. In the dialog tests the calls come from the worker thread, so
// the statuses and the end are guarded by the mutex. Range and positions are not, and should be
// read once the worker has ended.
class FakeView : public IOldDataTakeoverView {
 public:
  void SetProgressRange(int maximum) override { range = maximum; }
  void SetProgressPosition(int position) override { positions.push_back(position); }
  void SetStatusText(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex);
    statuses.push_back(text);
    // The callback runs on the reporting thread with the mutex held. It must not call WaitFinished
    // or another method that locks, because std::mutex cannot be locked twice by one thread.
    if (onStatus) onStatus(text);
  }
  void PostFinished() override {
    std::lock_guard<std::mutex> lock(mutex);
    ++finished;
    done.notify_all();
  }
  bool WaitFinished() {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate also covers an end posted before the wait began, which the notification alone
    // would miss. The time limit turns a hanging worker into a failed test.
    return done.wait_for(lock, std::chrono::seconds(30), [this] { return finished > 0; });
  }

  int range = -1;
  std::vector<int> positions;
  std::vector<std::string> statuses;
  int finished = 0;
  std::function<void(const std::string&)> onStatus;
  std::mutex mutex;
  std::condition_variable done;
};

class OldDataTakeover : public test::BookStoreTest {
 protected:
  void SetUp() override {
    BookStoreTest::SetUp();
    GetOptionCache().Load();
    set_.Clear();
    RegisterOldTables(set_);
    // Tests that call the worker directly have no COldDataTakeover to set this flag. It starts at
    // 1 so that they can see the worker put it back to 0.
    flags_.running = 1;
  }

  // The file is named after the running test, so tests do not share one; a second Read in the same
  // test overwrites it. A failing ASSERT here leaves just this helper, and the test itself goes
  // on.
  void Read(const std::vector<std::string>& lines) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(ReadOldBookFile(test::WriteOldBook(name, lines), set_));
  }

  // Does on one thread what the dialog splits up: converting, then writing. The result is written
  // even after a cancel or stop, which lets tests count how far the conversion got.
  void Run(const std::string& currency = "EUR") {
    OldDataTakeoverContext context;
    context.tables = &set_;
    context.sink = &sink_;
    context.view = &view_;
    context.flags = &flags_;
    context.currency = currency;
    context.textTransactionsDone = "188";
    context.textAccountsDone = "186";
    context.textBookingsDone = "187";
    OldDataTakeoverResult result;
    context.result = &result;
    ConvertOldDataWorker(context);
    if (!WriteOldDataTakeover(result, sink_)) flags_.failed = 1;
  }

  static std::vector<CKonto> StoredAccounts() {
    std::vector<CKonto> out;
    CKonto k;
    while (k.ReadNext()) out.push_back(k);
    return out;
  }
  static std::vector<CBuchung> StoredBookings() {
    std::vector<CBuchung> out;
    CBuchung b;
    while (b.ReadNext()) out.push_back(b);
    return out;
  }

  CTextTableSet set_;
  FakeSink sink_;
  FakeView view_;
  OldDataTakeoverFlags flags_;
};

TEST(OldSymbols, OldPictureNumbersMapByTheTable) {
  // Several old numbers may share a new one, as 0 and 68 do. Numbers outside the table, negative
  // or from 85 on, give -1 for no picture.
  const std::pair<int, int> cases[] = {{0, 0},   {68, 0},  {6, 5},   {30, 57},  {41, 27},
                                       {57, 27}, {48, 60}, {56, 61}, {75, 62},  {84, 20},
                                       {79, 58}, {85, -1}, {-1, -1}, {1000, -1}};
  for (const auto& [old, expected] : cases) EXPECT_EQ(MapOldSymbol(old), expected) << old;
}

// Both markers give 2. With <v> alone the mode is 1, whether or not text remains. Without <v>,
// remaining text gives 4 next to <a> and 3 on its own, and no text gives 0. Only the markers are
// cut out; the spaces around them stay.
TEST(OldRuleText, MarkersGiveTheTextMode) {
  struct Case {
    const char* text;
    int mode;
    const char* cleaned;
  } cases[] = {
      {"", 0, ""},       {"<a>", 0, ""},      {"<v>", 1, ""},        {"Miete <v>", 1, "Miete "},
      {"<a><v>", 2, ""}, {"<v> <a>", 2, " "}, {"Strom", 3, "Strom"}, {"<a> Beitrag", 4, " Beitrag"},
  };
  for (const Case& c : cases) {
    // Starting with "x" shows that the function also clears the output when the text is empty.
    std::string cleaned = "x";
    EXPECT_EQ(OldRuleTextMode(c.text, cleaned), c.mode) << c.text;
    EXPECT_EQ(cleaned, c.cleaned) << c.text;
  }
}

TEST_F(OldDataTakeover, WithoutOptionsTheCashAccountIs1000) {
  Read({"KONTO=1;-1;Kasse;1000"});
  Run();
  EXPECT_EQ(GetOptionCache().GetInt(kOptCashAccount, 0), 1000);
  EXPECT_EQ(view_.finished, 1);
  EXPECT_EQ(flags_.running.load(), 0);
}

TEST_F(OldDataTakeover, OptionsBecomeBookSettings) {
  Read({"OPTION=1;-1;MwStAnzeigen;1", "OPTION=2;-1;KASSEKONTO;1600", "OPTION=3;-1;WAEHRUNG;CHF",
        "OPTION=4;-1;DATEVKONTENLAENGE;5", "OPTION=5;-1;DATEVMANDANT;00123",
        "OPTION=6;-1;DATEVBERATER;4711", "OPTION=7;-1;ZIFFERNBLOCK;1", "OPTION=8;-1;UNBEKANNT;9",
        "UMSATZ=1;-1;;0;1.1.2010;100;0"});
  Run();
  const COptionCache& o = GetOptionCache();
  EXPECT_EQ(o.GetInt(kOptUsesVat, -1), 1);
  EXPECT_EQ(o.GetInt(kOptCashAccount, 0), 1600);
  EXPECT_EQ(o.GetString(kOptCurrency), "CHF");
  EXPECT_EQ(o.GetInt(kOptDatevNumberLength, 0), 5);
  // The client number is kept as text, since a number would lose its leading zeros.
  EXPECT_EQ(o.GetString(kOptDatevClient), "00123");
  EXPECT_EQ(o.GetString(kOptDatevConsultant), "4711");
  // This option goes to the general settings and not into the options of the book.
  EXPECT_EQ(foundation::CUniStammdaten().GetGlobal("Ziffernblock", ""), "1");
  ASSERT_EQ(sink_.transactions.size(), 1u);
  // The transaction has no currency cell and Run passes EUR, so CHF shows that the options are
  // evaluated before the transactions.
  EXPECT_EQ(sink_.transactions[0].currency, "CHF");
}

TEST_F(OldDataTakeover, DocumentNumberingIsTranslated) {
  // 1 and 2 change places and anything else becomes 0. As "0" comes right after "2", the value 1
  // stored in the round before has to be overwritten and not merely left alone.
  const std::pair<const char*, int> cases[] = {{"1", 2}, {"2", 1}, {"0", 0}, {"3", 0}, {"", 0}};
  for (const auto& [value, expected] : cases) {
    set_.ClearRows();
    Read({std::string("OPTION=1;-1;BELEGNUMMERN;") + value});
    Run();
    EXPECT_EQ(GetOptionCache().GetInt(kOptDocumentNumbering, -1), expected) << value;
  }
}

TEST_F(OldDataTakeover, VatDisplayOtherThanOneIsOff) {
  Read({"OPTION=1;-1;MWSTANZEIGEN;2"});
  Run();
  EXPECT_EQ(GetOptionCache().GetInt(kOptUsesVat, -1), 0);
}

TEST_F(OldDataTakeover, BookPasswordIsKeptAsAHash) {
  Read({"OPTION=1;-1;MYPW;geheim"});
  Run();
  EXPECT_NE(GetOptionCache().GetString(kOptPassword), "geheim");
  // The stored text differs from the password, so it can be checked with CheckPassword but not
  // read back from the options.
  EXPECT_EQ(GetOptionCache().CheckPassword("geheim"), BookPasswordCheck::kAccepted);
}

TEST_F(OldDataTakeover, BankAccountsByKind) {
  Read({
      // id;image;name;kind;bank code;5;account;7 label;8;9;PIN;server;fetch;13;14;15;16;17;18;19;20
      "BANKKONTO=3;30;Giro;0;12345678;x;987654;Label;Kunde;Nutzer;pin12;https://bank;5.6.2011;1200;"
      "1;sys;921;7;8;19;20",
      "BANKKONTO=4;-1;Paypal;1",
      "BANKKONTO=5;-1;Datei;2",
      "BANKKONTO=6;-1;Unbekannt;7",
  });
  Run();
  // The kinds 0, 1 and 2 are taken over. Kind 7 is unknown and left out, which makes three
  // accounts from four rows.
  ASSERT_EQ(sink_.accounts.size(), 3u);
  const OldBankAccountValues& giro = sink_.accounts[0];
  EXPECT_EQ(giro.name, "Giro");
  EXPECT_EQ(giro.symbol, 57);
  EXPECT_EQ(giro.fetchDate, foundation::CDate(5, 6, 2011));
  EXPECT_EQ(giro.bookingAccount, 1200);
  EXPECT_EQ(giro.kind, 0);
  ASSERT_TRUE(giro.hasFinTs);
  // The order differs from that of the old row: these are the cells 4, 6, 8, 9, 15, 10, 11 and 7.
  EXPECT_EQ(giro.finTs.texts,
            (std::array<std::string, 8>{"12345678", "987654", "Kunde", "Nutzer", "sys", "pin12",
                                        "https://bank", "Label"}));
  EXPECT_EQ(giro.finTs.hbciVersion, 300);
  EXPECT_EQ(giro.finTs.tanProcedure, 921);
  // The two numbers cross over: the first comes from cell 18, the second from cell 17. The
  // versions below do the same, with BPD from cell 20 and UPD from cell 19.
  EXPECT_EQ(giro.finTs.furtherNumber1, 8);
  EXPECT_EQ(giro.finTs.furtherNumber2, 7);
  EXPECT_EQ(giro.finTs.bpdVersion, 20);
  EXPECT_EQ(giro.finTs.updVersion, 19);
  EXPECT_EQ(giro.finTs.statementsFrom, foundation::CDate(5, 6, 2011));

  EXPECT_EQ(sink_.accounts[1].kind, 1);
  EXPECT_EQ(sink_.accounts[1].fetchByFile, 1);
  EXPECT_FALSE(sink_.accounts[1].hasFinTs);
  EXPECT_EQ(sink_.accounts[2].kind, 2);
  EXPECT_EQ(sink_.accounts[2].setupRequest, 1);
  EXPECT_EQ(view_.statuses.front(), "188");
}

TEST_F(OldDataTakeover, HbciVersionIs220WhenCell14IsZero) {
  Read({"BANKKONTO=3;-1;Giro;0"});
  Run();
  ASSERT_EQ(sink_.accounts.size(), 1u);
  EXPECT_EQ(sink_.accounts[0].finTs.hbciVersion, 220);
  // A new record has 999 in cell 16, but a row that was read without this cell counts as 0 and
  // replaces that default.
  EXPECT_EQ(sink_.accounts[0].finTs.tanProcedure, 0);
}

TEST_F(OldDataTakeover, TransactionsFollowTheirBankAccounts) {
  Read({
      "BANKKONTO=3;-1;PP;1",
      "BANKKONTO=9;-1;Weg;5",
      // id;image;text;3;date;amount;bank;7 account;8 bank;9 name;10 purpose;11;12
      // currency;13;14;15;16;17
      "UMSATZ=1;-1;alt;805;2.3.2012;-1999;3;DE12;BIC1;Meier;Miete;Text11;USD;0;4;25;1999;4400",
      "UMSATZ=2;-1;;0;3.3.2012;500;9;;;;;;;0;2",
      "UMSATZ=3;-1;;0;3.3.2012;500;42;;;;;;;0;6",
  });
  Run("EUR");
  ASSERT_EQ(sink_.transactions.size(), 3u);
  const OldTransactionValues& t = sink_.transactions[0];
  EXPECT_EQ(t.sourceKind, 1);
  // Old account 3 was the first insert and so became 100. This id exists only once the sink has
  // stored the account, so bank accounts have to be written before transactions.
  EXPECT_EQ(t.bankAccountId, 100);
  EXPECT_EQ(t.date, foundation::CDate(2, 3, 2012));
  EXPECT_EQ(t.amount, -1999);
  EXPECT_EQ(t.businessCode, 805);
  EXPECT_EQ(t.fee, 25);
  EXPECT_EQ(t.bookedSum, 1999);
  EXPECT_EQ(t.counterpartyAccount, "DE12");
  EXPECT_EQ(t.counterpartyBank, "BIC1");
  EXPECT_EQ(t.counterpartyName, "Meier");
  EXPECT_EQ(t.purpose, "Miete");
  EXPECT_EQ(t.bookingText, "Text11");
  EXPECT_EQ(t.takeoverText, "alt");
  EXPECT_EQ(t.bookingAccounts, "4400");
  EXPECT_EQ(t.currency, "USD");
  // Cell 14 holds flags counted from 0: 4 is flag 2, 2 is flag 1 and 6 is both. Either one marks
  // the transaction as booked.
  EXPECT_EQ(t.booked, 1);  // flag 2
  // The old account of kind 5 was not taken over: account 0, kind 0.
  EXPECT_EQ(sink_.transactions[1].bankAccountId, 0);
  EXPECT_EQ(sink_.transactions[1].sourceKind, 0);
  EXPECT_EQ(sink_.transactions[1].currency, "EUR");
  EXPECT_EQ(sink_.transactions[1].booked, 1);  // flag 1 alone
  // No old account 42 exists; the transaction is still kept, without a bank account.
  EXPECT_EQ(sink_.transactions[2].bankAccountId, 0);
  EXPECT_EQ(sink_.transactions[2].booked, 1);  // flags 1 and 2
}

TEST_F(OldDataTakeover, AccountsAreStoredWithTheirFlags) {
  Read({"KONTO=1;12;Miete;4210;2;1900;-500;14;4711;Mietzahlung",
        "KONTO=2;99;Bank;1200;0;0;12345;7;4711;"});
  Run();
  const std::vector<CKonto> accounts = StoredAccounts();
  ASSERT_EQ(accounts.size(), 2u);
  const CKonto& rent = accounts[0];
  EXPECT_EQ(rent.m_number, 4210);
  EXPECT_EQ(rent.m_name, "Miete");
  EXPECT_EQ(rent.m_kind, 2);
  EXPECT_EQ(rent.m_vatRate, 1900);
  EXPECT_EQ(rent.m_openingBalance, -500);
  // The flags 14 = 2 + 4 + 8 leave flag 0 clear and set the other three. For the second account 7
  // = 1 + 2 + 4 leaves flag 3 clear, so its 4711 is dropped.
  EXPECT_EQ(rent.m_reservedFlag, 0);
  EXPECT_EQ(rent.m_mergeBookings, 1);
  EXPECT_EQ(rent.m_datevAutomatic, 1);
  EXPECT_EQ(rent.m_replaceNumber, 1);
  EXPECT_EQ(rent.m_replacementNumber, 4711);
  EXPECT_EQ(rent.m_standardText, "Mietzahlung");
  EXPECT_EQ(rent.m_symbol, 11);
  const CKonto& bank = accounts[1];
  EXPECT_EQ(bank.m_reservedFlag, 1);
  EXPECT_EQ(bank.m_replaceNumber, 0);
  EXPECT_EQ(bank.m_replacementNumber, 0);  // flag 3 clear
  // The old picture 99 is not in the table, which gives -1.
  EXPECT_EQ(bank.m_symbol, -1);
  EXPECT_EQ(bank.m_openingBalance, 12345);
}

TEST_F(OldDataTakeover, BookingsPointAtTheNewTransactions) {
  Read({
      "UMSATZ=17;-1;;0;1.1.2010;100;0",
      "UMSATZ=18;-1;;0;1.1.2010;100;0",
      "BUCHUNG=1;-1;Miete;1.2.2010;1000;4210;7;-50000;1900;18",
      "BUCHUNG=2;-1;Bar;2.2.2010;1000;4400;8;1234;700;0",
      "BUCHUNG=3;-1;Fremd;2.2.2010;1000;4400;8;1234;700;99",
  });
  Run();
  const std::vector<CBuchung> bookings = StoredBookings();
  ASSERT_EQ(bookings.size(), 3u);
  EXPECT_EQ(bookings[0].m_text, "Miete");
  EXPECT_EQ(bookings[0].m_date, foundation::CDate(1, 2, 2010));
  EXPECT_EQ(bookings[0].m_financeAccount, 1000);
  EXPECT_EQ(bookings[0].m_bookingAccount, 4210);
  EXPECT_EQ(bookings[0].m_documentNumber, 7);
  EXPECT_EQ(bookings[0].m_amount, -50000);
  EXPECT_EQ(bookings[0].m_vatRate, 1900);
  // Cell 9 names old transaction 18, the second insert and thus 101. The value 0 means no
  // transaction, and 99 refers to one that the book does not have; both end as 0.
  EXPECT_EQ(bookings[0].m_bankItemId, 101);
  EXPECT_EQ(bookings[1].m_bankItemId, 0);
  EXPECT_EQ(bookings[2].m_bankItemId, 0);
}

TEST_F(OldDataTakeover, RulesAreConvertedOrLeftOut) {
  Read({
      "BANKKONTO=3;-1;Giro;2",
      // id;image;name;3 bank;4 flags;5;6;7;8;9;10;11;12;13;14;15;16;17;18
      "REGEL=1;-1;Miete;3;57;-50000;0;0;Miete;Vermieter;Storno;1;2500;4210;4400;<a>;Rest "
      "<v>;1900;700",
      "REGEL=2;-1;Klein;3;2;0;100;0;;;;0;0;0;0;;;0;0",
      "REGEL=3;-1;Gross;3;4;0;0;300;;;;0;0;0;0;;;0;0",
      "REGEL=4;-1;Nur Richtung;9;2;0;0;0;;;;0;77;4100;4200;Strom;<a>;700;1900",
      "REGEL=5;-1;Positiv;3;1;800;0;0;;;;0;0;0;0;;;0;0",
  });
  Run();
  // "Klein" and "Gross" carry an amount limit, flag 2 with 100 in cell 6 and flag 4 with 300 in
  // cell 7. Rules with such a limit are counted and not converted.
  EXPECT_EQ(flags_.rulesLeftOut.load(), 2);
  ASSERT_EQ(sink_.rules.size(), 3u);
  const OldRuleValues& rent = sink_.rules[0];
  EXPECT_EQ(rent.name, "Miete");
  EXPECT_EQ(rent.bankAccountId, 100);
  // 57 = 1 + 8 + 16 + 32 switches on the amount, purpose, payer and exclusion. The sign of -50000
  // moves into the sign filter, 2 for expenses, and the amount itself becomes positive. The last
  // rule has +800 and gets filter 1.
  EXPECT_EQ(rent.amountOn, 1);
  EXPECT_EQ(rent.amount, 50000);
  EXPECT_EQ(rent.signFilter, 2);
  EXPECT_EQ(rent.purposeOn, 1);
  EXPECT_EQ(rent.purposePattern, "Miete");
  EXPECT_EQ(rent.payerOn, 1);
  EXPECT_EQ(rent.payerText, "Vermieter");
  EXPECT_EQ(rent.exclusionOn, 1);
  EXPECT_EQ(rent.exclusionPattern, "Storno");
  EXPECT_EQ(rent.bookingMethod, 1);
  EXPECT_EQ(rent.textMode1, 0);
  EXPECT_EQ(rent.fixedText1, "");
  EXPECT_EQ(rent.bookingAccount1, 4210);
  EXPECT_EQ(rent.vatRate1, 1900);
  EXPECT_EQ(rent.textMode2, 1);
  EXPECT_EQ(rent.fixedText2, "Rest ");
  EXPECT_EQ(rent.fixedAmount, 2500);
  EXPECT_EQ(rent.bookingAccount2, 4400);
  EXPECT_EQ(rent.vatRate2, 700);
  // Amount-below set without an amount: kept, expenses only; its old bank
  // account was never taken over; one booking part only.
  const OldRuleValues& direction = sink_.rules[1];
  EXPECT_EQ(direction.bankAccountId, 0);
  EXPECT_EQ(direction.amountOn, 0);
  EXPECT_EQ(direction.signFilter, 2);
  EXPECT_EQ(direction.textMode1, 3);
  EXPECT_EQ(direction.fixedText1, "Strom");
  EXPECT_EQ(direction.bookingAccount1, 4100);
  // Cell 11 is 0, so the second part is ignored although the row fills its cells with 77, 4200 and
  // 1900.
  EXPECT_EQ(direction.textMode2, 0);
  EXPECT_EQ(direction.bookingAccount2, 0);
  EXPECT_EQ(direction.fixedAmount, 0);
  EXPECT_EQ(sink_.rules[2].signFilter, 1);
  EXPECT_EQ(sink_.rules[2].amount, 800);
}

TEST_F(OldDataTakeover, ProgressCountsEveryHundredRecords) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 250; ++i) lines.push_back("BUCHUNG=" + std::to_string(i) + ";-1;b");
  lines.push_back("BUCHUNG=0;-1;ohne Id");
  Read(lines);
  Run();
  // The range counts all 251 rows, the one without an id included, and the division rounds down.
  // The position moves once per hundred records, so 250 records give 0, 1 and 2.
  EXPECT_EQ(view_.range, 2);  // 251 rows / 100
  EXPECT_EQ(view_.positions, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(view_.statuses, (std::vector<std::string>{"188", "186", "187"}));
}

TEST_F(OldDataTakeover, CancelDuringTheBookingsKeepsWhatWasConverted) {
  Read({"KONTO=1;-1;Kasse;1000", "KONTO=2;-1;Bank;1200", "BUCHUNG=1;-1;a", "BUCHUNG=2;-1;b",
        "BUCHUNG=3;-1;c", "REGEL=1;-1;r"});
  view_.onStatus = [this](const std::string& text) {
    // The flag is set before the first booking is converted, yet one booking is stored: the worker
    // looks at the flag after a record, not before it. The rules that would follow are not
    // started.
    if (text == "187") flags_.cancel = 1;
  };
  Run();
  EXPECT_EQ(view_.finished, 1);
  EXPECT_EQ(flags_.running.load(), 0);
  EXPECT_EQ(StoredAccounts().size(), 2u);
  EXPECT_EQ(StoredBookings().size(), 1u);
  EXPECT_TRUE(sink_.rules.empty());
}

TEST_F(OldDataTakeover, StopEndsWithoutPostingTheEnd) {
  Read({"KONTO=1;-1;Kasse;1000", "KONTO=2;-1;Bank;1200"});
  view_.onStatus = [this](const std::string& text) {
    if (text == "186") flags_.stop = 1;
  };
  Run();
  // Unlike a cancel, a stop posts no end to the view, but the running flag is cleared in both
  // cases.
  EXPECT_EQ(view_.finished, 0);
  EXPECT_EQ(flags_.running.load(), 0);
  EXPECT_EQ(StoredAccounts().size(), 1u);
}

TEST_F(OldDataTakeover, ARecordThatCannotBeStoredEndsTheTakeoverAsFailed) {
  Read({"UMSATZ=1;-1;;0;1.1.2010;1;0", "UMSATZ=2;-1;;0;1.1.2010;1;0", "KONTO=1;-1;K;1000"});
  // The second transaction fails. Transactions are written before accounts, so no account reaches
  // the store. The end is posted all the same, because the conversion had succeeded and just the
  // writing failed.
  sink_.failAfter = 1;
  Run();
  EXPECT_EQ(flags_.failed.load(), 1);
  EXPECT_EQ(view_.finished, 1);
  EXPECT_TRUE(StoredAccounts().empty());
}

TEST_F(OldDataTakeover, TheWorkerOnlyConvertsAndWritesNothing) {
  // Regression: the worker thread wrote the book store and the settings
  // while the user-interface thread could read them.
  Read({"OPTION=1;-1;WAEHRUNG;CHF", "BANKKONTO=1;-1;Giro;0", "UMSATZ=1;-1;;1;1.1.2010;1;0",
        "KONTO=1;-1;Kasse;1000", "BUCHUNG=1;-1;a;1.1.2010;1000;0;0;0;0;1"});
  // The context is built by hand instead of through Run, so that the stores can be examined
  // between converting and writing.
  OldDataTakeoverContext context;
  context.tables = &set_;
  context.sink = &sink_;
  context.view = &view_;
  context.flags = &flags_;
  context.currency = "EUR";
  OldDataTakeoverResult result;
  context.result = &result;
  ConvertOldDataWorker(context);
  EXPECT_TRUE(StoredAccounts().empty());
  EXPECT_TRUE(StoredBookings().empty());
  EXPECT_TRUE(sink_.accounts.empty());
  EXPECT_TRUE(sink_.transactions.empty());
  // The option is still waiting in the result, while the converted transaction already carries
  // CHF: the worker uses the currency it has read without going through the option cache.
  EXPECT_NE(GetOptionCache().GetString(kOptCurrency, ""), "CHF");
  ASSERT_EQ(result.transactions.size(), 1u);
  EXPECT_EQ(result.transactions[0].second.currency, "CHF") << "the old currency still applies";

  ASSERT_TRUE(WriteOldDataTakeover(result, sink_));
  EXPECT_EQ(StoredAccounts().size(), 1u);
  ASSERT_EQ(StoredBookings().size(), 1u);
  EXPECT_EQ(GetOptionCache().GetString(kOptCurrency, ""), "CHF");
  ASSERT_EQ(sink_.transactions.size(), 1u);
}

// Adds a user interface that records messages. These tests go through COldDataTakeover, which
// starts the worker itself, so flags_ of the base class plays no part.
class OldDataTakeoverDialog : public OldDataTakeover {
 protected:
  test::FakeUserInterface messageUi_;
};

TEST_F(OldDataTakeoverDialog, RunsOnItsWorkerAndEndsWithOk) {
  Read({"KONTO=1;-1;Kasse;1000", "BUCHUNG=1;-1;a"});
  COldDataTakeover takeover(set_, sink_, view_);
  ASSERT_TRUE(takeover.Start());
  ASSERT_TRUE(view_.WaitFinished());
  // The posted end only says that the conversion is over. Finish has to follow it on the calling
  // thread, and the bookings are looked up in the store after that.
  EXPECT_EQ(takeover.Finish(), COldDataTakeover::kResultOk);
  EXPECT_FALSE(takeover.IsRunning());
  EXPECT_TRUE(messageUi_.messages.empty());
  EXPECT_EQ(StoredBookings().size(), 1u);
  // Once the worker has ended, "Abbrechen" ends the dialog at once.
  EXPECT_TRUE(takeover.Cancel());
}

TEST_F(OldDataTakeoverDialog, LeftOutRulesAreReportedAtTheEnd) {
  // Flag 2 with the limit 100 in cell 6 makes this a rule that cannot be converted. The takeover
  // still ends with OK, and a single message tells the user.
  Read({"REGEL=1;-1;Klein;0;2;0;100"});
  COldDataTakeover takeover(set_, sink_, view_);
  ASSERT_TRUE(takeover.Start());
  ASSERT_TRUE(view_.WaitFinished());
  EXPECT_EQ(takeover.Finish(), COldDataTakeover::kResultOk);
  EXPECT_EQ(takeover.GetRulesLeftOut(), 1);
  ASSERT_EQ(messageUi_.messages.size(), 1u);
  EXPECT_NE(messageUi_.messages[0].first.find("Erkennungsregeln"), std::string::npos);
  EXPECT_EQ(messageUi_.messages[0].second, 0x30u);
}

TEST_F(OldDataTakeoverDialog, CancelWhileRunningEndsWithCancel) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 50; ++i) lines.push_back("BUCHUNG=" + std::to_string(i) + ";-1;b");
  Read(lines);
  COldDataTakeover* running = nullptr;
  // Starting with true makes the later check meaningful: it becomes false only if the callback ran
  // and Cancel refused to close the dialog at once.
  bool cancelAnswer = true;
  view_.onStatus = [&](const std::string& text) {
    // Here the worker sends its real status text, not one of the short numbers. The callback runs
    // on the worker thread, so the pointer must be set before Start.
    if (text == "Buchungen anpassen...") cancelAnswer = running->Cancel();
  };
  COldDataTakeover takeover(set_, sink_, view_);
  running = &takeover;
  ASSERT_TRUE(takeover.Start());
  ASSERT_TRUE(view_.WaitFinished());
  EXPECT_EQ(takeover.Finish(), COldDataTakeover::kResultCancel);
  EXPECT_FALSE(cancelAnswer);
  // Cancelling does not discard anything: the one booking converted before the flag was seen is
  // still written.
  EXPECT_EQ(StoredBookings().size(), 1u);
}

TEST_F(OldDataTakeoverDialog, DestroyStopsTheWorker) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 200; ++i) lines.push_back("BUCHUNG=" + std::to_string(i) + ";-1;b");
  Read(lines);
  COldDataTakeover takeover(set_, sink_, view_);
  ASSERT_TRUE(takeover.Start());
  // Neither the posted end nor Finish comes first, so the worker may be at any point of its 200
  // bookings. Once Destroy returns, it must no longer be running, as it uses the tables, sink and
  // view of the fixture.
  takeover.Destroy();
  EXPECT_FALSE(takeover.IsRunning());
}

}  // namespace
}  // namespace data
