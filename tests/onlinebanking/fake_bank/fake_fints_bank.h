#pragma once
// An in-process FinTS 3.0 PIN/TAN bank for tests and tools. It answers
// dialog initialisation (with bank and user parameter data), synchronisation,
// SEPA account information, balance, statements over several pages, TAN
// media, the two-step TAN (process 4 and 2) and dialog end, can be scripted
// to give the return codes banks use to steer a client, and checks what the
// client sends (lengths, message and segment numbers, dialog id, signature
// head, escaping of user id and PIN). Like a real server it refuses
// segment versions it did not announce and wrong message numbers, and it
// counts dialogs that were left without HKEND. Switches make it answer in
// the other ways real servers answer. Its transport adapters serve it
// directly behind IFinTsTransport or as an HTTPS handler.

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "onlinebanking/fints/fints_parser.h"
#include "onlinebanking/fints/fints_transport.h"

namespace taldor::test {

// The picture of the bank's photoTAN challenges: a 100 x 100 pixel mosaic
// as a complete PNG file (it holds the FinTS separators ":", "@" and "?",
// which binary data must carry unharmed).
std::string FakePhotoTanPng();

struct FakeBankConfig {
  std::string bankCode = "12345678";
  std::string userId = "user1";
  std::string customerId;  // "" : the user id is the customer id
  std::string pin = "12345";
  int minPinLength = 5;  // announced in HIPINS
  std::string accountNumber = "1234567890";
  std::string iban = "DE02123456781234567890";
  std::string bic = "TESTDEFFXXX";
  std::string systemId = "SYSID4711";  // handed out on synchronisation
  // Two-step procedures offered (security functions); 942 is chipTAN
  // optical (HHD 1.4), 921 photoTAN (a matrix image), 944 SMS, 946 pushTAN
  // (the TAN comes from an app; the challenge has text only).
  std::vector<int> procedures = {942, 921};
  bool allowOneStep = true;  // 999 among the allowed procedures
  std::string tan = "123456";
  bool tanOnLogin = false;       // HKTAN process 4 with HKIDN gets a challenge
  bool tanOnStatements = false;  // the first HKKAZ of a dialog gets a challenge
  bool scaExempt = false;        // 3076 in place of a challenge
  std::vector<std::string> media = {"Karte 1", "Handy"};
  std::string balanceMark = "C";
  std::string balanceAmount = "1234,56";
  // Pages of MT940 data; every page but the last ends with 3040. No pages:
  // the statements are answered 3010 ("no entries"); an empty page is sent
  // as the empty binary element "@0@".
  std::vector<std::string> statementPages;
  bool sepaAccount = true;
  // Versions of HITANS announced (groups in each version's layout; 7 names
  // no procedure the client reads), and of HITABS. A login whose HKTAN has
  // another version is refused (9010 on HKTAN).
  std::vector<int> tanVersions = {6, 7, 5};
  // Media the procedures announce; with 2 and more the user names one.
  int mediaAnnounced = 1;
  int hitabVersion = 4;

  // Answers as other servers give them.
  bool pagingUnder0010 = false;         // 3040 in HIRMS under a message-level 0010
  bool statementsWithoutHikaz = false;  // HKKAZ answered 0020 with no HIKAZ
  int accessCode = 0;                   // 3931 or 3938 in the login's HIRMS, with HISYN
  std::string accessGlobal = "3060";    // the message-level code with it ("0020", "3060")
  std::string accessCodeOn = "HKIDN";   // the answer it comes in: HKIDN, HKSAL or HKKAZ
  bool sepaNoEntries = false;           // HKSPA answered 3010 without HISPA
  bool hispaPadded = false;             // HISPA gives the account number with leading zeros
  bool wrongTanUnder0010 = false;       // a wrong TAN answered 9941 in HIRMS under 0010
  bool utf8Texts = false;               // return texts in UTF-8 instead of ISO-8859-1
  bool requireProductId = false;        // a login without product id is refused (9078)
  int stallMs = 0;                      // every answer comes this many ms late
  bool repeatContinuation = false;      // every statements page names "PAGE1" to continue
  bool refuseParallelDialogs = false;   // a login while a dialog is open is refused

  // Scripted reactions.
  std::set<std::string> staleSystemIds;  // 9210 "Kundensystem-ID ungültig"
  bool mediumRequired = false;           // 9210 on HKTAN while it names no medium
  int hktanRefusal = 0;                  // 9010, 9110 or 9180 on HKTAN of the login
  int demandSca = 0;                     // 9075 or 3075 while the login has no HKTAN
  std::set<int> forbiddenProcedures;     // 9200 when the signature names one of them
  bool notScaOnce = false;               // 9315 on the first login with 999
  bool wantsHktanWith999 = false;        // 9110 "falsche Segmentzusammenstellung"
  std::string redirectTo;                // HIKOM with this address on every login
  bool technicalErrorOnBalance = false;  // 9050 with 9000 on HKSAL
};

// Everything the bank saw of one message.
struct FakeBankRequest {
  std::vector<std::string> segments;  // identifiers in order (inner message)
  int messageNumber = 0;
  std::string dialogId;
  int securityFunction = 0;    // HNSHK's
  std::string systemId;        // HKIDN's
  std::string tanSegmentCode;  // HKTAN process 4's segment code ("" without)
  std::string tanMedium;
  std::string continuation;  // HKKAZ's
  std::string fromDate;      // HKKAZ's
  int hkkazVersion = 0;
  int tanVersion = 0;  // HKTAN's
  bool carriedTan = false;
};

class FakeFinTsBank {
 public:
  explicit FakeFinTsBank(FakeBankConfig config = {}) : config_(std::move(config)) {}
  FakeBankConfig& Config() { return config_; }

  // One message in, one answer out (raw FinTS bytes, no Base64).
  std::string Handle(std::string_view message);

  // Violations of the protocol found in what the client sent.
  const std::vector<std::string>& Problems() const { return problems_; }
  const std::vector<FakeBankRequest>& Requests() const { return requests_; }
  // Requests whose inner message holds `identifier`.
  int CountWith(std::string_view identifier) const;
  int TanQuestions() const { return tanQuestions_; }
  // Dialogs the bank accepted that were never ended with HKEND (a new login
  // while one was open, or one still open now).
  int DialogsWithoutEnd() const { return unended_ + (dialogOpen_ ? 1 : 0); }
  // Waits config.stallMs; false when `cancel` was set meanwhile (the client
  // gave up the transfer).
  bool Stall(const std::atomic<bool>* cancel) const;

 private:
  struct Answer;
  std::string Wrap(const std::vector<std::string>& inner, int messageNumber);
  void Init(const onlinebanking::CFinTsMessage& inner, FakeBankRequest& request, Answer& answer);
  void Business(const onlinebanking::CFinTsMessage& inner, FakeBankRequest& request,
                Answer& answer);
  void AddChallenge(Answer& answer, int hktanNumber, int procedure);
  void AddParameterData(Answer& answer, int hkvvbNumber);
  // The locked access (config.accessCode) in an answer otherwise accepted.
  void AddAccessCode(Answer& answer, int reference);
  // True when the bank announced the version of business segment `segment`
  // in its parameter data.
  bool Announced(const onlinebanking::CFinTsSegment& segment) const;

  FakeBankConfig config_;
  std::vector<std::string> problems_;
  std::vector<FakeBankRequest> requests_;
  std::string dialogId_;
  int dialogs_ = 0;
  int nextMessage_ = 0;
  int tanQuestions_ = 0;
  bool notScaGiven_ = false;
  bool dialogOpen_ = false;
  bool bpdGiven_ = false;
  int unended_ = 0;
  bool statementsTanGiven_ = false;
  // The business answer waiting for the TAN of process 2.
  std::vector<std::string> pendingSegments_;
  std::string pendingGlobal_;
  std::string pendingReference_;
};

// Routes a transport's server address to the bank serving it.
class FakeBankNetwork {
 public:
  void Add(const std::string& url, FakeFinTsBank* bank) { banks_[url] = bank; }
  FakeFinTsBank* Find(const std::string& url) const;
  // A transport for CFinApi::SetTransportFactory.
  std::unique_ptr<onlinebanking::IFinTsTransport> NewTransport();
  // Addresses the client connected to, in order.
  std::vector<std::string> connects;
  // Set by a test to abandon a stalled transfer, as the HTTPS transport does.
  const std::atomic<bool>* cancel = nullptr;

 private:
  std::map<std::string, FakeFinTsBank*> banks_;
};

// Base64 body in, Base64 body out: the bank behind an HTTPS test server.
std::string FakeBankHttpBody(FakeFinTsBank& bank, std::string_view body);

// The answer message around the segments `inner` (HIRMG and on), framed as
// a PIN/TAN server frames it (head with length, envelope, end), for tests
// that answer by hand.
std::string FakeBankAnswer(const std::string& inner);

// MT940 text of one statement with one booking (amount in cents, negative
// for a debit), for statement pages.
std::string FakeMt940(int statementNumber, const std::string& day, int amountCents,
                      const std::string& name, const std::string& purpose);

}  // namespace taldor::test
