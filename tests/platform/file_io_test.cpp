#include "platform/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace platform {
namespace {

std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

// Writes `bytes` to a new file through WriteAll and returns its path.
std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = Home() + name;
  const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  EXPECT_GE(fd, 0) << name;
  EXPECT_TRUE(WriteAll(fd, bytes.data(), bytes.size())) << name;
  close(fd);
  return path;
}

TEST(FileIo, ReadsWhatWasWrittenOrSaysWhyNot) {
  const std::string big(200 * 1024 + 7, 'x');  // more than one read chunk
  const struct {
    std::string path;
    int error;
    std::string bytes;
  } cases[] = {
      {WriteFile("empty", ""), 0, ""},
      {WriteFile("zero", std::string("a\0b", 3)), 0, std::string("a\0b", 3)},
      {WriteFile("big", big), 0, big},
      {Home() + "missing", ENOENT, ""},
      {Home(), EISDIR, ""},
  };
  for (const auto& c : cases) {
    std::string bytes = "left over";
    EXPECT_EQ(ReadWholeFile(c.path, bytes), c.error) << c.path;
    EXPECT_EQ(bytes, c.bytes) << c.path;
  }
}

// Files the system gives no size are read to their real end all the same.
TEST(FileIo, ReadsAFileWithoutASize) {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(expected.size(), 0u);
  std::string bytes;
  EXPECT_EQ(ReadWholeFile("/proc/self/cmdline", bytes), 0);
  EXPECT_EQ(bytes, expected);
}

TEST(FileIo, WriteAllToAClosedDescriptorFails) { EXPECT_FALSE(WriteAll(-1, "x", 1)); }

}  // namespace
}  // namespace platform
