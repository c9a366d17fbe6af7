// A receipt copy that the same edit gives up before the save (another
// receipt chosen, or "no receipt") is removed again, through the document
// folder the edit wrote it into.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/booking_operations.h"
#include "tests/data/booking_ops_support.h"

namespace data::test {
namespace {

namespace fs = std::filesystem;

class ReceiptGivenUpTest : public BookingBookTest {};

// Regression guard: the copy given up was removed by its path, through
// whatever stood at the document folder's name by then. A co-user who may
// rename in a shared book's folder swaps a link of theirs in, to a folder
// of the user's that holds a file of the copy's name: that file stays.
TEST_F(ReceiptGivenUpTest, AGivenUpCopyIsRemovedOnlyInTheFolderItWasWrittenInto) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to give a link to another user";
  const std::string chosen = MakeDocument(BookPath("upload/neu.pdf"), "the new receipt");
  const std::string privat = BookPath("privat/");
  std::string folder = GetDocumentFolderPath();
  folder.pop_back();
  const struct {
    const char* what;
    bool swapped;      // a co-user's link stands at the folder's name
    const char* next;  // the edit's next receipt in the folder, "" for none
  } cases[] = {{"no receipt", false, ""},
               {"no receipt under a co-user's link", true, ""},
               {"a receipt of the folder under a co-user's link", true, "alt.pdf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::remove_all(privat);
    fs::remove_all(BookPath("weg"));
    MakeDocument(privat + "neu.pdf", "the user's own");
    MakeDocument(privat + "alt.pdf");
    CBuchung booking;
    ASSERT_TRUE(ChangeDocument(booking, chosen));
    ASSERT_EQ(booking.m_documentName, "neu.pdf");
    ASSERT_TRUE(DocumentExists("neu.pdf"));
    if (c.swapped) {
      fs::rename(folder, BookPath("weg"));
      fs::create_symlink(privat, folder);
      ASSERT_EQ(::lchown(folder.c_str(), 65534, 65534), 0);
    }
    const std::string next = *c.next ? GetDocumentFilePath(c.next) : std::string();
    EXPECT_TRUE(ChangeDocument(booking, next));
    EXPECT_EQ(booking.m_documentName, c.next);
    if (c.swapped) {
      std::ifstream kept(privat + "neu.pdf", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own");
      fs::remove(folder);
    } else {
      EXPECT_FALSE(DocumentExists("neu.pdf"));
    }
  }
}

}  // namespace
}  // namespace data::test
