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
// was written for another reason.
TEST_F(BookSecrets, OlderFormsAreSealedAnewInOneStoreOperationWhenTheBookOpens) {
  const test::ListedBank listed("12345678", "https://bank.example");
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
  for (const CBankingKonto& account : accounts) {
    EXPECT_EQ(account.m_legacyCredentials, 0) << account.m_name << " stored in the current form";
    onlinebanking::CFinTsAccess access;
    ASSERT_TRUE(account.GetFinTsAccess(access));
    EXPECT_EQ(access.m_pin, account.m_name == "Giro" ? "pin-eins" : "pin-zwei");
  }
  EXPECT_TRUE(ui_.MessageTexts().empty());
}

// "fints.key" was removed once neither the open book nor a recent one held
// a PIN sealed under it, so the PIN of an archive or an older backup was
// lost. It stays, private to the user, also when it was readable by others.
TEST_F(BookSecrets, TheEarlierKeyFileIsKeptPrivateAfterResealing) {
  const test::ListedBank listed("12345678", "https://bank.example");
  const std::string path = MakeBook("a.tdr");
  InsertFinTs("Giro", Access("eins"), 23, test::LegacySealedPin("pin-eins", "eins", "42"));
  fs::permissions(LegacyKeyFile(), fs::perms::owner_read | fs::perms::owner_write |
                                       fs::perms::group_read | fs::perms::others_read);
  const std::string archived = MakeBook("archiv.tdr");
  InsertFinTs("Alt", Access("alt"), 23, test::LegacySealedPin("pin-alt", "alt", "42"));

  ASSERT_TRUE(data::LoadBook(path));
  for (const CBankingKonto& account : Accounts()) EXPECT_EQ(account.m_legacyCredentials, 0);
  ASSERT_TRUE(fs::exists(LegacyKeyFile()));
  EXPECT_EQ(fs::status(LegacyKeyFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  ASSERT_TRUE(data::LoadBook(archived));
  onlinebanking::CFinTsAccess access;
  ASSERT_EQ(Accounts().size(), 1u);
  ASSERT_TRUE(Accounts()[0].GetFinTsAccess(access));
  EXPECT_EQ(access.m_pin, "pin-alt") << "the archive's PIN still opens";
}

// A PIN stored for another server was reported as access data of another
// installation, which invited the user to type it for a server someone else
// set. The message says plainly that bank code or server changed since the
// PIN was stored and names the server; another installation's data keep
// their own message.
TEST_F(BookSecrets, APinForAnotherServerIsToldApartFromAnotherInstallation) {
  UseInstallationKey('A');
  const std::string path = MakeBook("a.tdr");
  onlinebanking::CFinTsAccess giro = Access("eins");
  giro.m_pin = "pin-eins";
  InsertFinTs("Giro", giro, 6, "https://Evil.Example/fints");
  UseInstallationKey('B');
  onlinebanking::CFinTsAccess other = Access("zwei");
  other.m_pin = "pin-zwei";
  InsertFinTs("Tagesgeld", other);
  UseInstallationKey('A');

  ASSERT_TRUE(data::LoadBook(path));
  ASSERT_EQ(ui_.MessageTexts().size(), 2u);
  const std::string changed = ui_.MessageTexts()[0];
  EXPECT_NE(changed.find("Bankleitzahl oder Server"), std::string::npos) << changed;
  EXPECT_NE(changed.find("Giro (evil.example)"), std::string::npos) << changed;
  EXPECT_EQ(changed.find("Tagesgeld"), std::string::npos) << changed;
  EXPECT_EQ(changed.find("anderen Taldor-Installation"), std::string::npos) << changed;
  const std::string elsewhere = ui_.MessageTexts()[1];
  EXPECT_NE(elsewhere.find("anderen Taldor-Installation"), std::string::npos) << elsewhere;
  EXPECT_NE(elsewhere.find("Tagesgeld"), std::string::npos) << elsewhere;
  EXPECT_EQ(elsewhere.find("Giro"), std::string::npos) << elsewhere;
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
