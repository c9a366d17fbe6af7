/*
 * Fetches a Stripe account, using ids from the book to keep stored transactions out. The
 * constructor collects those ids, Fetch hands them to the API object and turns the answers into
 * balances_ and items_, and Store writes the items. Store does not look for duplicates itself, so
 * it relies on the ids gathered before the fetch. A transaction or balance that cannot be read
 * fails the whole fetch and empties both lists.
 */
#include "onlinebanking/run/stripe_run_job.h"

#include <limits>

#include "banking/banking_account.h"
#include "banking/transaction_merge.h"
#include "data/record_store.h"
#include "foundation/date_time.h"
#include "foundation/text_lookup.h"
#include "onlinebanking/service_protocol.h"
#include "onlinebanking/service_settings.h"
#include "onlinebanking/stripe_api.h"
#include "platform/unicase.h"

namespace onlinebanking {
namespace {

using foundation::XJsonValue;

constexpr unsigned kTextBadAnswer = 29283;

// Accepts integers only, so a missing value, a text or a fraction is refused instead of passing as
// 0. `number` is left alone on failure.
bool ReadWhole(XJsonValue& value, int32_t& number) {
  if (value.GetType() != XJsonValue::kInteger) return false;
  number = value.GetNumber();
  return true;
}

}  // namespace

// The checks are done before `item` is first written, so a refused transaction leaves it
// unchanged.
bool StripeTransactionToItem(XJsonValue& transaction, banking::CBankingItem& item) {
  int32_t amount = 0;
  int32_t fee = 0;
  int32_t created = 0;
  XJsonValue& feeValue = transaction.GetMember("fee");
  if (!ReadWhole(transaction.GetMember("amount"), amount) ||
      !ReadWhole(transaction.GetMember("created"), created) || created <= 0) {
    return false;
  }
  // A missing fee passes as 0; one that is present but not an integer is refused.
  if (feeValue.GetType() != XJsonValue::kMissing && !ReadWhole(feeValue, fee)) return false;
  // The fee is negated below, and the smallest 32-bit value has no positive counterpart.
  if (fee == std::numeric_limits<int32_t>::min()) return false;

  foundation::CDateTime moment;
  moment.SetFromTime(created);
  item.m_sourceKind = banking::kBankKindStripe;
  item.m_date = moment.GetDate();
  item.m_time.Set(moment.m_hour, moment.m_minute);
  item.m_amount = amount;
  // The sign is turned: a fee of 30 is kept as -30.
  item.m_fee = -fee;
  item.m_currency = platform::ToUpperUtf8(transaction.GetMember("currency").ToString());
  // The constructor of the job reads the Stripe id back from this field to recognise stored
  // transactions.
  item.m_purpose = transaction.GetMember("id").ToString();
  if (platform::EqualsNoCase(transaction.GetMember("type").ToString(), "payout")) {
    item.m_counterpartyName = foundation::ConstructTranslatedString(kTextStripePayout);
  } else {
    item.m_counterpartyName = transaction.GetMember("name").ToString();
    if (item.m_counterpartyName.empty())
      item.m_counterpartyName = transaction.GetMember("description").ToString();
  }
  item.m_counterpartyAccount = transaction.GetMember("email").ToString();
  item.m_bookingText = transaction.GetMember("account").ToString();
  return true;
}

bool SumStripeBalance(XJsonValue& balance, std::vector<std::pair<std::string, int32_t>>& sums) {
  // Adds up in 64 bits so that only the final sum has to fit: 2,000,000,000 plus 500,000,000 minus
  // 600,000,000 passes the 32-bit limit on the way but ends at 1,900,000,000. The plain search
  // keeps the currencies in the order they first appear.
  std::vector<std::pair<std::string, int64_t>> wide;
  for (const char* part : {"pending", "available"}) {
    XJsonValue& list = balance.GetMember(part);
    for (int i = 0; i < list.GetCount(); ++i) {
      XJsonValue& entry = list.GetAt(i);
      int32_t amount = 0;
      if (!ReadWhole(entry.GetMember("amount"), amount)) return false;
      const std::string currency = platform::ToUpperUtf8(entry.GetMember("currency").ToString());
      auto it = wide.begin();
      while (it != wide.end() && it->first != currency) ++it;
      if (it == wide.end()) {
        wide.emplace_back(currency, amount);
      } else {
        it->second += amount;
      }
    }
  }
  // A sum out of range returns false with the currencies before it already in `sums`, so callers
  // must discard them, as Fetch does.
  sums.clear();
  for (const auto& [currency, amount] : wide) {
    if (amount < std::numeric_limits<int32_t>::min() ||
        amount > std::numeric_limits<int32_t>::max())
      return false;
    sums.emplace_back(currency, static_cast<int32_t>(amount));
  }
  return true;
}

CStripeRunJob::CStripeRunJob(const banking::CBankingKonto& account)
    : key_(account.m_apiPassword), start_(account.m_fetchDate) {
  // With a fetch date of 10 March, ids of items dated 9 March or later are collected. Items
  // without an id are passed over, as they could not be matched.
  foundation::CDate dayBefore = start_;
  dayBefore.SubtractDays(1);
  banking::CBankingItem stored;
  while (stored.ReadNext()) {
    if (stored.m_sourceKind != banking::kBankKindStripe ||
        stored.m_bankAccountId != account.GetRecordId() || stored.m_purpose.empty()) {
      continue;
    }
    if (!(stored.m_date < dayBefore)) knownIds_.push_back(stored.m_purpose);
  }
  // Without every known id the fetch would bring stored ones again.
  bookNotRead_ = stored.WalkWasCut();
  bookHeld_ = stored.WalkWasCutByLock();
}

void CStripeRunJob::Fetch(const RunContext& context) {
  if (bookNotRead_) {
    SetBookNotRead(bookHeld_);
    return;
  }
  context.SetHeading(kTextRunFetching);
  CServiceProtocol protocol;
  if (!context.protocolPath.empty()) protocol.Open(context.protocolPath);
  CStripeApi api(context.transport);
  api.m_pProtocol = protocol.IsOpen() ? &protocol : nullptr;
  api.m_strApiKey = key_;
  api.m_strBaseAddress = ReadPaymentServiceEndpoints().stripeBase;
  for (const std::string& id : knownIds_) api.AddKnownId(id);

  const auto fail = [&](int code, const std::string& text) {
    m_nErrorCode = code;
    m_strErrorText = text;
    balances_.clear();
    items_.clear();
  };
  const auto failBadAnswer = [&] {
    fail(kStripeBadAnswer, foundation::ConstructTranslatedString(kTextBadAnswer));
  };

  XJsonValue balance;
  if (!api.GetBalance(balance)) return fail(api.m_nStatusCode, api.m_strErrorText);
  if (context.IsCancelled()) return;
  XJsonValue transactions;
  if (!api.FetchTransactions(transactions, start_))
    return fail(api.m_nStatusCode, api.m_strErrorText);
  if (!SumStripeBalance(balance, balances_)) return failBadAnswer();
  for (int i = 0; i < transactions.GetCount(); ++i) {
    banking::CBankingItem item;
    // One unreadable transaction ends the fetch instead of being skipped, since Store could move
    // the fetch date past it and it would be lost unnoticed.
    if (!StripeTransactionToItem(transactions.GetAt(i), item)) return failBadAnswer();
    items_.push_back(std::move(item));
  }
}

int CStripeRunJob::Store(banking::CBankingKonto& account) {
  // The account stays while its transactions are stored; one another
  // program deleted meanwhile gets none.
  data::RecordHolds holds(data::GetBookStore());
  if (!HoldAccountForStore(holds, account, m_nErrorCode, m_strErrorText)) {
    items_.clear();
    return 0;
  }
  // Only the transactions of this fetch stay marked as new. The marked ones
  // are found in one whole walk before anything is written.
  std::vector<banking::CBankingItem> noLongerNew;
  banking::CBankingItem stored;
  // Unlike the walk in the constructor, this one has no date limit, so old items lose their new
  // mark too.
  while (stored.ReadNext()) {
    if (stored.m_sourceKind == banking::kBankKindStripe &&
        stored.m_bankAccountId == account.GetRecordId() &&
        stored.m_flags[banking::kItemFlagNew] != 0) {
      noLongerNew.push_back(stored);
    }
  }
  if (stored.WalkWasCut()) {
    SetBookNotRead(stored.WalkWasCutByLock());
    items_.clear();
    return 0;
  }

  // Kept because the date is moved before it is known whether the writes succeed. After a failure
  // it is put back, and the items that did get stored are held out of the next fetch by their ids.
  const foundation::CDate previousDate = account.m_fetchDate;
  if (items_.empty()) {
    account.m_fetchDate.SetToday();
  } else {
    // The front item is the newest. With items of 12 and 10 March the next fetch starts on 12
    // March, and the ids from 11 March on keep that day's stored items from coming twice.
    account.m_fetchDate = items_.front().m_date;
  }
  account.m_balances = foundation::CStringIntTable();
  for (const auto& [currency, amount] : balances_) account.m_balances.SetValue(currency, amount);
  const banking::StoredUpdates marks =
      banking::SettleStoredTransactions(noLongerNew, banking::ClearNewMark);
  if (marks.failed) SetStoreFailed(marks.held);

  int count = 0;
  // Walks backwards to insert the oldest first. A failed insert does not stop the others; it is
  // just not counted.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    banking::CBankingItem& item = *it;
    item.m_bankAccountId = account.GetRecordId();
    item.m_flags[banking::kItemFlagNew] = 1;
    if (!item.GetStore().InsertRecord(item)) {
      SetStoreFailed(item.GetStore().LastError() == data::CVarBase::Error::kLockBusy);
      continue;
    }
    ++count;
    if (!item.m_currency.empty() && account.m_currencies.Find(item.m_currency) < 0)
      account.m_currencies.Add(item.m_currency);
  }
  items_.clear();
  // What could not be stored must come again with the next fetch.
  if (m_nErrorCode == kRunStoreFailed) account.m_fetchDate = previousDate;
  return count;
}

}  // namespace onlinebanking
