/*
 * Queries balances and transactions through PayPal's name-value interface and turns the replies
 * into transaction lists. GetBalance and TransactionSearch clear the list and pass their
 * parameters to RunMethod, which sends the request, splits the reply, checks it for errors, counts
 * the entries, creates that many empty items and has them filled by index. Transport, error check
 * and parser share one error code and text, so their order matters. Protocol lines pass through
 * WriteProtocol, which hides the credentials. MergePage and the searches for the latest and
 * earliest time help to collect several answers in one list.
 */
#include "onlinebanking/paypal_api.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <string>
#include <unordered_map>

#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "onlinebanking/service_protocol.h"
#include "platform/unicase.h"

namespace onlinebanking {
namespace {

constexpr char kVersion[] = "51.0";
constexpr char kDashes28[] = "----------------------------";
constexpr char kDashes51[] = "---------------------------------------------------";
// Ids of the messages that ConstructTranslatedString turns into error texts.
constexpr unsigned kTextNoAnswer = 29119;
constexpr unsigned kTextNoPermission = 29086;
constexpr unsigned kTextBadAnswer = 29281;

bool StartsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         platform::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Only `text` is lowered, so `part` must be given in lower case.
bool ContainsNoCase(std::string_view text, std::string_view part) {
  return platform::ToLowerUtf8(text).find(part) != std::string::npos;
}

// Reads a non-negative decimal number made of digits only.
bool ReadDigits(std::string_view text, int64_t& value) {
  // Twelve digits at most keep the value below 10^12, so that ParsePaypalAmount can multiply it by
  // 100 within 64 bits.
  if (text.empty() || text.size() > 12) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Reads the number at the start and stops at the first other character, so "05-17" gives 5.
// Without a leading number, or when it does not fit an int, the result is 0.
int ReadNumber(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

int Compare(const CPaypalTransaction& a, const CPaypalTransaction& b) {
  if (a.date < b.date) return -1;
  if (a.date > b.date) return 1;
  if (a.time < b.time) return -1;
  if (a.time > b.time) return 1;
  return 0;
}

// Moves `holder` to the latest (`wanted` 1) or earliest (-1) date and time. A holder that already
// has a date competes with the items, so one holder can be carried through several lists. On a tie
// the first one found stays. Only date and time are copied, and true means that there were items,
// not that the holder changed.
bool FindExtreme(const std::vector<CPaypalTransaction>& items, CPaypalTransaction& holder,
                 int wanted) {
  if (items.empty()) return false;
  for (const CPaypalTransaction& item : items) {
    if (holder.date.IsEmpty() || Compare(item, holder) == wanted) {
      holder.date = item.date;
      holder.time = item.time;
    }
  }
  return true;
}

}  // namespace

CPaypalTransaction& CPaypalTransactionList::GetAt(int index) {
  if (index < 0 || index >= GetCount()) {
    // The spare item is reset on every bad index, so that nothing written through an earlier bad
    // index shows up again.
    spare_ = CPaypalTransaction();
    return spare_;
  }
  return items_[static_cast<size_t>(index)];
}

// Growing the vector may move its items, so references obtained from GetAt before this call must
// not be used after it.
void CPaypalTransactionList::AddEmptyItems(int n) {
  if (n > 0) items_.resize(items_.size() + static_cast<size_t>(n));
}

void CPaypalTransactionList::GetDateRange(foundation::CPeriod& period) const {
  period.m_dateFrom.Clear();
  period.m_dateTo.Clear();
  period.m_bOpenEnd = 0;
  for (const CPaypalTransaction& item : items_) {
    // Items without a date are left out; if no item has one, both ends of the period stay empty.
    if (item.date.IsEmpty()) continue;
    if (period.m_dateFrom.IsEmpty() || item.date < period.m_dateFrom) period.m_dateFrom = item.date;
    if (period.m_dateTo.IsEmpty() || item.date > period.m_dateTo) period.m_dateTo = item.date;
  }
}

bool CPaypalTransactionList::GetLatestTime(CPaypalTransaction& holder) const {
  return FindExtreme(items_, holder, 1);
}

bool CPaypalTransactionList::GetEarliestTime(CPaypalTransaction& holder) const {
  return FindExtreme(items_, holder, -1);
}

// Adds what `page` holds beyond the items already here and leaves `page` empty. Items match by
// transaction id and amount and are cancelled one for one: with one item X held, a page with X, X
// and Y loses one X and adds the other together with Y. False means that the page brought nothing
// new.
bool CPaypalTransactionList::MergePage(CPaypalTransactionList& page) {
  // Each item held cancels one page item of its key: counting the keys keeps
  // a merge linear however many pages came before.
  const auto key = [](const CPaypalTransaction& item) {
    return item.transactionId + '\n' + std::to_string(item.amount);
  };
  std::unordered_map<std::string, int> held;
  for (const CPaypalTransaction& item : items_) ++held[key(item)];
  std::vector<CPaypalTransaction>& rest = page.items_;
  std::erase_if(rest, [&](const CPaypalTransaction& item) {
    const auto found = held.find(key(item));
    // A count of 0 means that the held items of this key are used up, so a further one on the page
    // is new.
    if (found == held.end() || found->second == 0) return false;
    --found->second;
    return true;
  });
  const bool appended = !rest.empty();
  // The page is appended back to front: items 3, 2, 1 end up here as 1, 2, 3.
  for (auto it = rest.rbegin(); it != rest.rend(); ++it) items_.push_back(std::move(*it));
  rest.clear();
  return appended;
}

// An empty date stands for today and a missing time for midnight; seconds are written as 00. The
// 5th of March 2024 at 9:07 gives "2024-03-05T09:07:00Z".
std::string FormatPaypalTime(const foundation::CDate& date, const foundation::CTimeOfDay& time) {
  foundation::CDate day = date;
  if (day.IsEmpty()) day.SetToday();
  const int hour = time.IsNoTime() ? 0 : time.GetHour();
  const int minute = time.IsNoTime() ? 0 : time.GetMinute();
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:00Z", day.GetYear(), day.GetMonth(),
                day.GetValidDay(), hour, minute);
  return text;
}

void ParsePaypalTime(std::string_view text, CPaypalTransaction& item) {
  std::string upper;
  for (const char c : text) {
    const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (u != 'Z') upper += u;
  }
  const size_t t = upper.find('T');
  // Without a "T" the item keeps both its date and its time.
  if (t == std::string::npos) return;
  const std::string_view datePart = std::string_view(upper).substr(0, t);
  const std::string_view timePart = std::string_view(upper).substr(t + 1);
  const size_t d1 = datePart.find('-');
  const size_t d2 = d1 == std::string_view::npos ? d1 : datePart.find('-', d1 + 1);
  // From here on an unreadable date leaves the item's date empty, whereas an unreadable time
  // leaves its time as it was.
  item.date.Clear();
  if (d2 != std::string_view::npos) {
    foundation::CDate date;
    // ReadNumber stops at the next "-", so the pieces need no exact end: in "2024-03-05" the year
    // is read from "2024", the month from "03-05" as 3 and the day from "05". The minute below is
    // read from "07:00" as 7 in the same way.
    if (date.Set(ReadNumber(datePart.substr(d2 + 1)), ReadNumber(datePart.substr(d1 + 1)),
                 ReadNumber(datePart.substr(0, d1)))) {
      item.date = date;
    }
  }
  const size_t colon = timePart.find(':');
  if (colon == std::string_view::npos) return;
  const int hour = ReadNumber(timePart.substr(0, colon));
  const int minute = ReadNumber(timePart.substr(colon + 1));
  if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59) item.time.Set(hour, minute);
}

// Turns a decimal amount into cents without floating point: "-12.5" has the whole part "12" and
// the fraction "5", padded to "50", which makes -1250. Refused are more than two decimals, a
// missing whole part as in ".50", thousands separators and results beyond 32 bits. `cents` is
// written only on success.
bool ParsePaypalAmount(std::string_view text, int32_t& cents) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  std::string fraction(point == std::string_view::npos ? std::string_view()
                                                       : text.substr(point + 1));
  if (fraction.size() > 2) return false;
  // Padding on the right makes "5" count as 50 hundredths and an absent fraction as 0.
  fraction.resize(2, '0');
  int64_t units = 0;
  int64_t hundredths = 0;
  if (!ReadDigits(whole, units) || !ReadDigits(fraction, hundredths)) return false;
  int64_t value = units * 100 + hundredths;
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return false;
  cents = static_cast<int32_t>(value);
  return true;
}

// The reply is split before anything is decoded, so an encoded "&" or "=" inside a value does not
// separate. Empty parts are dropped, and a part without "=" becomes a key with an empty value.
std::vector<PaypalPair> SplitPaypalReply(std::string_view reply) {
  std::vector<PaypalPair> pairs;
  size_t start = 0;
  while (start <= reply.size()) {
    size_t end = reply.find('&', start);
    if (end == std::string_view::npos) end = reply.size();
    const std::string_view part = reply.substr(start, end - start);
    const size_t eq = part.find('=');
    PaypalPair pair;
    pair.key = foundation::UrlDecode(part.substr(0, eq));
    if (eq != std::string_view::npos) pair.value = foundation::UrlDecode(part.substr(eq + 1));
    if (!part.empty()) pairs.push_back(std::move(pair));
    start = end + 1;
  }
  return pairs;
}

// One key per entry carries the prefix ("L_AMT0", "L_AMT1"), so the result is the number of
// entries in the reply.
int CountKeysWithPrefix(const std::vector<PaypalPair>& pairs, std::string_view prefix) {
  int count = 0;
  for (const PaypalPair& pair : pairs) count += StartsNoCase(pair.key, prefix) ? 1 : 0;
  return count;
}

CPaypalApi::CPaypalApi(HttpTransport transport) : transport_(std::move(transport)) {}

// Lines for the protocol should go through here and not straight to m_pProtocol, as this is where
// password, signature and user name are hidden.
void CPaypalApi::WriteProtocol(std::string_view line) {
  if (!m_pProtocol) return;
  std::string text(line);
  for (const std::string* secret : {&m_strApiPassword, &m_strApiSignature, &m_strApiUserName})
    text = HideSecret(std::move(text), *secret);
  m_pProtocol->WriteLine(text);
}

// True means only that an answer came back; whether PayPal accepted the request is decided later
// from its ACK field. On false, error code and text are set and `reply` is untouched.
bool CPaypalApi::SendRequest(const std::string& parameters, std::string& reply) {
  const std::string& base = m_bSandbox ? m_strSandboxEndpoint : m_strLiveEndpoint;
  const std::string credentials = "USER=" + foundation::UrlEncode(m_strApiUserName) +
                                  "&PWD=" + foundation::UrlEncode(m_strApiPassword) +
                                  "&SIGNATURE=" + foundation::UrlEncode(m_strApiSignature) +
                                  "&VERSION=" + kVersion;
  WriteProtocol("");
  WriteProtocol("Paypal sendto");
  WriteProtocol(kDashes28);
  WriteProtocol(base + "/nvp");
  // The credentials are left out of the logged request and shown as "...".
  WriteProtocol(std::string("...&VERSION=") + kVersion + "&SUBJECT=" + m_strSubject + "&" +
                parameters);
  WriteProtocol("");

  // This check has to stay ahead of the transport call, because the request body carries the
  // password and signature.
  if (!IsEncryptedAddress(base)) {
    m_nErrorCode = kPaypalUnencryptedAddress;
    m_strErrorText = UnencryptedAddressText("PayPal", base);
    WriteProtocol(m_strErrorText);
    return false;
  }
  platform::HttpRequest request;
  request.verb = "POST";
  request.url = base + "/nvp";
  request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
  request.body = credentials + "&" + parameters;
  const platform::HttpResponse response =
      transport_ ? transport_(request) : platform::HttpResponse();
  if (!response.transferred) {
    m_nErrorCode = kPaypalNoAnswer;
    m_strErrorText = foundation::ConstructTranslatedString(kTextNoAnswer);
    WriteProtocol("Paypal reply");
    WriteProtocol(kDashes28);
    WriteProtocol("Keine Antwort vom Paypal-Server");
    WriteProtocol("(Firewall?)");
    return false;
  }
  reply = response.body;
  WriteProtocol("");
  WriteProtocol("Paypal reply");
  WriteProtocol(kDashes28);
  WriteProtocol(foundation::UrlDecode(reply));
  WriteProtocol("");
  return true;
}

// Starts by clearing the error code and text, so it has to run before ParseItems, which may set
// them. The result depends on ACK alone: a reply with an error code but no failure in ACK returns
// false and still leaves the code set.
bool CPaypalApi::CheckReplyForError(const std::vector<PaypalPair>& pairs) {
  m_nErrorCode = 0;
  m_strErrorText.clear();
  bool failed = false;
  for (const PaypalPair& pair : pairs) {
    if (platform::EqualsNoCase(pair.key, "ACK")) {
      // A substring test, so "FailureWithWarning" counts as a failure too.
      failed = ContainsNoCase(pair.value, "failure");
    } else if (platform::EqualsNoCase(pair.key, "L_ERRORCODE0")) {
      m_nErrorCode = ReadNumber(pair.value);
    } else if (platform::EqualsNoCase(pair.key, "L_LONGMESSAGE0")) {
      m_strErrorText = pair.value;
    }
  }
  if (m_nErrorCode == kPaypalNoPermission) {
    // The translated hint comes first, and the server's own message is kept in brackets behind it.
    m_strErrorText = foundation::ConstructTranslatedString(kTextNoPermission) + "<br><br>(" +
                     m_strErrorText + ")";
  }
  for (const std::string* secret : {&m_strApiPassword, &m_strApiSignature})
    m_strErrorText = HideSecret(std::move(m_strErrorText), *secret);
  return failed;
}

// Stores one "L_" field in the item whose index ends the key: "L_NAME3" sets the name of item 3.
// False is returned only for an unreadable amount or fee; unknown keys and unusable indexes are
// skipped with true, so that additional fields do not spoil the answer.
bool CPaypalApi::ParseItemField(CPaypalTransactionList& list, const PaypalPair& pair) {
  enum Field {
    kTimestamp,
    kTimezone,
    kType,
    kEmail,
    kName,
    kId,
    kStatus,
    kAmount,
    kFee,
    kNet,
    kCurrency
  };
  // None of these names is the beginning of another, so the first match is the right one whatever
  // the order. A new name must keep to that.
  static constexpr struct {
    std::string_view name;
    Field field;
  } kFields[] = {{"L_TIMESTAMP", kTimestamp},
                 {"L_TIMEZONE", kTimezone},
                 {"L_TYPE", kType},
                 {"L_EMAIL", kEmail},
                 {"L_NAME", kName},
                 {"L_TRANSACTIONID", kId},
                 {"L_STATUS", kStatus},
                 {"L_AMT", kAmount},
                 {"L_FEEAMT", kFee},
                 {"L_NETAMT", kNet},
                 {"L_CURRENCYCODE", kCurrency}};
  for (const auto& entry : kFields) {
    if (!StartsNoCase(pair.key, entry.name)) continue;
    int64_t index = 0;
    // The index is compared as a 64-bit number before the cast to int. Keys without a pure number
    // at the end, or with an index beyond the created items, are ignored.
    if (!ReadDigits(std::string_view(pair.key).substr(entry.name.size()), index) ||
        index >= list.GetCount()) {
      return true;
    }
    CPaypalTransaction& item = list.GetAt(static_cast<int>(index));
    switch (entry.field) {
      case kTimestamp:
        ParsePaypalTime(pair.value, item);
        break;
      case kType:
        item.type = pair.value;
        break;
      case kEmail:
        item.email = pair.value;
        break;
      case kName:
        item.name = pair.value;
        break;
      case kId:
        item.transactionId = pair.value;
        break;
      case kStatus:
        item.status = pair.value;
        break;
      case kAmount:
        return ParsePaypalAmount(pair.value, item.amount);
      case kFee:
        // With fees ignored the value is not even parsed, so an unreadable fee cannot reject the
        // answer.
        if (m_bIgnoreFees) {
          item.fee = 0;
          return true;
        }
        return ParsePaypalAmount(pair.value, item.fee);
      case kCurrency:
        item.currency = pair.value;
        break;
      // Known fields that are not stored.
      case kTimezone:
      case kNet:
        break;
    }
    return true;
  }
  return true;
}

// Fills items that must already exist in `list`, and returns true only if ACK reports success. A
// reply without ACK therefore fails here, although CheckReplyForError lets it pass.
bool CPaypalApi::ParseItems(const std::vector<PaypalPair>& pairs, CPaypalTransactionList& list) {
  bool success = false;
  for (const PaypalPair& pair : pairs) {
    if (StartsNoCase(pair.key, "L_")) {
      if (!ParseItemField(list, pair)) {
        m_nErrorCode = kPaypalBadAnswer;
        m_strErrorText = foundation::ConstructTranslatedString(kTextBadAnswer);
        // One unreadable amount discards the whole list, so no caller gets a partly filled answer.
        list.RemoveAll();
        return false;
      }
    } else if (platform::EqualsNoCase(pair.key, "ACK")) {
      // This also accepts "SuccessWithWarning".
      success = ContainsNoCase(pair.value, "success");
    }
  }
  return success;
}

// Runs one request from sending to the filled list. `countedKey` must be the prefix of a field
// that occurs once in each entry, since its count decides how many items are created.
bool CPaypalApi::RunMethod(const std::string& parameters, const char* countedKey,
                           CPaypalTransactionList& list) {
  std::string reply;
  if (!SendRequest(parameters, reply)) return false;
  const std::vector<PaypalPair> pairs = SplitPaypalReply(reply);
  if (pairs.empty()) return true;
  bool ok = !CheckReplyForError(pairs);
  if (ok) {
    const int count = CountKeysWithPrefix(pairs, countedKey);
    // An accepted reply without entries is a success with nothing added, for example a search
    // without hits.
    if (count == 0) return true;
    // The limit is checked before the items are created, so the size of a reply cannot make the
    // list grow beyond it.
    if (count > kPaypalMaxItemsPerAnswer) {
      m_nErrorCode = kPaypalBadAnswer;
      m_strErrorText = "Der PayPal-Server hat " + std::to_string(count) +
                       " Einträge in einer Antwort gesandt (höchstens " +
                       std::to_string(kPaypalMaxItemsPerAnswer) +
                       " sind möglich). Die Antwort wurde nicht übernommen.";
      WriteProtocol(m_strErrorText);
      return false;
    }
    // The items must exist before parsing, because ParseItemField drops fields whose index lies
    // outside the list.
    list.AddEmptyItems(count);
    ok = ParseItems(pairs, list);
  }
  // A failure always carries a code, so that no caller takes it for success.
  if (!ok && m_nErrorCode == 0) {
    m_nErrorCode = kPaypalBadAnswer;
    if (m_strErrorText.empty())
      m_strErrorText = foundation::ConstructTranslatedString(kTextBadAnswer);
  }
  return ok;
}

// Each currency in the reply becomes one item, of which the amount and the currency code are the
// fields of interest.
bool CPaypalApi::GetBalance(CPaypalTransactionList& list) {
  list.RemoveAll();
  foundation::CDate today;
  today.SetToday();
  foundation::CTimeOfDay now;
  now.SetNow();
  WriteProtocol(kDashes51);
  WriteProtocol("morvane Paypal-Api Version 100");
  WriteProtocol(today.Format() + " " + now.Format());
  WriteProtocol(kDashes51);
  // The entries are counted by "L_AMT".
  return RunMethod("METHOD=GetBalance&RETURNALLCURRENCIES=1", "L_AMT", list);
}

bool CPaypalApi::TransactionSearch(const foundation::CDate& startDate,
                                   const foundation::CTimeOfDay& startTime,
                                   const foundation::CDate& endDate,
                                   const foundation::CTimeOfDay& endTime,
                                   CPaypalTransactionList& list) {
  list.RemoveAll();
  // An empty start date becomes today in FormatPaypalTime, so the search always has a beginning;
  // the end is sent only when a date is given.
  std::string dates = "STARTDATE=" + foundation::UrlEncode(FormatPaypalTime(startDate, startTime));
  if (!endDate.IsEmpty())
    dates += "&ENDDATE=" + foundation::UrlEncode(FormatPaypalTime(endDate, endTime));
  // Counting by transaction id gives one item for each transaction found.
  return RunMethod("METHOD=TransactionSearch&TRANSACTIONCLASS=BalanceAffecting&" + dates,
                   "L_TRANSACTIONID", list);
}

}  // namespace onlinebanking
