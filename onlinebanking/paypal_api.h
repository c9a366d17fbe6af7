#pragma once
// CPaypalApi: the balances and the balance-affecting transactions of a PayPal
// account through PayPal's classic NVP interface (name-value pairs, version
// "51.0"). The credentials travel in the body of a POST request, never in
// the address, the protocol or an error text. Amounts are whole cents; an
// amount that cannot be read or does not fit refuses the answer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/date.h"
#include "foundation/date_time.h"
#include "foundation/period.h"
#include "onlinebanking/service_transport.h"

namespace onlinebanking {

class CServiceProtocol;

// Error codes of the client besides PayPal's own numbers.
inline constexpr int kPaypalNoAnswer = 20001;
inline constexpr int kPaypalBadAnswer = 20002;
inline constexpr int kPaypalUnencryptedAddress = 20003;
// The most items one answer may hold: PayPal sends at most 100 per search,
// so a page beyond this is a misbehaving server, refused rather than cut.
inline constexpr int kPaypalMaxItemsPerAnswer = 1000;
// PayPal's code for missing permission, answered with a hint first.
inline constexpr int kPaypalNoPermission = 10002;

// One transaction, or one balance (currency and amount only).
struct CPaypalTransaction {
  foundation::CDate date;       // as PayPal sends it (UTC)
  foundation::CTimeOfDay time;  // no time when PayPal sent none
  std::string type;             // L_TYPE
  std::string name;             // L_NAME
  std::string email;            // L_EMAIL
  std::string transactionId;    // L_TRANSACTIONID
  std::string status;           // L_STATUS
  int32_t amount = 0;           // cents
  int32_t fee = 0;              // cents (negative when PayPal charged one)
  std::string currency;         // L_CURRENCYCODE
};

class CPaypalTransactionList {
 public:
  int GetCount() const { return static_cast<int>(items_.size()); }
  // The item at `index`; an index outside the list gives a spare item, so
  // access never fails.
  CPaypalTransaction& GetAt(int index);
  const std::vector<CPaypalTransaction>& Items() const { return items_; }
  std::vector<CPaypalTransaction>& Items() { return items_; }

  void RemoveAll() { items_.clear(); }
  // Appends `n` empty items.
  void AddEmptyItems(int n);
  // From the earliest to the latest item date (items without a date are
  // ignored); both empty for a list without dates. The open end is cleared.
  void GetDateRange(foundation::CPeriod& period) const;
  // The latest (earliest) date and time of the items into `holder`, which
  // counts as a candidate itself unless its date is empty. False (holder
  // unchanged) for an empty list.
  bool GetLatestTime(CPaypalTransaction& holder) const;
  bool GetEarliestTime(CPaypalTransaction& holder) const;
  // Each item of this list removes the first item of `page` with the same
  // transaction id and amount; the remaining page items are appended, the
  // last of the page first, and the page is emptied. True when at least one
  // item was appended.
  bool MergePage(CPaypalTransactionList& page);

 private:
  std::vector<CPaypalTransaction> items_;
  CPaypalTransaction spare_;
};

// "yyyy-mm-ddThh:mm:00Z"; an empty date counts as today, no time as 00:00.
std::string FormatPaypalTime(const foundation::CDate& date, const foundation::CTimeOfDay& time);
// Reads "yyyy-mm-ddThh:mm:ssZ" into the item's date and time; a text
// without "T" changes nothing, an impossible date leaves the date empty, an
// impossible time leaves the time.
void ParsePaypalTime(std::string_view text, CPaypalTransaction& item);
// Reads an amount with up to two decimals ("-0.35", "12", "1234.5") into
// cents. False for any other text and for values beyond 32 bits.
bool ParsePaypalAmount(std::string_view text, int32_t& cents);

// One name-value pair of an answer, both percent-decoded.
struct PaypalPair {
  std::string key;
  std::string value;
};
// Splits an answer at "&" and each part at the first "="; keys and values
// are percent-decoded after splitting, so an encoded "&" or "=" inside a
// value stays in the value.
std::vector<PaypalPair> SplitPaypalReply(std::string_view reply);
// The number of pairs whose key begins with `prefix` (ignoring case).
int CountKeysWithPrefix(const std::vector<PaypalPair>& pairs, std::string_view prefix);

class CPaypalApi {
 public:
  explicit CPaypalApi(HttpTransport transport);

  // The balances of all currencies, one item per currency.
  bool GetBalance(CPaypalTransactionList& list);
  // The balance-affecting transactions from the start on, up to the end when
  // `endDate` is not empty; one item per transaction.
  bool TransactionSearch(const foundation::CDate& startDate,
                         const foundation::CTimeOfDay& startTime, const foundation::CDate& endDate,
                         const foundation::CTimeOfDay& endTime, CPaypalTransactionList& list);

  // The failure checks of an answer: true (failure) when an ACK reports
  // "failure"; sets the error code and text from L_ERRORCODE0 and
  // L_LONGMESSAGE0 (with the permission hint for 10002).
  bool CheckReplyForError(const std::vector<PaypalPair>& pairs);
  // Fills the items of `list` from the item keys; true when an ACK reports
  // success. An unreadable amount fails with kPaypalBadAnswer.
  bool ParseItems(const std::vector<PaypalPair>& pairs, CPaypalTransactionList& list);

  CServiceProtocol* m_pProtocol = nullptr;
  int m_nErrorCode = 0;
  std::string m_strErrorText;
  std::string m_strApiUserName;
  std::string m_strApiPassword;
  std::string m_strApiSignature;
  std::string m_strSubject;  // the account's e-mail address; protocol only
  int m_bSandbox = 1;
  int m_bIgnoreFees = 1;
  std::string m_strLiveEndpoint;
  std::string m_strSandboxEndpoint;

 private:
  bool SendRequest(const std::string& parameters, std::string& reply);
  bool RunMethod(const std::string& parameters, const char* countedKey,
                 CPaypalTransactionList& list);
  // False when the field's amount cannot be read.
  bool ParseItemField(CPaypalTransactionList& list, const PaypalPair& pair);
  void WriteProtocol(std::string_view line);

  HttpTransport transport_;
};

}  // namespace onlinebanking
