/*
 * Fetches a PayPal account in two steps that share the job's members. The constructor copies the
 * account's settings, so that Fetch works without the account; Fetch fills balances_ and
 * collected_ from the service. Store then reads the book once from end to end, strikes out the
 * collected transactions it already holds, and only after that changes the account and inserts the
 * rest. Its early returns come before the first write, so the fetch date stays put and the next
 * run asks for the same span again.
 */
#include "onlinebanking/run/paypal_run_job.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/transaction_merge.h"
#include "data/record_store.h"
#include "onlinebanking/service_protocol.h"
#include "onlinebanking/service_settings.h"

namespace onlinebanking {

void AddOneMinute(foundation::CDate& date, foundation::CTimeOfDay& time) {
  int hour = time.IsNoTime() ? 0 : time.GetHour();
  int minute = (time.IsNoTime() ? 0 : time.GetMinute()) + 1;
  if (minute > 59) {
    minute = 0;
    if (++hour > 23) {
      hour = 0;
      date.AddDays(1);
    }
  }
  time.Set(hour, minute);
}

CPaypalRunJob::CPaypalRunJob(const banking::CBankingKonto& account)
    : accountId_(account.GetRecordId()),
      email_(account.m_emailAddress),
      user_(account.m_apiUserName),
      password_(account.m_apiPassword),
      signature_(account.m_apiSignature),
      sandbox_(account.m_sandbox),
      ignoreFees_(account.m_ignoreFees),
      start_(account.m_fetchDate) {
  startTime_ = account.m_fetchTime;  // an invalid stored time stays "none"
}

void CPaypalRunJob::Fetch(const RunContext& context) {
  context.SetHeading(kTextRunFetching);
  CServiceProtocol protocol;
  if (!context.protocolPath.empty()) protocol.Open(context.protocolPath);
  const PaymentServiceEndpoints endpoints = ReadPaymentServiceEndpoints();
  CPaypalApi api(context.transport);
  api.m_pProtocol = protocol.IsOpen() ? &protocol : nullptr;
  api.m_strSubject = email_;
  api.m_strApiUserName = user_;
  api.m_strApiPassword = password_;
  api.m_strApiSignature = signature_;
  api.m_bSandbox = sandbox_;
  api.m_bIgnoreFees = ignoreFees_;
  api.m_strLiveEndpoint = endpoints.paypalLive;
  api.m_strSandboxEndpoint = endpoints.paypalSandbox;

  // Leaves both lists empty, so a failure on a later page does not hand over the pages before it.
  const auto fail = [&] {
    m_nErrorCode = api.m_nErrorCode;
    m_strErrorText = api.m_strErrorText;
    balances_.RemoveAll();
    collected_.RemoveAll();
  };
  if (!api.GetBalance(balances_)) return fail();
  if (context.IsCancelled()) return;

  foundation::CDate endDate;
  foundation::CTimeOfDay endTime;
  bool done = false;
  // The cap is tested before each search, not within a page: with 2,999 collected, one more page
  // is still asked for.
  while (!done && collected_.GetCount() < kPaypalRunCap) {
    CPaypalTransactionList page;
    if (!api.TransactionSearch(start_, startTime_, endDate, endTime, page)) return fail();
    if (context.IsCancelled()) return;
    // A full page may have cut off older transactions, so the next search ends just after its
    // earliest one: 14:30 gives an end of 14:31. That keeps the minute 14:30 in range for others
    // that fell off the page, and can bring the same ones again. A page of fewer than 100 is the
    // last.
    if (page.GetCount() >= kPaypalPageSize) {
      CPaypalTransaction earliest;
      page.GetEarliestTime(earliest);
      endDate = earliest.date;
      endTime = earliest.time;
      AddOneMinute(endDate, endTime);
    } else {
      done = true;
    }
    if (!collected_.MergePage(page)) done = true;
  }
}

int CPaypalRunJob::Store(banking::CBankingKonto& account) {
  // The account stays while its transactions are stored; one another
  // program deleted meanwhile gets none.
  data::RecordHolds holds(data::GetBookStore());
  if (!HoldAccountForStore(holds, account, m_nErrorCode, m_strErrorText)) {
    collected_.RemoveAll();
    return 0;
  }
  foundation::CPeriod period;
  collected_.GetDateRange(period);
  std::vector<CPaypalTransaction>& fresh = collected_.Items();
  // A stored item takes out the first fresh one of the same day, amounts and
  // id; the fresh ones wait by that key, so the look-up is no scan.
  const auto key = [](const foundation::CDate& date, int32_t amount, int32_t fee,
                      const std::string& id) {
    // The blanks keep neighbouring numbers apart: amount 12 with fee 3 and amount 1 with fee 23
    // would both read "123" without them. The id stands last, so its content cannot shift the
    // other parts.
    return std::to_string(date.GetYmdValue()) + ' ' + std::to_string(amount) + ' ' +
           std::to_string(fee) + ' ' + id;
  };
  std::unordered_map<std::string, std::deque<size_t>> waiting;
  for (size_t i = 0; i < fresh.size(); ++i) {
    const CPaypalTransaction& t = fresh[i];
    // Indexes with the same key queue up in order. With two equal fresh transactions and one
    // stored, only the first is struck out and the second is still inserted.
    waiting[key(t.date, t.amount, t.fee, t.transactionId)].push_back(i);
  }
  // The stored ones are found in one whole walk before anything is written:
  // a walk cut short would store them a second time.
  std::vector<bool> known(fresh.size(), false);
  std::vector<banking::CBankingItem> noLongerNew;
  banking::CBankingItem stored;
  while (stored.ReadNext()) {
    if (stored.m_sourceKind != banking::kBankKindPaypal || stored.m_bankAccountId != accountId_)
      continue;
    // Comes before the date test on purpose: an older item loses its new mark even when it lies
    // outside the fetched days.
    if (stored.m_flags[banking::kItemFlagNew] != 0) noLongerNew.push_back(stored);
    if (stored.m_date.IsEmpty() || !period.Contains(stored.m_date)) continue;
    const auto found =
        waiting.find(key(stored.m_date, stored.m_amount, stored.m_fee, stored.m_purpose));
    // A key stays in the map after its last index was taken, so the queue must be tested before
    // front() is called on it.
    if (found == waiting.end() || found->second.empty()) continue;
    known[found->second.front()] = true;
    found->second.pop_front();
  }
  if (stored.WalkWasCut()) {
    // The account keeps its fetch date and balances: the next fetch brings
    // the same again.
    SetBookNotRead(stored.WalkWasCutByLock());
    collected_.RemoveAll();
    return 0;
  }

  const foundation::CDate previousDate = account.m_fetchDate;
  const foundation::CTimeOfDay previousTime = account.m_fetchTime;
  CPaypalTransaction latest;
  // Must run before the known ones are dropped below, because `fresh` is the list's own vector: a
  // fetch that brought only stored transactions would otherwise look empty. A truly empty fetch
  // starts the next one at 00:00 today, which leaves the whole day in range.
  if (collected_.GetLatestTime(latest)) {
    account.m_fetchDate = latest.date;
    account.m_fetchTime = latest.time;
  } else {
    account.m_fetchDate.SetToday();
    account.m_fetchTime.Set(0, 0);
  }

  // The balances are replaced as a whole, so a currency that is no longer reported disappears,
  // while m_currencies only gains entries.
  account.m_balances = foundation::CStringIntTable();
  for (const CPaypalTransaction& balance : balances_.Items()) {
    account.m_balances.SetValue(balance.currency, balance.amount);
    if (!balance.currency.empty() && account.m_currencies.Find(balance.currency) < 0)
      account.m_currencies.Add(balance.currency);
  }
  const banking::StoredUpdates marks =
      banking::SettleStoredTransactions(noLongerNew, banking::ClearNewMark);
  if (marks.failed) SetStoreFailed(marks.held);

  // Closes the gaps in place and keeps the order: with known = {true, false, true, false}, items 1
  // and 3 move to 0 and 1 and `kept` ends at 2. The indexes in `known` count the original
  // positions, so nothing may reorder `fresh` before this.
  size_t kept = 0;
  for (size_t i = 0; i < fresh.size(); ++i) {
    if (known[i]) continue;
    if (kept != i) fresh[kept] = std::move(fresh[i]);
    ++kept;
  }
  fresh.resize(kept);

  int count = 0;
  for (const CPaypalTransaction& transaction : fresh) {
    banking::CBankingItem item;
    item.m_sourceKind = banking::kBankKindPaypal;
    item.m_bankAccountId = account.GetRecordId();
    item.m_date = transaction.date;
    item.m_time = transaction.time;
    item.m_amount = transaction.amount;
    item.m_fee = transaction.fee;
    item.m_currency = transaction.currency;
    // The walk above compares this field with the transaction id, so both places must change
    // together.
    item.m_purpose = transaction.transactionId;
    item.m_counterpartyName = transaction.name;
    item.m_counterpartyAccount = transaction.email;
    item.m_bookingText = transaction.status;
    item.m_flags[banking::kItemFlagNew] = 1;
    if (!item.GetStore().InsertRecord(item)) {
      SetStoreFailed(item.GetStore().LastError() == data::CVarBase::Error::kLockBusy);
      continue;
    }
    ++count;
    if (!item.m_currency.empty() && account.m_currencies.Find(item.m_currency) < 0)
      account.m_currencies.Add(item.m_currency);
  }
  collected_.RemoveAll();
  if (m_nErrorCode == kRunStoreFailed) {
    // What could not be stored must come again with the next fetch.
    account.m_fetchDate = previousDate;
    account.m_fetchTime = previousTime;
  }
  return count;
}

}  // namespace onlinebanking
