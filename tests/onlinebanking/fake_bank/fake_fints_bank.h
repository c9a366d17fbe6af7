#pragma once
// An in-process FinTS 3.0 PIN/TAN bank for tests and tools. It answers
// dialog initialisation (with bank and user parameter data), synchronisation,
// SEPA account information, balance, statements over several pages, TAN
// media, the two-step TAN (process 4 and 2) and dialog end, can be scripted
// to give the return codes banks use to steer a client, and checks what the
// client sends (lengths, message and segment numbers, dialog id, signature
// head, escaping of user id and PIN). Its transport adapters serve it
// directly behind IFinTsTransport or as an HTTPS handler.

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
  std::string pin = "12345";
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
  // Pages of MT940 data; every page but the last ends with 3040.
  std::vector<std::string> statementPages;
  bool sepaAccount = true;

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

 private:
  struct Answer;
  std::string Wrap(const std::vector<std::string>& inner, int messageNumber);
  void Init(const onlinebanking::CFinTsMessage& inner, FakeBankRequest& request, Answer& answer);
  void Business(const onlinebanking::CFinTsMessage& inner, FakeBankRequest& request,
                Answer& answer);
  void AddChallenge(Answer& answer, int hktanNumber, int procedure);
  void AddParameterData(Answer& answer, int hkvvbNumber);

  FakeBankConfig config_;
  std::vector<std::string> problems_;
  std::vector<FakeBankRequest> requests_;
  std::string dialogId_;
  int dialogs_ = 0;
  int nextMessage_ = 0;
  int tanQuestions_ = 0;
  bool notScaGiven_ = false;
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

 private:
  std::map<std::string, FakeFinTsBank*> banks_;
};

// Base64 body in, Base64 body out: the bank behind an HTTPS test server.
std::string FakeBankHttpBody(FakeFinTsBank& bank, std::string_view body);

// MT940 text of one statement with one booking (amount in cents, negative
// for a debit), for statement pages.
std::string FakeMt940(int statementNumber, const std::string& day, int amountCents,
                      const std::string& name, const std::string& purpose);

}  // namespace taldor::test
