// The decisions of the bank-account operations.
#include "banking/bank_account_ops.h"

#include <gtest/gtest.h>

namespace banking {
namespace {

// No kind is set, so the helper relies on a new account being a FinTS account. The access data are
// written into the account's own list, which is where the tested functions read them.
CBankingKonto FinTsAccount(const char* user, const char* server, const char* systemId) {
  CBankingKonto account;
  onlinebanking::CFinTsAccess access;
  access.m_userId = user;
  access.m_serverAddress = server;
  access.m_customerSystemId = systemId;
  access.Save(account.m_finTsAccess);
  return account;
}

// Kinds that work from files need no access data. PayPal needs user, password and signature unless
// it is set to files; Stripe needs only its key, kept in the password field. A FinTS account
// without user or server gives no route at all, while a missing system id does not stop the fetch.
TEST(BankAccountOps, FetchRoutes) {
  CBankingKonto csv;
  csv.m_kind = kBankKindCsv;
  CBankingKonto mt940;
  mt940.m_kind = kBankKindMt940;
  CBankingKonto paypalFile;
  paypalFile.m_kind = kBankKindPaypal;
  paypalFile.m_fetchByFile = 1;
  CBankingKonto paypal;
  paypal.m_kind = kBankKindPaypal;
  paypal.m_apiUserName = "u";
  paypal.m_apiPassword = "p";
  // Copied from the incomplete account, so the signature is the only difference between the
  // missing and the running case.
  CBankingKonto paypalComplete = paypal;
  paypalComplete.m_apiSignature = "s";
  CBankingKonto stripe;
  stripe.m_kind = kBankKindStripe;
  CBankingKonto stripeKey = stripe;
  stripeKey.m_apiPassword = "sk";
  const struct {
    const char* name;
    CBankingKonto account;
    FetchRoute route;
  } cases[] = {
      {"csv", csv, kFetchFileImport},
      {"mt940", mt940, kFetchFileImport},
      {"paypal file", paypalFile, kFetchFileImport},
      {"paypal no signature", paypal, kFetchMissingPaypal},
      {"paypal", paypalComplete, kFetchRun},
      {"stripe no key", stripe, kFetchMissingStripe},
      {"stripe", stripeKey, kFetchRun},
      {"fints no user", FinTsAccount("", "https://bank", ""), kFetchNothing},
      {"fints no server", FinTsAccount("u", "", ""), kFetchNothing},
      {"fints", FinTsAccount("u", "https://bank", ""), kFetchRun},
  };
  for (const auto& c : cases) EXPECT_EQ(GetFetchRoute(c.account), c.route) << c.name;
}

// An empty system id and "0" both mean not yet synchronised. Kinds other than FinTS have nothing
// to synchronise, so the CSV account counts as done.
TEST(BankAccountOps, Synchronisation) {
  EXPECT_FALSE(IsFinTsSynchronized(FinTsAccount("u", "s", "")));
  EXPECT_FALSE(IsFinTsSynchronized(FinTsAccount("u", "s", "0")));
  EXPECT_TRUE(IsFinTsSynchronized(FinTsAccount("u", "s", "ABC")));
  CBankingKonto csv;
  csv.m_kind = kBankKindCsv;
  EXPECT_TRUE(IsFinTsSynchronized(csv));

  onlinebanking::CFinTsAccess before;
  before.m_serverAddress = "https://a";
  onlinebanking::CFinTsAccess userChanged = before;
  userChanged.m_userId = "other";
  // A changed user alone does not ask for a new synchronisation; a changed server does.
  EXPECT_FALSE(FinTsSetupNeedsResync(before, userChanged));
  onlinebanking::CFinTsAccess serverChanged = before;
  serverChanged.m_serverAddress = "https://b";
  EXPECT_TRUE(FinTsSetupNeedsResync(before, serverChanged));
  // Both fields get real values first, so the checks below prove that marking overwrites them: the
  // procedure goes from 921 to 999 and the system id is emptied.
  serverChanged.m_customerSystemId = "X";
  serverChanged.m_tanProcedure = 921;
  MarkFinTsUnsynchronized(serverChanged);
  EXPECT_EQ(serverChanged.m_tanProcedure, 999);
  EXPECT_EQ(serverChanged.m_customerSystemId, "");
}

// Each kind takes its text from another place: FinTS the account number in its access list, PayPal
// the e-mail address, CSV the number in its profile, and Stripe a fixed word.
TEST(BankAccountOps, DetailTexts) {
  CBankingKonto fints = FinTsAccount("u", "s", "");
  onlinebanking::CFinTsAccess access;
  access.m_accountNumber = "1234567";
  access.Save(fints.m_finTsAccess);
  EXPECT_EQ(GetDetailText(fints), "1234567");
  while (fints.m_finTsAccess.GetCount() > 17) fints.m_finTsAccess.pop_back();
  // With the list cut to 17 entries the text is empty, so a shortened record gives no partial or
  // wrong number.
  EXPECT_EQ(GetDetailText(fints), "");

  CBankingKonto paypal;
  paypal.m_kind = kBankKindPaypal;
  paypal.m_emailAddress = "shop@example.org";
  EXPECT_EQ(GetDetailText(paypal), "shop@example.org");
  CBankingKonto csv;
  csv.m_kind = kBankKindCsv;
  // Fault guarded: a CSV account showed its profile's file as its number.
  csv.m_csv.m_sampleCopyName = "giro.def";
  EXPECT_EQ(GetDetailText(csv), "");
  csv.m_csv.m_accountNumber = "DE12120300001234567890";
  EXPECT_EQ(GetDetailText(csv), "DE12120300001234567890");
  CBankingKonto stripe;
  stripe.m_kind = kBankKindStripe;
  EXPECT_EQ(GetDetailText(stripe), "Stripe");
}

}  // namespace
}  // namespace banking
