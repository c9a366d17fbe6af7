/*
 * Each double owns a local HTTPS server and passes it a handler that takes a mutex, records the
 * request and builds the answer from the double's members. A test fills those members, points the
 * client at BaseUrl with CaFile as its trusted CA, runs it, and then reads back what was recorded.
 * Canned replies or failures are looked up before the computed ones, so a test can override one
 * call and leave the others working. The plain public fields have no locking setter, so they
 * should be set before the client sends anything. The free functions at the end build Stripe
 * entries whose JSON matches the fields used for paging.
 */
#pragma once
// Doubles of the two payment services for tests, served over HTTPS on
// 127.0.0.1 with a CA made at test time: a PayPal NVP server that answers
// GetBalance and TransactionSearch from a list of transactions (newest
// first, at most 100 per answer, as PayPal does), and a Stripe server that
// pages balance transactions and charges, answers single charge and refund
// look-ups and checks the bearer key.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/text_helpers.h"
#include "tests/support/local_https_server.h"

namespace onlinebanking::test {

// The pairs of a form body or query ("a=1&b=2"), percent-decoded.
inline std::map<std::string, std::string> ParseForm(const std::string& text) {
  std::map<std::string, std::string> pairs;
  size_t start = 0;
  // For "a=1&b=2" the first round takes [0, 3) and moves start to 4; the second finds no '&',
  // takes the rest and sets start to 8, past the size of 7, which ends the loop. An empty text
  // gives an empty map.
  while (start < text.size()) {
    size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    const size_t eq = part.find('=');
    // The split at '&' and '=' comes before the decoding, so an encoded separator stays part of
    // its key or value. A part without '=' becomes a key with an empty value, and a repeated key
    // keeps its last value.
    pairs[foundation::UrlDecode(part.substr(0, eq))] =
        eq == std::string::npos ? "" : foundation::UrlDecode(part.substr(eq + 1));
    start = end + 1;
  }
  return pairs;
}

inline std::string Encode(const std::string& text) { return foundation::UrlEncode(text); }

// The values are kept as the texts that go into the reply. Search compares timestamps as strings,
// so they need the fixed-width form shown below, in which text order is time order.
struct PaypalEntry {
  std::string timestamp;  // "2024-03-05T10:15:30Z"
  std::string id;
  std::string amount;  // "12.34"
  std::string fee = "0.00";
  std::string currency = "EUR";
  std::string name;
  std::string email;
  std::string status = "Completed";
};

// Answer runs for each request the server receives, while the test calls the setters and Requests;
// mutex_ guards the entries, the fixed replies and the recorded requests they share.
class PaypalDouble {
 public:
  PaypalDouble()
      : server_([this](const taldor::test::TestHttpRequest& request) { return Answer(request); }) {}

  std::string BaseUrl() const { return server_.Url(""); }
  const std::string& CaFile() const { return server_.CaFile(); }

  // Transactions newest first, as PayPal lists them.
  void SetTransactions(std::vector<PaypalEntry> entries) {
    std::lock_guard lock(mutex_);
    entries_ = std::move(entries);
    std::sort(entries_.begin(), entries_.end(),
              [](const PaypalEntry& a, const PaypalEntry& b) { return a.timestamp > b.timestamp; });
  }
  // The whole answer to the next requests of `method` (empty: computed).
  void SetReply(const std::string& method, std::string reply) {
    std::lock_guard lock(mutex_);
    replies_[method] = std::move(reply);
  }
  // Two currencies, one with a negative amount and one with its code in lower case, so that the
  // default balance already covers sign and case handling. Answer puts the ACK pair in front.
  std::string balance = "L_AMT0=150.25&L_CURRENCYCODE0=EUR&L_AMT1=-3.10&L_CURRENCYCODE1=usd";
  std::string ack = "Success";
  // Milliseconds every answer waits before it is sent.
  std::atomic<int> delayMs{0};
  // Requests that reached the double, counted before the delay.
  std::atomic<int> arrived{0};

  struct Seen {
    std::string target;
    std::map<std::string, std::string> form;
  };
  std::vector<Seen> Requests() const {
    // Returns a copy made under the lock, so the caller can go through it while further requests
    // are being recorded.
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  taldor::test::TestHttpResponse Answer(const taldor::test::TestHttpRequest& request) {
    // Counted before the wait and before the lock, so a test can see that a request is pending
    // while its answer is still held back.
    ++arrived;
    // The wait happens before mutex_ is taken; sleeping with the lock held would block Requests
    // and the setters for the whole delay.
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
    std::lock_guard lock(mutex_);
    const std::map<std::string, std::string> form = ParseForm(request.body);
    // Recorded before the method is examined, so requests with an unknown or absent METHOD show up
    // in Requests too.
    seen_.push_back({request.target, form});
    taldor::test::TestHttpResponse response;
    const auto method = form.find("METHOD");
    const std::string name = method == form.end() ? "" : method->second;
    // An empty stored reply counts as none, so SetReply with "" returns the method to its computed
    // answer. To serve a reply without any pairs, a test has to pass something like "&".
    if (const auto fixed = replies_.find(name); fixed != replies_.end() && !fixed->second.empty()) {
      response.body = fixed->second;
    } else if (name == "GetBalance") {
      response.body = "ACK=" + ack + "&" + balance;
    } else if (name == "TransactionSearch") {
      response.body = Search(form);
    } else {
      response.body = "ACK=Failure&L_ERRORCODE0=81002&L_LONGMESSAGE0=Method%20unknown";
    }
    return response;
  }

  std::string Search(const std::map<std::string, std::string>& form) const {
    // An absent start becomes "", which sorts before every timestamp and so excludes nothing. An
    // absent end needs the separate empty check below, because every real timestamp is greater
    // than "".
    const std::string start = form.count("STARTDATE") ? form.at("STARTDATE") : "";
    const std::string end = form.count("ENDDATE") ? form.at("ENDDATE") : "";
    std::string body = "ACK=" + ack;
    int n = 0;
    for (const PaypalEntry& e : entries_) {
      // Both bounds are inclusive: an entry stamped exactly at STARTDATE or ENDDATE is listed.
      if (e.timestamp < start || (!end.empty() && e.timestamp > end)) continue;
      // Only entries inside the range count towards the 100. As entries_ is sorted newest first, a
      // cut answer lacks the oldest matches, and a client gets those by asking again with an
      // earlier ENDDATE.
      if (n == 100) break;
      const std::string i = std::to_string(n++);
      // The index ties the keys of one item together: the first match gets L_TIMESTAMP0, L_AMT0
      // and so on. Timestamp, e-mail and name are percent-encoded; id, status, amount, currency
      // and fee go in as they are and must not contain '&', '=' or '%'.
      body += "&L_TIMESTAMP" + i + "=" + Encode(e.timestamp) + "&L_TIMEZONE" + i + "=GMT" +
              "&L_TYPE" + i + "=Payment&L_EMAIL" + i + "=" + Encode(e.email) + "&L_NAME" + i + "=" +
              Encode(e.name) + "&L_TRANSACTIONID" + i + "=" + e.id + "&L_STATUS" + i + "=" +
              e.status + "&L_AMT" + i + "=" + e.amount + "&L_CURRENCYCODE" + i + "=" + e.currency +
              "&L_FEEAMT" + i + "=" + e.fee + "&L_NETAMT" + i + "=" + e.amount;
    }
    return body;
  }

  mutable std::mutex mutex_;
  std::vector<PaypalEntry> entries_;
  std::map<std::string, std::string> replies_;
  std::vector<Seen> seen_;
  // Declared last on purpose: it is constructed after the mutex and the containers its handler
  // uses, and destroyed before them.
  taldor::test::LocalHttpsServer server_;
};

// Holds its lists in public fields that Answer reads for each request; mutex_ guards the recorded
// targets and the count of refused keys. Entries must be in newest-first order already, since
// nothing here sorts them.
class StripeDouble {
 public:
  StripeDouble()
      : server_([this](const taldor::test::TestHttpRequest& request) { return Answer(request); }) {}

  std::string BaseUrl() const { return server_.Url(""); }
  const std::string& CaFile() const { return server_.CaFile(); }

  std::string key = "sk_test_double";
  // Lowering this makes a client page through a short list: with 2, five entries in range take
  // three requests.
  int pageSize = 100;
  std::string balance =
      R"({"object":"balance","available":[{"amount":1000,"currency":"eur"}],)"
      R"("pending":[{"amount":250,"currency":"eur"},{"amount":5,"currency":"usd"}]})";
  // Balance transactions (JSON objects) newest first, with their "created".
  struct Entry {
    std::string id;
    // Page filters on this field and not on the JSON, so it has to agree with the "created" inside
    // json.
    long long created;
    std::string json;
  };
  std::vector<Entry> transactions;
  std::vector<Entry> charges;                  // listed charges
  std::map<std::string, std::string> singles;  // "/v1/charges/ch_1" -> JSON
  // A status and body for every request whose path starts with the key.
  std::map<std::string, std::pair<int, std::string>> failures;
  // The first page of balance transactions is empty but claims more.
  bool emptyFirstPage = false;

  std::vector<std::string> Targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
  }
  int BadKeys() const {
    std::lock_guard lock(mutex_);
    return badKeys_;
  }

 private:
  taldor::test::TestHttpResponse Answer(const taldor::test::TestHttpRequest& request) {
    std::lock_guard lock(mutex_);
    // Recorded ahead of the key check, so Targets also lists requests refused with 401.
    targets_.push_back(request.target);
    taldor::test::TestHttpResponse response;
    response.contentType = "application/json";
    if (request.Header("Authorization") != "Bearer " + key) {
      ++badKeys_;
      response.status = 401;
      response.body =
          R"({"error":{"type":"invalid_request_error","message":"Invalid API Key provided"}})";
      return response;
    }
    const size_t q = request.target.find('?');
    // Without a '?' q is npos, and substr then gives the whole target as the path.
    const std::string path = request.target.substr(0, q);
    const std::map<std::string, std::string> query =
        ParseForm(q == std::string::npos ? "" : request.target.substr(q + 1));
    // Checked after the key but before the normal routes. The match is by prefix, so "/v1/charges"
    // also fails "/v1/charges/ch_1"; when several prefixes fit, the first in the map's sort order
    // wins.
    for (const auto& [prefix, failure] : failures) {
      if (path.rfind(prefix, 0) == 0) {
        response.status = failure.first;
        response.body = failure.second;
        return response;
      }
    }
    if (path == "/v1/balance") {
      response.body = balance;
    } else if (path == "/v1/balance_transactions") {
      response.body = Page(transactions, query, emptyFirstPage);
    } else if (path == "/v1/charges") {
      response.body = Page(charges, query, false);
    } else if (singles.count(path)) {
      response.body = singles.at(path);
    } else {
      response.status = 404;
      response.body = R"({"error":{"message":"No such object"}})";
    }
    return response;
  }

  std::string Page(const std::vector<Entry>& list, const std::map<std::string, std::string>& query,
                   bool emptyFirst) const {
    // Depends only on the missing cursor, so each request without starting_after gets the empty
    // page again, while one that carries a cursor is served normally.
    if (emptyFirst && !query.count("starting_after"))
      return R"({"object":"list","data":[],"has_more":true})";
    // ParseForm has decoded the keys, so the lookup works whether the client sent the brackets
    // plain or percent-encoded. Without the parameter the bound is 0.
    const long long gte = query.count("created[gte]") ? std::stoll(query.at("created[gte]")) : 0;
    size_t i = 0;
    if (query.count("starting_after")) {
      while (i < list.size() && list[i].id != query.at("starting_after")) ++i;
      // Steps past the cursor entry itself, which the previous page already delivered. An unknown
      // id leaves i beyond the end, so neither loop below runs and the page is empty with has_more
      // false.
      ++i;
    }
    std::string data;
    int n = 0;
    for (; i < list.size() && n < pageSize; ++i) {
      // Entries older than the bound are skipped without using up a place on the page.
      if (list[i].created < gte) continue;
      data += (n++ ? "," : "") + list[i].json;
    }
    bool more = false;
    // Carries on from where the page stopped and looks for one more entry in range. With pageSize
    // 2, created values 30, 20, 10 and a bound of 15, the page holds 30 and 20, and has_more is
    // false because 10 is out of range.
    for (; i < list.size(); ++i) more = more || list[i].created >= gte;
    return R"({"object":"list","data":[)" + data + R"(],"has_more":)" + (more ? "true" : "false") +
           "}";
  }

  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
  int badKeys_ = 0;
  // Last member for the same reason as in PaypalDouble: the handler's state has to outlive the
  // server.
  taldor::test::LocalHttpsServer server_;
};

// A Stripe balance transaction.
inline StripeDouble::Entry StripeTransaction(const std::string& id, long long created,
                                             const std::string& type, int amount, int fee,
                                             const std::string& source,
                                             const std::string& currency = "eur") {
  char json[512];
  // The texts are inserted without JSON escaping and the result must fit into 511 characters, so
  // pass short values without quotes or backslashes. An empty source becomes the bare word null,
  // any other a quoted string; that temporary string lives until the call has returned.
  std::snprintf(
      json, sizeof json,
      R"({"id":"%s","object":"balance_transaction","amount":%d,"created":%lld,)"
      R"("currency":"%s","description":"Beschreibung %s","fee":%d,"type":"%s","source":%s})",
      id.c_str(), amount, created, currency.c_str(), id.c_str(), fee, type.c_str(),
      source.empty() ? "null" : ("\"" + source + "\"").c_str());
  return {id, created, json};
}

// A card charge with its payer.
inline StripeDouble::Entry StripeCharge(const std::string& id, long long created,
                                        const std::string& email, const std::string& name,
                                        const std::string& brand, const std::string& last4) {
  // last4 is written as a JSON string, which keeps leading zeros. The arguments are not escaped,
  // so a quote in a name would break the object.
  const std::string json = R"({"id":")" + id + R"(","object":"charge","created":)" +
                           std::to_string(created) + R"(,"billing_details":{"email":")" + email +
                           R"(","name":")" + name +
                           R"("},"payment_method_details":{"type":"card","card":{"brand":")" +
                           brand + R"(","last4":")" + last4 + R"("}}})";
  return {id, created, json};
}

}  // namespace onlinebanking::test
