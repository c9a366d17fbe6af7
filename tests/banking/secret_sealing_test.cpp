// The secrets of bank accounts (API password and signature, Stripe key,
// FinTS PIN) where the installation's key cannot be had: nothing is stored
// in the clear or empty, the save is refused and told, and what was given
// is stored once the key can be made.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "banking/banking_account.h"
#include "banking/fints_access.h"
#include "banking/old_data_banking_sink.h"
#include "data/old_data_takeover.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/folders.h"
#include "foundation/installation_key.h"
#include "foundation/secret_text.h"
#include "tests/data/store_test_support.h"
#include "tests/support/unwritable_folder.h"

namespace banking {
namespace {

namespace fs = std::filesystem;

onlinebanking::CFinTsAccess Access(const std::string& pin) {
  onlinebanking::CFinTsAccess access;
  access.m_bankCode = "12345678";
  access.m_accountNumber = "42";
  access.m_userId = "anna";
  access.m_serverAddress = "https://bank.example";
  access.m_pin = pin;
  return access;
}

// The accounts stored in the book, by name.
std::vector<CBankingKonto> StoredAccounts() {
  std::vector<CBankingKonto> accounts;
  CBankingKonto account;
  while (account.ReadNext()) accounts.push_back(account);
  return accounts;
}

class SecretSealing : public data::test::BookStoreTest {
 protected:
  std::string Home() const { return foundation::GetRootDirectory(); }
  bool KeyExists() const {
    struct stat info {};
    return ::lstat((Home() + foundation::kInstallationKeyFile).c_str(), &info) == 0;
  }
};

// Regression: with the program's home folder not writable no installation
// key can be made, and a PayPal account's API password and signature were
// stored empty while the save said done (they read back empty); a FinTS PIN
// or a Stripe key went the same way. A store whose secret cannot be sealed
// is refused and told why, naming the key's folder; the record stays as it
// was stored before, and the object keeps what was given, so that the same
// save succeeds once the key can be made.
TEST_F(SecretSealing, ASecretThatCannotBeSealedRefusesTheSaveAndIsKept) {
  const struct {
    const char* what;
    int32_t kind;
    // Gives the account its secrets; false when that refused already.
    std::function<bool(CBankingKonto&)> give;
    std::function<void(const CBankingKonto&)> readBack;
  } secrets[] = {
      {"PayPal API password and signature", kBankKindPaypal,
       [](CBankingKonto& a) {
         a.m_apiPassword = "pw-11111";
         a.m_apiSignature = "sg-22222";
         return true;
       },
       [](const CBankingKonto& a) {
         EXPECT_EQ(a.m_apiPassword, "pw-11111");
         EXPECT_EQ(a.m_apiSignature, "sg-22222");
       }},
      {"Stripe secret key", kBankKindStripe,
       [](CBankingKonto& a) {
         a.m_apiPassword = "sk_live_33333";
         return true;
       },
       [](const CBankingKonto& a) { EXPECT_EQ(a.m_apiPassword, "sk_live_33333"); }},
      {"FinTS PIN", kBankKindFinTs,
       [](CBankingKonto& a) { return a.SetFinTsAccess(Access("44444")); },
       [](const CBankingKonto& a) {
         onlinebanking::CFinTsAccess access;
         ASSERT_TRUE(a.GetFinTsAccess(access));
         EXPECT_EQ(access.m_pin, "44444");
       }},
  };
  data::CVarBase& store = data::GetBookStore();
  int n = 0;
  for (const auto& secret : secrets) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::string(secret.what) + (existing ? ", an account stored before" : ", new"));
      CBankingKonto account;
      account.m_kind = secret.kind;
      account.m_name = "Konto " + std::to_string(++n);
      account.m_apiUserName = "api-user";
      if (existing) ASSERT_TRUE(store.InsertRecord(account));
      const std::vector<CBankingKonto> before = StoredAccounts();
      ui_.messages.clear();
      {
        taldor::test::UnwritableFolder home(Home());
        if (secret.kind == kBankKindFinTs) {
          EXPECT_FALSE(secret.give(account)) << "the PIN cannot be sealed";
        } else {
          secret.give(account);
        }
        const bool stored = existing ? store.UpdateRecord(account) : store.InsertRecord(account);
        EXPECT_FALSE(data::CheckStoreWrite(stored, store));
        EXPECT_EQ(store.LastError(), data::CVarBase::Error::kSecretNotSealed);
      }
      EXPECT_FALSE(KeyExists());
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_TRUE(ui_.Showed(foundation::kTextSecretNotSealed));
      EXPECT_NE(ui_.messages[0].first.find("'" + Home() + "'"), std::string::npos)
          << ui_.messages[0].first;
      // Nothing stored: no new account, the earlier one as it was.
      const std::vector<CBankingKonto> after = StoredAccounts();
      ASSERT_EQ(after.size(), before.size());
      for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].m_name, before[i].m_name);
        EXPECT_EQ(after[i].m_apiPassword, before[i].m_apiPassword);
        EXPECT_EQ(after[i].m_finTsAccess.size(), before[i].m_finTsAccess.size());
      }
      // The home writable again: what was given is stored and reads back.
      ASSERT_TRUE(secret.give(account));
      ASSERT_TRUE(existing ? store.UpdateRecord(account) : store.InsertRecord(account));
      CBankingKonto read;
      ASSERT_TRUE(store.LoadRecord(read, account.GetRecordId()));
      secret.readBack(read);
      // The next case starts without a key again.
      fs::remove(Home() + foundation::kInstallationKeyFile);
      fs::remove(Home() + foundation::kProtectedSecretsFile);
    }
  }
}

// Regression guard: the takeover of an old book's bank account with its PIN
// stores no account without the PIN when the PIN cannot be sealed; the
// insert is refused (the takeover stops and tells why).
TEST_F(SecretSealing, AnOldBooksPinThatCannotBeSealedStoresNoAccount) {
  data::OldBankAccountValues values;
  values.name = "Giro";
  values.hasFinTs = true;
  values.finTs.texts = {"12345678", "42", "", "anna", "", "55555", "https://bank.example", ""};
  COldDataBankingSink sink;
  {
    taldor::test::UnwritableFolder home(Home());
    EXPECT_EQ(sink.InsertBankAccount(values), 0);
    EXPECT_EQ(data::GetBookStore().LastError(), data::CVarBase::Error::kSecretNotSealed);
  }
  EXPECT_TRUE(StoredAccounts().empty());
  const int32_t id = sink.InsertBankAccount(values);
  ASSERT_NE(id, 0);
  CBankingKonto read;
  ASSERT_TRUE(data::GetBookStore().LoadRecord(read, id));
  onlinebanking::CFinTsAccess access;
  ASSERT_TRUE(read.GetFinTsAccess(access));
  EXPECT_EQ(access.m_pin, "55555");
}

// A copy of FinTS access data keeps its PIN whether or not it can be
// sealed: it is copied as it is, never sealed and opened again.
TEST_F(SecretSealing, ACopyOfAccessDataKeepsItsPin) {
  const onlinebanking::CFinTsAccess original = Access("66666");
  onlinebanking::CFinTsAccess copy;
  {
    taldor::test::UnwritableFolder home(Home());
    copy.Assign(original);
    std::vector<std::string> list;
    EXPECT_FALSE(original.Save(list));
  }
  EXPECT_EQ(copy.m_pin, "66666");
  EXPECT_EQ(copy.m_bankCode, "12345678");
}

}  // namespace
}  // namespace banking
