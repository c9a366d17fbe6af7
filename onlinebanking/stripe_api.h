#pragma once
// CStripeApi: the balance and the balance transactions of a Stripe account
// through Stripe's REST interface "v1", authorised with the account's secret
// key as bearer token (never in the address, the protocol or an error text).
// Transactions that stem from a card payment (a charge, or a refund of one)
// are enriched with the payer's e-mail, name and card. Answers come back as
// JSON trees; numbers that do not fit 32 bits refuse the answer.

#include <string>
#include <unordered_set>

#include "foundation/date.h"
#include "foundation/json_reader.h"
#include "onlinebanking/service_transport.h"

namespace onlinebanking {

class CServiceProtocol;

// Status codes of the client for failures without an HTTP status.
inline constexpr int kStripeNoAnswer = 20001;
inline constexpr int kStripeBadAnswer = 20002;
inline constexpr int kStripeUnencryptedAddress = 20003;
inline constexpr int kStripeTooManyPages = 20004;
// The most pages of 100 one list may take (100,000 entries): a server that
// keeps announcing more is refused, not followed for ever.
inline constexpr int kStripeMaxPages = 1000;

class CStripeApi {
 public:
  explicit CStripeApi(HttpTransport transport);

  // Stripe's balance document.
  bool GetBalance(foundation::XJsonValue& result);
  // All balance transactions created on or after local midnight of `since`
  // (all of them when it is empty), without the known ids, newest first,
  // each a member named by its id; card payments and their refunds gain the
  // members "email", "name" and "account".
  bool FetchTransactions(foundation::XJsonValue& result, const foundation::CDate& since);

  // The building blocks of FetchTransactions.
  bool ListBalanceTransactions(foundation::XJsonValue& result, const foundation::CDate& since);
  // The charges created from two days before `since` on.
  bool ListCharges(foundation::XJsonValue& result, const foundation::CDate& since);
  bool GetCharge(const std::string& id, foundation::XJsonValue& result);
  bool GetRefund(const std::string& id, foundation::XJsonValue& result);
  // One authorised GET of `path` below the base address; the answer's text
  // into `answer`. False with status and error text on failure.
  bool Request(const std::string& path, std::string& answer);

  // Ids the book already holds; the listings leave them out.
  void AddKnownId(const std::string& id);

  int m_nStatusCode = 0;       // HTTP status (or kStripe...) of the last failure
  std::string m_strErrorText;  // its message
  CServiceProtocol* m_pProtocol = nullptr;
  std::string m_strApiKey;
  std::string m_strBaseAddress;
  // The most pages one list may take (tests lower it).
  int m_nMaxPages = kStripeMaxPages;

 private:
  bool List(const std::string& resource, long long lowerBound, foundation::XJsonValue& result);
  bool RequestJson(const std::string& path, foundation::XJsonValue& result);
  void Enrich(foundation::XJsonValue& transaction, foundation::XJsonValue& charges);
  void WriteProtocol(const std::string& line);
  void FailBadAnswer();

  HttpTransport transport_;
  std::unordered_set<std::string> knownIds_;  // upper-cased
};

// The seconds since 1970 (UTC) of local midnight of `date`; false for the
// empty date or when the platform cannot convert it.
bool GetLocalMidnight(const foundation::CDate& date, long long& seconds);

}  // namespace onlinebanking
