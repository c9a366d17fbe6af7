// The GDPdU export's folder choice: the proposed name and filter, the
// files written into the chosen folder whatever name was typed, and cancel.
#include "evaluations/gdpdu_dlg.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "foundation/folders.h"
#include "tests/evaluations/export_test_support.h"

namespace evaluations {
namespace {

using foundation::CDate;
using test::kCash;
using test::kRevenue;

// Each test starts from a book with one booking, a period and a folder to export into. It then
// queues the file dialog's answer, runs the export on ids_ and period_, and checks the folder's
// contents and the messages shown.
class GdpduDialogTest : public test::ExportBookTest {
 protected:
  void SetUp() override {
    ExportBookTest::SetUp();
    // The build folder holds the shipped DTD, three levels above this test.
    const std::filesystem::path build =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "../../..";
    // Resolves the ".." steps into a plain path; unlike canonical, weakly_canonical accepts a path
    // whose last parts do not exist.
    foundation::SetProgramDirectory(std::filesystem::weakly_canonical(build).string());
    period_ = foundation::CPeriod(1, 1, 2024, 31, 1, 2024);
    // Dated 5 January, so it falls inside period_; its text is what the export test looks for in
    // Buchungen.csv.
    ids_.push_back(
        Store(MakeBooking(kCash, kRevenue, 11900, CDate(5, 1, 2024), "Verkauf")).GetRecordId());
    folder_ = test::HomePath("pruefung");
    std::filesystem::create_directories(folder_);
  }

  foundation::CPeriod period_;
  std::vector<int32_t> ids_;
  std::string folder_;
};

TEST_F(GdpduDialogTest, WritesTheDataSetIntoTheChosenFolder) {
  taldor::test::FakeUserInterface files;
  // Differs from the proposed index.xml, so a file created under the typed name would show up
  // below.
  files.fileDialogAnswers.push_back(folder_ + "/anderer_name.xml");
  EXPECT_TRUE(RunGdpduExportDialog(nullptr, ids_, period_));

  // Stops the test here if no dialog was recorded, since the next lines index the first entry.
  ASSERT_EQ(files.fileDialogs.size(), 1u);
  EXPECT_EQ(files.fileDialogs[0].path, "index.xml");
  EXPECT_EQ(files.fileDialogs[0].initialFolder, "");
  EXPECT_EQ(files.fileDialogs[0].filter, "XML-Dateien (*.xml)|*.xml|Alle Dateien (*.*)|*.*||");
  for (const char* name : {"index.xml", "Konten.csv", "Buchungen.csv", "gdpdu-01-08-2002.dtd"}) {
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/" + name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/anderer_name.xml"));
  EXPECT_NE(test::ReadFile(folder_ + "/Buchungen.csv").find("Verkauf"), std::string::npos);
  ASSERT_EQ(files.messages.size(), 1u);
  EXPECT_NE(files.messages[0].first.find("Buchungen wurden exportiert"), std::string::npos);
}

TEST_F(GdpduDialogTest, CancelWritesNothing) {
  taldor::test::FakeUserInterface files;
  files.fileDialogAnswers.push_back("");
  EXPECT_FALSE(RunGdpduExportDialog(nullptr, ids_, period_));
  // is_empty throws for a missing folder, so this needs the one made in SetUp; even a single
  // leftover file fails it.
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
  EXPECT_TRUE(files.messages.empty());
}

}  // namespace
}  // namespace evaluations
