/*
 * Converts the rows of an old book file into record values on a worker thread, then writes them
 * into the open book after that thread has been joined. Start() fills a shared context and
 * launches the worker, which runs its phases in a fixed order and gathers a result that still
 * carries old ids. WriteOldDataTakeover() then stores bank accounts before transactions and
 * transactions before bookings, because the later records need the ids the earlier inserts
 * returned. Atomic flags carry stop and cancel to the worker and its running state back; the
 * result itself has no lock and relies on the join.
 */
#include "data/old_data_takeover.h"

#include <cstdlib>
#include <system_error>

#include "data/account.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/containers_small.h"
#include "foundation/ini_settings.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/unicase.h"

namespace data {
namespace {

using foundation::kMbIconWarning;
constexpr unsigned kTextAccountsDone = 186;
constexpr unsigned kTextBookingsDone = 187;
constexpr unsigned kTextTransactionsDone = 188;

// Old picture number -> new symbol number.
constexpr int8_t kSymbolTable[] = {
    0,  1,  2,  3,  4,  5,  5,  6,  7,  8,   // 0-9
    9,  10, 11, 12, 13, 14, 15, 16, 17, 18,  // 10-19
    19, 20, 22, 20, 23, 24, 22, 22, 25, 26,  // 20-29
    57, 28, 28, 20, 29, 26, 30, 26, 31, 32,  // 30-39
    20, 27, 39, 33, 36, 40, 40, 41, 60, 41,  // 40-49
    41, 45, 45, 45, 42, 11, 61, 27, 46, 41,  // 50-59
    41, 50, 47, 59, 48, 54, 54, 31, 0,  41,  // 60-69
    51, 41, 25, 17, 17, 62, 50, 58, 58, 58,  // 70-79
    20, 20, 20, 20, 20,                      // 80-84
};

int32_t ClampToInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The worker's state across the phases.
class Worker {
 public:
  // Binds references through the context's pointers, so tables, flags and result must be set
  // beforehand, and the context must outlive the worker.
  explicit Worker(const OldDataTakeoverContext& context)
      : ctx_(context), tables_(*context.tables), flags_(*context.flags), out_(*context.result) {}

  void Run() {
    counter_ = 0;
    shownPosition_ = 0;
    // The range is in steps of 100 rows, matching Step(): 250 rows give a range of 2, and the
    // position moves to 1 at the 100th counted record and to 2 at the 200th.
    const int rows = tables_.GetRowCount("KONTO") + tables_.GetRowCount("BUCHUNG") +
                     tables_.GetRowCount("UMSATZ");
    ctx_.view->SetProgressRange(rows / 100);
    ctx_.view->SetProgressPosition(0);
    // Has to run before the transactions, which take currency_ for rows without a currency of
    // their own.
    TakeSettings();
    if (!TakeBankAccounts()) return;
    // Each status text is set before the phase it belongs to, so it stands while that phase runs.
    // The rules have no text of their own and run under the one for bookings.
    ctx_.view->SetStatusText(ctx_.textTransactionsDone);
    if (!TakeTransactions()) return;
    ctx_.view->SetStatusText(ctx_.textAccountsDone);
    if (!TakeAccounts()) return;
    ctx_.view->SetStatusText(ctx_.textBookingsDone);
    if (!TakeBookings()) return;
    if (!TakeRules()) return;
    // Posted while the running flag is still set, so the dialog may see IsRunning() true when it
    // handles the call; Finish() joins the thread to wait out the rest.
    ctx_.view->PostFinished();
    flags_.running = 0;
  }

 private:
  // Counts one taken-over record and looks at the dialog's flags; false when
  // the worker must end now (running flag already cleared).
  bool Step() {
    ++counter_;
    // Calls the view once per 100 records instead of once per record, as the implementation queues
    // each call to the user-interface thread.
    if (counter_ / 100 != shownPosition_) {
      shownPosition_ = counter_ / 100;
      ctx_.view->SetProgressPosition(shownPosition_);
    }
    // Stop is tested before cancel: when the dialog is going away the worker must end without
    // PostFinished(), even if the user had cancelled as well.
    if (flags_.stop.load() != 0) {
      flags_.running = 0;
      return false;
    }
    if (flags_.cancel.load() != 0) {
      EndEarly();
      return false;
    }
    return true;
  }

  void EndEarly() {
    // Looks at the stop flag again because it may have been set since Step() tested it.
    if (flags_.stop.load() == 0) ctx_.view->PostFinished();
    flags_.running = 0;
  }

  void TakeSettings() {
    currency_ = ctx_.currency;
    COptionItem1 row(tables_);
    while (row.ReadNext()) {
      out_.settings.emplace_back(row.m_text, row.m_value);
      // The row is also kept in the settings above; here its value becomes the currency for this
      // conversion. If the key occurs twice, the later row wins.
      if (platform::EqualsNoCase(row.m_text, "WAEHRUNG")) currency_ = row.m_value;
    }
  }

 public:
  // Writes the settings of the old rows.
  static void WriteSettings(const std::vector<std::pair<std::string, std::string>>& settings) {
    COptionCache& options = GetOptionCache();
    // The default goes in first so that a KASSEKONTO row in the loop can replace it. It is written
    // even when there are no old settings at all.
    options.SetInt(kOptCashAccount, 1000);
    for (const auto& [key, value] : settings) {
      // Parsed for each row, also for text settings; a value without leading digits gives 0, which
      // the text branches ignore.
      const int32_t number = ParseLeadingInt(value);
      if (platform::EqualsNoCase(key, "MWSTANZEIGEN")) {
        options.SetInt(kOptUsesVat, number == 1 ? 1 : 0);
      } else if (platform::EqualsNoCase(key, "KASSEKONTO")) {
        options.SetInt(kOptCashAccount, number);
      } else if (platform::EqualsNoCase(key, "MYPW")) {
        // The old value may be handed over as it is, since SetString() hashes a password that is
        // not yet in hashed form before storing it.
        options.SetString(kOptPassword, value);
      } else if (platform::EqualsNoCase(key, "WAEHRUNG")) {
        options.SetString(kOptCurrency, value);
      } else if (platform::EqualsNoCase(key, "ZIFFERNBLOCK")) {
        // Goes to the program-wide settings instead of the book, and just to switch the option on;
        // another value leaves the present setting alone.
        if (number == 1) foundation::CUniStammdaten().PutGlobal("Ziffernblock", "1");
      } else if (platform::EqualsNoCase(key, "DATEVKONTENLAENGE")) {
        options.SetInt(kOptDatevNumberLength, number);
      } else if (platform::EqualsNoCase(key, "DATEVMANDANT")) {
        options.SetString(kOptDatevClient, value);
      } else if (platform::EqualsNoCase(key, "DATEVBERATER")) {
        options.SetString(kOptDatevConsultant, value);
      } else if (platform::EqualsNoCase(key, "BELEGNUMMERN")) {
        // The two numbering modes swap their numbers: old "1" becomes 2, old "2" becomes 1,
        // anything else 0. The comparison is on the whole text, so "01" also gives 0.
        options.SetInt(kOptDocumentNumbering, value == "1" ? 2 : value == "2" ? 1 : 0);
      }
    }
  }

 private:
  // Does not call Step(), so a stop or cancel during this phase takes effect at the next counted
  // record, in a later phase.
  bool TakeBankAccounts() {
    CBankKonto1 row(tables_);
    while (row.ReadNext()) {
      OldBankAccountValues account;
      account.name = row.m_text;
      account.symbol = MapOldSymbol(row.m_image);
      account.fetchDate = row.m_fetchDate;
      account.bookingAccount = row.m_cell13;
      switch (row.m_kind) {
        case 0:
          account.kind = 0;
          account.hasFinTs = true;
          FillFinTs(row, account.finTs);
          break;
        case 1:
          account.kind = 1;
          account.fetchByFile = 1;
          break;
        case 2:
          account.kind = 2;
          account.setupRequest = 1;
          break;
        default:
          // Continues the while loop, not the switch: an account of another kind is dropped before
          // its id reaches bankKinds_ or the result.
          continue;
      }
      // Remembered by old id so that TakeTransactions() can give each transaction the kind of its
      // account.
      bankKinds_.Add(row.m_id, account.kind);
      out_.bankAccounts.emplace_back(row.m_id, std::move(account));
    }
    return true;
  }

  static void FillFinTs(const CBankKonto1& row, OldFinTsValues& finTs) {
    // The index is the position in the new record, the value the old cell: texts[0] comes from
    // cell 4, texts[4] from cell 15. Cell 15 has a member of its own and is not read through
    // TextCell(). Reordering this list moves access data into the wrong fields.
    static constexpr int kTextCells[8] = {4, 6, 8, 9, 15, 10, 11, 7};
    for (size_t i = 0; i < 8; ++i) {
      finTs.texts[i] = kTextCells[i] == 15 ? row.m_cell15 : row.TextCell(kTextCells[i]);
    }
    finTs.hbciVersion = row.m_cell14 != 0 ? 300 : 220;
    finTs.statementsFrom = row.m_fetchDate;
    finTs.tanProcedure = row.m_cell16;
    // The numbering crosses over here and below: cell 18 fills the first further number and cell
    // 17 the second, cell 20 the BPD and cell 19 the UPD version.
    finTs.furtherNumber1 = row.m_cell18;
    finTs.furtherNumber2 = row.m_cell17;
    finTs.bpdVersion = row.m_cell20;
    finTs.updVersion = row.m_cell19;
  }

  bool TakeTransactions() {
    CUmsatz1 row(tables_);
    while (row.ReadNext()) {
      OldTransactionValues item;
      item.sourceKind = bankKinds_.Lookup(row.m_bankAccountId);
      item.bankAccountId = row.m_bankAccountId;  // the new id is set when written
      item.date = row.m_date;
      item.amount = row.m_amount;
      item.businessCode = row.m_cell3;
      item.fee = row.m_cell15;
      item.bookedSum = row.m_cell16;
      item.counterpartyAccount = row.TextCell(7);
      item.counterpartyBank = row.TextCell(8);
      item.counterpartyName = row.TextCell(9);
      item.purpose = row.TextCell(10);
      item.bookingText = row.TextCell(11);
      item.takeoverText = row.m_text;
      item.bookingAccounts = row.m_cell17;
      item.currency = row.TextCell(12).empty() ? currency_ : row.TextCell(12);
      // Flag 2 forces the state to 1; without it flag 1 is taken over as it stands.
      item.booked = row.m_flags[2] != 0 ? 1 : row.m_flags[1];
      // The old id stays beside the values, because bookings refer to their transaction by it
      // until the write maps them.
      out_.transactions.emplace_back(row.m_id, std::move(item));
      if (!Step()) return false;
    }
    return true;
  }

  bool TakeAccounts() {
    CBuchungKonto1 row(tables_);
    while (row.ReadNext()) {
      CKonto account;
      account.Reset();
      account.m_number = row.m_number;
      account.m_name = row.m_text;
      account.m_kind = row.m_kind;
      account.m_vatRate = row.m_vatRate;
      account.m_openingBalance = row.m_openingBalance;
      account.m_reservedFlag = row.m_flags[0];
      account.m_mergeBookings = row.m_flags[1];
      account.m_datevAutomatic = row.m_flags[2];
      account.m_replaceNumber = row.m_flags[3];
      // A number left in the old row while its flag is off is dropped, so a replacement number
      // goes with a set flag.
      account.m_replacementNumber = row.m_flags[3] != 0 ? row.m_replacementNumber : 0;
      account.m_standardText = row.m_standardText;
      account.m_symbol = MapOldSymbol(row.m_image);
      out_.accounts.push_back(std::move(account));
      if (!Step()) return false;
    }
    return true;
  }

  bool TakeBookings() {
    CBuchung1 row(tables_);
    while (row.ReadNext()) {
      CBuchung booking;
      booking.Reset();
      booking.m_text = row.m_text;
      booking.m_date = row.m_date;
      booking.m_financeAccount = row.m_financeAccount;
      booking.m_bookingAccount = row.m_bookingAccount;
      booking.m_documentNumber = row.m_documentNumber;
      booking.m_amount = row.m_amount;
      booking.m_vatRate = row.m_vatRate;
      booking.m_bankItemId = row.m_transactionId;  // the new id is set when written
      out_.bookings.push_back(std::move(booking));
      if (!Step()) return false;
    }
    return true;
  }

  // Runs without Step(), so a cancel during this phase does not shorten it; Finish() still reports
  // the cancel because it reads the flag itself.
  bool TakeRules() {
    flags_.rulesLeftOut = 0;
    CRegel1 row(tables_);
    while (row.ReadNext()) {
      const auto& f = row.m_flags;
      // A rule is left out and counted when flag 1 comes with a non-zero cell 6 or flag 2 with a
      // non-zero cell 7. The new rule has a single amount and a sign filter, with no field for
      // these two values.
      if ((f[1] != 0 && row.m_cell6 != 0) || (f[2] != 0 && row.m_cell7 != 0)) {
        ++flags_.rulesLeftOut;
        continue;
      }
      OldRuleValues rule;
      rule.name = row.m_text;
      rule.bankAccountId = row.m_bankAccountId;  // the new id is set when written
      rule.purposeOn = f[3];
      rule.purposePattern = row.TextCell(8);
      rule.payerOn = f[4];
      rule.payerText = row.TextCell(9);
      rule.exclusionOn = f[5];
      rule.exclusionPattern = row.TextCell(10);
      rule.amountOn = f[0];
      // Widened before taking the absolute value, because the most negative 32-bit number has no
      // positive counterpart in 32 bits: -2147483648 becomes 2147483648 and is clamped to
      // 2147483647.
      rule.amount = ClampToInt32(std::llabs(static_cast<int64_t>(row.m_cell5)));
      int32_t direction = 0;
      // Later lines override earlier ones. With flag 0 and an amount of -500 the filter is 2
      // (expenses); flag 1 also gives 2, and flag 2 sets it to 1 (incomes) whatever came before.
      if (f[0] != 0) direction = row.m_cell5 < 0 ? 2 : row.m_cell5 > 0 ? 1 : 0;
      if (f[1] != 0) direction = 2;
      if (f[2] != 0) direction = 1;
      rule.signFilter = direction;
      rule.bookingMethod = row.m_cell11;
      // The call also fills fixedText1 with the text without markers, whichever mode it returns.
      rule.textMode1 = OldRuleTextMode(row.m_cell15, rule.fixedText1);
      rule.bookingAccount1 = row.m_cell13;
      rule.vatRate1 = row.m_cell17;
      // The second set of fields is read for a positive booking method; otherwise it keeps its
      // zero and empty defaults, whatever the old cells hold.
      if (row.m_cell11 > 0) {
        rule.textMode2 = OldRuleTextMode(row.m_cell16, rule.fixedText2);
        rule.fixedAmount = row.m_cell12;
        rule.bookingAccount2 = row.m_cell14;
        rule.vatRate2 = row.m_cell18;
      }
      out_.rules.push_back(std::move(rule));
    }
    return true;
  }

  const OldDataTakeoverContext& ctx_;
  const CTextTableSet& tables_;
  OldDataTakeoverFlags& flags_;
  OldDataTakeoverResult& out_;
  std::string currency_;
  foundation::CIntMap bankKinds_;
  int counter_ = 0;
  int shownPosition_ = 0;
};

}  // namespace

int32_t MapOldSymbol(int32_t oldImage) {
  // The table holds one-byte entries, so sizeof equals their number, 85; a wider element type
  // would need a division here. Picture 30 gives 57, picture 85 gives -1.
  if (oldImage < 0 || oldImage >= static_cast<int32_t>(sizeof kSymbolTable)) return -1;
  return kSymbolTable[oldImage];
}

// The mode depends on the markers in the original text and on whether anything but blanks is left:
// "<a> Miete" gives 4 with " Miete" in `cleaned`, "<a>" gives 0, "Miete" gives 3. With "<v>" alone
// the mode is 1 even if other text remains.
int32_t OldRuleTextMode(const std::string& text, std::string& cleaned) {
  const bool payer = text.find("<a>") != std::string::npos;
  const bool purpose = text.find("<v>") != std::string::npos;
  cleaned = text;
  for (const char* marker : {"<a>", "<v>"}) {
    // Searches from the start after each removal, so a marker formed by joining the text around an
    // erased one is removed too.
    for (size_t pos = cleaned.find(marker); pos != std::string::npos; pos = cleaned.find(marker)) {
      cleaned.erase(pos, 3);
    }
  }
  const bool other = cleaned.find_first_not_of(" \t\r\n") != std::string::npos;
  if (payer && purpose) return 2;
  if (purpose) return 1;
  if (payer) return other ? 4 : 0;
  return other ? 3 : 0;
}

void ConvertOldDataWorker(const OldDataTakeoverContext& context) {
  Worker worker(context);
  worker.Run();
}

bool WriteOldDataTakeover(const OldDataTakeoverResult& result, IOldBankingSink& sink) {
  // One sync for the whole takeover.
  StoreOperation operation(GetBookStore());
  StoreWriteFailures failures;
  Worker::WriteSettings(result.settings);
  foundation::CIntMap bankIds;
  for (const auto& [oldId, values] : result.bankAccounts) {
    const int32_t id = sink.InsertBankAccount(values);
    if (id == 0) return failures.Check(false);  // the sink's store write failed
    bankIds.Add(oldId, id);
  }
  foundation::CIntMap transactionIds;
  for (const auto& [oldId, values] : result.transactions) {
    // Works on a copy since the result is const. If old account 7 was stored under id 1042, a
    // transaction holding 7 is inserted with 1042.
    OldTransactionValues item = values;
    item.bankAccountId = bankIds.Lookup(values.bankAccountId);
    const int32_t id = sink.InsertTransaction(item);
    if (id == 0) return failures.Check(false);  // the sink's store write failed
    transactionIds.Add(oldId, id);
  }
  for (const CKonto& converted : result.accounts) {
    CKonto account = converted;
    if (!failures.Check(GetBookStore().InsertRecord(account))) return false;
  }
  for (const CBuchung& converted : result.bookings) {
    CBuchung booking = converted;
    // The bank item id is the one reference mapped here; the finance and booking accounts are kept
    // as converted.
    booking.m_bankItemId = transactionIds.Lookup(converted.m_bankItemId);
    if (!failures.Check(GetBookStore().InsertRecord(booking))) return false;
  }
  for (const OldRuleValues& values : result.rules) {
    OldRuleValues rule = values;
    rule.bankAccountId = bankIds.Lookup(values.bankAccountId);
    if (sink.InsertRule(rule) == 0) return failures.Check(false);
  }
  return operation.Finish();
}

COldDataTakeover::COldDataTakeover(const CTextTableSet& tables, IOldBankingSink& sink,
                                   IOldDataTakeoverView& view)
    : tables_(tables), sink_(sink), view_(view) {}

COldDataTakeover::~COldDataTakeover() { Destroy(); }

bool COldDataTakeover::Start() {
  // A thread not yet joined still uses context_ and result_, so a second start is refused before
  // either is touched.
  if (worker_.joinable()) return false;
  context_.tables = &tables_;
  context_.sink = &sink_;
  context_.view = &view_;
  context_.flags = &flags_;
  context_.result = &result_;
  // Currency and texts are fetched here, before the thread exists, so that the worker just reads
  // finished strings.
  context_.currency = foundation::GetGlobalCurrency();
  context_.textTransactionsDone = foundation::ConstructTranslatedString(kTextTransactionsDone);
  context_.textAccountsDone = foundation::ConstructTranslatedString(kTextAccountsDone);
  context_.textBookingsDone = foundation::ConstructTranslatedString(kTextBookingsDone);
  // Set before the thread starts; set afterwards, it could overwrite the 0 of a worker that had
  // already ended.
  flags_.running = 1;
  try {
    worker_ = std::jthread([this] {
      // One action for the store's wait, however long the takeover runs.
      const UserActionScope action;
      ConvertOldDataWorker(context_);
    });
    worker_started_ = true;
  } catch (const std::system_error&) {
    // No worker will clear the flag, so it is reset here; otherwise Cancel() would wait for a
    // PostFinished() that cannot come.
    flags_.running = 0;
    return false;
  }
  return true;
}

bool COldDataTakeover::Cancel() {
  if (flags_.running.load() == 0) return true;
  flags_.cancel = 1;
  return false;
}

void COldDataTakeover::WriteResult() {
  if (written_) return;
  // Set before the write, so that a further call returns at once, even one made while the write is
  // under way.
  written_ = true;
  if (!WriteOldDataTakeover(result_, sink_)) flags_.failed = 1;
  result_ = OldDataTakeoverResult();
}

int COldDataTakeover::Finish() {
  // The join comes first: after it the worker no longer touches result_, and rulesLeftOut has its
  // final value.
  if (worker_.joinable()) worker_.join();
  // Also runs after a cancel, so what was converted up to then is stored although the dialog's
  // result is kResultCancel.
  WriteResult();
  if (flags_.rulesLeftOut.load() > 0) {
    foundation::UserInterface().ShowMessage(
        foundation::ConstructTranslatedString(kRulesLeftOutMessage), kMbIconWarning);
  }
  if (flags_.cancel.load() != 0 || flags_.failed.load() != 0) return kResultCancel;
  return kResultOk;
}

void COldDataTakeover::Destroy() {
  flags_.stop = 1;
  if (worker_.joinable()) worker_.join();
  // Without a started worker nothing may be written: even an empty result would set the cash
  // account option to 1000. After Finish() the call does nothing, so the destructor can safely
  // follow an explicit Destroy().
  if (worker_started_) WriteResult();
}

}  // namespace data
