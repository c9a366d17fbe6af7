// The receipt hand-off: the bytes of "import.txt", the start of the receipt
// program with "/import:" and the PDF path read back.
#include "data/receipt_handoff.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/folders.h"
#include "foundation/program_settings.h"
#include "tests/data/booking_ops_support.h"

namespace data::test {
namespace {

// Binary mode leaves "\r\n" and the byte \x80 untouched, so the tests compare exact bytes. A file
// that cannot be opened reads as an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the earlier content. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the next step reads or runs it.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class ReceiptHandOffTest : public BookingBookTest {
 protected:
  void TearDown() override {
    // The dialog hook outlives a single test, so it is dropped here; a lambda set by one test
    // would otherwise answer in the next.
    foundation::SetReceiptProgramDialog(nullptr);
    BookingBookTest::TearDown();
  }
  static std::string HandOffPath() { return foundation::GetDataFilePath("import.txt"); }
  // Chosen so that the conversions show in the file: a negative amount, a line break inside the
  // text and a euro sign.
  static CBuchung Receipt() {
    CBuchung booking;
    booking.m_amount = -2550;
    booking.m_vatRate = 1900;
    booking.m_text = "Brot\r\nund Butter €";
    booking.m_date = foundation::CDate(3, 2, 2024);
    return booking;
  }
};

TEST_F(ReceiptHandOffTest, FileBytesAndMissingProgram) {
  EXPECT_EQ(CreateReceipt(Receipt(), nullptr), 0);  // no program, options cancelled
  // The file is expected although the call returned 0. -2550 loses its sign, "\r\n" inside the
  // text becomes one space and the euro sign becomes the single byte 0x80.
  EXPECT_EQ(ReadText(HandOffPath()),
            "MWST=1900\r\nBRUTTO=2550\r\nFUER=Brot und Butter \x80\r\nDATUM=" +
                foundation::CDate(3, 2, 2024).Format() + "\r\nAUTOPDF=1\r\n");
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].second, 0x40u);
  EXPECT_NE(ui_.messages[0].first.find("Rendavo"), std::string::npos);
}

TEST_F(ReceiptHandOffTest, WithoutTextFourLinesAndAutoPdfOff) {
  foundation::CUniStammdaten().PutGlobal("RendavoAutoPdf", "0");
  CBuchung booking = Receipt();
  booking.m_text.clear();
  booking.m_amount = 100;
  CreateReceipt(booking, nullptr);
  EXPECT_EQ(ReadText(HandOffPath()),
            "MWST=1900\r\nBRUTTO=100\r\nDATUM=" + booking.m_date.Format() + "\r\nAUTOPDF=0\r\n");
  // The file does name a PDF, but the setting is still "0" from above, so the path must come back
  // empty.
  WriteText(HandOffPath(), "PDF=/tmp/x.pdf\r\n");
  EXPECT_EQ(ReadReceiptPdfPath(), "");
}

TEST_F(ReceiptHandOffTest, AutoPdfSettingValues) {
  // A missing and an empty value both count as 1. Otherwise the leading digits decide: "2x" gives
  // 2, and "nein" has none and gives 0.
  struct Case {
    const char* value;  // nullptr = missing
    int enabled;
  } cases[] = {{nullptr, 1}, {"", 1}, {"1", 1}, {"0", 0}, {"2x", 2}, {"nein", 0}};
  for (const Case& c : cases) {
    foundation::CUniStammdaten settings;
    if (c.value) {
      settings.PutGlobal("RendavoAutoPdf", c.value);
    } else {
      settings.DeleteGlobal("RendavoAutoPdf");
    }
    EXPECT_EQ(IsReceiptAutoPdfEnabled(), c.enabled) << (c.value ? c.value : "missing");
  }
}

TEST_F(ReceiptHandOffTest, PdfPathReadBack) {
  // The key matches in any letter case and the last match wins. The value ends at a second "=", so
  // "/x/a=b.pdf" gives "/x/a"; "PDFX" and a "PDF" without "=" give nothing.
  struct Case {
    const char* file;
    const char* path;
  } cases[] = {
      {"MWST=1\r\nPDF=C:\\Belege\\q1.pdf\r\n", "C:\\Belege\\q1.pdf"},
      {"pdf=/a.pdf\npDf=/b.pdf\n", "/b.pdf"},
      {"PDF=/x/a=b.pdf\r\n", "/x/a"},
      {"PDFX=/a.pdf\r\nPDF\r\n", ""},
  };
  for (const Case& c : cases) {
    WriteText(HandOffPath(), c.file);
    EXPECT_EQ(ReadReceiptPdfPath(), c.path) << c.file;
  }
  std::remove(HandOffPath().c_str());
  EXPECT_EQ(ReadReceiptPdfPath(), "");
}

TEST_F(ReceiptHandOffTest, ProgramStartedWithTheFileAndWatched) {
  const std::string folder = BookPath("rendavo/");
  std::filesystem::create_directories(folder);
  const std::string program = folder + kReceiptProgramFile;
  // Notes its argument, answers with a PDF path, waits for "go", ends with 1.
  WriteText(program,
            "#!/bin/sh\n"
            "dir=$(dirname \"$0\")\n"
            "printf '%s' \"$1\" > \"$dir/args.txt\"\n"
            "printf 'PDF=/tmp/beleg.pdf\\r\\n' >> \"${1#/import:}\"\n"
            "while [ ! -f \"$dir/go\" ]; do sleep 0.05; done\n"
            "exit 1\n");
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  foundation::ResetReceiptProgramPath();
  // The folder is captured by value because the hook stays installed until TearDown, when the
  // locals of this test are gone.
  foundation::SetReceiptProgramDialog([folder](foundation::ReceiptProgramOptions& options) {
    options.manual = 1;
    options.path = folder;
    return true;
  });

  // Atomic because the callback arrives while this thread only sleeps and polls.
  std::atomic<int> notified{0};
  ASSERT_EQ(CreateReceipt(Receipt(), [&](int command) { notified = command; }), 1);
  EXPECT_EQ(ui_.messages.size(), 1u);  // asked once for the folder
  platform::ExternalProgramRunState& state = GetExternalProgramRunState();
  EXPECT_EQ(state.running.load(), 1);

  // While it runs a second request neither writes nor starts anything.
  for (int i = 0; i < 3000 && (!std::filesystem::exists(folder + "args.txt") ||
                               ReadText(HandOffPath()).find("PDF=") == std::string::npos);
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(folder + "args.txt"))
      << "the receipt program did not start within 30 s";
  // Taken only after the script has appended its PDF line; an earlier copy would differ from the
  // later one without any second request.
  const std::string during = ReadText(HandOffPath());
  CBuchung other = Receipt();
  // A different amount, so that a rewrite by the second request would show as BRUTTO=1.
  other.m_amount = 1;
  EXPECT_EQ(CreateReceipt(other, nullptr), 0);
  EXPECT_EQ(ReadText(HandOffPath()), during);

  // The script's loop looks for this file every 0.05 s; its existence is enough, so it stays
  // empty.
  WriteText(folder + "go", "");
  for (int i = 0; i < 1000 && state.running.load() != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(state.running.load(), 0);
  EXPECT_EQ(state.exitCode.load(), 1u);
  // Checked without a further wait, so the callback has to be made before the running state drops
  // to 0.
  EXPECT_EQ(notified.load(), kReceiptProgramEndedCommand);
  EXPECT_EQ(ReadText(folder + "args.txt"), "/import:" + HandOffPath());
  EXPECT_EQ(ReadReceiptPdfPath(), "/tmp/beleg.pdf");
}

}  // namespace
}  // namespace data::test
