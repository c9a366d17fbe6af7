// The stored secrets of a book's accounts when the book is opened.
#include "banking/bank_secrets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "banking/banking_account.h"
#include "banking/fints_access.h"
#include "data/book_file.h"
#include "data/record_store.h"
#include "foundation/folders.h"
#include "foundation/installation_key.h"
#include "tests/banking/legacy_pin.h"
#include "tests/support/fake_user_interface.h"

namespace banking {
namespace {

namespace fs = std::filesystem;

std::string LegacyKeyFile() { return foundation::GetRootDirectory() + "fints.key"; }

void UseInstallationKey(char digit) {
  const std::string path = foundation::GetRootDirectory() + foundation::kInstallationKeyFile;
  std::ofstream(path, std::ios::trunc) << std::string(64, digit);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

class BookSecrets : public testing::Test {
 protected:
  void SetUp() override { InstallBookSecretsCheck(); }
  void TearDown() override { data::SetBookLoadedObserver(nullptr); }

  // A new book at `name` below the home, made the book store's file.
  std::string MakeBook(const std::string& name) {
    const std::string path = foundation::GetRootDirectory() + name;
    data::GetBookStore().SetFileName(path);
    EXPECT_TRUE(data::GetBookStore().CreateBook());
    return path;
  }

  // A FinTS account named `name` whose access list is `access` with entry
  // `entry` replaced by `value` (stored as it is).
  void InsertFinTs(const std::string& name, const onlinebanking::CFinTsAccess& access,
                   size_t entry = 0, const std::string& value = {}) {
    std::vector<std::string> list;
    access.Save(list);
    if (!value.empty()) list[entry] = value;
    CBankingKonto account;
    account.m_name = name;
    account.m_finTsAccess.assign(list.begin(), list.end());
    ASSERT_TRUE(data::GetBookStore().InsertRecord(account));
  }

  // Every account as stored: name, whether its secrets are in an older form
  // and whether they need "fints.key".
  std::vector<CBankingKonto> Accounts() {
    std::vector<CBankingKonto> accounts;
    CBankingKonto account;
    while (account.ReadNext()) accounts.push_back(account);
    return accounts;
  }

  taldor::test::FakeUserInterface ui_;
};

onlinebanking::CFinTsAccess Access(const std::string& user) {
  onlinebanking::CFinTsAccess access;
  access.m_bankCode = "12345678";
  access.m_accountNumber = "42";
  access.m_userId = user;
  access.m_serverAddress = "https://bank.example";
  return access;
}

// Older forms were sealed anew only when an account list filled or a record
// was written for another reason, and "fints.key" was never removed.
TEST_F(BookSecrets, OlderFormsAreSealedAnewInOneStoreOperationWhenTheBookOpens) {
  const std::string path = MakeBook("a.tdr");
  InsertFinTs("Giro", Access("eins"), 23, test::LegacySealedPin("pin-eins", "eins", "42"));
  InsertFinTs("Tagesgeld", Access("zwei"), 5, onlinebanking::ScrambleStoredPin("pin-zwei"));
  ASSERT_TRUE(fs::exists(LegacyKeyFile()));

  std::map<std::string, int32_t> blocksBefore;
  for (const CBankingKonto& account : Accounts())
    blocksBefore[account.m_name] = account.GetBlockCount();
  const int syncs = data::GetBookStore().SyncCount();
  ASSERT_TRUE(data::LoadBook(path));
  const std::vector<CBankingKonto> accounts = Accounts();
  ASSERT_EQ(accounts.size(), 2u);
  // A record that grows is synced before its old place is cleared.
  int grown = 0;
  for (const CBankingKonto& account : accounts)
    grown += account.GetBlockCount() > blocksBefore[account.m_name];
  EXPECT_EQ(data::GetBookStore().SyncCount(), syncs + 1 + grown) << "one store operation";
  EXPECT_FALSE(fs::exists(LegacyKeyFile())) << "no stored PIN needs it any more";
  for (const CBankingKonto& account : accounts) {
    EXPECT_EQ(account.m_legacyCredentials, 0) << account.m_name << " stored in the current form";
    onlinebanking::CFinTsAccess access;
    ASSERT_TRUE(account.GetFinTsAccess(access));
    EXPECT_EQ(access.m_pin, account.m_name == "Giro" ? "pin-eins" : "pin-zwei");
  }
  EXPECT_TRUE(ui_.MessageTexts().empty());
}

// "fints.key" stays while a recent book still holds a PIN sealed under it.
TEST_F(BookSecrets, TheLegacyKeyFileStaysWhileARecentBookNeedsIt) {
  const std::string other = MakeBook("b.tdr");
  InsertFinTs("Giro", Access("eins"), 23, test::LegacySealedPin("pin-eins", "eins", "42"));
  data::AddRecentBookFile(other);
  const std::string path = MakeBook("a.tdr");
  InsertFinTs("Kasse", Access("zwei"));
  ASSERT_TRUE(data::LoadBook(path));
  EXPECT_TRUE(fs::exists(LegacyKeyFile()));
  ASSERT_TRUE(data::LoadBook(other));
  EXPECT_FALSE(fs::exists(LegacyKeyFile()));
}

// The user was not told that access data stored by another installation
// cannot be read here; told once per opened book, naming every account.
TEST_F(BookSecrets, AccessDataOfAnotherInstallationAreNamedOnceWhenTheBookOpens) {
  UseInstallationKey('A');
  const std::string path = MakeBook("a.tdr");
  onlinebanking::CFinTsAccess giro = Access("eins");
  giro.m_pin = "pin-eins";
  InsertFinTs("Giro", giro);
  CBankingKonto shop;
  shop.m_kind = kBankKindPaypal;
  shop.m_name = "Shop";
  shop.m_apiPassword = "pw-11111";
  shop.m_apiSignature = "sg-22222";
  ASSERT_TRUE(data::GetBookStore().InsertRecord(shop));

  UseInstallationKey('B');
  ASSERT_TRUE(data::LoadBook(path));
  ASSERT_EQ(ui_.MessageTexts().size(), 1u);
  const std::string text = ui_.MessageTexts()[0];
  EXPECT_NE(text.find("Giro"), std::string::npos) << text;
  EXPECT_NE(text.find("Shop"), std::string::npos) << text;
  for (CBankingKonto account : Accounts()) {
    ASSERT_TRUE(data::GetBookStore().UpdateRecord(account));  // stored again here
  }

  UseInstallationKey('A');
  ASSERT_TRUE(data::LoadBook(path));
  EXPECT_EQ(ui_.MessageTexts().size(), 1u) << "they open again there";
  for (const CBankingKonto& account : Accounts()) {
    onlinebanking::CFinTsAccess access;
    account.GetFinTsAccess(access);
    EXPECT_EQ(account.m_name == "Shop" ? account.m_apiPassword : access.m_pin,
              account.m_name == "Shop" ? "pw-11111" : "pin-eins");
  }
}

}  // namespace
}  // namespace banking
