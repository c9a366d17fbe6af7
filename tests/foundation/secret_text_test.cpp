// Stored secrets: sealed with a fresh nonce under the installation's key,
// authenticated (a changed byte, another binding or another key fails), and
// a lost or damaged key is reported with the secrets to enter again instead
// of being replaced silently.
#include "foundation/secret_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/folders.h"
#include "foundation/installation_key.h"
#include "tests/support/fake_user_interface.h"

namespace foundation {
namespace {

std::string KeyFile() { return GetRootDirectory() + kInstallationKeyFile; }
std::string ListFile() { return GetRootDirectory() + kProtectedSecretsFile; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int ExitCodeOf(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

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

// The process that lost the race to make the key found the winner's file
// still empty and stored nothing (the secret was silently not kept). Here a
// second process has made the file and writes the key a moment later, as a
// process in the middle of making it does.
TEST(InstallationKey, TheLoserOfTheCreationRaceWaitsForTheWinnersKey) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const std::string key(64, 'D');
  const pid_t winner = ::fork();
  ASSERT_GE(winner, 0);
  if (winner == 0) {
    const int fd = ::open(KeyFile().c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    n = ::write(fd, key.data(), key.size());
    ::_exit(fd >= 0 && n == 64 && ::fsync(fd) == 0 ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  const std::string sealed = SealSecretText("geheim1", "bank 1", "FinTS-PIN Giro");
  EXPECT_EQ(ExitCodeOf(winner), 0);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_FALSE(sealed.empty()) << "the secret is stored under the winner's key";
  EXPECT_EQ(GetInstallationKeyHex(false), key);
  std::string plain;
  EXPECT_TRUE(OpenSecretText(sealed, plain, "bank 1"));
  EXPECT_EQ(plain, "geheim1");
}

// Several processes storing their first secret at once all end with one
// key, and each stored secret opens under it.
TEST(InstallationKey, ProcessesRacingToMakeTheKeyAllStoreTheirSecret) {
  constexpr int kProcesses = 6;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  std::vector<std::string> outputs;
  for (int i = 0; i < kProcesses; ++i) {
    outputs.push_back(GetRootDirectory() + "sealed" + std::to_string(i));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(start[1]);
      char byte = 0;
      [[maybe_unused]] const ssize_t n = ::read(start[0], &byte, 1);  // all start at once
      const std::string sealed = SealSecretText("pin" + std::to_string(i));
      std::ofstream(outputs.back()) << sealed;
      ::_exit(sealed.empty() ? 1 : 0);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);  // end of file: every child reads and goes
  for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(ExitCodeOf(children[i]), 0) << i;
  for (int i = 0; i < kProcesses; ++i) {
    std::string plain;
    EXPECT_TRUE(OpenSecretText(ReadAll(outputs[i]), plain)) << i;
    EXPECT_EQ(plain, "pin" + std::to_string(i));
  }
  EXPECT_EQ(std::filesystem::status(KeyFile()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A key file with a line break at its end (saved by an editor, restored by
// hand) was called damaged, and every stored secret was to be entered anew.
TEST(InstallationKey, OneTrailingLineBreakIsNoDamage) {
  const std::string sealed = SealSecretText("geheim1");
  const std::string key = GetInstallationKeyHex(false);
  ASSERT_EQ(key.size(), 64u);
  for (const char* end : {"\n", "\r\n"}) {
    std::ofstream(KeyFile(), std::ios::trunc | std::ios::binary) << key << end;
    std::string plain;
    EXPECT_TRUE(OpenSecretText(sealed, plain)) << std::strlen(end);
    std::vector<std::string> lost;
    EXPECT_EQ(CheckInstallationKey(lost), InstallationKeyState::kUsable);
  }
  std::ofstream(KeyFile(), std::ios::trunc | std::ios::binary) << key << "\n\n";
  std::vector<std::string> lost;
  EXPECT_EQ(CheckInstallationKey(lost), InstallationKeyState::kLost) << "two are";
}

// A key file that other users could read was used as it was: anyone on the
// machine could copy it and open every stored secret.
TEST(InstallationKey, AKeyFileReadableByOthersIsMadePrivateWithAMessage) {
  const std::string sealed = SealSecretText("geheim1");
  ASSERT_EQ(::chmod(KeyFile().c_str(), 0644), 0);
  taldor::test::FakeUserInterface ui;
  EXPECT_TRUE(ReportLostInstallationKey());
  struct stat info {};
  ASSERT_EQ(::stat(KeyFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(ui.MessageTexts().size(), 1u);
  EXPECT_NE(ui.MessageTexts()[0].find("protected.key"), std::string::npos);
  std::string plain;
  EXPECT_TRUE(OpenSecretText(sealed, plain));
  ReportInstallationKeyRepair();
  EXPECT_EQ(ui.MessageTexts().size(), 1u) << "told once";
}

TEST(InstallationKey, AForgottenSecretLeavesTheListAndTheListStaysPrivate) {
  SealSecretText("a", {}, "Cloud-Passwort");
  SealSecretText("b", {}, "FinTS-PIN Giro");
  EXPECT_TRUE(ForgetProtectedSecret("Cloud-Passwort"));
  EXPECT_TRUE(ForgetProtectedSecret("nie gespeichert"));
  EXPECT_EQ(ReadAll(ListFile()), "FinTS-PIN Giro\n");
  EXPECT_EQ(std::filesystem::status(ListFile()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_TRUE(ForgetProtectedSecret("FinTS-PIN Giro"));
  std::vector<std::string> lost;
  std::filesystem::remove(KeyFile());
  EXPECT_EQ(CheckInstallationKey(lost), InstallationKeyState::kUsable)
      << "nothing is listed as stored any more";
}

}  // namespace
}  // namespace foundation
