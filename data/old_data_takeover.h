#pragma once
// The takeover of an old book file's rows (old_book_format.h) into a new,
// open book: per-book settings, bank accounts with their access data, bank
// transactions, accounts, bookings and recognition rules.
//
// Threads: the conversion runs on one worker thread (COldDataTakeover). It
// only reads the old tables and collects the converted values
// (OldDataTakeoverResult); it writes neither the book store nor a setting.
// The user-interface thread writes the result (Finish() or Destroy(), after
// joining the worker), as every worker hands its results over. The worker
// never touches a widget: it reports through IOldDataTakeoverView, whose
// implementation hands every call on to the user-interface thread (queued)
// and never blocks on it.
//
// The bank records belong to the banking library, which sits above this
// one: the write hands the converted values to an IOldBankingSink that
// builds and stores those records.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/account.h"
#include "data/booking.h"
#include "data/old_book_format.h"
#include "foundation/date.h"

namespace data {

// FinTS access data of an old online-banking account, by position of the
// new access record's fields.
struct OldFinTsValues {
  // Bank code, account number, customer id, user id, customer system id,
  // PIN, server address, account label.
  std::array<std::string, 8> texts;
  int32_t hbciVersion = 220;  // 220 or 300
  int32_t tanProcedure = 999;
  int32_t furtherNumber1 = 5;
  int32_t furtherNumber2 = 5;
  int32_t bpdVersion = 0;
  int32_t updVersion = 0;
  foundation::CDate statementsFrom;
};

// A bank account to create.
struct OldBankAccountValues {
  std::string name;
  int32_t symbol = -1;
  foundation::CDate fetchDate;
  int32_t bookingAccount = 0;
  int32_t kind = 0;          // 0 FinTS, 1 PayPal, 2 CSV file
  int32_t fetchByFile = 0;   // PayPal accounts: fed by files
  int32_t setupRequest = 0;  // CSV accounts: set up before the first import
  bool hasFinTs = false;
  OldFinTsValues finTs;
};

// A bank transaction to create.
struct OldTransactionValues {
  int32_t sourceKind = 0;
  int32_t bankAccountId = 0;  // new record id; 0 when its account was not taken over
  foundation::CDate date;
  int32_t amount = 0;
  int32_t businessCode = 0;
  int32_t fee = 0;
  int32_t bookedSum = 0;
  std::string counterpartyAccount;
  std::string counterpartyBank;
  std::string counterpartyName;
  std::string purpose;
  std::string bookingText;
  std::string takeoverText;
  std::string bookingAccounts;
  std::string currency;
  int32_t booked = 0;
};

// A recognition rule to create.
struct OldRuleValues {
  std::string name;
  int32_t bankAccountId = 0;
  int32_t purposeOn = 0;
  std::string purposePattern;
  int32_t payerOn = 0;
  std::string payerText;
  int32_t exclusionOn = 0;
  std::string exclusionPattern;
  int32_t amountOn = 0;
  int32_t amount = 0;      // absolute cents
  int32_t signFilter = 0;  // 0 both, 1 incomes, 2 expenses
  int32_t bookingMethod = 0;
  int32_t fixedAmount = 0;
  int32_t bookingAccount1 = 0;
  int32_t bookingAccount2 = 0;
  int32_t textMode1 = 0;
  int32_t textMode2 = 0;
  std::string fixedText1;
  std::string fixedText2;
  int32_t vatRate1 = 0;
  int32_t vatRate2 = 0;
};

// Builds and stores the bank records; called on the user-interface thread.
class IOldBankingSink {
 public:
  virtual ~IOldBankingSink() = default;
  // Each stores a new record and returns its record id, 0 when it could not
  // be stored.
  virtual int32_t InsertBankAccount(const OldBankAccountValues& values) = 0;
  virtual int32_t InsertTransaction(const OldTransactionValues& values) = 0;
  virtual int32_t InsertRule(const OldRuleValues& values) = 0;
};

// What the takeover dialog shows; called on the worker thread.
class IOldDataTakeoverView {
 public:
  virtual ~IOldDataTakeoverView() = default;
  virtual void SetProgressRange(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  // The worker has ended its work (or stopped on the cancel flag); the
  // dialog then calls COldDataTakeover::Finish.
  virtual void PostFinished() = 0;
};

// Flags shared by the dialog and the worker.
struct OldDataTakeoverFlags {
  std::atomic<int> running{0};
  std::atomic<int> stop{0};    // the dialog is going away
  std::atomic<int> cancel{0};  // the user cancelled
  std::atomic<int> failed{0};  // a record could not be stored
  std::atomic<int> rulesLeftOut{0};
};

// What the conversion collected, in phase order. Ids that refer to other old
// rows (a transaction's or rule's bank account, a booking's transaction) still
// hold the old ids; the write maps them to the new record ids.
struct OldDataTakeoverResult {
  std::vector<std::pair<std::string, std::string>> settings;           // key, value
  std::vector<std::pair<int32_t, OldBankAccountValues>> bankAccounts;  // by old id
  std::vector<std::pair<int32_t, OldTransactionValues>> transactions;  // by old id
  std::vector<CKonto> accounts;
  std::vector<CBuchung> bookings;
  std::vector<OldRuleValues> rules;
};

// Everything the worker works with; the texts and the currency are taken on
// the user-interface thread before the worker starts.
struct OldDataTakeoverContext {
  const CTextTableSet* tables = nullptr;
  IOldBankingSink* sink = nullptr;
  IOldDataTakeoverView* view = nullptr;
  OldDataTakeoverFlags* flags = nullptr;
  OldDataTakeoverResult* result = nullptr;  // filled by the worker
  std::string currency;                     // the program's currency until "WAEHRUNG" replaces it
  std::string textTransactionsDone;         // string 188
  std::string textAccountsDone;             // string 186
  std::string textBookingsDone;             // string 187
};

// The new symbol number of an old picture number; -1 for unknown numbers.
int32_t MapOldSymbol(int32_t oldImage);

// The booking-text mode of an old rule text and the text with its markers
// "<a>" (payer) and "<v>" (purpose) removed.
int32_t OldRuleTextMode(const std::string& text, std::string& cleaned);

// The conversion in phase order, on the calling thread, into
// `context.result`. Ends early (running flag cleared, what was converted
// kept) on the stop flag and on the cancel flag (after PostFinished).
void ConvertOldDataWorker(const OldDataTakeoverContext& context);

// Writes a conversion's result into the open book (settings, bank accounts,
// transactions, accounts, bookings, rules) with one sync at the end; on the
// user-interface thread. False when a record could not be stored (the
// store's refusal was shown); the records before it stay.
bool WriteOldDataTakeover(const OldDataTakeoverResult& result, IOldBankingSink& sink);

// The dialog's side of the takeover: starts the worker and turns its end
// into the dialog's result.
class COldDataTakeover {
 public:
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;

  // `tables`, `sink` and `view` must outlive the takeover.
  COldDataTakeover(const CTextTableSet& tables, IOldBankingSink& sink, IOldDataTakeoverView& view);
  ~COldDataTakeover();
  COldDataTakeover(const COldDataTakeover&) = delete;
  COldDataTakeover& operator=(const COldDataTakeover&) = delete;

  // Starts the worker (dialog initialisation). False when the thread cannot
  // be started; the dialog then ends with kResultCancel.
  bool Start();
  // "Abbrechen": true when the dialog should end now with kResultCancel
  // (the worker is not running); otherwise sets the cancel flag and gives
  // false (the caller disables the button and waits for PostFinished).
  bool Cancel();
  // After PostFinished: waits for the worker's last step, writes what it
  // converted, shows message 253
  // when rules were left out and gives the dialog's result: kResultCancel
  // when cancelled or a record could not be stored, else kResultOk.
  int Finish();
  // The dialog is destroyed: sets the stop flag, waits for the worker and
  // writes what it converted (unless Finish did).
  void Destroy();

  bool IsRunning() const { return flags_.running.load() != 0; }
  int GetRulesLeftOut() const { return flags_.rulesLeftOut.load(); }

 private:
  const CTextTableSet& tables_;
  IOldBankingSink& sink_;
  IOldDataTakeoverView& view_;
  OldDataTakeoverFlags flags_;
  OldDataTakeoverContext context_;
  OldDataTakeoverResult result_;
  bool worker_started_ = false;
  bool written_ = false;
  std::jthread worker_;

  void WriteResult();
};

// String-table id of the message on rules that were left out.
inline constexpr unsigned kRulesLeftOutMessage = 253;

}  // namespace data
