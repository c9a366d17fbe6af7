// The FinTS access data: its stored list, the PIN at rest and validation.
#include "banking/fints_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/byte_array.h"
#include "foundation/folders.h"
#include "foundation/installation_key.h"
#include "foundation/secret_text.h"
#include "platform/crypto.h"
#include "tests/banking/legacy_pin.h"

namespace onlinebanking {
namespace {

using foundation::CDate;

CFinTsAccess Filled() {
  CFinTsAccess a;
  a.m_bankCode = "12345678";
  a.m_accountNumber = "987654";
  a.m_customerId = "kunde";
  a.m_userId = "nutzer";
  a.m_customerSystemId = "sys";
  a.m_pin = "geheim1";
  a.m_serverAddress = "https://bank.example";
  a.m_accountLabel = "GIRO";
  a.m_iban = "DE001234";
  a.m_bic = "BICX";
  a.m_hbciVersion = 300;
  a.m_tanProcedure = 921;
  a.m_furtherNumber1 = 7;
  a.m_furtherNumber2 = 8;
  a.m_bpdVersion = 11;
  a.m_updVersion = 12;
  a.m_statementsFrom = CDate(4, 5, 2016);
  a.m_balance = -12345;
  a.m_currency = "EUR";
  a.m_balanceNotRequested = 1;
  a.m_sepaState = 2;
  a.m_tanProcedureName = "pushTAN";
  a.m_tanMedium = "Handy";
  a.m_strongAuthentication = 0;
  a.m_tanProcedureId = "id921";
  a.m_tanVersions = {6, 5};
  return a;
}

TEST(FinTsAccess, ResetGivesTheDefaults) {
  CFinTsAccess a;
  CDate first;
  first.SetToday();
  first.SetDay(1);
  EXPECT_EQ(a.m_hbciVersion, 220);
  EXPECT_EQ(a.m_tanProcedure, 999);
  EXPECT_EQ(a.m_furtherNumber1, 5);
  EXPECT_EQ(a.m_furtherNumber2, 5);
  EXPECT_EQ(a.m_strongAuthentication, 1);
  EXPECT_EQ(a.m_statementsFrom, first);
  EXPECT_EQ(a.m_bankCode, "");
}

TEST(FinTsAccess, SaveWritesTheEntriesInTheirPlaces) {
  const CFinTsAccess a = Filled();
  std::vector<std::string> list = {"old"};
  ASSERT_TRUE(a.Save(list));
  ASSERT_EQ(list.size(), 27u);
  const std::pair<int, std::string> expected[] = {{0, "12345678"},
                                                  {1, "987654"},
                                                  {2, "kunde"},
                                                  {3, "nutzer"},
                                                  {4, "sys"},
                                                  {5, ""},
                                                  {6, "https://bank.example"},
                                                  {7, "GIRO"},
                                                  {8, "DE001234"},
                                                  {9, "BICX"},
                                                  {10, "300"},
                                                  {11, "921"},
                                                  {12, "7"},
                                                  {13, "8"},
                                                  {14, "11"},
                                                  {15, "12"},
                                                  {16, CDate(4, 5, 2016).Format()},
                                                  {17, "-12345"},
                                                  {18, "EUR"},
                                                  {19, "1"},
                                                  {20, "2"},
                                                  {21, "Handy"},
                                                  {22, "pushTAN"},
                                                  {24, "0"},
                                                  {25, "id921"},
                                                  {26, "6,5"}};
  for (const auto& [index, text] : expected)
    EXPECT_EQ(list[static_cast<size_t>(index)], text) << index;
  EXPECT_FALSE(list[23].empty());
  EXPECT_EQ(list[23].find("geheim1"), std::string::npos);
}

TEST(FinTsAccess, SaveAndLoadRestoreEveryStoredField) {
  const CFinTsAccess a = Filled();
  std::vector<std::string> list;
  a.Save(list);
  CFinTsAccess b;
  ASSERT_TRUE(b.Load(list));
  std::vector<std::string> again;
  b.Save(again);
  for (size_t i = 0; i < 27; ++i) {
    if (i != 23) EXPECT_EQ(again[i], list[i]) << i;
  }
  EXPECT_EQ(b.m_tanVersions, (std::vector<int32_t>{6, 5}));
  EXPECT_EQ(b.m_pin, "geheim1");
  EXPECT_EQ(b.m_statementsFrom, CDate(4, 5, 2016));
}

TEST(FinTsAccess, ShortListsLoadWhatTheyHave) {
  std::vector<std::string> list;
  Filled().Save(list);
  list.resize(17);
  CFinTsAccess a;
  a.m_bankCode = "stale";
  EXPECT_FALSE(a.Load(list));
  EXPECT_EQ(a.m_bankCode, "");

  Filled().Save(list);
  list.resize(18);
  ASSERT_TRUE(a.Load(list));
  EXPECT_EQ(a.m_bankCode, "12345678");
  EXPECT_EQ(a.m_balance, -12345);
  EXPECT_EQ(a.m_currency, "");
  EXPECT_EQ(a.m_strongAuthentication, 1);
  EXPECT_EQ(a.m_pin, "");

  // A record of 26 entries, written before the announced HKTAN versions were
  // kept, loads whole; they stay unknown.
  Filled().Save(list);
  list.resize(26);
  ASSERT_TRUE(a.Load(list));
  EXPECT_EQ(a.m_tanProcedureId, "id921");
  EXPECT_TRUE(a.m_tanVersions.empty());
}

// The owner of Filled()'s PIN.
constexpr FinTsPinOwner kOwner{"12345678", "https://bank.example", "nutzer", "987654"};

// A PIN sealed for one bank server must not go to another: changing the
// server address (or bank code, user, account) in the stored data made the
// PIN open for the new server.
TEST(FinTsAccess, ThePinIsBoundToBankCodeServerHostUserAndAccount) {
  std::vector<std::string> list;
  Filled().Save(list);
  const struct {
    int entry;
    const char* value;
  } changes[] = {{0, "87654321"},
                 {6, "https://other.example/fints"},
                 {6, "bank.example.evil"},
                 {3, "anderer"},
                 {1, "987655"}};
  for (const auto& change : changes) {
    std::vector<std::string> changed = list;
    changed[change.entry] = change.value;
    CFinTsAccess a;
    ASSERT_TRUE(a.Load(changed));
    EXPECT_EQ(a.m_pin, "") << change.entry << " " << change.value;
    EXPECT_FALSE(FinTsAccessNeedsReseal(changed)) << change.value;
  }
  // The same host written another way still opens it.
  for (const char* same : {"bank.example", "HTTPS://Bank.Example/", "http://bank.example/pintan"}) {
    std::vector<std::string> changed = list;
    changed[6] = same;
    CFinTsAccess a;
    ASSERT_TRUE(a.Load(changed));
    EXPECT_EQ(a.m_pin, "geheim1") << same;
  }
  EXPECT_EQ(FinTsServerHost(" https://fints.bank.de:443/cgi-bin/hbciservlet "),
            "fints.bank.de:443");
  EXPECT_EQ(FinTsServerHost("/pfad"), "");
}

// A PIN sealed before it was bound to bank code and server (user and
// account only) is read once and sealed for its whole owner by the next
// save; the stored PIN is not lost with the update.
TEST(FinTsAccess, APinOfTheEarlierBindingIsReadOnceAndSealedAnew) {
  const banking::test::ListedBank listed("12345678", "https://bank.example/fints");
  std::vector<std::string> list;
  Filled().Save(list);
  list[23] = foundation::SealSecretText("geheim1", "FinTS-PIN\nnutzer\n987654");
  ASSERT_TRUE(FinTsAccessNeedsReseal(list));
  CFinTsAccess a;
  ASSERT_TRUE(a.Load(list));
  EXPECT_EQ(a.m_pin, "geheim1");
  std::vector<std::string> resaved;
  a.Save(resaved);
  EXPECT_FALSE(FinTsAccessNeedsReseal(resaved));
  EXPECT_EQ(DecryptFinTsPin(resaved[23], kOwner), "geheim1");
  resaved[6] = "https://other.example";
  EXPECT_EQ(DecryptFinTsPin(resaved[23], {"12345678", resaved[6], "nutzer", "987654"}), "");
}

TEST(FinTsAccess, ADamagedForeignOrOlderPinEntryIsAskedForAgain) {
  std::vector<std::string> list;
  Filled().Save(list);
  ASSERT_TRUE(list[23].starts_with("gcm1:"));
  EXPECT_EQ(DecryptFinTsPin(list[23], kOwner), "geheim1");
  std::string tampered = list[23];
  tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
  for (const std::string& entry :
       {tampered, std::string("gcm1:"), std::string("gcm1:AAAA"), std::string("c2VjcmV0")}) {
    EXPECT_EQ(DecryptFinTsPin(entry, kOwner), "") << entry;
  }
  EXPECT_EQ(DecryptFinTsPin(list[23], {"12345678", "https://bank.example", "nutzer", "987655"}),
            "");
}

// Writes `key` as this installation's key (64 hexadecimal digits).
void UseInstallationKey(char digit) {
  std::ofstream(foundation::GetRootDirectory() + foundation::kInstallationKeyFile, std::ios::trunc)
      << std::string(64, digit);
}

// A book used from two installations: the PIN that the other installation
// sealed did not open here, loaded as empty and was overwritten with an
// empty entry at the next save, so the other installation lost it.
TEST(FinTsAccess, APinOfAnotherInstallationSurvivesASaveWithoutANewPin) {
  UseInstallationKey('A');
  std::vector<std::string> list;
  Filled().Save(list);
  UseInstallationKey('B');
  CFinTsAccess here;
  ASSERT_TRUE(here.Load(list));
  EXPECT_EQ(here.m_pin, "");
  EXPECT_EQ(here.m_unopenedPin, list[23]);
  here.m_updVersion = 13;  // any other change that is stored
  std::vector<std::string> saved;
  here.Save(saved);
  CFinTsAccess copy;
  copy.Assign(here);
  std::vector<std::string> copied;
  copy.Save(copied);
  EXPECT_EQ(saved[23], list[23]);
  EXPECT_EQ(copied[23], list[23]);

  UseInstallationKey('A');
  CFinTsAccess there;
  ASSERT_TRUE(there.Load(saved));
  EXPECT_EQ(there.m_pin, "geheim1") << "the other installation still has its PIN";

  // A PIN entered here replaces it, sealed under this installation's key.
  UseInstallationKey('B');
  here.m_pin = "neu4711";
  here.Save(saved);
  EXPECT_EQ(DecryptFinTsPin(saved[23], kOwner), "neu4711");
}

TEST(FinTsAccess, AnEmptyPinIsAnEmptyEntry) {
  CFinTsAccess a;
  std::vector<std::string> list;
  a.Save(list);
  EXPECT_EQ(list[23], "");
}

TEST(FinTsAccess, AScrambledPinOfOlderDataIsRead) {
  std::vector<std::string> list;
  CFinTsAccess source;
  source.m_pin = "";
  source.Save(list);
  list.resize(18);
  list[5] = ScrambleStoredPin("Pin-4711");
  EXPECT_NE(list[5], "Pin-4711");
  CFinTsAccess a;
  ASSERT_TRUE(a.Load(list));
  EXPECT_EQ(a.m_pin, "Pin-4711");
}

TEST(FinTsAccess, ThePinUsesTheSharedKeyWithAFreshNonceAndIsNamedForTheUser) {
  const FinTsPinOwner owner{"12345678", "bank.test", "u", "a"};
  const std::string a = CryptFinTsPin("12345", owner, "FinTS-PIN Giro");
  EXPECT_NE(a, CryptFinTsPin("12345", owner));
  EXPECT_EQ(DecryptFinTsPin(a, owner), "12345");
  struct stat info {};
  ASSERT_EQ(
      ::stat((foundation::GetRootDirectory() + foundation::kInstallationKeyFile).c_str(), &info),
      0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(foundation::GetRootDirectory() + "fints.key"));
  std::vector<std::string> lost;
  std::filesystem::remove(foundation::GetRootDirectory() + foundation::kInstallationKeyFile);
  ASSERT_EQ(foundation::CheckInstallationKey(lost), foundation::InstallationKeyState::kLost);
  EXPECT_EQ(lost, std::vector<std::string>{"FinTS-PIN Giro"});
  EXPECT_EQ(DecryptFinTsPin(a, owner), "") << "a lost key fails, it gives no garbage";
  EXPECT_TRUE(foundation::ReplaceLostInstallationKey());
}

using banking::test::LegacySealedPin;
using banking::test::ListedBank;

// A PIN sealed under the earlier binding (user and account only) opened for
// any server and was sealed anew for it at load: whoever could write the
// book put an old copy's value back beside a server of their own and got
// the PIN at the next fetch. An earlier form opens only while the record's
// server is the one the bank list gives for its bank code; otherwise it is
// not opened (the fetch asks for the PIN), kept as stored, and named as a
// PIN of other access data.
TEST(FinTsAccess, AnEarlierFormOpensOnlyForTheServerTheBankListGives) {
  const ListedBank listed("12345678", "https://bank.example/fints");
  const std::string earlier = foundation::SealSecretText("geheim1", "FinTS-PIN\nnutzer\n987654");
  const std::string keyFile = LegacySealedPin("geheim1", "nutzer", "987654");
  const struct {
    const char* what;
    const char* bankCode;
    const char* server;
    bool opens;
  } cases[] = {
      {"the listed server", "12345678", "https://bank.example", true},
      {"the listed host written otherwise", "12345678", "HTTPS://BANK.example/pintan", true},
      {"another server", "12345678", "https://evil.example/fints", false},
      {"a bank code the list does not know", "87654321", "https://bank.example/fints", false},
  };
  for (const auto& c : cases) {
    for (const std::string& value : {earlier, keyFile}) {
      const std::string trace = std::string(c.what) + (value == earlier ? "" : ", key file");
      std::vector<std::string> list;
      Filled().Save(list);
      list[0] = c.bankCode;
      list[6] = c.server;
      list[23] = value;
      CFinTsAccess a;
      ASSERT_TRUE(a.Load(list));
      EXPECT_EQ(a.m_pin, c.opens ? "geheim1" : "") << trace;
      EXPECT_EQ(FinTsAccessNeedsReseal(list), c.opens) << trace;
      EXPECT_EQ(a.m_unopenedPin, c.opens ? "" : value) << trace;
      EXPECT_EQ(a.m_unopenedPinForOtherAccess, !c.opens) << trace;
      std::vector<std::string> saved;
      a.Save(saved);
      if (!c.opens) EXPECT_EQ(saved[23], value) << trace << ": kept as it was";
    }
  }
}

// A changed server was reported as access data of another installation, as
// a PIN that the other key sealed was: the stored value keeps the key's
// identifier beside it, so the two are told apart. Values without it (as
// stored before) still load and gain it with the next save.
TEST(FinTsAccess, TheKeysIdentifierTellsAnotherInstallationFromOtherAccessData) {
  UseInstallationKey('A');
  std::vector<std::string> list;
  Filled().Save(list);
  const std::string keyId = foundation::SecretKeyId();
  ASSERT_EQ(keyId.size(), 8u);
  ASSERT_TRUE(list[23].ends_with("#" + keyId)) << list[23];
  EXPECT_FALSE(FinTsAccessNeedsReseal(list));

  std::vector<std::string> without = list;
  without[23].resize(without[23].size() - 9);
  ASSERT_TRUE(FinTsAccessNeedsReseal(without));
  CFinTsAccess old;
  ASSERT_TRUE(old.Load(without));
  EXPECT_EQ(old.m_pin, "geheim1");
  std::vector<std::string> resaved;
  old.Save(resaved);
  EXPECT_TRUE(resaved[23].ends_with("#" + keyId));

  std::vector<std::string> moved = list;
  moved[6] = "https://evil.example";
  CFinTsAccess here;
  ASSERT_TRUE(here.Load(moved));
  EXPECT_EQ(here.m_pin, "");
  EXPECT_TRUE(here.m_unopenedPinForOtherAccess) << "sealed here, for another server";

  UseInstallationKey('B');
  EXPECT_NE(foundation::SecretKeyId(), keyId);
  for (const std::vector<std::string>* stored : {&list, &moved}) {
    CFinTsAccess there;
    ASSERT_TRUE(there.Load(*stored));
    EXPECT_EQ(there.m_pin, "");
    EXPECT_FALSE(there.m_unopenedPinForOtherAccess) << "another installation's PIN";
    EXPECT_EQ(there.m_unopenedPin, (*stored)[23]);
  }
}

TEST(FinTsAccess, OlderPinFormsAreReadOnceAndSavedInTheCurrentForm) {
  const banking::test::ListedBank listed("12345678", "https://bank.example/fints");
  std::vector<std::string> list;
  Filled().Save(list);
  EXPECT_FALSE(FinTsAccessNeedsReseal(list));
  const std::vector<std::pair<int, std::string>> older = {
      {23, LegacySealedPin("geheim1", "nutzer", "987654")}, {5, ScrambleStoredPin("geheim1")}};
  for (const auto& [entry, value] : older) {
    std::vector<std::string> old = list;
    old[23].clear();
    if (entry == 5) old.resize(18);  // data of that age had no entry 23
    old[entry] = value;
    ASSERT_TRUE(FinTsAccessNeedsReseal(old)) << entry;
    CFinTsAccess a;
    ASSERT_TRUE(a.Load(old));
    EXPECT_EQ(a.m_pin, "geheim1") << entry;
    std::vector<std::string> resaved;
    a.Save(resaved);
    EXPECT_FALSE(FinTsAccessNeedsReseal(resaved)) << entry;
    EXPECT_EQ(resaved[5], "");
    EXPECT_EQ(DecryptFinTsPin(resaved[23], kOwner), "geheim1");
  }
}

TEST(FinTsAccess, AssignCopiesTheStoredFieldsRunPinAndDate) {
  CFinTsAccess a = Filled();
  a.m_runPin = "55555";
  a.m_bankMessages = {"9050,Fehler"};
  a.m_changed = 1;
  CFinTsAccess b;
  b.Assign(a);
  EXPECT_EQ(b.m_pin, "geheim1");
  EXPECT_EQ(b.m_runPin, "55555");
  EXPECT_EQ(b.m_tanProcedureId, "id921");
  EXPECT_TRUE(b.m_bankMessages.empty());
  EXPECT_EQ(b.m_changed, 0);
}

TEST(FinTsAccess, ValidateChecksInOrder) {
  struct Case {
    const char* what;
    void (*change)(CFinTsAccess&);
    bool valid;
  } cases[] = {
      {"filled", [](CFinTsAccess&) {}, true},
      {"bank code 7 digits", [](CFinTsAccess& a) { a.m_bankCode = "1234567"; }, false},
      {"bank code letter", [](CFinTsAccess& a) { a.m_bankCode = "1234567x"; }, false},
      {"account 11 digits", [](CFinTsAccess& a) { a.m_accountNumber = "12345678901"; }, false},
      {"account empty", [](CFinTsAccess& a) { a.m_accountNumber = ""; }, true},
      {"user id 33", [](CFinTsAccess& a) { a.m_userId = std::string(33, 'u'); }, false},
      {"pin 4", [](CFinTsAccess& a) { a.m_pin = "1234"; }, false},
      {"pin 4, run pin 5",
       [](CFinTsAccess& a) {
         a.m_pin = "1234";
         a.m_runPin = "12345";
       },
       true},
      {"hbci 210", [](CFinTsAccess& a) { a.m_hbciVersion = 210; }, false},
  };
  for (const Case& c : cases) {
    CFinTsAccess a = Filled();
    c.change(a);
    EXPECT_EQ(a.Validate(), c.valid) << c.what;
  }
}

TEST(FinTsAccess, ValidateCutsAndCleansTheLabel) {
  CFinTsAccess a = Filled();
  a.m_accountLabel = std::string(30, 'a');
  ASSERT_TRUE(a.Validate());
  EXPECT_EQ(a.m_accountLabel, std::string(26, 'A'));
  a.m_accountLabel = std::string(27, 'b');
  ASSERT_TRUE(a.Validate());
  EXPECT_EQ(a.m_accountLabel, std::string(27, 'B'));
}

TEST(FinTsText, CleaningKeepsCapitalsAndUmlauts) {
  const std::pair<const char*, const char*> cases[] = {
      {"Müller & Söhne + Co", "MÜLLER & SÖHNE  CO"},
      {"  straße: 'a'@b?c  ", "STRAßE ABC"},
      {"§ 1 ~ {x}", "§ 1  {X}"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CleanFinTsText(in), out) << in;
}

}  // namespace
}  // namespace onlinebanking
