// Replacing files: the names the temporary files carry.
#include "platform/file_replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/file_io.h"
#include "platform/zip_archive.h"
#include "tests/support/fuse_share.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Home() { return std::string(std::getenv("TALDOR_HOME")) + "/"; }

std::string ContentOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A co-user on the server of a share who, as soon as a temporary file is
// made in the shared folder, puts a file of his own at its name there.
struct CoUserAtTheTemporaryName {
  static inline const taldor::test::FuseShare* share = nullptr;
  static inline std::string swapped;  // the temporary name he took
  static void Act(int, const std::string& name) {
    const std::string his = share->InSource("seins");
    std::ofstream(his) << "fremd";
    if (::rename(his.c_str(), share->InSource(name).c_str()) == 0) swapped = name;
  }
};

// The part of a name a temporary name carries stays within its bytes and
// never ends inside a UTF-8 character; a name that fits is kept whole.
TEST(FileReplace, TheNamePartOfATemporaryNameIsCutBetweenCharacters) {
  const struct {
    std::string name;
    size_t bytes;
    std::string part;
  } cases[] = {
      {"firma.tdr", 241, "firma.tdr"},
      {std::string(241, 'a'), 241, std::string(241, 'a')},
      {std::string(250, 'a'), 241, std::string(241, 'a')},
      {"Mä", 2, "M"},
      {"Mä", 3, "Mä"},
      {"a€b", 3, "a"},
      {"a€b", 4, "a€"},
      {"", 5, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NamePartWithin(c.name, c.bytes), c.part) << c.name;
}

// Regression: "Speichern unter" and an unpack wrote their temporary file,
// then pinned it by a new open and renamed it in by its name: on a share
// that shows every file as the user's, a co-user's file put at the
// temporary name on the server while it was written was pinned as the
// copy, renamed in, and received the user's bookings. The temporary file is
// pinned at its exclusive create; a file put at its name is neither pinned,
// renamed in nor removed (EAGAIN), and nothing is left at the target.
TEST(FileReplace, OnAShareOnlyTheTemporaryFileMadeIsRenamedInAndPinned) {
  taldor::test::FuseShare share(Home() + "freigabe", {.forceUser = true});
  if (!share.Mounted()) GTEST_SKIP() << share.WhyNot();
  const std::string book = Home() + "buch.tdr";
  std::ofstream(book) << std::string(1000, 'b');
  const std::string container = Home() + "buch.tdrx";
  {
    ZipWriter writer;
    ASSERT_TRUE(writer.Create(container) && writer.AddFile(book, "buch.tdr") && writer.Commit());
  }
  const int folderFd = ::open((Home() + "freigabe").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folderFd, 0);
  const struct {
    const char* road;
    std::function<bool(std::shared_ptr<const PinnedFile>*)> write;
  } roads[] = {
      {"a copy (Speichern unter)",
       [&](std::shared_ptr<const PinnedFile>* written) {
         const int source = ::open(book.c_str(), O_RDONLY | O_CLOEXEC);
         const bool copied = CopyOpenFileReplacingAt(source, folderFd, "ziel.tdr", written);
         const int failure = errno;
         ::close(source);
         errno = failure;
         return copied;
       }},
      {"an unpack",
       [&](std::shared_ptr<const PinnedFile>* written) {
         ZipReader zip;
         return zip.Open(container) &&
                zip.ExtractToAt(zip.FindFirst("*.tdr"), folderFd, "ziel.tdr", 1 << 20, written);
       }},
  };
  CoUserAtTheTemporaryName::share = &share;
  for (const auto& road : roads) {
    SCOPED_TRACE(road.road);
    CoUserAtTheTemporaryName::swapped.clear();
    SetTemporaryMadeForTest(&CoUserAtTheTemporaryName::Act);
    std::shared_ptr<const PinnedFile> written;
    errno = 0;
    const bool wrote = road.write(&written);
    const int error = errno;
    SetTemporaryMadeForTest(nullptr);
    ASSERT_FALSE(CoUserAtTheTemporaryName::swapped.empty());
    const std::string his = share.InSource(CoUserAtTheTemporaryName::swapped);
    EXPECT_FALSE(wrote) << "the co-user's file was renamed in as the copy";
    EXPECT_EQ(error, EAGAIN);
    EXPECT_EQ(written, nullptr);
    EXPECT_FALSE(fs::exists(share.InSource("ziel.tdr")));
    EXPECT_EQ(ContentOf(his), "fremd") << "the co-user's file is left as it is";
    fs::remove(his);
    fs::remove(share.InSource("ziel.tdr"));
    // Without him the file written is the one renamed in and pinned.
    ASSERT_TRUE(road.write(&written));
    ASSERT_NE(written, nullptr);
    struct stat info {};
    ASSERT_EQ(StatAsStoredAt(folderFd, "ziel.tdr", info), 0);
    EXPECT_TRUE(written->Is(info));
    EXPECT_EQ(ContentOf(Home() + "freigabe/ziel.tdr"), std::string(1000, 'b'));
    written.reset();
    fs::remove(share.InSource("ziel.tdr"));
  }
  ::close(folderFd);
}

}  // namespace
}  // namespace platform
