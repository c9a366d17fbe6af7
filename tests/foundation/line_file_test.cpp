// The one writer of the ANSI line files: Windows-1252 with CR LF, whole or
// not at all.
#include "foundation/line_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/fake_user_interface.h"
#include "tests/support/file_size_limit.h"

namespace foundation {
namespace {

std::string Home(const std::string& name) { return std::string(std::getenv("TALDOR_HOME")) + "/" + name; }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(LineFileTest, WritesWindows1252WithCrLf) {
  const std::string path = Home("export.txt");
  ASSERT_EQ(WriteLineFile(path, {"Bürobedarf;€", "Δ"}), 0);
  EXPECT_EQ(ReadBytes(path), "B\xFCrobedarf;\x80\r\n?\r\n");
  ASSERT_EQ(WriteLineFile(path, {"Größe"}, true), 0);
  EXPECT_EQ(ReadBytes(path), "Größe\r\n") << "UTF-8";
}

// A write that fails half way (a full disk) leaves the old file as it was
// instead of cut, and the failure is shown once with the file's name.
TEST(LineFileTest, AFailedWriteLeavesTheOldFileAndIsToldOnce) {
  const std::string path = Home("alt.csv");
  std::ofstream(path, std::ios::binary) << "vorher";
  taldor::test::FakeUserInterface ui;
  {
    taldor::test::ScopedFileSizeLimit full(8);
    EXPECT_FALSE(WriteLineFileOrReport(path, {std::string(100, 'x'), "y"}));
  }
  EXPECT_EQ(ReadBytes(path), "vorher");
  ASSERT_EQ(ui.fileErrors.size(), 1u);
  EXPECT_EQ(ui.fileErrors[0].first, path);
  EXPECT_EQ(ui.fileErrors[0].second, EFBIG);

  EXPECT_EQ(WriteLineFile(Home("fehlt/x.csv"), {"a"}), ENOENT);
  EXPECT_EQ(ui.fileErrors.size(), 1u) << "the plain writer shows nothing";
}

// An export saved over a symbolic link writes the file the link names, as
// an editor does: the link stays as it was and the linked file holds the
// new lines.
TEST(LineFileTest, AnExportOverALinkWritesTheLinkedFile) {
  std::filesystem::create_directories(Home("ablage"));
  const std::string target = Home("ablage/ziel.csv");
  const std::string link = Home("verweis.csv");
  std::ofstream(target, std::ios::binary) << "vorher";
  ASSERT_EQ(::symlink("ablage/ziel.csv", link.c_str()), 0);
  ASSERT_EQ(WriteLineFile(link, {"neu"}), 0);
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_symlink(link, error));
  EXPECT_EQ(std::filesystem::read_symlink(link, error).string(), "ablage/ziel.csv");
  EXPECT_EQ(ReadBytes(target), "neu\r\n");
}

}  // namespace
}  // namespace foundation
