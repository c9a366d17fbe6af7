// The stored forms of the bank-account, transaction and rule records.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/csv_import_settings.h"
#include "banking/fints_access.h"
#include "banking/rule.h"
#include "foundation/amounts.h"
#include "foundation/folders.h"
#include "foundation/installation_key.h"
#include "foundation/secret_text.h"
#include "foundation/text_scrambler.h"
#include "tests/banking/record_bytes.h"

namespace banking {
namespace {

using foundation::CDate;
using test::Bytes;

// Pins down the bytes in which bank accounts, transactions and rules are stored, and what loading
// makes of them. Field order is checked against images put together by hand with Bytes; other
// tests store a record, load it into a second object and compare. Loading often goes into an
// object that already holds different values, to prove that missing parts are reset and not left
// over. Credentials are sealed with a key kept in a file under the root directory, and some tests
// delete or rewrite that file, so what opens depends on the key in place at that moment. The last
// test covers the clean-up of statement texts.
CDate Today() {
  CDate d;
  d.SetToday();
  return d;
}

// --- CBankingKonto ----------------------------------------------------------

// The image of an account whose two credentials are empty (they end the
// record) with `stored` in their place, as another version wrote them.
std::vector<uint8_t> WithStoredCredentials(std::vector<uint8_t> image,
                                           const std::vector<std::string>& stored) {
  // An empty text is stored as a single zero byte, so two empty credentials take up exactly the
  // last two bytes. The image must therefore come from a record with both credentials empty and
  // nothing stored behind them; otherwise this cuts into other data.
  image.resize(image.size() - 2);
  for (const std::string& text : stored) {
    image.insert(image.end(), text.begin(), text.end());
    // Texts have no length in front; the zero byte is what ends them.
    image.push_back(0);
  }
  return image;
}

TEST(BankingKonto, FreshRecordHasItsDefaults) {
  CBankingKonto k;
  EXPECT_EQ(k.GetRecordType(), 101);
  EXPECT_EQ(k.GetRecordId(), 0);
  EXPECT_EQ(k.m_kind, 0);
  EXPECT_EQ(k.m_symbol, -1);
  EXPECT_TRUE(k.m_fetchDate.IsEmpty());
  EXPECT_TRUE(k.m_fetchTime.IsNoTime());
  EXPECT_EQ(k.m_ignoreFees, 1);
  EXPECT_EQ(k.m_csv.m_separator, "\t");
  EXPECT_EQ(k.m_csv.m_format.m_debitMarker, "S");
  EXPECT_EQ(k.m_csv.m_format.m_creditMarker, "H");
  // -1 marks a field to which no column is assigned, since 0 is already a valid column.
  for (int32_t column : k.m_csv.m_format.m_columns) EXPECT_EQ(column, -1);

  CBankingKonto loaded;
  // Both values are moved away from their defaults first, so that finding the defaults afterwards
  // proves that they came from the image.
  loaded.m_ignoreFees = 0;
  loaded.m_csv.m_separator = ";";
  test::Load(loaded, test::Store(k));
  EXPECT_EQ(loaded.m_ignoreFees, 1);
  EXPECT_EQ(loaded.m_csv.m_separator, "\t");
  EXPECT_EQ(loaded.m_csv.m_format.m_debitMarker, "S");
  EXPECT_EQ(loaded.m_symbol, -1);
}

TEST(BankingKonto, StoredFieldOrder) {
  CBankingKonto k;
  k.m_kind = 2;
  k.m_symbol = 5;
  k.m_name = "Giro";
  k.m_fetchDate = CDate(1, 2, 2010);
  k.m_currencies = {"EUR"};
  k.m_balances.SetValue("EUR", 1234);
  k.m_bookingAccount = 1200;
  k.m_emailAddress = "a@b";
  k.m_sandbox = 1;
  k.m_setupRequest = 1;
  k.m_csv.m_format.m_columns[0] = 3;
  k.m_apiUserName = "u";
  Bytes expected;
  // A fetch time that was never set is stored as the two bytes 255 and 0.
  expected.Int(2).Int(5).Text("Giro").Date(1, 2, 2010).Byte(255).Byte(0);
  // The currency list is a count and its texts. The balances follow as two lists of their own,
  // first the currencies and then the amounts, which is why EUR and a count of 1 appear twice.
  expected.Int(1).Text("EUR").Int(1).Text("EUR").Int(1).Int(1234);
  // The flag byte is 0x01 for the sandbox, 0x04 for the setup request and 0x08 for ignoring fees,
  // which a fresh record has switched on: 0x0D together.
  expected.Int(1200).Text("a@b").Byte(0x0D).Int(0);
  // The 14 is the number of column slots that follow; only the first was set, to 3, and the loop
  // adds the thirteen unassigned ones.
  expected.Text("").Text("").Text("\t").Int(0).Int(0).Int(0).Int(14).Int(3);
  for (int i = 1; i < 14; ++i) expected.Int(-1);
  expected.Int(0).Int(0).Int(0).Text("S").Text("H").Text("");
  expected.Text("u");
  const std::vector<uint8_t> image = test::Store(k);
  // The record goes on after the API user name, so only the front part is compared. This check
  // also keeps the iterators below from running past the end of the image.
  ASSERT_GT(image.size(), expected.bytes.size());
  EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + expected.bytes.size()),
            expected.bytes);
}

TEST(BankingKonto, FlagsTravelInOneByte) {
  // Pointers to members let one loop set and read a different flag for each row.
  struct Case {
    int32_t CBankingKonto::*flag;
    uint8_t bit;
  } cases[] = {{&CBankingKonto::m_sandbox, 0x01},      {&CBankingKonto::m_fetchByFile, 0x02},
               {&CBankingKonto::m_setupRequest, 0x04}, {&CBankingKonto::m_ignoreFees, 0x08},
               {&CBankingKonto::m_deactivated, 0x10},  {&CBankingKonto::m_reservedFlag, 0x20}};
  // The flag byte follows kind, symbol, empty name, date, time, three empty
  // lists, booking account and the empty e-mail address.
  const size_t flagOffset = 4 + 4 + 1 + 4 + 2 + 4 + 4 + 4 + 4 + 1;
  for (const Case& c : cases) {
    CBankingKonto k;
    // A fresh record ignores fees, which would add 0x08 to each flag byte and spoil the comparison
    // with a single bit.
    k.m_ignoreFees = 0;
    k.*c.flag = 1;
    const std::vector<uint8_t> image = test::Store(k);
    // The offset adds up to 32: 15 bytes up to the end of the time, 12 for the three list counts,
    // 4 for the booking account and 1 for the empty e-mail address.
    EXPECT_EQ(image[flagOffset], c.bit) << int(c.bit);
    CBankingKonto loaded;
    // Cleared here as well, so that the row for this flag proves that loading sets it.
    loaded.m_ignoreFees = 0;
    test::Load(loaded, image);
    EXPECT_EQ(loaded.*c.flag, 1) << int(c.bit);
  }
  CBankingKonto onlyIgnoreFees;
  EXPECT_EQ(test::Store(onlyIgnoreFees)[flagOffset], 0x08);
}

// The CSV profile's column line, the account's own number and the forms
// of it the user confirmed end the record; a record without them (as earlier versions wrote it)
// keeps its bytes and loads them empty.
TEST(BankingKonto, CsvColumnLineEndsTheRecord) {
  CBankingKonto k;
  k.m_kind = 2;
  const std::vector<uint8_t> without = test::Store(k);
  k.m_csv.m_columnLine = "Buchungstag;Betrag";
  const std::vector<uint8_t> with = test::Store(k);
  // The extra byte is the zero that ends the column line.
  ASSERT_EQ(with.size(), without.size() + k.m_csv.m_columnLine.size() + 1);
  // The new part may only be appended. If a byte before it changed, images without the part would
  // no longer be read correctly.
  EXPECT_EQ(std::vector<uint8_t>(with.begin(), with.begin() + without.size()), without);
  CBankingKonto loaded;
  test::Load(loaded, with);
  EXPECT_EQ(loaded.m_csv.m_columnLine, "Buchungstag;Betrag");
  // The same object is loaded again on purpose: the column line from the load before must be
  // cleared, not kept.
  test::Load(loaded, without);
  EXPECT_TRUE(loaded.m_csv.m_columnLine.empty());

  // The account's own number follows the column line, and only when known:
  // records without it keep their bytes.
  k.m_csv.m_accountNumber = "DE12120300001234567890";
  const std::vector<uint8_t> numbered = test::Store(k);
  ASSERT_EQ(numbered.size(), with.size() + k.m_csv.m_accountNumber.size() + 1);
  EXPECT_EQ(std::vector<uint8_t>(numbered.begin(), numbered.begin() + with.size()), with);
  test::Load(loaded, numbered);
  EXPECT_EQ(loaded.m_csv.m_columnLine, "Buchungstag;Betrag");
  EXPECT_EQ(loaded.m_csv.m_accountNumber, "DE12120300001234567890");
  test::Load(loaded, with);
  EXPECT_TRUE(loaded.m_csv.m_accountNumber.empty());
  // With an account number but no column line, the empty line must still be written as a lone zero
  // byte. Without it the number would be read as the column line.
  k.m_csv.m_columnLine.clear();
  test::Load(loaded, test::Store(k));
  EXPECT_TRUE(loaded.m_csv.m_columnLine.empty());
  EXPECT_EQ(loaded.m_csv.m_accountNumber, "DE12120300001234567890");

  // The forms of its number the user confirmed follow the number, and only
  // when there are some: a count and each form.
  k.m_csv.m_columnLine = "Buchungstag;Betrag";
  k.m_csv.m_confirmedForms = {"0532013000", "37040044/532013000"};
  const std::vector<uint8_t> confirmed = test::Store(k);
  // The 4 bytes are the count; the forms take 10 and 18 characters, each with its ending zero
  // byte, which gives 11 and 19.
  ASSERT_EQ(confirmed.size(), numbered.size() + 4 + 11 + 19);
  EXPECT_EQ(std::vector<uint8_t>(confirmed.begin(), confirmed.begin() + numbered.size()), numbered);
  test::Load(loaded, confirmed);
  EXPECT_EQ(loaded.m_csv.m_columnLine, "Buchungstag;Betrag");
  EXPECT_EQ(loaded.m_csv.m_accountNumber, "DE12120300001234567890");
  EXPECT_EQ(loaded.m_csv.m_confirmedForms, k.m_csv.m_confirmedForms);
  test::Load(loaded, numbered);
  EXPECT_TRUE(loaded.m_csv.m_confirmedForms.empty());
  EXPECT_EQ(loaded.m_csv.m_accountNumber, "DE12120300001234567890");
  test::Load(loaded, without);
  EXPECT_TRUE(loaded.m_csv.m_confirmedForms.empty());
  // Forms alone keep their place behind an empty column line and number.
  k.m_csv.m_columnLine.clear();
  k.m_csv.m_accountNumber.clear();
  test::Load(loaded, test::Store(k));
  EXPECT_TRUE(loaded.m_csv.m_columnLine.empty());
  EXPECT_TRUE(loaded.m_csv.m_accountNumber.empty());
  EXPECT_EQ(loaded.m_csv.m_confirmedForms, k.m_csv.m_confirmedForms);
}

// A FinTS PIN kept in an older form is sealed anew when the record loads,
// and the record is marked to be stored again.
TEST(BankingKonto, AnOlderFinTsPinIsSealedAnewOnLoad) {
  onlinebanking::CFinTsAccess access;
  access.m_bankCode = "12345678";
  access.m_accountNumber = "42";
  access.m_userId = "nutzer";
  std::vector<std::string> list;
  access.Save(list);
  // Cutting the list to 18 entries removes the later ones, entry 23 among them, where a sealed PIN
  // is kept. The scrambled PIN then goes into entry 5.
  list.resize(18);
  list[5] = onlinebanking::ScrambleStoredPin("geheim1");
  CBankingKonto k;
  k.m_finTsAccess.assign(list.begin(), list.end());
  CBankingKonto loaded;
  test::Load(loaded, test::Store(k));
  // The mark tells the caller that the loaded record differs from its stored form and should be
  // stored again.
  EXPECT_EQ(loaded.m_legacyCredentials, 1);
  ASSERT_GT(loaded.m_finTsAccess.size(), 23u);
  // The PIN has to leave its old place once it is sealed in entry 23, or the scrambled form would
  // be stored along with the sealed one.
  EXPECT_EQ(loaded.m_finTsAccess[5], "");
  EXPECT_TRUE(foundation::IsSealedSecretText(loaded.m_finTsAccess[23]));
  onlinebanking::CFinTsAccess opened;
  ASSERT_TRUE(loaded.GetFinTsAccess(opened));
  EXPECT_EQ(opened.m_pin, "geheim1");
  // A second round trip shows that the change happens once: the stored record now holds the sealed
  // form and is no longer marked.
  CBankingKonto again;
  test::Load(again, test::Store(loaded));
  EXPECT_EQ(again.m_legacyCredentials, 0);
}

// The credentials of an earlier version's record (scrambled) still load and
// are sealed with AES-256-GCM at the next store; a sealed credential opened
// with another installation's key loads empty rather than wrong.
TEST(BankingKonto, CredentialsAreSealedAndOldScrambledOnesRead) {
  CBankingKonto k;
  k.m_kind = kBankKindStripe;
  k.m_apiPassword = "sk_live_geheim";
  k.m_apiSignature = "unterschrift";
  const std::string sealedPassword = foundation::SealSecretText(k.m_apiPassword);
  ASSERT_TRUE(foundation::IsSealedSecretText(sealedPassword));
  const std::vector<uint8_t> sealedImage = test::Store(k);
  const std::string sealedBytes(sealedImage.begin(), sealedImage.end());
  // Both credentials are searched for in the raw bytes, since a round trip alone would also
  // succeed if they were stored in plain text. The prefix gcm1: shows that the sealed form was
  // written.
  EXPECT_EQ(sealedBytes.find("geheim"), std::string::npos);
  EXPECT_NE(sealedBytes.find("gcm1:"), std::string::npos);

  data::CRecordArchive ar(data::CRecordArchive::kStore);
  {
    // The credentials are cleared in a copy, so that the image ends in the two zero bytes that
    // WithStoredCredentials replaces, while k keeps its values.
    CBankingKonto plain = k;
    plain.m_apiPassword.clear();
    plain.m_apiSignature.clear();
    plain.Serialize(ar);
  }
  // The same record as an earlier version wrote it: the two empty
  // credential texts at the end replaced by scrambled ones.
  const std::vector<uint8_t> old = WithStoredCredentials(
      std::vector<uint8_t>(ar.Image(), ar.Image() + ar.GetPosition()),
      {foundation::ScrambleString("sk_live_geheim"), foundation::ScrambleString("unterschrift")});
  CBankingKonto legacy;
  test::Load(legacy, old);
  EXPECT_EQ(legacy.m_apiPassword, "sk_live_geheim");
  EXPECT_EQ(legacy.m_apiSignature, "unterschrift");
  EXPECT_EQ(legacy.m_legacyCredentials, 1);
  // The scrambled credentials were opened on loading, so an ordinary store is enough to write them
  // in sealed form.
  const std::vector<uint8_t> resaved = test::Store(legacy);
  const std::string resavedBytes(resaved.begin(), resaved.end());
  EXPECT_NE(resavedBytes.find("gcm1:"), std::string::npos);

  CBankingKonto reloaded;
  test::Load(reloaded, sealedImage);
  EXPECT_EQ(reloaded.m_apiPassword, "sk_live_geheim");
  EXPECT_EQ(reloaded.m_legacyCredentials, 0);

  // Another installation's key: the tag does not match.
  std::remove((foundation::GetRootDirectory() + foundation::kInstallationKeyFile).c_str());
  // The key file has just been deleted, so the image was sealed with a key that is gone. AES-GCM
  // checks a tag before it yields any text, and so the result is an empty credential and not
  // garbage.
  CBankingKonto foreign;
  test::Load(foreign, sealedImage);
  EXPECT_EQ(foreign.m_apiPassword, "");
  EXPECT_EQ(foreign.m_apiSignature, "");
}

// A sealed API password or signature opened in whatever record or field it
// was put: one copied into another account's record, or into the other
// field, was sent to that account's service.
TEST(BankingKonto, CredentialsAreBoundToTheirRecordAndField) {
  CBankingKonto k;
  k.m_kind = kBankKindPaypal;
  k.m_name = "Shop A";
  k.m_apiUserName = "api-user";
  k.m_apiPassword = "pw-11111";
  k.m_apiSignature = "sg-22222";
  const std::vector<uint8_t> image = test::Store(k);
  std::string bytes(image.begin(), image.end());
  // The sealed texts are found by their prefix in the order in which they are stored: the password
  // first, then the signature.
  const size_t password = bytes.find("gcm1:");
  const size_t signature = bytes.find("gcm1:", password + 1);
  ASSERT_NE(signature, std::string::npos);
  const size_t length = bytes.find('\0', password) - password;
  // Both credentials have eight characters, so their sealed texts are equally long. The swap below
  // needs this, as it overwrites one with the other without moving any byte behind them.
  ASSERT_EQ(bytes.find('\0', signature) - signature, length);

  // Joins both credentials with a bar, so that a result of just "|" means that neither could be
  // opened.
  const auto load = [](const std::string& changed) {
    CBankingKonto loaded;
    test::Load(loaded, std::vector<uint8_t>(changed.begin(), changed.end()));
    return loaded.m_apiPassword + "|" + loaded.m_apiSignature;
  };
  EXPECT_EQ(load(bytes), "pw-11111|sg-22222");
  std::string swapped = bytes;
  // Both replacements copy from the untouched bytes. Taking the second from swapped would put the
  // signature back over itself.
  swapped.replace(password, length, bytes, signature, length);
  swapped.replace(signature, length, bytes, password, length);
  EXPECT_EQ(load(swapped), "|") << "a credential moved to the other field";
  std::string otherRecord = bytes;
  // The new name is as long as the old one, so only the name changes and all sealed bytes stay as
  // they were. That both credentials then fail to open shows that the account name is part of what
  // they are bound to.
  otherRecord.replace(otherRecord.find("Shop A"), 6, "Shop B");
  EXPECT_EQ(load(otherRecord), "|") << "a credential moved to another account";

  // Sealed before credentials were bound: read, and marked to be sealed anew.
  CBankingKonto older = k;
  older.m_apiPassword.clear();
  older.m_apiSignature.clear();
  CBankingKonto migrated;
  // SealSecretText is called without a record or field here, which gives the unbound form. It must
  // still open, but unlike a bound credential it sets the mark for storing again.
  test::Load(migrated,
             WithStoredCredentials(test::Store(older), {foundation::SealSecretText("pw-11111"),
                                                        foundation::SealSecretText("sg-22222")}));
  EXPECT_EQ(migrated.m_apiPassword, "pw-11111");
  EXPECT_EQ(migrated.m_apiSignature, "sg-22222");
  EXPECT_EQ(migrated.m_legacyCredentials, 1);
  CBankingKonto resealed;
  test::Load(resealed, test::Store(migrated));
  EXPECT_EQ(resealed.m_apiPassword, "pw-11111");
  EXPECT_EQ(resealed.m_legacyCredentials, 0);
}

// A book used from two installations: API credentials sealed by the other
// installation loaded as empty here and the next store wrote them empty, so
// the other installation lost them.
TEST(BankingKonto, CredentialsOfAnotherInstallationSurviveAStoreHere) {
  const std::string keyFile = foundation::GetRootDirectory() + foundation::kInstallationKeyFile;
  // Rewriting the key file stands in for changing to another installation. The temporary stream is
  // closed at the end of the statement, so the key is completely written before the next store or
  // load uses it.
  std::ofstream(keyFile, std::ios::trunc) << std::string(64, 'A');
  CBankingKonto k;
  k.m_kind = kBankKindPaypal;
  k.m_name = "Shop";
  k.m_apiPassword = "pw-11111";
  k.m_apiSignature = "sg-22222";
  const std::vector<uint8_t> there = test::Store(k);
  // Credentials entered in this object were never sealed by a foreign key, so there is nothing
  // unopened to carry along.
  EXPECT_FALSE(k.HasUnopenedSecrets());

  std::ofstream(keyFile, std::ios::trunc) << std::string(64, 'B');
  CBankingKonto here;
  test::Load(here, there);
  EXPECT_EQ(here.m_apiPassword, "");
  // An empty password alone could also mean that none was ever entered. This query tells the two
  // apart, and the next store depends on the difference.
  EXPECT_TRUE(here.HasUnopenedSecrets());
  // A change to another field shows that the record really is written anew here, and that the
  // credentials survive such a store.
  here.m_emailAddress = "neu@example.de";
  const std::vector<uint8_t> storedHere = test::Store(here);

  std::ofstream(keyFile, std::ios::trunc) << std::string(64, 'A');
  CBankingKonto back;
  test::Load(back, storedHere);
  EXPECT_EQ(back.m_apiPassword, "pw-11111");
  EXPECT_EQ(back.m_apiSignature, "sg-22222");
  EXPECT_EQ(back.m_emailAddress, "neu@example.de");

  // Forgetting drops them for good (and a FinTS PIN likewise).
  std::ofstream(keyFile, std::ios::trunc) << std::string(64, 'B');
  // Afterwards the record is stored and loaded under the first key, which could open the old
  // credentials. They still come back empty, so the sealed texts themselves are gone and not
  // merely unreadable.
  here.ForgetSecrets();
  EXPECT_FALSE(here.HasUnopenedSecrets());
  std::ofstream(keyFile, std::ios::trunc) << std::string(64, 'A');
  CBankingKonto forgotten;
  test::Load(forgotten, test::Store(here));
  EXPECT_EQ(forgotten.m_apiPassword + forgotten.m_apiSignature, "");
}

TEST(BankingKonto, EveryFieldRoundTripsButTheEnteredPin) {
  CBankingKonto k;
  k.m_kind = 1;
  k.m_symbol = 41;
  k.m_name = "Paypal Büro";
  k.m_fetchDate = CDate(31, 12, 2019);
  k.m_fetchTime.Set(13, 45);
  k.m_currencies = {"EUR", "USD"};
  k.m_balances.SetValue("EUR", -500);
  k.m_balances.SetValue("USD", 700);
  k.m_bookingAccount = 1810;
  k.m_emailAddress = "shop@example.org";
  k.m_fetchByFile = 1;
  k.m_deactivated = 1;
  k.m_apiUserName = "api-user";
  k.m_apiPassword = "p4ss";
  k.m_apiSignature = "sig";
  k.m_finTsAccess = {"a", "b"};
  k.m_csv.m_lastImportPath = "/tmp/x.csv";
  k.m_csv.m_sampleCopyName = "bank.def";
  k.m_csv.m_separator = ";";
  k.m_csv.m_firstDataLine = 2;
  k.m_csv.m_columnCount = 9;
  k.m_csv.m_characterSet = 1;
  // All 14 slots are given, with used and unused ones mixed, so that a shifted or skipped slot
  // would show up in the comparison.
  k.m_csv.m_format.m_columns = {0, 1, -1, -1, -1, -1, 6, -1, 2, 3, 4, 5, -1, 8};
  k.m_csv.m_format.m_dateFormat = 2;
  k.m_csv.m_format.m_fixedCurrency = 1;
  k.m_csv.m_format.m_balancePosition = 1;
  k.m_csv.m_format.m_currency = "CHF";
  // The entered PIN lives only in memory: it must be missing from the image, and the loaded record
  // must have none.
  k.SetSessionPin("12345");
  const std::vector<uint8_t> image = test::Store(k);
  // The credentials are not stored in plain.
  const std::string bytes(image.begin(), image.end());
  EXPECT_EQ(bytes.find("p4ss"), std::string::npos);
  EXPECT_EQ(bytes.find("12345"), std::string::npos);

  CBankingKonto l;
  test::Load(l, image);
  EXPECT_EQ(l.m_kind, 1);
  EXPECT_EQ(l.m_symbol, 41);
  EXPECT_EQ(l.m_name, "Paypal Büro");
  EXPECT_EQ(l.m_fetchDate, CDate(31, 12, 2019));
  EXPECT_EQ(l.m_fetchTime.GetHour(), 13);
  EXPECT_EQ(l.m_fetchTime.GetMinute(), 45);
  EXPECT_EQ(l.m_currencies, k.m_currencies);
  EXPECT_EQ(l.m_balances.GetValue("USD"), 700);
  EXPECT_EQ(l.m_balances.GetValue("EUR"), -500);
  EXPECT_EQ(l.m_bookingAccount, 1810);
  EXPECT_EQ(l.m_emailAddress, "shop@example.org");
  EXPECT_EQ(l.m_fetchByFile, 1);
  EXPECT_EQ(l.m_deactivated, 1);
  EXPECT_EQ(l.m_ignoreFees, 1);
  EXPECT_EQ(l.GetApiUserName(), "api-user");
  EXPECT_EQ(l.GetApiPassword(), "p4ss");
  EXPECT_EQ(l.GetApiSignature(), "sig");
  EXPECT_EQ(l.m_finTsAccess, k.m_finTsAccess);
  EXPECT_EQ(l.m_csv.m_lastImportPath, "/tmp/x.csv");
  EXPECT_EQ(l.m_csv.m_sampleCopyName, "bank.def");
  EXPECT_EQ(l.m_csv.m_separator, ";");
  EXPECT_EQ(l.m_csv.m_firstDataLine, 2);
  EXPECT_EQ(l.m_csv.m_columnCount, 9);
  EXPECT_EQ(l.m_csv.m_characterSet, 1);
  EXPECT_EQ(l.m_csv.m_format.m_columns, k.m_csv.m_format.m_columns);
  EXPECT_EQ(l.m_csv.m_format.m_dateFormat, 2);
  EXPECT_EQ(l.m_csv.m_format.m_fixedCurrency, 1);
  EXPECT_EQ(l.m_csv.m_format.m_balancePosition, 1);
  EXPECT_EQ(l.m_csv.m_format.m_currency, "CHF");
  EXPECT_EQ(l.m_sessionPin, "");
  // Stored again, the image is the same up to the encoded credentials.
  const std::vector<uint8_t> again = test::Store(l);
  // The 9 covers the eight characters of the user name and its ending zero byte. The sealed
  // credentials start right behind it, and the comparison stops there.
  const size_t plainPart = bytes.find("api-user") + 9;
  EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.begin() + plainPart),
            std::vector<uint8_t>(image.begin(), image.begin() + plainPart));
}

TEST(BankingKonto, FinTsAccessComesWithNameDateAndEnteredPin) {
  CBankingKonto k;
  k.m_name = "Giro";
  k.m_fetchDate = CDate(3, 4, 2015);
  k.SetSessionPin("99999");
  onlinebanking::CFinTsAccess access;
  // A record without a stored access list yields no access, although a PIN has been entered.
  EXPECT_FALSE(k.GetFinTsAccess(access));
  onlinebanking::CFinTsAccess source;
  source.m_bankCode = "12345678";
  source.Save(k.m_finTsAccess);
  // A list of 17 entries is too short and is refused as a whole, not read in part. Saving again
  // below restores the full list.
  k.m_finTsAccess.resize(17);
  EXPECT_FALSE(k.GetFinTsAccess(access));
  source.Save(k.m_finTsAccess);
  ASSERT_TRUE(k.GetFinTsAccess(access));
  EXPECT_EQ(access.m_bankCode, "12345678");
  // The label, the start date and the PIN were never set on source. They come from the account
  // record's own fields, which GetFinTsAccess adds to the entries of the list.
  EXPECT_EQ(access.m_accountLabel, "Giro");
  EXPECT_EQ(access.m_statementsFrom, CDate(3, 4, 2015));
  EXPECT_EQ(access.m_runPin, "99999");
}

TEST(CsvColumnFormat, AForeignCountFillsItsSlotsAndKeepsTheFieldsAfter) {
  // The three counts cover too few, too many and a senseless number of columns. With 3, slots 3 to
  // 13 stay at -1; with 20, the six surplus values must be read and dropped; with -5, no column is
  // read.
  for (int32_t count : {3, 20, -5}) {
    Bytes image;
    image.Int(count);
    for (int32_t i = 0; i < count; ++i) image.Int(i);
    // These fields follow the columns directly. If the reader consumed one integer too many or too
    // few, they would be read from the wrong place and the checks below would fail.
    image.Int(1).Int(1).Int(0).Text("D").Text("C").Text("USD");
    CCsvColumnFormat f;
    auto ar = data::CRecordArchive::ForImage(image.bytes.data(), image.bytes.size());
    f.Serialize(ar);
    for (int32_t i = 0; i < kCsvFieldCount; ++i) {
      EXPECT_EQ(f.m_columns[static_cast<size_t>(i)], i < count ? i : -1) << count << " " << i;
    }
    EXPECT_EQ(f.m_dateFormat, 1) << count;
    EXPECT_EQ(f.m_debitMarker, "D") << count;
    EXPECT_EQ(f.m_currency, "USD") << count;
  }
}

TEST(CsvColumnFormat, AHugeCountEndsAtTheBuffersEnd) {
  Bytes image;
  // The image holds the count and nothing else. Reading must stop at the end of the buffer instead
  // of going round two billion times.
  image.Int(INT32_MAX);
  CCsvColumnFormat f;
  auto ar = data::CRecordArchive::ForImage(image.bytes.data(), image.bytes.size());
  f.Serialize(ar);
  // A value read past the end comes back as 0, so the first slot holds 0 and not the -1 of an
  // unassigned column.
  EXPECT_EQ(f.m_columns[0], 0);
}

TEST(CsvColumnFormat, AssignCopies) {
  CCsvColumnFormat a;
  // Index 13 is the last of the 14 slots, so a copy that stopped short would be noticed.
  a.m_columns[13] = 7;
  a.m_creditMarker = "+";
  CCsvColumnFormat b;
  b.Assign(a);
  EXPECT_EQ(b.m_columns[13], 7);
  EXPECT_EQ(b.m_creditMarker, "+");
}

// --- CBankingItem -----------------------------------------------------------

TEST(BankingItem, FreshRecordHasItsDefaults) {
  CBankingItem item;
  EXPECT_EQ(item.GetRecordType(), 102);
  EXPECT_EQ(item.GetRecordId(), 0);
  EXPECT_TRUE(item.m_time.IsNoTime());
  EXPECT_TRUE(item.m_date.IsEmpty());
  for (int32_t flag : item.m_flags) EXPECT_EQ(flag, 0);
}

TEST(BankingItem, StoredFieldOrderWithoutSepa) {
  CBankingItem item;
  item.m_sourceKind = 3;
  item.m_bankAccountId = 7;
  item.m_date = CDate(2, 3, 2012);
  item.m_time.Set(9, 30);
  item.m_amount = -1999;
  item.m_fee = -25;
  item.m_currency = "EUR";
  item.m_businessCode = 805;
  item.m_purpose = "p";
  item.m_counterpartyName = "n";
  item.m_counterpartyAccount = "a";
  item.m_counterpartyBank = "b";
  item.m_bookingText = "t";
  item.m_takeoverText = "o";
  item.m_flags[0] = 1;
  item.m_flags[5] = 1;
  item.m_flags[15] = 1;
  item.m_ruleId = 4;
  item.m_bookingAccounts = "4400,4410";
  item.m_bookedSum = 1000;
  // Both belong to the SEPA part, but flag 8 is not set, so they must not reach the image.
  item.m_sepaPurpose = "dropped";
  item.m_originalAmount = 5;
  Bytes expected;
  expected.Int(3).Int(7).Date(2, 3, 2012).Byte(9).Byte(30).Int(-1999).Int(-25).Text("EUR");
  expected.Int(805).Text("p").Text("n").Text("a").Text("b").Text("t").Text("o");
  // The sixteen flags are packed into two bytes, lowest bit first. Flags 0 and 5 give 0x01 + 0x20
  // = 0x21, and flag 15 is the top bit of the second byte, 0x80.
  expected.Byte(0x21).Byte(0x80).Int(4).Int(0).Text("4400,4410").Int(1000);
  EXPECT_EQ(test::Store(item), expected.bytes);
  // Storing also changes the object in memory: without the flag its SEPA fields are emptied. Code
  // that needs them after a store has to set the flag first.
  EXPECT_EQ(item.m_sepaPurpose, "");
  EXPECT_EQ(item.m_originalAmount, 0);
}

TEST(BankingItem, SepaFieldsFollowOnlyWithFlag8) {
  CBankingItem item;
  item.m_flags[kItemFlagSepa] = 1;
  item.m_sepaPurpose = "SVWZ";
  item.m_creditorId = "DE98ZZZ";
  item.m_mandateReference = "M1";
  item.m_endToEndReference = "E2E";
  item.m_originalAmount = -5000;
  item.m_compensationAmount = -300;
  const std::vector<uint8_t> image = test::Store(item);
  CBankingItem loaded;
  test::Load(loaded, image);
  EXPECT_EQ(loaded.m_sepaPurpose, "SVWZ");
  EXPECT_EQ(loaded.m_creditorId, "DE98ZZZ");
  EXPECT_EQ(loaded.m_mandateReference, "M1");
  EXPECT_EQ(loaded.m_endToEndReference, "E2E");
  EXPECT_EQ(loaded.m_originalAmount, -5000);
  EXPECT_EQ(loaded.m_compensationAmount, -300);
  // Storing the loaded record again must give the same bytes, which also covers fields that are
  // not compared one by one.
  EXPECT_EQ(test::Store(loaded), image);

  // Without flag 8 a load leaves the SEPA fields empty.
  CBankingItem plain;
  CBankingItem stale;
  stale.m_creditorId = "stale";
  stale.m_compensationAmount = 9;
  test::Load(stale, test::Store(plain));
  EXPECT_EQ(stale.m_creditorId, "");
  EXPECT_EQ(stale.m_compensationAmount, 0);
}

// --- CRegel ------------------------------------------------------------------

TEST(Regel, FreshRuleHasItsDefaults) {
  // Called before the rule is created, because a fresh rule is expected to start with this
  // currency.
  foundation::GetGlobalCurrency("EUR");
  CRegel r;
  EXPECT_EQ(r.GetRecordType(), 13);
  EXPECT_EQ(r.m_currency, "EUR");
  EXPECT_EQ(r.m_euCountry, -1);
  EXPECT_EQ(r.GetLastUsedDate(), Today());
  EXPECT_EQ(r.m_amountOn, 0);
}

TEST(Regel, StoredFieldOrder) {
  CRegel r;
  r.m_name = "Miete";
  r.m_bankAccountOn = 1;
  r.m_bankAccountId = 3;
  r.m_purposeOn = 1;
  r.m_purposePattern = "p";
  r.m_payerText = "y";
  r.m_exclusionOn = 1;
  r.m_exclusionPattern = "x";
  r.m_amount = 5000;
  r.m_currency = "EUR";
  r.m_signFilter = 2;
  r.m_bookingMethod = 1;
  r.m_fixedAmount = 250;
  r.m_bookingAccount1 = 4210;
  r.m_bookingAccount2 = 4400;
  r.m_fixedText1 = "f1";
  r.m_fixedText2 = "f2";
  r.m_vatRate1 = 1900;
  r.m_vatRate2 = 700;
  r.m_textMode1 = 3;
  r.m_textMode2 = 4;
  r.m_mandateOn = 1;
  r.m_creditorText = "c";
  r.m_mandateText = "m";
  r.m_spareText = "s";
  r.m_euCountry = 5;
  r.m_lastUsed = CDate(6, 7, 2020);
  Bytes expected;
  // The bank account id is stored as a number of its own; whether the rule uses it is told only by
  // the flag byte that follows the currency.
  expected.Text("Miete").Int(3).Text("p").Text("y").Text("x").Int(5000).Text("EUR");
  // The three criteria switched on here give 0x01, 0x02 and 0x10. The 0xC0 says that the image has
  // both later parts, the extension and the last-use date, so the byte is 0xD3.
  expected.Byte(0xC0 | 0x01 | 0x02 | 0x10);
  expected.Int(2).Int(1).Int(250).Int(4210).Int(4400).Text("f1").Text("f2");
  expected.Int(1900).Int(700).Int(3).Int(4);
  // The extension starts with a flag byte of its own, in which the mandate criterion is 0x02, and
  // the last-use date ends the record.
  expected.Byte(0x02).Text("c").Text("m").Text("s").Int(5).Date(6, 7, 2020);
  EXPECT_EQ(test::Store(r), expected.bytes);

  CRegel loaded;
  test::Load(loaded, expected.bytes);
  EXPECT_EQ(test::Store(loaded), expected.bytes);
  EXPECT_EQ(loaded.m_exclusionOn, 1);
  // The payer text "y" is stored although its criterion is off: the switch and the text are
  // independent, so a text survives being switched off.
  EXPECT_EQ(loaded.m_payerOn, 0);
  EXPECT_EQ(loaded.m_textMode2, 4);
}

TEST(Regel, OlderImagesLoadTheDefaultsOfTheMissingParts) {
  Bytes old;
  old.Text("Alt").Int(0).Text("").Text("").Text("").Int(0).Text("EUR");
  // With neither of the two upper bits set, the reader must stop after the base fields and not
  // look for the later parts.
  old.Byte(0x04);  // payer criterion; neither extension nor last-use date
  old.Int(0).Int(0).Int(0).Int(0).Int(0).Text("").Text("").Int(0).Int(0).Int(0).Int(0);
  CRegel r;
  // These three fields belong to the extension, which the image lacks. They are filled beforehand
  // so that the checks show them being reset.
  r.m_creditorOn = 1;
  r.m_spareText = "stale";
  r.m_euCountry = 3;
  test::Load(r, old.bytes);
  EXPECT_EQ(r.m_payerOn, 1);
  EXPECT_EQ(r.m_creditorOn, 0);
  EXPECT_EQ(r.m_spareText, "");
  EXPECT_EQ(r.m_euCountry, -1);
  // A fresh rule starts with today's date, but a rule loaded without one must stay empty, or it
  // would look as if it had just been used.
  EXPECT_TRUE(r.GetLastUsedDate().IsEmpty());
  // Stored again it has both parts.
  const std::vector<uint8_t> image = test::Store(r);
  // The flag byte follows "Alt", an int, three empty texts, an int and "EUR".
  EXPECT_EQ(image[19], 0xC4);
}

TEST(Regel, SpareCriterionSurvives) {
  CRegel r;
  r.m_spareOn = 1;
  r.m_spareText = "frei";
  CRegel loaded;
  test::Load(loaded, test::Store(r));
  EXPECT_EQ(loaded.m_spareOn, 1);
  EXPECT_EQ(loaded.m_spareText, "frei");
}

}  // namespace
}  // namespace banking

namespace banking {
namespace {

TEST(StatementText, BlanksAndEmptyLinesAreCleanedUp) {
  // In the first case the blanks around each line go, the run between a and b shrinks to one, the
  // empty line is dropped and every line end becomes a carriage return and line feed. A last line
  // without a line end gets none, as "x" and "a\nb" show, and a text of nothing but blanks and
  // line ends becomes empty.
  const std::pair<std::string, std::string> cases[] = {
      {"  a   b \r\n\r\n c\n", "a b\r\nc\r\n"},
      {"x", "x"},
      {"", ""},
      {"a\nb", "a\r\nb"},
      {"   \n  \n", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeStatementText(in), out) << in;
}

}  // namespace
}  // namespace banking
