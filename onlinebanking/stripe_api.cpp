/*
 * Fetches balance data from Stripe and adds payer details to it. Every call goes down through
 * Request, which checks the address, sends, logs and sets the status; RequestJson parses the
 * answer, and List follows the pages of a listing. FetchTransactions lists the balance
 * transactions, then the charges, and lets Enrich join the two. The base address and API key must
 * be set before the first request, and known ids added before a listing. The status fields
 * describe the latest request, so read them before making another call.
 */
#include "onlinebanking/stripe_api.h"

#include <cstdio>

#include "foundation/date_time.h"
#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "onlinebanking/service_protocol.h"
#include "platform/unicase.h"

namespace onlinebanking {
namespace {

using foundation::XJsonValue;

constexpr int kPageSize = 100;
constexpr unsigned kTextNoAnswer = 29282;
constexpr unsigned kTextBadAnswer = 29283;

// A number member: integers and booleans as they are, a text as a decimal.
int ReadNumber(XJsonValue& value) {
  if (value.GetType() == XJsonValue::kString) return foundation::ReadLeadingInt(value.GetText());
  return value.GetNumber();
}

}  // namespace

// On failure `seconds` stays as it was. The listings rely on this: they start with 0, which List
// takes as no lower bound.
bool GetLocalMidnight(const foundation::CDate& date, long long& seconds) {
  if (date.IsEmpty()) return false;
  foundation::CDateTime midnight;
  midnight.m_day = date.GetValidDay();
  midnight.m_month = date.GetMonth();
  midnight.m_year = date.GetYear();
  int64_t value = 0;
  if (!midnight.GetLocalClockValue(value)) return false;
  seconds = value;
  return true;
}

CStripeApi::CStripeApi(HttpTransport transport) : transport_(std::move(transport)) {}

void CStripeApi::AddKnownId(const std::string& id) {
  // Ids are compared in upper case, here and in List, so the two places must fold them the same
  // way.
  if (!id.empty()) knownIds_.insert(platform::ToUpperUtf8(id));
}

// The key is masked here for every line, so callers can pass on raw addresses, answers and error
// texts.
void CStripeApi::WriteProtocol(const std::string& line) {
  if (m_pProtocol) m_pProtocol->WriteLine(HideSecret(line, m_strApiKey));
}

void CStripeApi::FailBadAnswer() {
  m_nStatusCode = kStripeBadAnswer;
  m_strErrorText = foundation::ConstructTranslatedString(kTextBadAnswer);
}

bool CStripeApi::Request(const std::string& path, std::string& answer) {
  m_nStatusCode = 0;
  m_strErrorText.clear();
  answer.clear();
  // This comes before the request is built, so the key is never put into a header for an
  // unencrypted address.
  if (!IsEncryptedAddress(m_strBaseAddress)) {
    m_nStatusCode = kStripeUnencryptedAddress;
    m_strErrorText = UnencryptedAddressText("Stripe", m_strBaseAddress);
    WriteProtocol(m_strErrorText);
    return false;
  }
  platform::HttpRequest request;
  request.url = m_strBaseAddress + "/" + path;
  request.headers.push_back("Authorization: Bearer " + m_strApiKey);
  request.headers.push_back("Content-Type: application/json");
  WriteProtocol("");
  WriteProtocol(">> " + request.url);
  // Calling an empty std::function would throw, so a client without a transport gets a default
  // response instead.
  const platform::HttpResponse response =
      transport_ ? transport_(request) : platform::HttpResponse();
  if (!response.transferred) {
    WriteProtocol("<< (0) " + response.error);
    m_nStatusCode = kStripeNoAnswer;
    m_strErrorText = foundation::ConstructTranslatedString(kTextNoAnswer);
    return false;
  }
  WriteProtocol("<< (" + std::to_string(response.status) + ") " + response.body);
  // The message comes from the "error" object when the body is JSON of that form, otherwise the
  // whole body serves as the text. Either may repeat the key, so it is masked before it is stored.
  if (response.status >= 400) {
    m_nStatusCode = static_cast<int>(response.status);
    XJsonValue document;
    if (document.ParseUtf8(response.body) && document.HasMember("error")) {
      m_strErrorText = document.GetMember("error").GetMember("message").ToString();
    } else {
      m_strErrorText = response.body;
    }
    m_strErrorText = HideSecret(std::move(m_strErrorText), m_strApiKey);
    return false;
  }
  answer = response.body;
  return true;
}

bool CStripeApi::RequestJson(const std::string& path, XJsonValue& result) {
  result.Reset();
  std::string answer;
  if (!Request(path, answer)) return false;
  if (result.ParseUtf8(answer)) return true;
  // Drops whatever the failed parse may have left, so the caller does not see part of a tree.
  result.Reset();
  FailBadAnswer();
  return false;
}

bool CStripeApi::GetBalance(XJsonValue& result) { return RequestJson("v1/balance", result); }

bool CStripeApi::GetCharge(const std::string& id, XJsonValue& result) {
  return RequestJson("v1/charges/" + foundation::UrlEncode(id), result);
}

bool CStripeApi::GetRefund(const std::string& id, XJsonValue& result) {
  return RequestJson("v1/refunds/" + foundation::UrlEncode(id), result);
}

// Collects all pages of `resource` into one object keyed by id. Each further page is asked for
// with the last id seen as cursor, for example "v1/charges?limit=100&starting_after=" and that id.
// A lower bound of 0 leaves out the date filter.
bool CStripeApi::List(const std::string& resource, long long lowerBound, XJsonValue& result) {
  result.Reset();
  std::unordered_set<std::string> taken;
  std::string lastId;
  for (int pages = 0;; ++pages) {
    // The limit is tested before the request: with m_nMaxPages at 2, two pages are fetched, and
    // only a need for a third ends in the error. The entries so far are dropped, since a list with
    // a silent gap would look complete.
    if (pages == m_nMaxPages) {
      result.Reset();
      m_nStatusCode = kStripeTooManyPages;
      m_strErrorText = "Der Stripe-Server meldet nach " + std::to_string(m_nMaxPages) +
                       " Seiten noch weitere Einträge. Der Abruf wurde abgebrochen; es wurde "
                       "nichts übernommen.";
      WriteProtocol(m_strErrorText);
      return false;
    }
    std::string path = resource + "?limit=" + std::to_string(kPageSize);
    if (lowerBound > 0) path += "&created[gte]=" + std::to_string(lowerBound);
    if (!lastId.empty()) path += "&starting_after=" + foundation::UrlEncode(lastId);
    XJsonValue page;
    if (!RequestJson(path, page)) return false;
    XJsonValue& data = page.GetMember("data");
    const std::string previousLast = lastId;
    for (int i = 0; i < data.GetCount(); ++i) {
      XJsonValue& element = data.GetAt(i);
      const std::string id = element.GetMember("id").ToString();
      const std::string key = platform::ToUpperUtf8(id);
      // `taken` skips an entry that shows up again on a later page, so the first one seen stays.
      if (!id.empty() && !knownIds_.count(key) && taken.insert(key).second) {
        result.SetMember(id, element);
      }
      // The cursor moves past known and repeated entries as well. If it moved only for accepted
      // ones, a page full of known ids would look like a server that makes no progress, and the
      // list would end early.
      if (!id.empty()) lastId = id;
    }
    // Go on only while Stripe has more and the cursor moved (a server that
    // repeats its last page would otherwise be asked for ever).
    if (ReadNumber(page.GetMember("has_more")) != 1 || lastId.empty() || lastId == previousLast)
      return true;
  }
}

bool CStripeApi::ListBalanceTransactions(XJsonValue& result, const foundation::CDate& since) {
  long long bound = 0;
  GetLocalMidnight(since, bound);
  return List("v1/balance_transactions", bound, result);
}

bool CStripeApi::ListCharges(XJsonValue& result, const foundation::CDate& since) {
  long long bound = 0;
  if (!since.IsEmpty()) {
    foundation::CDate earlier = since;
    // Starting earlier brings in charges made shortly before the transactions that refer to them;
    // for a `since` of 10 March the list begins on 8 March. Enrich looks up older ones singly.
    earlier.SubtractDays(2);
    GetLocalMidnight(earlier, bound);
  }
  return List("v1/charges", bound, result);
}

// Finds the charge behind a transaction and copies its payer details over. A refund takes one step
// more, since its source is the refund's id and only the refund names the charge. Other types, and
// transactions without a source, stay unchanged.
void CStripeApi::Enrich(XJsonValue& transaction, XJsonValue& charges) {
  std::string type = transaction.GetMember("type").ToString();
  std::string source = transaction.GetMember("source").ToString();
  if (source.empty()) return;
  if (platform::EqualsNoCase(type, "refund")) {
    XJsonValue refund;
    if (GetRefund(source, refund)) {
      source = refund.GetMember("charge").ToString();
      type = "charge";
    }
  }
  if (source.empty() || !platform::EqualsNoCase(type, "charge")) return;
  // `charges` doubles as a cache: a charge fetched here is found again by later transactions, such
  // as a refund of the same charge. Charges with a known id were left out by List and are fetched
  // here too. A failed look-up is not remembered, so the next transaction with that source tries
  // again.
  if (!charges.HasMember(source)) {
    XJsonValue charge;
    if (GetCharge(source, charge)) charges.SetMember(source, charge);
  }
  if (!charges.HasMember(source)) return;
  XJsonValue& charge = charges.GetMember(source);
  XJsonValue& billing = charge.GetMember("billing_details");
  const std::string email = billing.GetMember("email").ToString();
  const std::string name = billing.GetMember("name").ToString();
  std::string account;
  XJsonValue& details = charge.GetMember("payment_method_details");
  if (platform::EqualsNoCase(details.GetMember("type").ToString(), "card")) {
    XJsonValue& card = details.GetMember("card");
    // Brand "visa" and last digits "4242" give "visa  **** 4242". Without the digits the brand
    // stands alone; without a brand the account stays empty.
    account = card.GetMember("brand").ToString();
    const std::string last4 = card.GetMember("last4").ToString();
    if (!account.empty() && !last4.empty()) account += "  **** " + last4;
  }
  transaction.SetMemberText("email", email);
  transaction.SetMemberText("name", name);
  transaction.SetMemberText("account", account);
}

bool CStripeApi::FetchTransactions(XJsonValue& result, const foundation::CDate& since) {
  // Both lists are required: if either fails, the fetch fails with that request's status.
  if (!ListBalanceTransactions(result, since)) return false;
  XJsonValue charges;
  if (!ListCharges(charges, since)) return false;
  // The enrichment's look-ups overwrite the status of the last request; a
  // failed look-up does not fail the fetch.
  for (int i = 0; i < result.GetCount(); ++i) Enrich(result.GetAt(i), charges);
  m_nStatusCode = 0;
  m_strErrorText.clear();
  return true;
}

}  // namespace onlinebanking
