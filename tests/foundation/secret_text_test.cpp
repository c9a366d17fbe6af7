// Stored secrets: sealed with a fresh nonce under the installation's key,
// authenticated (a changed byte, another binding or another key fails), and
// a lost or damaged key is reported with the secrets to enter again instead
// of being replaced silently.
#include "foundation/secret_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/folders.h"
#include "foundation/installation_key.h"
#include "tests/support/fake_user_interface.h"

namespace foundation {
namespace {

std::string KeyFile() { return GetRootDirectory() + kInstallationKeyFile; }

TEST(SecretText, RoundTripWithAFreshNonceAndAPrivateKeyFile) {
  const std::string a = SealSecretText("geheim1", "bank 1");
  const std::string b = SealSecretText("geheim1", "bank 1");
  ASSERT_TRUE(IsSealedSecretText(a));
  EXPECT_NE(a, b) << "two stores of one secret must differ";
  std::string plain;
  EXPECT_TRUE(OpenSecretText(a, plain, "bank 1"));
  EXPECT_EQ(plain, "geheim1");
  EXPECT_TRUE(OpenSecretText(b, plain, "bank 1"));
  EXPECT_EQ(plain, "geheim1");
  EXPECT_EQ(SealSecretText(""), "");
  struct stat info {};
  ASSERT_EQ(::stat(KeyFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SecretText, ATamperedValueAnotherBindingOrAnotherKeyFails) {
  const std::string sealed = SealSecretText("geheim1", "bank 1");
  std::string plain = "x";
  for (size_t at : {size_t{6}, sealed.size() / 2, sealed.size() - 1}) {
    std::string tampered = sealed;
    tampered[at] = tampered[at] == '0' ? '1' : '0';
    EXPECT_FALSE(OpenSecretText(tampered, plain, "bank 1")) << at;
    EXPECT_EQ(plain, "");
  }
  EXPECT_FALSE(OpenSecretText(sealed, plain, "bank 2"));
  EXPECT_FALSE(OpenSecretText(sealed.substr(0, 20), plain, "bank 1"));
  std::ofstream(KeyFile(), std::ios::trunc) << std::string(64, 'A');
  EXPECT_FALSE(OpenSecretText(sealed, plain, "bank 1")) << "another installation's key";
}

TEST(InstallationKey, ALostKeyIsReportedWithItsSecretsAndNotReplacedSilently) {
  const std::string first = SealSecretText("pw", {}, "Cloud-Passwort");
  SealSecretText("12345", "x", "FinTS-PIN Giro (BLZ 12345678)");
  SealSecretText("pw2", {}, "Cloud-Passwort");  // named once
  std::vector<std::string> lost;
  EXPECT_EQ(CheckInstallationKey(lost), InstallationKeyState::kUsable);

  std::filesystem::remove(KeyFile());
  EXPECT_EQ(GetInstallationKeyHex(true), "") << "no new key while secrets need the old one";
  EXPECT_EQ(SealSecretText("neu", {}, "Neu"), "");
  EXPECT_FALSE(std::filesystem::exists(KeyFile()));
  ASSERT_EQ(CheckInstallationKey(lost), InstallationKeyState::kLost);
  EXPECT_EQ(lost, (std::vector<std::string>{"Cloud-Passwort", "FinTS-PIN Giro (BLZ 12345678)"}));

  std::vector<std::string> shown;
  {
    taldor::test::FakeUserInterface ui;
    ui.answer = 2;  // Cancel: the program ends and nothing changes
    EXPECT_FALSE(ReportLostInstallationKey());
    EXPECT_EQ(CheckInstallationKey(lost), InstallationKeyState::kLost);
    ui.answer = 1;
    EXPECT_TRUE(ReportLostInstallationKey());
    shown = ui.MessageTexts();
  }
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[1].find("FinTS-PIN Giro (BLZ 12345678)"), std::string::npos) << shown[1];
  EXPECT_NE(shown[1].find("Cloud-Passwort"), std::string::npos);

  EXPECT_EQ(CheckInstallationKey(lost), InstallationKeyState::kUsable);
  const std::string again = SealSecretText("pw", {}, "Cloud-Passwort");
  EXPECT_FALSE(again.empty()) << "a new key after the user was told";
  std::string plain;
  EXPECT_FALSE(OpenSecretText(first, plain)) << "the old value fails loudly, never garbled";
}

TEST(InstallationKey, ADamagedKeyFileIsKeptAndReportedEvenWithoutNames) {
  std::ofstream(KeyFile(), std::ios::trunc) << "beschädigt";
  std::vector<std::string> lost;
  EXPECT_EQ(GetInstallationKeyHex(true), "");
  EXPECT_EQ(CheckInstallationKey(lost), InstallationKeyState::kLost);
  EXPECT_TRUE(lost.empty());
  std::ifstream in(KeyFile());
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "beschädigt");
  EXPECT_TRUE(ReplaceLostInstallationKey());
  EXPECT_EQ(GetInstallationKeyHex(true).size(), 64u);
}

}  // namespace
}  // namespace foundation
