/*
 * Carries out a FinTS fetch in three steps that pass plain data along. PrepareFinTsRun reads the
 * account and the book into an input, RunFinTs talks to the bank and fills a result, and
 * ApplyFinTsRun merges that result into the account and the book. CFinTsRunJob runs them from its
 * constructor, Fetch and Store, so that the network step needs neither account nor book. A
 * synchronisation that succeeded is kept by KeepFinTsSynchronization even when a later step fails
 * or is cancelled.
 */
#include "onlinebanking/run/fints_run.h"

#include "banking/banking_item.h"
#include "banking/sepa_purpose.h"
#include "banking/transaction_merge.h"
#include "data/record_store.h"
#include "foundation/period.h"
#include "foundation/text_lookup.h"
#include "onlinebanking/fints/fints_settings.h"
#include "onlinebanking/run/banking_error_text.h"

namespace onlinebanking {
namespace {

constexpr unsigned kTextInvalidAccess = 29094;
constexpr int32_t kSourceFinTs = 0;

// An id of "0" counts like an empty one: the bank has not assigned a customer system id yet.
bool NeedsSynchronization(const CFinTsAccess& access) {
  return access.m_customerSystemId.empty() || access.m_customerSystemId == "0";
}

// Takes code and text from the messages the bank left in the access, so it belongs directly after
// the failing call.
void Fail(FinTsRunResult& result) {
  result.errorCode = GetFinTsErrorText(result.access.m_bankMessages, result.errorText);
}

banking::CBankingItem StatementEntryToItem(const CFinTsStatementLine& line,
                                           const banking::CBankingKonto& account,
                                           const std::string& balanceCurrency) {
  banking::CBankingItem item;
  item.m_sourceKind = kSourceFinTs;
  item.m_bankAccountId = account.GetRecordId();
  item.m_date.ParseText(line.bookingDate);
  item.m_amount = line.amount;
  item.m_fee = 0;
  // A line without its own currency takes that of the account balance.
  item.m_currency = line.currency.empty() ? balanceCurrency : line.currency;
  item.m_businessCode = line.bookingCode;
  item.m_purpose = banking::NormalizeStatementText(line.purpose);
  item.m_counterpartyName = banking::NormalizeStatementText(line.counterpartyName);
  item.m_counterpartyAccount = line.counterpartyAccount;
  item.m_counterpartyBank = line.counterpartyBankCode;
  item.m_bookingText = line.bookingText;
  item.m_flags[banking::kItemFlagNew] = 1;
  // Runs last because it works on the item filled above, with its purpose already normalised.
  banking::ParseSepaPurpose(item);
  return item;
}

// Also tells whether a line still has to be stored: ApplyFinTsRun empties the booking date of a
// line it finds in the book, and from then on this returns false.
bool IsPendingTransaction(const CFinTsStatementLine& line) {
  return line.kind == 2 && !line.bookingDate.empty();
}

// A fetched line that repeats stored transaction `stored`.
bool IsDuplicate(CFinTsStatementLine& line, const banking::CBankingItem& stored,
                 const banking::CBankingKonto& account, const std::string& currency) {
  if (!IsPendingTransaction(line) || line.amount != stored.m_amount) return false;
  foundation::CDate date;
  date.ParseText(line.bookingDate);
  if (!(date == stored.m_date)) return false;
  if (line.counterpartyBankCode != stored.m_counterpartyBank ||
      line.counterpartyAccount != stored.m_counterpartyAccount) {
    return false;
  }
  // Texts count apart from their spacing: how the statement's text pieces
  // are joined may differ from the program version that stored the posting.
  if (stored.m_flags[banking::kItemFlagTextsAsReceived] != 0) {
    return banking::SameTextApartFromSpacing(line.purpose, stored.m_purpose) &&
           banking::SameTextApartFromSpacing(line.counterpartyName, stored.m_counterpartyName);
  }
  const banking::CBankingItem item = StatementEntryToItem(line, account, currency);
  return banking::SameTextApartFromSpacing(item.m_counterpartyName, stored.m_counterpartyName) &&
         banking::SameTextApartFromSpacing(item.m_purpose, stored.m_purpose);
}

// What a fetch settles on a stored transaction of its account: a date in
// January 1921 (a year an earlier version misread) becomes 2021 and the
// transaction shows as new again; any other is no longer new. False when
// `item` needs neither.
bool SettleFetchedMarks(banking::CBankingItem& item) {
  if (item.m_date.GetYear() == 1921 && item.m_date.GetMonth() == 1) {
    item.m_date.Set(item.m_date.GetDay(), 1, 2021);
    item.m_flags[banking::kItemFlagNew] = 1;
    return true;
  }
  return banking::ClearNewMark(item);
}

void AddCurrency(banking::CBankingKonto& account, const std::string& currency) {
  if (!currency.empty() && account.m_currencies.Find(currency) < 0) {
    account.m_currencies.Add(currency);
  }
}

// Whether the account holds fetched transactions; a walk cut short is noted
// in `input` (it must not start the statements without the overlap).
bool HoldsFetchedTransactions(const banking::CBankingKonto& account, FinTsRunInput& input) {
  banking::CBankingItem stored;
  while (stored.ReadNext()) {
    if (stored.m_sourceKind == kSourceFinTs && stored.m_bankAccountId == account.GetRecordId()) {
      stored.ReleaseStore();
      return true;
    }
  }
  // Reached only when no match was found. A match settles the question even if the rest of the
  // book was not read.
  input.bookNotRead = stored.WalkWasCut();
  input.bookHeld = stored.WalkWasCutByLock();
  return false;
}

void FailBookNotRead(FinTsRunResult& result, bool byLock) {
  result.errorCode = kRunBookNotRead;
  result.errorText = RunBookNotReadText(byLock);
}

}  // namespace

// A missing inner dialog arrives here as false and so counts as declined.
bool CDeclineNotingTanUi::Note(bool confirmed) {
  if (!confirmed) Decline();
  return confirmed;
}

void CDeclineNotingTanUi::Decline() {
  declined_ = true;
  if (onDecline_) onDecline_();
}

bool CDeclineNotingTanUi::AskPin(const std::string& accountName, std::string& pin) {
  return Note(inner_ && inner_->AskPin(accountName, pin));
}

bool CDeclineNotingTanUi::AskTan(const std::string& accountName, CTanContext& state) {
  // Copied before the question, because the dialog may change both in the state it is given.
  const int32_t procedure = state.procedure;
  const std::string medium = state.medium;
  if (inner_ && inner_->AskTan(accountName, state)) return true;
  // Another procedure or medium chosen in the TAN dialog starts the run
  // again with it: that is no cancel.
  if (state.procedure == procedure && state.medium == medium) Decline();
  return false;
}

bool CDeclineNotingTanUi::AskTanProcedure(const std::string& accountName, CTanContext& state) {
  return Note(inner_ && inner_->AskTanProcedure(accountName, state));
}

bool CDeclineNotingTanUi::AskTanMedium(const std::string& accountName, CTanContext& state) {
  return Note(inner_ && inner_->AskTanMedium(accountName, state));
}

FinTsRunInput PrepareFinTsRun(const banking::CBankingKonto& account) {
  FinTsRunInput input;
  input.accessValid = account.GetFinTsAccess(input.access) && input.access.Validate();
  foundation::CDate& from = input.access.m_statementsFrom;
  // The walk through the book comes last, so it is spared for an account without a start date or
  // record id. Going back by the overlap fetches some postings again; ApplyFinTsRun sorts those
  // out.
  if (!from.IsEmpty() && account.GetRecordId() != 0 && HoldsFetchedTransactions(account, input))
    from.SubtractDays(kFetchOverlapDays);
  return input;
}

FinTsRunResult RunFinTs(FinTsRunInput input, CFinApi& api, const std::function<bool()>& cancel,
                        const std::function<void(unsigned)>& step) {
  FinTsRunResult result;
  result.access = std::move(input.access);
  // Checked before any contact with the bank: without knowing whether postings are stored, the
  // start date may lack its overlap.
  if (input.bookNotRead) {
    FailBookNotRead(result, input.bookHeld);
    return result;
  }
  if (!input.accessValid) {
    result.errorCode = kRunErrorInvalidAccess;
    // A PIN the bank would refuse is named as such.
    const std::string pin = FinTsPinProblem(result.access);
    // Only the part after the comma is shown, as the run has its own code here. Without a comma,
    // npos + 1 is 0 and the whole text remains.
    result.errorText = pin.empty() ? foundation::ConstructTranslatedString(kTextInvalidAccess)
                                   : pin.substr(pin.find(',') + 1);
    return result;
  }
  // Stores the answer in the result as well as returning it. Failures ask it first, so that a
  // cancelled run is not reported as an error.
  auto cancelled = [&] {
    result.cancelled = cancel && cancel();
    return result.cancelled;
  };
  if (input.chooseNewProcedure) {
    if (step) step(kTextStepSynchronize);
    if (!api.ChooseNewTanProcedure(result.access)) {
      if (!cancelled()) Fail(result);
      return result;
    }
    result.synchronized = true;
    // Copied now because the statement fetch works on result.access; a failure there leaves this
    // copy to be kept.
    result.synchronizedAccess = result.access;
    // Called for its effect on result.cancelled only; the new procedure is kept either way.
    cancelled();
    return result;
  }
  if (NeedsSynchronization(result.access)) {
    if (step) step(kTextStepSynchronize);
    if (!api.Synchronize(result.access)) {
      if (!cancelled()) Fail(result);
      return result;
    }
    result.synchronized = true;
    result.synchronizedAccess = result.access;
  }
  if (input.synchronizeOnly || cancelled()) return result;
  if (step) step(kTextStepFetch);
  if (!api.FetchStatements(result.access, result.lines)) {
    // Lines received before the failure are dropped, so no partial statement is passed on.
    result.lines.clear();
    if (!cancelled()) Fail(result);
    return result;
  }
  if (cancelled()) {
    result.lines.clear();
    return result;
  }
  result.fetched = true;
  return result;
}

void KeepFinTsSynchronization(banking::CBankingKonto& account, const FinTsRunResult& result) {
  if (!result.synchronized || NeedsSynchronization(result.synchronizedAccess)) return;
  CFinTsAccess access;
  if (!account.GetFinTsAccess(access)) return;
  // The account's own PIN is put back after Assign, so the one used in the run does not replace
  // it.
  const std::string pin = access.m_pin;
  access.Assign(result.synchronizedAccess);
  access.m_pin = pin;
  access.m_bankMessages.clear();
  account.SetFinTsAccess(access);
}

int ApplyFinTsRun(banking::CBankingKonto& account, FinTsRunResult& result) {
  // A run that only synchronised also ends here, as its fetched flag is false.
  if (result.cancelled || result.errorCode > 0 || !result.fetched) {
    KeepFinTsSynchronization(account, result);
    return 0;
  }
  // The account stays while its transactions are stored; one another
  // program deleted meanwhile gets none.
  data::RecordHolds holds(data::GetBookStore());
  if (!HoldAccountForStore(holds, account, result.errorCode, result.errorText)) {
    result.lines.clear();
    KeepFinTsSynchronization(account, result);
    return 0;
  }
  CFinTsAccess& access = result.access;
  foundation::CDate first;
  foundation::CDate last;
  for (const CFinTsStatementLine& line : result.lines) {
    if (!IsPendingTransaction(line)) continue;
    foundation::CDate date;
    // A date that cannot be read must not widen the range used to skip stored postings below.
    if (!date.ParseText(line.bookingDate)) continue;
    if (first.IsEmpty() || date < first) first = date;
    if (last.IsEmpty() || date > last) last = date;
  }

  // The lines stored already are found in one whole walk before anything is
  // written: a walk cut short would store them a second time.
  std::vector<banking::CBankingItem> changed;
  banking::CBankingItem stored;
  while (stored.ReadNext()) {
    if (stored.m_sourceKind != kSourceFinTs || stored.m_bankAccountId != account.GetRecordId()) {
      continue;
    }
    banking::CBankingItem settled = stored;
    // The untouched item is noted, not the settled copy, since SettleStoredTransactions applies
    // the same function itself.
    if (SettleFetchedMarks(settled)) changed.push_back(stored);
    // Only saves work, as a duplicate needs an equal date. The marks are settled before it, so
    // they cover postings outside the range too.
    if (first.IsEmpty() || stored.m_date < first || stored.m_date > last) continue;
    for (CFinTsStatementLine& line : result.lines) {
      if (IsDuplicate(line, stored, account, access.m_currency)) {
        line.bookingDate.clear();
        // One stored posting strikes out one line only. With two equal postings in the book and
        // three equal lines fetched, one line is left and gets stored.
        break;
      }
    }
  }
  if (stored.WalkWasCut()) {
    FailBookNotRead(result, stored.WalkWasCutByLock());
    result.lines.clear();
    KeepFinTsSynchronization(account, result);
    return 0;
  }

  // The account is changed only from here on, after the last check that can refuse the whole
  // result.
  account.SetFinTsAccess(access);
  account.m_balances = foundation::CStringIntTable();
  account.m_balances.SetValue(access.m_currency, access.m_balance);
  AddCurrency(account, access.m_currency);
  // Notes a failed write, and whether another program held the book.
  const auto noteFailure = [&result](const banking::CBankingItem& item) {
    result.storeFailed = true;
    if (item.GetStore().LastError() == data::CVarBase::Error::kLockBusy) result.storeHeld = true;
  };
  // The list was gathered before the inserts, so the postings added below keep their new mark.
  const banking::StoredUpdates marks =
      banking::SettleStoredTransactions(changed, SettleFetchedMarks);
  // Plain assignment is right only ahead of the inserts; noteFailure afterwards just turns the
  // flags on.
  result.storeFailed = marks.failed;
  result.storeHeld = marks.held;

  int stored_count = 0;
  for (const CFinTsStatementLine& line : result.lines) {
    if (!IsPendingTransaction(line)) continue;
    banking::CBankingItem item = StatementEntryToItem(line, account, access.m_currency);
    if (!item.GetStore().InsertRecord(item)) {
      noteFailure(item);
      // One failed insert does not stop the others; the returned count covers those that were
      // written.
      continue;
    }
    AddCurrency(account, item.m_currency);
    ++stored_count;
  }
  // What could not be stored must come again with the next fetch.
  if (!result.storeFailed) account.m_fetchDate.SetToday();
  return stored_count;
}

CFinTsRunJob::CFinTsRunJob(const banking::CBankingKonto& account, bool synchronizeOnly,
                           TanUiFactory makeUi)
    : input_(PrepareFinTsRun(account)), makeUi_(std::move(makeUi)) {
  // The book was already read by PrepareFinTsRun in the initialiser list, so this flag does not
  // spare that walk.
  input_.synchronizeOnly = synchronizeOnly;
}

void CFinTsRunJob::Fetch(const RunContext& context) {
  std::unique_ptr<ITanUi> tanUi = makeUi_ ? makeUi_(context) : nullptr;
  // Declared after tanUi and before the api, because it points to the one and is used by the
  // other.
  CDeclineNotingTanUi questions(tanUi.get(), [&context] { context.ShowCancelling(); });
  CFinTsSettings settings = LoadFinTsSettings();
  // The cancel reaches the transfer under way and keeps further messages
  // from leaving.
  settings.transport.cancel = context.cancelFlag;
  CFinApi api(std::move(settings), tanUi ? &questions : nullptr);
  if (!context.protocolPath.empty()) api.SetProtocolPath(context.protocolPath);
  // The input is moved away, so a job is good for one Fetch. A declined question counts as a
  // cancel here, which ends the run without an error.
  result_ = RunFinTs(
      std::move(input_), api, [&] { return context.IsCancelled() || questions.Declined(); },
      [&context](unsigned id) { context.SetHeading(id); });
  m_nErrorCode = result_.errorCode;
  m_strErrorText = result_.errorText;
  m_bCancelled = result_.cancelled;
}

int CFinTsRunJob::Store(banking::CBankingKonto& account) {
  const int stored = ApplyFinTsRun(account, result_);
  // These two codes mean that nothing was stored. A failed single write leaves errorCode alone and
  // is reported through storeFailed, possibly beside a count above 0.
  if (result_.errorCode == kRunBookNotRead || result_.errorCode == kRunStoreFailed) {
    m_nErrorCode = result_.errorCode;
    m_strErrorText = result_.errorText;
  } else if (result_.storeFailed) {
    SetStoreFailed(result_.storeHeld);
  }
  return stored;
}

void CFinTsRunJob::KeepAfterFailure(banking::CBankingKonto& account) {
  KeepFinTsSynchronization(account, result_);
}

}  // namespace onlinebanking
