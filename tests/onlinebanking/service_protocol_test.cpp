// The protocol file of an online run: private, never through a link, one
// run per file with the previous run kept, and bounded in size.
#include "onlinebanking/service_protocol.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/folders.h"
#include "onlinebanking/fints/fints_message.h"
#include "onlinebanking/service_settings.h"

namespace onlinebanking {
namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

mode_t Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// Both writers of the protocol: the payment services' and the FinTS client's.
void WriteThroughBoth(const std::string& path, const std::string& text) {
  CServiceProtocol service;
  if (service.Open(path)) service.WriteLine(text);
  service.Close();
  CFinTsProtocol(path).Text(text);
}

// An older protocol readable by others stayed so, and a link in the file's
// place was followed to wherever it pointed.
TEST(ServiceProtocol, OpensOnlyAPrivateFileNeverThroughALink) {
  const std::string path = GetProtocolFilePath();
  Write(path, "old\r\n");
  ::chmod(path.c_str(), 0644);
  WriteThroughBoth(path, "new");
  EXPECT_EQ(Mode(path), 0600u);
  EXPECT_EQ(Read(path), "old\r\nnew\r\nnew\r\n");

  const std::string elsewhere = foundation::GetRootDirectory() + "elsewhere.txt";
  Write(elsewhere, "keep");
  fs::remove(path);
  fs::create_symlink(elsewhere, path);
  WriteThroughBoth(path, "leak");
  EXPECT_EQ(Read(elsewhere), "keep");
}

// Every run appended to one file, so mailing the protocol after a failure
// sent every earlier run's statements along.
TEST(ServiceProtocol, EachRunStartsAFreshFileAndKeepsThePreviousOne) {
  const std::string path = GetProtocolFilePath();
  for (const char* run : {"first", "second", "third"}) {
    ASSERT_TRUE(StartProtocolRun(path)) << run;
    WriteThroughBoth(path, run);
  }
  EXPECT_EQ(Read(path), "third\r\nthird\r\n");
  EXPECT_EQ(Read(path + ".1"), "second\r\nsecond\r\n");
  EXPECT_FALSE(fs::exists(path + ".2"));

  // A link in the file's place is removed, not followed or kept.
  const std::string elsewhere = foundation::GetRootDirectory() + "elsewhere.txt";
  Write(elsewhere, "keep");
  fs::remove(path);
  fs::create_symlink(elsewhere, path);
  ASSERT_TRUE(StartProtocolRun(path));
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  EXPECT_EQ(Read(elsewhere), "keep");
}

// A run of a server that answers without end grew the file without bound.
TEST(ServiceProtocol, TheFileStopsAtItsLimitAndSaysSo) {
  const std::string path = GetProtocolFilePath();
  const std::string block(1024 * 1024 - 2, 'x');
  CServiceProtocol service;
  ASSERT_TRUE(service.Open(path));
  for (uint64_t i = 0; i < kMaxProtocolBytes / (1024 * 1024) + 3; ++i) service.WriteLine(block);
  service.Close();
  CFinTsProtocol(path).Text("more");
  const uint64_t size = fs::file_size(path);
  EXPECT_LE(size, kMaxProtocolBytes);
  EXPECT_GT(size, kMaxProtocolBytes - 2 * 1024 * 1024);
  const std::string text = Read(path);
  EXPECT_NE(text.rfind("Protokoll gekürzt"), std::string::npos);
  EXPECT_EQ(text.find("more"), std::string::npos);
}

// A CA file others can change lets them pose as any bank: named before a run.
TEST(ServiceSettings, AnExtraCaFileOthersCanChangeIsWarnedOf) {
  const std::string path = foundation::GetRootDirectory() + "ca.pem";
  Write(path, "-----BEGIN CERTIFICATE-----\n");
  const struct {
    mode_t mode;
    bool warned;
  } cases[] = {{0600, false}, {0644, false}, {0664, true}, {0646, true}, {0666, true}};
  for (const auto& c : cases) {
    ::chmod(path.c_str(), c.mode);
    const std::string warning = ExtraCaFileWarning(path);
    EXPECT_EQ(!warning.empty(), c.warned) << std::oct << c.mode;
    if (c.warned) EXPECT_NE(warning.find(path), std::string::npos);
  }
  EXPECT_EQ(ExtraCaFileWarning(""), "");
  EXPECT_EQ(ExtraCaFileWarning(path + ".missing"), "");
}

}  // namespace
}  // namespace onlinebanking
