// Full dialogs of the FinTS client against the in-process fake bank, and
// one over real HTTPS on 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/folders.h"
#include "onlinebanking/fints/fints_client.h"
#include "onlinebanking/run/fints_run.h"
#include "onlinebanking/tan/flicker_code.h"
#include "onlinebanking/tan/photo_tan.h"
#include "tests/onlinebanking/fake_bank/fake_fints_bank.h"
#include "tests/support/local_https_server.h"

namespace onlinebanking {
namespace {

using taldor::test::FakeBankConfig;
using taldor::test::FakeBankNetwork;
using taldor::test::FakeFinTsBank;

constexpr char kUrl[] = "https://bank.test/fints";

// Answers the client's questions as a test scripts them, and records them.
class ScriptedTanUi : public ITanUi {
 public:
  bool AskPin(const std::string&, std::string& pin) override {
    ++pinQuestions;
    pin = pinAnswer;
    return !pinAnswer.empty();
  }
  bool AskTan(const std::string& account, CTanContext& state) override {
    ++tanQuestions;
    lastAccount = account;
    lastChallenge = state.challenge;
    lastProcedure = state.procedure;
    if (switchProcedureTo) {
      state.procedure = switchProcedureTo;
      switchProcedureTo = 0;
      return false;
    }
    if (cancelTan) return false;
    state.tan = tan;
    return true;
  }
  bool AskTanProcedure(const std::string&, CTanContext& state) override {
    ++procedureQuestions;
    offered.clear();
    for (const FinTanItem& item : state.procedures.items) offered.push_back(item.code);
    if (!chooseProcedure) return false;
    state.procedure = chooseProcedure;
    return true;
  }
  bool AskTanMedium(const std::string&, CTanContext& state) override {
    ++mediumQuestions;
    if (chooseMedium.empty()) return false;
    state.medium = chooseMedium;
    return true;
  }

  std::string pinAnswer;
  std::string tan = "123456";
  bool cancelTan = false;
  int32_t switchProcedureTo = 0;
  int32_t chooseProcedure = 942;
  std::string chooseMedium = "Handy";
  int pinQuestions = 0, tanQuestions = 0, procedureQuestions = 0, mediumQuestions = 0;
  std::string lastAccount;
  CTanChallenge lastChallenge;
  int32_t lastProcedure = 0;
  std::vector<int32_t> offered;
};

CFinTsAccess Access(const FakeBankConfig& bank) {
  CFinTsAccess access;
  access.m_bankCode = bank.bankCode;
  access.m_accountNumber = bank.accountNumber;
  access.m_userId = bank.userId;
  access.m_pin = bank.pin;
  access.m_serverAddress = kUrl;
  access.m_accountLabel = "Girokonto";
  access.m_hbciVersion = 300;
  return access;
}

// A bank on the fake network with a client talking to it.
struct Fixture {
  explicit Fixture(FakeBankConfig config = {}, CFinTsSettings settings = {})
      : bank(std::move(config)), client(std::move(settings), &ui) {
    network.Add(kUrl, &bank);
    client.SetTransportFactory([this] { return network.NewTransport(); });
    access = Access(bank.Config());
  }
  // A synchronised account with the given TAN procedure.
  void Synchronised(int32_t procedure) {
    access.m_customerSystemId = bank.Config().systemId;
    access.m_tanProcedure = procedure;
    access.m_sepaState = 1;
    access.m_updVersion = 3;  // as the bank's, so the SEPA data stay known
    access.m_iban = bank.Config().iban;
  }
  std::string Protocol() const {
    std::ifstream file(foundation::GetRootDirectory() + "protokoll.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  FakeFinTsBank bank;
  FakeBankNetwork network;
  ScriptedTanUi ui;
  CFinApi client;
  CFinTsAccess access;
};

std::string Messages(const CFinTsAccess& access) {
  std::string out;
  for (const std::string& m : access.m_bankMessages) out += m + "\n";
  return out;
}

TEST(FinTsClient, SynchronisationTakesTheSystemIdAndTheSepaData) {
  FakeBankConfig config;
  config.procedures = {};  // a one-step bank
  Fixture f(config);
  f.access.m_customerSystemId = "0";
  ASSERT_TRUE(f.client.Synchronize(f.access)) << Messages(f.access);
  EXPECT_EQ(f.access.m_customerSystemId, "SYSID4711");
  EXPECT_EQ(f.access.m_tanProcedure, 999);
  EXPECT_EQ(f.access.m_sepaState, 1);
  EXPECT_EQ(f.access.m_iban, "DE02123456781234567890");
  EXPECT_EQ(f.access.m_bic, "TESTDEFFXXX");
  EXPECT_EQ(f.access.m_bpdVersion, 78);
  EXPECT_EQ(f.access.m_updVersion, 3);
  EXPECT_EQ(f.access.m_furtherAccounts, (std::vector<std::string>{"1234567890", "987"}));
  EXPECT_TRUE(f.bank.Problems().empty()) << f.bank.Problems().front();
  // Two dialogs: the synchronisation and the SEPA information, each ended.
  EXPECT_EQ(f.bank.CountWith("HKSYN"), 1);
  EXPECT_EQ(f.bank.CountWith("HKSPA"), 1);
  EXPECT_EQ(f.bank.CountWith("HKEND"), 2);
  EXPECT_EQ(f.bank.Requests().front().securityFunction, 999);
  EXPECT_EQ(f.ui.tanQuestions + f.ui.procedureQuestions, 0);
}

TEST(FinTsClient, UserIdAndPinWithSpecialCharactersAreEscaped) {
  FakeBankConfig config;
  config.procedures = {};
  config.userId = "us?er+1:'@";
  config.pin = "p?+:'@9";
  Fixture f(config);
  ASSERT_TRUE(f.client.Synchronize(f.access)) << Messages(f.access);
  EXPECT_TRUE(f.bank.Problems().empty()) << f.bank.Problems().front();
  // The protocol never shows the PIN, neither plain nor escaped.
  const std::string protocol = f.Protocol();
  EXPECT_NE(protocol.find("NACHRICHT AN BANK\r\n"), std::string::npos);
  EXPECT_EQ(protocol.find("p??"), std::string::npos);
  EXPECT_EQ(protocol.find("@9"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat((foundation::GetRootDirectory() + "protokoll.txt").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(FinTsClient, ABankThatForbidsOneStepMakesTheUserChooseAProcedure) {
  FakeBankConfig config;
  config.allowOneStep = false;
  Fixture f(config);
  f.ui.chooseProcedure = 921;
  ASSERT_TRUE(f.client.Synchronize(f.access)) << Messages(f.access);
  EXPECT_EQ(f.ui.offered, (std::vector<int32_t>{942, 921}));
  EXPECT_EQ(f.access.m_tanProcedure, 921);
  EXPECT_EQ(f.access.m_tanProcedureName, "photoTAN");
  EXPECT_EQ(f.access.m_tanProcedureId, "MS1.0.0");
  // The second dialog signs with the chosen procedure.
  EXPECT_EQ(f.bank.Requests().back().securityFunction, 921);
  EXPECT_TRUE(f.bank.Problems().empty()) << f.bank.Problems().front();

  Fixture cancelled(config);
  cancelled.ui.chooseProcedure = 0;
  EXPECT_FALSE(cancelled.client.Synchronize(cancelled.access));
  EXPECT_NE(cancelled.Protocol().find("SelectiTan() failed"), std::string::npos);
}

TEST(FinTsClient, ChoosingANewProcedureAsksEvenForASingleOne) {
  FakeBankConfig config;
  config.procedures = {944};
  config.allowOneStep = false;
  Fixture f(config);
  f.Synchronised(999);
  f.ui.chooseProcedure = 944;
  ASSERT_TRUE(f.client.ChooseNewTanProcedure(f.access)) << Messages(f.access);
  EXPECT_EQ(f.ui.procedureQuestions, 1);
  EXPECT_EQ(f.access.m_tanProcedure, 944);
  EXPECT_EQ(f.access.m_customerSystemId, "SYSID4711");
  EXPECT_EQ(f.access.m_askForProcedure, 0);
}

TEST(FinTsClient, StatementsWithBalanceContinuationAndATanOnHkkaz) {
  FakeBankConfig config;
  config.tanOnStatements = true;
  config.statementPages = {taldor::test::FakeMt940(1, "05", -1234, "Vermieter", "Miete"),
                           taldor::test::FakeMt940(2, "06", 50000, "Arbeitgeber", "Lohn")};
  Fixture f(config);
  f.Synchronised(942);
  f.access.m_statementsFrom = foundation::CDate(1, 1, 2024);
  CFinTsStatementList lines;
  ASSERT_TRUE(f.client.FetchStatements(f.access, lines)) << Messages(f.access);
  EXPECT_TRUE(f.bank.Problems().empty()) << f.bank.Problems().front();
  EXPECT_EQ(f.access.m_balance, 123456);
  EXPECT_EQ(f.access.m_currency, "EUR");
  std::vector<int32_t> amounts;
  for (const CFinTsStatementLine& line : lines) {
    if (line.kind == 2) amounts.push_back(line.amount);
  }
  EXPECT_EQ(amounts, (std::vector<int32_t>{-1234, 50000}));
  ASSERT_GE(lines.size(), 2u);
  const CFinTsStatementLine& rent = lines[1];
  EXPECT_EQ(rent.kind, 2);
  EXPECT_EQ(rent.creditMark, 0);
  EXPECT_EQ(rent.bookingCode, 105);
  EXPECT_EQ(rent.bookingText, "UEBERWEISUNG");
  EXPECT_EQ(rent.purpose, "Miete");
  EXPECT_EQ(rent.counterpartyName, "Vermieter");
  EXPECT_EQ(rent.counterpartyBankCode, "TESTDEFFXXX");
  EXPECT_EQ(rent.counterpartyAccount, "DE001234");
  EXPECT_EQ(rent.bookingDate, foundation::CDate(5, 1, 2024).Format());
  // HKKAZ 7 (the account has an IBAN), the continuation sent back.
  std::vector<std::string> continuations;
  for (const auto& r : f.bank.Requests()) {
    if (r.hkkazVersion) {
      continuations.push_back(r.continuation);
      EXPECT_EQ(r.hkkazVersion, 7);
      EXPECT_EQ(r.fromDate, "20240101");
    }
  }
  EXPECT_EQ(continuations, (std::vector<std::string>{"", "PAGE1"}));
  EXPECT_EQ(f.ui.tanQuestions, 1);
  EXPECT_EQ(f.ui.lastAccount, "GIROKONTO");  // the label as cleaned for the bank
  EXPECT_EQ(f.ui.lastChallenge.text, "Bitte geben Sie die TAN ein (Gerät)");
  EXPECT_EQ(f.ui.lastChallenge.data, "033880187654321101234567890071234,56");
  EXPECT_TRUE(HasFlickerCode(f.ui.lastChallenge)) << "a challenge the flicker display can show";
  EXPECT_EQ(f.Protocol().find("123456\r"), std::string::npos);
  EXPECT_NE(f.Protocol().find(":TTTTTT'"), std::string::npos);
}

TEST(FinTsClient, ATwoStepTanOnLoginCarriesAPhotoTanImage) {
  FakeBankConfig config;
  config.tanOnLogin = true;
  Fixture f(config);
  f.Synchronised(921);
  CFinTsStatementList lines;
  ASSERT_TRUE(f.client.FetchStatements(f.access, lines)) << Messages(f.access);
  EXPECT_EQ(f.ui.tanQuestions, 1);
  EXPECT_EQ(f.ui.lastProcedure, 921);
  CPhotoTanImage image;
  // Stands for the display's image readers, which load the fake bank's picture.
  SetPictureReader([](std::string_view bytes, int& width, int& height) {
    width = height = 1;
    return bytes == taldor::test::FakePhotoTanPng();
  });
  const bool decoded = GetPhotoTanImage(f.ui.lastChallenge, image);
  SetPictureReader(nullptr);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(image.mimeType, "image/png");
  EXPECT_EQ(image.image, taldor::test::FakePhotoTanPng());
  EXPECT_EQ(f.bank.Requests().front().tanSegmentCode, "HKIDN");
  EXPECT_TRUE(f.bank.Problems().empty()) << f.bank.Problems().front();

  FakeBankConfig exempt = config;
  exempt.scaExempt = true;
  Fixture g(exempt);
  g.Synchronised(921);
  ASSERT_TRUE(g.client.FetchStatements(g.access, lines)) << Messages(g.access);
  EXPECT_EQ(g.ui.tanQuestions, 0);
}

TEST(FinTsClient, AWrongTanOrACancelledTanDialogFails) {
  FakeBankConfig config;
  config.tanOnLogin = true;
  Fixture wrong(config);
  wrong.Synchronised(942);
  wrong.ui.tan = "000000";
  CFinTsStatementList lines;
  EXPECT_FALSE(wrong.client.FetchStatements(wrong.access, lines));
  EXPECT_NE(Messages(wrong.access).find("9941,TAN ungültig."), std::string::npos)
      << Messages(wrong.access);

  Fixture cancelled(config);
  cancelled.Synchronised(942);
  cancelled.ui.cancelTan = true;
  EXPECT_FALSE(cancelled.client.FetchStatements(cancelled.access, lines));
  EXPECT_TRUE(lines.empty());
}

TEST(FinTsClient, SwitchingTheProcedureInTheTanDialogStartsAnew) {
  // The TAN asked at the login and the one asked for the statements.
  for (const bool onLogin : {true, false}) {
    FakeBankConfig config;
    config.tanOnLogin = onLogin;
    config.tanOnStatements = !onLogin;
    config.statementPages = {taldor::test::FakeMt940(1, "05", -1234, "Vermieter", "Miete")};
    Fixture f(config);
    f.Synchronised(942);
    f.ui.switchProcedureTo = 921;
    CFinTsStatementList lines;
    ASSERT_TRUE(f.client.FetchStatements(f.access, lines)) << onLogin << Messages(f.access);
    EXPECT_EQ(f.access.m_tanProcedure, 921) << onLogin;
    EXPECT_EQ(f.ui.tanQuestions, 2) << onLogin;
    EXPECT_EQ(f.ui.lastProcedure, 921) << onLogin;
    EXPECT_FALSE(lines.empty()) << onLogin;
  }
}

TEST(FinTsClient, TanMediaAreListed) {
  Fixture f;
  f.Synchronised(942);
  std::vector<FinTanMediumItem> media;
  ASSERT_TRUE(f.client.FetchTanMedia(f.access, media)) << Messages(f.access);
  ASSERT_EQ(media.size(), 2u);
  EXPECT_EQ(media[0].name, "Karte 1");
  EXPECT_EQ(media[0].mediumClass, "G");
  EXPECT_EQ(f.bank.Requests().front().tanSegmentCode, "HKTAB");
  EXPECT_TRUE(f.bank.Problems().empty()) << f.bank.Problems().front();
}

// Scripted reactions of the bank and what the client must end up with.
TEST(FinTsClient, AutomaticReactions) {
  struct Case {
    const char* name;
    void (*script)(FakeBankConfig&, CFinTsAccess&);
    void (*check)(const Fixture&);
  };
  const std::vector<Case> cases = {
      {"9210 stale system id",
       [](FakeBankConfig& c, CFinTsAccess& a) {
         c.staleSystemIds = {"OLDID"};
         a.m_customerSystemId = "OLDID";
       },
       [](const Fixture& f) {
         EXPECT_EQ(f.access.m_customerSystemId, "SYSID4711");
         EXPECT_EQ(f.bank.Requests()[1].systemId, "0");
       }},
      {"9210 medium required", [](FakeBankConfig& c, CFinTsAccess&) { c.mediumRequired = true; },
       [](const Fixture& f) {
         EXPECT_EQ(f.access.m_tanMedium, "Handy");
         EXPECT_EQ(f.ui.mediumQuestions, 1);
         EXPECT_NE(f.Protocol().find("AutoCorrect: TAN-Medium"), std::string::npos);
       }},
      {"9010 on HKTAN", [](FakeBankConfig& c, CFinTsAccess&) { c.hktanRefusal = 9010; },
       [](const Fixture& f) { EXPECT_EQ(f.access.m_strongAuthentication, 0); }},
      {"9110 on HKTAN", [](FakeBankConfig& c, CFinTsAccess&) { c.hktanRefusal = 9110; },
       [](const Fixture& f) { EXPECT_EQ(f.access.m_strongAuthentication, 0); }},
      {"9180 on HKTAN", [](FakeBankConfig& c, CFinTsAccess&) { c.hktanRefusal = 9180; },
       [](const Fixture& f) {
         EXPECT_EQ(f.access.m_strongAuthentication, 0);
         EXPECT_NE(f.Protocol().find("AutoCorrect: PSD2 disabled"), std::string::npos);
       }},
      {"9075 demands SCA",
       [](FakeBankConfig& c, CFinTsAccess& a) {
         c.demandSca = 9075;
         a.m_strongAuthentication = 0;
         a.m_hbciVersion = 220;
       },
       [](const Fixture& f) {
         EXPECT_EQ(f.access.m_strongAuthentication, 1);
         EXPECT_EQ(f.access.m_hbciVersion, 300);
       }},
      {"3075 demands SCA",
       [](FakeBankConfig& c, CFinTsAccess& a) {
         c.demandSca = 3075;
         a.m_strongAuthentication = 0;
       },
       [](const Fixture& f) { EXPECT_EQ(f.access.m_strongAuthentication, 1); }},
      {"9200 procedure not allowed",
       [](FakeBankConfig& c, CFinTsAccess&) { c.forbiddenProcedures = {942}; },
       [](const Fixture& f) {
         EXPECT_NE(f.Protocol().find("AutoCorrect: Neues Tan-Verfahren"), std::string::npos);
         EXPECT_EQ(f.access.m_tanProcedure, 921);  // chosen anew by the user
       }},
      {"9315 client not SCA",
       [](FakeBankConfig& c, CFinTsAccess& a) {
         c.procedures = {};
         c.notScaOnce = true;
         a.m_tanProcedure = 999;
         a.m_strongAuthentication = 0;
       },
       [](const Fixture& f) {
         EXPECT_EQ(f.access.m_strongAuthentication, 1);
         EXPECT_NE(f.Protocol().find("AutoCorrect: PSD2 enabled"), std::string::npos);
       }},
      {"9110 HKTAN with 999",
       [](FakeBankConfig& c, CFinTsAccess& a) {
         c.procedures = {};
         c.wantsHktanWith999 = true;
         a.m_tanProcedure = 999;
       },
       [](const Fixture& f) {
         EXPECT_NE(f.Protocol().find("AutoCorrect: PSD2-999 enabled"), std::string::npos);
         EXPECT_EQ(f.bank.Requests()[1].tanSegmentCode, "HKIDN");
         EXPECT_EQ(f.bank.Requests()[1].securityFunction, 999);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBankConfig config;
    CFinTsAccess scratch;
    Fixture f;
    f.Synchronised(942);
    f.ui.chooseProcedure = 921;
    c.script(f.bank.Config(), f.access);
    CFinTsStatementList lines;
    ASSERT_TRUE(f.client.FetchStatements(f.access, lines)) << Messages(f.access);
    for (const std::string& problem : f.bank.Problems()) ADD_FAILURE() << problem;
    c.check(f);
  }
}

TEST(FinTsClient, HikomRedirectMovesTheAccountToTheNamedServer) {
  FakeBankConfig config;
  config.redirectTo = "https://new.bank.test/fints";
  Fixture f(config);
  FakeFinTsBank newBank;
  f.network.Add("https://new.bank.test/fints", &newBank);
  f.Synchronised(942);
  CFinTsStatementList lines;
  ASSERT_TRUE(f.client.FetchStatements(f.access, lines)) << Messages(f.access);
  EXPECT_EQ(f.access.m_serverAddress, "https://new.bank.test/fints");
  EXPECT_EQ(f.bank.Requests().size(), 1u);
  EXPECT_TRUE(newBank.Problems().empty()) << newBank.Problems().front();
}

TEST(FinTsClient, ATechnicalErrorOnTheBalanceLeavesTheBalanceOut) {
  FakeBankConfig config;
  config.technicalErrorOnBalance = true;
  config.statementPages = {taldor::test::FakeMt940(1, "05", -1234, "A", "B")};
  CFinTsSettings settings;
  settings.technicalErrorServers = {"bank.test"};
  Fixture f(config, settings);
  f.Synchronised(942);
  CFinTsStatementList lines;
  ASSERT_TRUE(f.client.FetchStatements(f.access, lines)) << Messages(f.access);
  EXPECT_EQ(f.access.m_balanceNotRequested, 1);
  EXPECT_EQ(f.access.m_balance, 100000);  // the last balance line of the statement
  EXPECT_EQ(f.bank.CountWith("HKSAL"), 1);

  Fixture unlisted(config);
  unlisted.Synchronised(942);
  EXPECT_FALSE(unlisted.client.FetchStatements(unlisted.access, lines));
  EXPECT_EQ(unlisted.access.m_bankMessages.front(), "9050,Die Nachricht enthält Fehler.");
  EXPECT_EQ(unlisted.access.m_bankMessages.back(),
            "9000,Technischer Fehler, bitte später versuchen.");
}

TEST(FinTsClient, FailuresBeforeTheBankAreTheClientsOwn) {
  Fixture invalid;
  invalid.access.m_bankCode = "1234567";
  CFinTsStatementList lines;
  EXPECT_FALSE(invalid.client.FetchStatements(invalid.access, lines));
  EXPECT_TRUE(invalid.bank.Requests().empty());

  Fixture offline;
  offline.access.m_serverAddress = "https://nowhere.test/";
  EXPECT_FALSE(offline.client.Synchronize(offline.access));
  EXPECT_EQ(offline.access.m_bankMessages, std::vector<std::string>{fints_errors::kConnect});

  Fixture noPin;
  noPin.access.m_pin.clear();
  noPin.ui.pinAnswer = noPin.bank.Config().pin;
  EXPECT_TRUE(noPin.client.Synchronize(noPin.access)) << Messages(noPin.access);
  EXPECT_EQ(noPin.ui.pinQuestions, 1);
}

std::vector<int32_t> Amounts(const CFinTsStatementList& lines) {
  std::vector<int32_t> amounts;
  for (const CFinTsStatementLine& line : lines) {
    if (line.kind == 2) amounts.push_back(line.amount);
  }
  return amounts;
}

// Pages after the first were lost when a server gave the continuation
// point in the job's HIRMS under a message-level 0010, and an empty "@0@"
// statement cut the answer off before its continuation point.
TEST(FinTsClient, EveryPageArrivesHoweverTheServerContinues) {
  using taldor::test::FakeMt940;
  struct Case {
    const char* name;
    bool under0010;
    std::vector<std::string> pages;
    std::vector<int32_t> amounts;
    bool tan = false;  // the first page only after a TAN
  };
  const std::vector<Case> cases = {
      {"0010, three pages",
       true,
       {FakeMt940(1, "05", -100, "A", "a"), FakeMt940(2, "06", -200, "B", "b"),
        FakeMt940(3, "07", -300, "C", "c")},
       {-100, -200, -300}},
      {"3060, three pages",
       false,
       {FakeMt940(1, "05", -100, "A", "a"), FakeMt940(2, "06", -200, "B", "b"),
        FakeMt940(3, "07", -300, "C", "c")},
       {-100, -200, -300}},
      {"0010, three pages, TAN first",
       true,
       {FakeMt940(1, "05", -100, "A", "a"), FakeMt940(2, "06", -200, "B", "b"),
        FakeMt940(3, "07", -300, "C", "c")},
       {-100, -200, -300},
       true},
      {"empty first page", true, {"", FakeMt940(2, "06", -200, "B", "b")}, {-200}},
      {"one empty page", false, {""}, {}},
      {"no entries (3010)", false, {}, {}},
  };
  for (const Case& c : cases) {
    FakeBankConfig config;
    config.pagingUnder0010 = c.under0010;
    config.statementPages = c.pages;
    config.tanOnStatements = c.tan;
    Fixture f(config);
    f.Synchronised(942);
    CFinTsStatementList lines;
    ASSERT_TRUE(f.client.FetchStatements(f.access, lines)) << c.name << Messages(f.access);
    EXPECT_EQ(Amounts(lines), c.amounts) << c.name;
    EXPECT_EQ(f.bank.CountWith("HKKAZ"), std::max<int>(1, static_cast<int>(c.pages.size())))
        << c.name;
    EXPECT_EQ(f.bank.DialogsWithoutEnd(), 0) << c.name;
    for (const std::string& problem : f.bank.Problems()) ADD_FAILURE() << c.name << problem;
  }
}

// Statement data of one fetch were gathered without bound: a bank sending
// pages without end filled the memory.
TEST(FinTsClient, StatementDataBeyondTheLimitFailInWords) {
  using taldor::test::FakeMt940;
  FakeBankConfig config;
  config.statementPages = {FakeMt940(1, "05", -100, "A", "a"), FakeMt940(2, "06", -200, "B", "b"),
                           FakeMt940(3, "07", -300, "C", "c")};
  CFinTsSettings settings;
  settings.maxStatementBytes = config.statementPages[0].size() + config.statementPages[1].size();
  Fixture f(config, settings);
  f.Synchronised(942);
  CFinTsStatementList lines;
  EXPECT_FALSE(f.client.FetchStatements(f.access, lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(Messages(f.access).rfind(fints_errors::kTooMuchStatementData, 0), 0u)
      << Messages(f.access);
  EXPECT_EQ(f.bank.CountWith("HKKAZ"), 3);
  EXPECT_EQ(f.bank.DialogsWithoutEnd(), 0);
}

// Fault guarded: statements the MT940 reader refused (a line whose sign
// the bank did not write, an amount beyond the book's range) gave no lines
// and the fetch told success, as if the bank had sent none. The fetch
// fails naming the answer it could not read; the marks the format knows
// still give their lines with the bank's sign.
TEST(FinTsClient, StatementsThatCannotBeReadFailTheFetch) {
  using taldor::test::FakeMt940;
  const auto page = [](const std::string& from, const std::string& to) {
    std::string text = FakeMt940(1, "05", -1234, "Vermieter", "Miete");
    const size_t at = text.find(from);
    return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
  };
  const struct {
    const char* from;
    const char* to;
    int32_t amount;  // 0: the fetch fails
  } cases[] = {
      {":61:240105D12,34", ":61:24010512,34", 0},
      {":61:240105D12,34", ":61:240105X12,34", 0},
      {":61:240105D12,34", ":61:240105R12,34", 0},
      {":60F:C", ":60F:X", 0},
      {":60F:C240105EUR1000,00", ":60F:C240105EUR99999999,00", 0},
      {":61:240105D12,34", ":61:240105D12,34", -1234},
      {":61:240105D12,34", ":61:240105RC12,34", -1234},
      {":61:240105D12,34", ":61:240105RD12,34", 1234},
      {":61:240105D12,34", ":61:240105C12,34", 1234},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(c.to);
    FakeBankConfig config;
    config.statementPages = {page(c.from, c.to)};
    ASSERT_FALSE(config.statementPages[0].empty()) << name;
    Fixture f(config);
    f.Synchronised(942);
    CFinTsStatementList lines;
    const bool fetched = f.client.FetchStatements(f.access, lines);
    EXPECT_EQ(fetched, c.amount != 0) << name << "\n" << Messages(f.access);
    EXPECT_EQ(f.bank.DialogsWithoutEnd(), 0) << name;
    if (c.amount == 0) {
      EXPECT_TRUE(lines.empty()) << name;
      EXPECT_EQ(Messages(f.access).rfind(fints_errors::kEvaluate, 0), 0u) << name << "\n"
                                                                          << Messages(f.access);
      continue;
    }
    std::vector<int32_t> amounts;
    for (const CFinTsStatementLine& line : lines) {
      if (line.kind == 2) amounts.push_back(line.amount);
    }
    EXPECT_EQ(amounts, std::vector<int32_t>{c.amount}) << name;
  }
}

// A job is done only when the bank says so for it: a wrong TAN answered
// 9941 under 0010 and a statements answer without data came out as
// "success, 0 lines"; the dialog was left without HKEND.
TEST(FinTsClient, AJobTheBankDidNotDoFailsWithTheBanksText) {
  struct Case {
    const char* name;
    void (*script)(FakeBankConfig&, ScriptedTanUi&);
    const char* first;
  };
  const std::vector<Case> cases = {
      {"wrong TAN under 0010",
       [](FakeBankConfig& c, ScriptedTanUi& ui) {
         c.tanOnStatements = true;
         c.wrongTanUnder0010 = true;
         ui.tan = "000000";
       },
       "9941,TAN ungültig."},
      {"wrong TAN in UTF-8",
       [](FakeBankConfig& c, ScriptedTanUi& ui) {
         c.tanOnStatements = true;
         c.wrongTanUnder0010 = true;
         c.utf8Texts = true;
         ui.tan = "000000";
       },
       "9941,TAN ungültig."},
      {"no HIKAZ", [](FakeBankConfig& c, ScriptedTanUi&) { c.statementsWithoutHikaz = true; },
       fints_errors::kEvaluate},
  };
  for (const Case& c : cases) {
    FakeBankConfig config;
    config.statementPages = {taldor::test::FakeMt940(1, "05", -1234, "Vermieter", "Miete")};
    Fixture f(config);
    c.script(f.bank.Config(), f.ui);
    f.Synchronised(942);
    CFinTsStatementList lines;
    EXPECT_FALSE(f.client.FetchStatements(f.access, lines)) << c.name;
    EXPECT_TRUE(lines.empty()) << c.name;
    ASSERT_FALSE(f.access.m_bankMessages.empty()) << c.name;
    const std::string messages = Messages(f.access);
    EXPECT_NE(messages.find(c.first), std::string::npos) << c.name << "\n" << messages;
    EXPECT_EQ(f.bank.DialogsWithoutEnd(), 0) << c.name;
  }
}

// A locked access (3931, 3938) came as a warning under 0020 or 3060 and the
// run went on as if nothing had happened, keeping the customer system id.
// The lock may also come in the answer to the balance or the statements.
TEST(FinTsClient, ALockedAccessFailsAndKeepsNothing) {
  for (const std::string on : {"HKIDN", "HKSAL", "HKKAZ"}) {
    for (const int code : {3931, 3938}) {
      for (const char* global : {"0020", "3060"}) {
        const std::string name = std::to_string(code) + " under " + global + " on " + on;
        FakeBankConfig config;
        config.accessCode = code;
        config.accessGlobal = global;
        config.accessCodeOn = on;
        config.statementPages = {taldor::test::FakeMt940(1, "05", -1234, "Vermieter", "Miete")};
        Fixture f(config);
        f.Synchronised(942);
        CFinTsStatementList lines;
        EXPECT_FALSE(f.client.FetchStatements(f.access, lines)) << name;
        EXPECT_TRUE(lines.empty()) << name;
        ASSERT_FALSE(f.access.m_bankMessages.empty()) << name;
        EXPECT_TRUE(f.access.m_bankMessages.front().starts_with(std::to_string(code) + ","))
            << name << Messages(f.access);
        EXPECT_EQ(f.bank.CountWith("HKKAZ"), on == "HKKAZ" ? 1 : 0) << name;
        EXPECT_EQ(f.bank.DialogsWithoutEnd(), 0) << name;
        if (on != "HKIDN") continue;
        EXPECT_EQ(f.bank.Requests().size(), 2u) << name;  // the login and its HKEND, no retry

        Fixture sync(config);
        EXPECT_FALSE(sync.client.Synchronize(sync.access)) << name;
        EXPECT_EQ(sync.access.m_customerSystemId, "") << name;
        EXPECT_TRUE(sync.access.m_bankMessages.front().starts_with(std::to_string(code) + ","))
            << name;
      }
    }
  }
}

// SEPA account data as other servers give them: "no entries" (3010) without
// HISPA ended the dialog unended and left the state unknown; an account
// number with leading zeros was never matched, so no IBAN was found.
TEST(FinTsClient, SepaAccountDataOfOtherServers) {
  FakeBankConfig none;
  none.procedures = {};
  none.sepaNoEntries = true;
  Fixture f(none);
  ASSERT_TRUE(f.client.Synchronize(f.access)) << Messages(f.access);
  EXPECT_EQ(f.access.m_sepaState, 2);
  EXPECT_EQ(f.bank.DialogsWithoutEnd(), 0);

  FakeBankConfig padded;
  padded.procedures = {};
  padded.hispaPadded = true;
  padded.accountNumber = "1";
  Fixture g(padded);
  ASSERT_TRUE(g.client.Synchronize(g.access)) << Messages(g.access);
  EXPECT_EQ(g.access.m_sepaState, 1);
  EXPECT_EQ(g.access.m_iban, padded.iban);
  EXPECT_TRUE(g.bank.Problems().empty()) << g.bank.Problems().front();
}

// HITAB version 5 names its media in component 14; they were read from 15
// and came out nameless, so no medium was listed.
TEST(FinTsClient, TanMediaOfHitabVersion5) {
  FakeBankConfig v5;
  v5.hitabVersion = 5;
  Fixture f(v5);
  f.Synchronised(942);
  std::vector<FinTanMediumItem> media;
  ASSERT_TRUE(f.client.FetchTanMedia(f.access, media)) << Messages(f.access);
  ASSERT_EQ(media.size(), 2u);
  EXPECT_EQ(media[1].name, "Handy");
  EXPECT_TRUE(f.bank.Problems().empty()) << f.bank.Problems().front();
}

// HITANS versions 1 and 3 of an older bank offer 910, 911 and 912; groups
// of version 3 were read 19 components apart, so only 910 was offered.
TEST(FinTsClient, OldTanParameterVersionsOfferEveryProcedure) {
  FakeBankConfig old;
  old.tanVersions = {1, 3};
  old.procedures = {910, 911, 912};
  old.allowOneStep = false;
  Fixture g(old);
  g.access.m_hbciVersion = 220;
  g.access.m_strongAuthentication = 0;
  g.ui.chooseProcedure = 912;
  ASSERT_TRUE(g.client.Synchronize(g.access)) << Messages(g.access);
  EXPECT_EQ(g.ui.offered, (std::vector<int32_t>{910, 911, 912}));
  EXPECT_EQ(g.access.m_tanProcedure, 912);
}

// A bank that announced only HITANS 4 and 5 worked once, then failed every
// run: each run's first login sent HKTAN 6 (the access data kept no
// parameter data), its refusal switched strong authentication off for good,
// and once the bank demanded it (9075) the login met the refusal again.
TEST(FinTsClient, EveryRunLogsInWithAnHktanVersionTheBankAnnounced) {
  FakeBankConfig config;
  config.tanVersions = {5, 4};
  config.statementPages = {taldor::test::FakeMt940(1, "05", -1234, "Vermieter", "Miete")};
  Fixture f(config);
  f.Synchronised(942);
  f.access.m_sepaState = 0;  // one dialog more: the SEPA data
  CFinTsStatementList lines;
  ASSERT_TRUE(f.client.FetchStatements(f.access, lines)) << Messages(f.access);
  EXPECT_EQ(f.access.m_strongAuthentication, 1);
  EXPECT_EQ(f.access.m_tanVersions, (std::vector<int32_t>{5, 4}));
  EXPECT_NE(f.Protocol().find("AutoCorrect: HKTAN 5"), std::string::npos);
  EXPECT_EQ(f.bank.DialogsWithoutEnd(), 0);

  // The next run, with the access data as stored, against the bank that now
  // demands strong authentication: HKTAN 5 from the first login on.
  std::vector<std::string> stored;
  ASSERT_TRUE(f.access.Save(stored));
  CFinTsAccess next;
  ASSERT_TRUE(next.Load(stored));
  next.m_runPin = config.pin;
  f.bank.Config().demandSca = 9075;
  const size_t before = f.bank.Requests().size();
  CFinApi later(CFinTsSettings{}, &f.ui);
  later.SetTransportFactory([&f] { return f.network.NewTransport(); });
  ASSERT_TRUE(later.FetchStatements(next, lines)) << Messages(next);
  EXPECT_EQ(Amounts(lines), std::vector<int32_t>{-1234});
  const std::vector<taldor::test::FakeBankRequest>& requests = f.bank.Requests();
  for (size_t i = before; i < requests.size(); ++i) {
    if (requests[i].segments.size() > 1 && requests[i].segments[1] == "HKIDN")
      EXPECT_EQ(requests[i].tanVersion, 5) << i;
  }
  EXPECT_EQ(next.m_strongAuthentication, 1);
  for (const std::string& problem : f.bank.Problems()) ADD_FAILURE() << problem;

  // A bank that refuses HKTAN in every version it announced still ends
  // with a login without HKTAN.
  FakeBankConfig refusing = config;
  refusing.hktanRefusal = 9180;
  Fixture g(refusing);
  g.Synchronised(942);
  g.access.m_tanVersions = {6, 5};
  ASSERT_TRUE(g.client.FetchStatements(g.access, lines)) << Messages(g.access);
  EXPECT_EQ(g.access.m_strongAuthentication, 0);
}

// A server that handed out the same continuation point again was asked up
// to 1,000 times in one dialog.
TEST(FinTsClient, AContinuationPointHandedOutAgainEndsTheFetch) {
  FakeBankConfig config;
  config.statementPages = {taldor::test::FakeMt940(1, "05", -100, "A", "a"),
                           taldor::test::FakeMt940(2, "06", -200, "B", "b")};
  config.repeatContinuation = true;
  Fixture f(config);
  f.Synchronised(942);
  CFinTsStatementList lines;
  EXPECT_FALSE(f.client.FetchStatements(f.access, lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(f.bank.CountWith("HKKAZ"), 2);
  ASSERT_FALSE(f.access.m_bankMessages.empty());
  EXPECT_EQ(f.access.m_bankMessages.front(),
            "10005,Die Bank hat einen Aufsetzpunkt des Umsatzabrufs ein zweites Mal gesandt. Es "
            "wurde nichts übernommen; Vorgang wird abgebrochen.");
  EXPECT_EQ(f.bank.DialogsWithoutEnd(), 0);
}

// Error lists repeated the message-level refusal and showed the bank's
// success texts among the errors.
TEST(FinTsClient, AFailureListsEachBankTextOnceAndNoSuccess) {
  struct Case {
    const char* name;
    void (*script)(FakeBankConfig&, CFinTsAccess&);
    std::vector<std::string> messages;
    bool atSynchronize = false;  // else at the fetch of a synchronised account
  };
  const std::vector<Case> cases = {
      {"wrong PIN",
       [](FakeBankConfig&, CFinTsAccess& a) { a.m_pin = "54321"; },
       {"9050,Die Nachricht enthält Fehler.", "9942,PIN falsch."}},
      {"no HIKAZ after a balance",
       [](FakeBankConfig& c, CFinTsAccess&) { c.statementsWithoutHikaz = true; },
       {fints_errors::kEvaluate}},
      {"wrong PIN at the synchronisation",
       [](FakeBankConfig&, CFinTsAccess& a) { a.m_pin = "54321"; },
       {"9050,Die Nachricht enthält Fehler.", "9942,PIN falsch."},
       true},
  };
  for (const Case& c : cases) {
    FakeBankConfig config;
    config.statementPages = {taldor::test::FakeMt940(1, "05", -1234, "Vermieter", "Miete")};
    Fixture f(config);
    if (!c.atSynchronize) f.Synchronised(942);
    c.script(f.bank.Config(), f.access);
    CFinTsStatementList lines;
    EXPECT_FALSE(c.atSynchronize ? f.client.Synchronize(f.access)
                                 : f.client.FetchStatements(f.access, lines))
        << c.name;
    EXPECT_EQ(f.access.m_bankMessages, c.messages) << c.name << "\n" << Messages(f.access);
  }
  std::vector<std::string> list = {"9910,Pin ungültig",
                                   "0010,Nachricht entgegengenommen",
                                   "0100,Dialog beendet",
                                   "9910,Pin ungültig",
                                   "Hinweis",
                                   "3920,942",
                                   "0020,ok",
                                   "Hinweis"};
  TidyFailureMessages(list);
  EXPECT_EQ(list, (std::vector<std::string>{"9910,Pin ungültig", "Hinweis", "3920,942"}));
}

// After a TAN procedure was chosen, its media were fetched in a second
// dialog beside the first, still open: a bank refusing parallel dialogs of
// one user failed the set-up.
TEST(FinTsClient, TanMediaAreFetchedBesideNoOpenDialog) {
  FakeBankConfig config;
  config.allowOneStep = false;
  config.mediaAnnounced = 2;
  config.refuseParallelDialogs = true;
  Fixture f(config);
  f.ui.chooseProcedure = 921;
  ASSERT_TRUE(f.client.Synchronize(f.access)) << Messages(f.access);
  EXPECT_EQ(f.access.m_tanProcedure, 921);
  EXPECT_EQ(f.access.m_tanMedium, "Handy");
  EXPECT_EQ(f.ui.mediumQuestions, 1);
  EXPECT_EQ(f.bank.CountWith("HKTAB"), 1);
  EXPECT_EQ(f.bank.DialogsWithoutEnd(), 0);
  for (const std::string& problem : f.bank.Problems()) ADD_FAILURE() << problem;
}

// The fake bank took any user id and customer id, so a client sending the
// wrong one passed.
TEST(FinTsClient, TheBankRefusesAnUnknownUserOrCustomer) {
  const std::string refusal = "9210,Benutzerkennung oder Kunden-ID unbekannt.";
  Fixture user;
  user.access.m_userId = "user2";
  EXPECT_FALSE(user.client.Synchronize(user.access));
  EXPECT_NE(Messages(user.access).find(refusal), std::string::npos) << Messages(user.access);

  Fixture customer;
  customer.access.m_customerId = "kunde9";
  EXPECT_FALSE(customer.client.Synchronize(customer.access));
  EXPECT_NE(Messages(customer.access).find(refusal), std::string::npos)
      << Messages(customer.access);

  FakeBankConfig own;
  own.customerId = "kunde9";
  Fixture owned(own);
  owned.access.m_customerId = "kunde9";
  EXPECT_TRUE(owned.client.Synchronize(owned.access)) << Messages(owned.access);
}

// The protocol masked the PIN's digits wherever they stood, so a bank code
// holding them read "280:PPPPP678".
TEST(FinTsClient, TheProtocolMasksThePinOnlyWhereItStands) {
  FakeBankConfig config;
  config.procedures = {};
  config.pin = "12345";
  Fixture f(config);
  ASSERT_TRUE(f.client.Synchronize(f.access)) << Messages(f.access);
  const std::string protocol = f.Protocol();
  EXPECT_NE(protocol.find("HKIDN:3:2+280:12345678+"), std::string::npos);
  EXPECT_NE(protocol.find("+1++PPPPP'"), std::string::npos);
  EXPECT_EQ(protocol.find("PPPPP678"), std::string::npos);
}

// A bank that refuses clients without a registered product: the user sees
// the bank's text and where the setting lives.
TEST(FinTsClient, AMissingProductIdIsNamedWithItsSetting) {
  FakeBankConfig config;
  config.procedures = {};
  config.requireProductId = true;
  Fixture f(config);
  EXPECT_FALSE(f.client.Synchronize(f.access));
  const std::string messages = Messages(f.access);
  EXPECT_NE(messages.find("9078,Produkt nicht registriert"), std::string::npos) << messages;
  EXPECT_NE(messages.find("\"ProductId\""), std::string::npos) << messages;
  EXPECT_NE(messages.find("registry.ini"), std::string::npos) << messages;

  CFinTsSettings settings;
  settings.productId = "0123456789ABCDEF012345678";
  Fixture registered(config, settings);
  EXPECT_TRUE(registered.client.Synchronize(registered.access)) << Messages(registered.access);
}

// The minimum PIN length of the bank's HIPINS was ignored: a PIN it would
// refuse was sent (each refusal counts towards locking the access), and the
// failure did not name the PIN.
TEST(FinTsClient, APinShorterThanTheBanksMinimumIsNotSent) {
  FakeBankConfig config;
  config.procedures = {};
  config.minPinLength = 6;
  config.pin = "123456";
  Fixture f(config);
  ASSERT_TRUE(f.client.Synchronize(f.access)) << Messages(f.access);
  EXPECT_EQ(f.access.m_furtherNumber1, 6);
  const size_t sent = f.bank.Requests().size();
  f.access.m_pin = "12345";
  CFinTsStatementList lines;
  EXPECT_FALSE(f.client.FetchStatements(f.access, lines));
  EXPECT_EQ(f.bank.Requests().size(), sent);
  ASSERT_FALSE(f.access.m_bankMessages.empty());
  EXPECT_EQ(f.access.m_bankMessages.front(),
            "10001,Die PIN fehlt oder ist zu kurz: die Bank verlangt mindestens 6 Zeichen.");
}

// A stored PIN too short for any bank gave the generic "Die Kontodaten sind
// nicht vollständig" without naming the PIN.
TEST(FinTsClient, ARunRefusingTheAccessDataNamesAShortPin) {
  Fixture f;
  FinTsRunInput input;
  input.access = f.access;
  input.access.m_pin = "1234";
  input.accessValid = input.access.Validate();
  ASSERT_FALSE(input.accessValid);
  const FinTsRunResult result = RunFinTs(std::move(input), f.client, nullptr, nullptr);
  EXPECT_EQ(result.errorCode, 10001);
  EXPECT_EQ(result.errorText,
            "Die PIN fehlt oder ist zu kurz: die Bank verlangt mindestens 5 Zeichen.");
  EXPECT_TRUE(f.bank.Requests().empty());
}

// A transport whose bank answers with whatever the test gives.
class CannedTransport : public IFinTsTransport {
 public:
  explicit CannedTransport(std::string answer) : answer_(std::move(answer)) {}
  bool Open() override { return true; }
  bool Connect(const std::string&) override { return true; }
  bool Post(std::string_view, std::string& answer) override {
    answer = answer_;
    return true;
  }
  void Disconnect() override {}
  void Close() override {}

 private:
  std::string answer_;
};

// The bank's network drops the connection when the TAN is sent, or (with
// `afterTan`) at the first message after it.
class TanLosingTransport : public IFinTsTransport {
 public:
  TanLosingTransport(std::unique_ptr<IFinTsTransport> inner, std::string tan, bool afterTan)
      : inner_(std::move(inner)), tan_(std::move(tan)), afterTan_(afterTan) {}
  bool Open() override { return inner_->Open(); }
  bool Connect(const std::string& url) override { return inner_->Connect(url); }
  bool Post(std::string_view request, std::string& answer) override {
    if (lost_) return false;
    if (request.find(tan_) != std::string_view::npos) {
      lost_ = true;
      if (!afterTan_) return false;
    }
    return inner_->Post(request, answer);
  }
  void Disconnect() override { inner_->Disconnect(); }
  void Close() override { inner_->Close(); }

 private:
  std::unique_ptr<IFinTsTransport> inner_;
  std::string tan_;
  bool afterTan_;
  bool lost_ = false;
};

// A connection lost after the TAN read "Fehler beim Auswerten" (or, lost
// at the next page, "Fehler beim Übermitteln") beside the bank's stale
// "Nachricht entgegengenommen" or 3060; it says that the connection broke,
// alone.
TEST(FinTsClient, AConnectionLostAfterTheTanSaysSo) {
  for (const bool afterTan : {false, true}) {
    SCOPED_TRACE(afterTan ? "at the next page" : "with the TAN");
    FakeBankConfig config;
    config.tanOnStatements = true;
    config.statementPages = {taldor::test::FakeMt940(1, "05", -1234, "Vermieter", "Miete"),
                             taldor::test::FakeMt940(2, "06", 2500, "Kunde", "Rechnung")};
    config.pagingUnder0010 = true;
    config.tan = "987654";  // found in no other message
    Fixture f(config);
    f.Synchronised(942);
    // The bank's own TAN: the bank answers it when it gets through.
    f.ui.tan = config.tan;
    f.client.SetTransportFactory([&f, afterTan, tan = config.tan] {
      return std::make_unique<TanLosingTransport>(f.network.NewTransport(), tan, afterTan);
    });
    CFinTsStatementList lines;
    EXPECT_FALSE(f.client.FetchStatements(f.access, lines));
    EXPECT_EQ(f.ui.tanQuestions, 1);
    EXPECT_EQ(f.access.m_bankMessages, std::vector<std::string>{fints_errors::kConnectionLost})
        << Messages(f.access);
  }
}

TEST(FinTsClient, UnreadableAnswersAreErrorsNotSuccesses) {
  std::string many = "HNHBK:1:3+000000000000+300+D+1'";
  for (int i = 0; i < 10000; ++i) many += "HIRMG:2:2+0010::ok'";
  for (const std::string& answer :
       {std::string("<html><body>502 Bad Gateway</body></html>"), std::string(),
        std::string("HNHBK:1:3+000000000100+300+D+1'HNVSK:998:3+x'HNVSD:999:1+@9999@HIRMG'"),
        std::string("HIRMG:2:2+0010::ok'HISYN:3:4+ID'"), many}) {
    Fixture f;
    f.client.SetTransportFactory([answer] { return std::make_unique<CannedTransport>(answer); });
    EXPECT_FALSE(f.client.Synchronize(f.access)) << answer.substr(0, 60);
    ASSERT_FALSE(f.access.m_bankMessages.empty());
    EXPECT_TRUE(f.access.m_bankMessages.front().starts_with("10005,")) << answer.substr(0, 60);
  }
}

TEST(FinTsClient, RunsOverHttpsWithTheCaOfTheSettingsOnly) {
  FakeBankConfig config;
  config.procedures = {};
  FakeFinTsBank bank(config);
  taldor::test::LocalHttpsServer server([&bank](const taldor::test::TestHttpRequest& request) {
    return taldor::test::TestHttpResponse{
        200, "text/plain", taldor::test::FakeBankHttpBody(bank, request.body), {}};
  });
  CFinTsSettings settings;
  settings.transport.extraCaFile = server.CaFile();
  ScriptedTanUi ui;
  CFinApi client(settings, &ui);
  CFinTsAccess access = Access(config);
  access.m_serverAddress = server.Url("/fints");
  ASSERT_TRUE(client.Synchronize(access)) << Messages(access);
  EXPECT_EQ(access.m_customerSystemId, "SYSID4711");
  EXPECT_TRUE(bank.Problems().empty()) << bank.Problems().front();

  CFinApi untrusting(CFinTsSettings{}, &ui);
  CFinTsAccess other = Access(config);
  other.m_serverAddress = server.Url("/fints");
  EXPECT_FALSE(untrusting.Synchronize(other));
  EXPECT_EQ(other.m_bankMessages, std::vector<std::string>{fints_errors::kConnect});

  // A run cancelled from another thread stops at its next transfer.
  std::atomic<bool> cancel{true};
  settings.transport.cancel = &cancel;
  CFinApi cancelled(settings, &ui);
  CFinTsAccess third = Access(config);
  third.m_serverAddress = server.Url("/fints");
  EXPECT_FALSE(cancelled.Synchronize(third));
  EXPECT_EQ(third.m_bankMessages, std::vector<std::string>{fints_errors::kPost});
}

}  // namespace
}  // namespace onlinebanking
