#include "ui/controls/page_list.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "tests/support/fake_user_interface.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/template_controls.h"

namespace controls {
namespace {

constexpr int kListId = 1002;

// A page whose template holds no list: SetUpPageList makes one.
struct Page {
  Page() {
    widget.resize(600, 400);
    const PageList parts = SetUpPageList(&widget, kListId, 1035, 147);
    list = parts.list;
    band = parts.band;
    list->SetColumnCount(1);
    list->SetColumn(0, "Name", ui::kLvcfmtLeft, 0);
    for (uint32_t id : {11u, 12u, 13u, 14u}) list->Table().AddRow("row", -1, id, 0, -1);
    list->SetItemCountEx(list->Table().GetRowCount());
  }
  QWidget widget;
  ui::CNewListCtrl6* list = nullptr;
  CColumnWnd* band = nullptr;
};

TEST(PageList, SetUpMakesAListThatSendsItsCommandsToThePage) {
  Page page;
  ASSERT_NE(page.list, nullptr);
  EXPECT_EQ(page.list->m_pCommandTarget, &page.widget);
  EXPECT_EQ(page.list->m_nMenuId, 147u);
  EXPECT_TRUE(page.list->m_bColorTags);
  // No band control on the page: none is attached.
  EXPECT_EQ(page.band, nullptr);
}

TEST(PageList, SelectionHelpersReadAndKeepTheSelectionByRecordId) {
  Page page;
  EXPECT_EQ(FirstSelectedRow(page.list), -1);
  page.list->SetRowSelected(2, true);
  page.list->SetRowSelected(1, true);
  EXPECT_EQ(SelectedRows(page.list), (std::vector<int>{1, 2}));
  EXPECT_EQ(SelectedIds(page.list), (std::vector<uint32_t>{12, 13}));
  EXPECT_EQ(FirstSelectedRow(page.list), 1);

  SelectOnly(page.list, 3);
  EXPECT_EQ(SelectedIds(page.list), (std::vector<uint32_t>{14}));

  // A refill (here: the same rows again) keeps the selection by id.
  const std::vector<uint32_t> kept = {11, 13};
  EXPECT_EQ(SelectIds(page.list, kept), 0);
  EXPECT_EQ(SelectedIds(page.list), kept);
  EXPECT_EQ(SelectIds(page.list, {99}), -1);
  EXPECT_TRUE(SelectedRows(page.list).empty());

  EXPECT_TRUE(SelectedRows(nullptr).empty());
  EXPECT_EQ(FirstSelectedRow(nullptr), -1);
}

TEST(PageList, ColumnWidthsAreStoredByTypeAndShownInThePageOrder) {
  foundation::CStammdaten().PutListColumnWidths(77, {5, 6, 7, 8, 9});
  PageColumnWidths widths;
  // Fewer defaults than stored widths: the extra stored ones are dropped.
  widths.Load(77, {1, 1, 1, 1}, {3, 0, 2});
  EXPECT_EQ(widths.Shown(), (std::vector<int>{8, 5, 7}));
  widths.SetWidth(0, 13);
  EXPECT_EQ(widths.Shown(), (std::vector<int>{8, 13, 7}));

  // Nothing stored: the defaults.
  widths.Load(78, {4, 3, 2}, {2, 1});
  EXPECT_EQ(widths.Shown(), (std::vector<int>{2, 3}));
}

// The end of an export reaches the user once: the file error of a write
// that failed (a full disk), message 138 for a written file where the page
// confirms it.
TEST(PageList, AnExportTellsHowItEnded) {
  taldor::test::FakeUserInterface ui;
  Page page;
  EXPECT_FALSE(ExportCsvAndReport(
      "/dev/full", [&] { return page.list->ExportQuotedText("/dev/full", 0, ";"); }, true));
  ASSERT_EQ(ui.fileErrors.size(), 1u);
  EXPECT_EQ(ui.fileErrors[0], std::make_pair(std::string("/dev/full"), ENOSPC));
  EXPECT_TRUE(ui.messages.empty());

  // A writer that fails without a system reason is still shown.
  EXPECT_FALSE(ExportCsvAndReport(
      "x.csv", [] { return false; }, false));
  ASSERT_EQ(ui.fileErrors.size(), 2u);
  EXPECT_EQ(ui.fileErrors[1].second, EIO);

  ui.fileErrors.clear();
  EXPECT_TRUE(ExportCsvAndReport(
      "ok.csv", [] { return true; }, false));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ExportCsvAndReport(
      "ok.csv", [] { return true; }, true));
  EXPECT_EQ(ui.MessageTexts(),
            std::vector<std::string>{foundation::ConstructTranslatedString(138)});
  EXPECT_TRUE(ui.fileErrors.empty());
}

}  // namespace
}  // namespace controls
