// The limits a book container keeps as they stand: a book and 100,000
// documents, and 64 GiB in all. A pack refuses what the unpack would not
// take back before it writes anything, so the pack is stopped at its first
// step: what reaches that step passed the limits. Sparse files stand in for
// large receipts, and nothing is compressed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/book_container.h"
#include "data/new_book.h"
#include "platform/zip_archive.h"
#include "tests/data/book_test_support.h"

namespace data::test {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kGiB = uint64_t{1} << 30;

class ContainerLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ = Home() + "books/firma.tdr";
    fs::create_directories(Home() + "books");
    ASSERT_TRUE(CreateNewBookFile(book_, 1, 1, "", 1900));
    fs::create_directories(Documents());
    // The pack gives up where its first step made the pack's folder.
    platform::SetZipPackStepHook([this](platform::ZipPackStep step, const std::string& folder) {
      if (step != platform::ZipPackStep::kFolderMade) return;
      reachedFirstStep_ = true;
      ::rmdir(folder.c_str());
    });
  }
  void TearDown() override { platform::SetZipPackStepHook({}); }

  std::string Documents() const { return book_ + ".files/"; }
  // Makes the document `name` of `bytes` bytes, none of them on the disk.
  void MakeSparse(const std::string& name, uint64_t bytes) const {
    const int fd = ::open((Documents() + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << name;
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(bytes)), 0) << name;
    ::close(fd);
  }
  // Packs the book; true when the pack passed the limits and reached its
  // first step. `error` tells what it refused otherwise.
  bool PackReachesItsFirstStep(BookFileError& error) {
    reachedFirstStep_ = false;
    EXPECT_FALSE(PackBookFile(book_, Home() + "firma.tdrx", {}, &error));
    return reachedFirstStep_;
  }

  FakeUserInterface ui_;
  std::string book_;
  bool reachedFirstStep_ = false;
};

TEST_F(ContainerLimitsTest, AContainerHoldsTheBookAndAHundredThousandDocuments) {
  EXPECT_EQ(MaxContainerDocuments(), 100000u);
  for (int i = 0; i < 100000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "r%06d.pdf", i);
    MakeSparse(name, 0);
  }
  BookFileError error;
  EXPECT_TRUE(PackReachesItsFirstStep(error)) << error.path << " " << error.error;
  MakeSparse("r100000.pdf", 0);
  EXPECT_FALSE(PackReachesItsFirstStep(error));
  EXPECT_EQ(error.error, E2BIG);
  EXPECT_EQ(error.path, Documents());
}

// Each document as large as an entry may be (2 GiB), the last one filling
// the 64 GiB up with the book.
TEST_F(ContainerLimitsTest, AContainerHoldsSixtyFourGibibytesInAll) {
  const uint64_t book = fs::file_size(book_);
  constexpr int kDocuments = 32;
  for (int i = 0; i + 1 < kDocuments; ++i) MakeSparse("r" + std::to_string(i) + ".pdf", 2 * kGiB);
  const std::string last = "r" + std::to_string(kDocuments - 1) + ".pdf";
  MakeSparse(last, 2 * kGiB - book);
  BookFileError error;
  EXPECT_TRUE(PackReachesItsFirstStep(error)) << error.path << " " << error.error;
  MakeSparse(last, 2 * kGiB - book + 1);
  EXPECT_FALSE(PackReachesItsFirstStep(error));
  EXPECT_EQ(error.error, EOVERFLOW);
  EXPECT_EQ(error.path, book_);
}

}  // namespace
}  // namespace data::test
