/*
 * Tests the list CNewListCtrl6 by calling it directly and by sending it Qt events, then reads back
 * rows, widths, selection, files or painted pixels. MakeList builds a list with three columns, and
 * Fill writes rows into its table and announces their number. Columns are set up before the rows,
 * because reducing the column count drops the rows. Commands reach the parent page by posting, so
 * processEvents must run before they are checked. A totals panel attached through m_pColumnWnd
 * follows the list's columns.
 */
#include "ui/controls/owner_data_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "recording_print_target.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/core/owner_data_metrics.h"
#include "ui/framework/command_target.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

// Stands in for the page around a list. It reports each command as handled, so none needs another
// receiver.
class CommandPage : public QWidget, public ICommandTarget {
 public:
  bool OnCommand(unsigned id) override {
    commands.push_back(id);
    return true;
  }
  std::vector<unsigned> commands;
};

// A list of `rows` rows over three columns: name, amount, date.
void Fill(CNewListCtrl6& list, const std::vector<std::vector<std::string>>& rows) {
  // Updates are off while rows go into the table directly. SetItemCountEx at the end tells the
  // list how many rows there are; until then it knows nothing of the new ones.
  list.m_bUpdate = false;
  // Row data counts from 1 in the order of the input, so the first row carries 1. Each input row
  // needs at least one cell, while missing later cells are simply not written.
  uint32_t id = 1;
  for (const auto& cells : rows) {
    const int row = list.Table().AddRow(cells[0].c_str(), -1, id++, 0, -1);
    for (size_t c = 1; c < cells.size(); ++c) {
      list.Table().SetCellText(row, static_cast<int>(c), cells[c].c_str());
    }
  }
  list.m_bUpdate = true;
  list.SetItemCountEx(list.Table().GetRowCount());
}

// With a parent, both the unique_ptr and the parent would delete the list. Callers declare the
// parent first, so the list is destroyed earlier and takes itself out of the parent's children.
std::unique_ptr<CNewListCtrl6> MakeList(QWidget* parent = nullptr) {
  auto list = std::make_unique<CNewListCtrl6>(parent);
  list->InitList(false);
  list->SetColumnCount(3);
  list->SetColumn(0, "Name", kLvcfmtLeft, 0);
  list->SetColumn(1, "Betrag", kLvcfmtRight, 1);
  list->SetColumn(2, "Datum", kLvcfmtLeft, 2);
  list->resize(500, 300);
  return list;
}

TEST(OwnerDataList, SetColumnCountDropsColumnsRowsAndFixesTheSortColumn) {
  auto list = MakeList();
  list->SetColumnCount(5);
  Fill(*list, {{"a", "1", "01.01.2024", "x", "y"}});
  list->SortByColumn(4);
  ASSERT_EQ(list->GetSortColumn(), 4);
  // Sort column 4 no longer exists with three columns, so sorting falls back to column 0. The rows
  // go as well, in the table and in the list's count.
  list->SetColumnCount(3);
  EXPECT_EQ(list->GetColumnCount(), 3);
  EXPECT_EQ(list->Table().GetColumnCount(), 3);
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(list->GetSortColumn(), 0);
  EXPECT_EQ(list->GetColumnTitle(1), "Betrag");  // kept columns keep their titles
  // Three columns have the indexes 0 to 2, so index 3 is refused.
  EXPECT_FALSE(list->SetColumn(3, "x", 0, 0));
}

TEST(OwnerDataList, CellTextsWithAndWithoutColourTags) {
  auto list = MakeList();
  Fill(*list, {{"<red>Miete", "<b>-12,50", ""}});
  EXPECT_EQ(list->GetCellText(0, 0), "<red>Miete");
  // The switch changes what GetCellText returns and not what is stored: <red> is hidden, <b> is
  // kept, and GetRawCellText still gives the whole text.
  list->m_bColorTags = true;
  EXPECT_EQ(list->GetCellText(0, 0), "Miete");
  EXPECT_EQ(list->GetCellText(0, 1), "<b>-12,50");
  EXPECT_EQ(list->GetRawCellText(0, 0), "<red>Miete");
  EXPECT_EQ(list->GetItemData(0), 1u);
}

TEST(OwnerDataList, HeaderClickSortsByTheColumnSortTypeTheSameWayEachTime) {
  auto list = MakeList();
  list->m_bTieBreak = true;
  Fill(*list, {{"b", "10", "02.01.2024"}, {"a", "-3", "01.01.2024"}, {"c", "9", "03.01.2024"}});
  // Sort type 5 compares numbers and puts the largest first: 10, 9, -3. As text, "9" would come
  // before "10" in falling order. The second pass shows that another click doesn't reverse the
  // result.
  list->SetColumn(1, "Betrag", kLvcfmtRight, 5);
  for (int click = 0; click < 2; ++click) {
    list->SortByColumn(1);
    EXPECT_EQ(list->GetCellText(0, 1), "10") << click;
    EXPECT_EQ(list->GetCellText(2, 1), "-3") << click;
  }
  list->SortByFirstColumn();
  EXPECT_EQ(list->GetCellText(0, 0), "a");
  EXPECT_EQ(list->GetSortColumn(), 0);
}

// A header sort once left the selection on its old places, so the next
// delete or edit hit other bookings than the ones the user had marked.
TEST(OwnerDataList, SortKeepsTheSelectionAndFocusOnTheirRows) {
  auto list = MakeList();
  Fill(*list, {{"b", "10", "02.01.2024"}, {"a", "-3", "01.01.2024"}, {"c", "9", "03.01.2024"}});
  list->SelectRow(0);             // "b"
  // Adds to the selection without moving the focus, which stays on "b".
  list->SetRowSelected(2, true);  // "c"
  // The rows go from b, a, c to a, b, c, so the selected places change from 0 and 2 to 1 and 2.
  // Comparing texts instead of row numbers proves that the selection moved with its rows.
  list->SortByFirstColumn();
  std::vector<std::string> selected;
  for (int row = 0; row < 3; ++row) {
    if (list->IsRowSelected(row)) selected.push_back(list->GetCellText(row, 0));
  }
  EXPECT_EQ(selected, (std::vector<std::string>{"b", "c"}));
  ASSERT_GE(list->GetFocusedRow(), 0);
  EXPECT_EQ(list->GetCellText(list->GetFocusedRow(), 0), "b");
}

TEST(OwnerDataList, TotalsBandFollowsAResizedColumn) {
  QWidget page;
  auto* panel = new controls::CColumnWnd(&page);
  auto list = MakeList(&page);
  list->m_pColumnWnd = panel;
  list->SetColumnCount(2);
  list->SetColumn(0, "Name", kLvcfmtLeft, 0);
  list->SetColumn(1, "Betrag", kLvcfmtRight, 1);
  // The panel takes over the width at once, without a repaint or a resize of the page.
  list->SetColumnWidth(0, 123);
  EXPECT_EQ(panel->m_anWidths[0], 123);
  EXPECT_EQ(panel->m_anWidths[1], list->GetColumnWidth(1));
}

TEST(OwnerDataList, TypeAheadSearchesTheSortColumnFromTheStartRow) {
  auto list = MakeList();
  Fill(*list, {{"x", "", "AB"}, {"y", "", "zz"}, {"z", "", "ab"}, {"w", "", "Ab"}});
  // Turns the date column into a text column, since the type-ahead looks in the column the list is
  // sorted by.
  list->SetColumn(2, "Text", kLvcfmtLeft, 0);
  list->SortByColumn(2);
  const int first = list->FindTypedText("ab", 0);
  ASSERT_GE(first, 0);
  // The next row matches too, which it could not if case mattered, because just one cell reads
  // exactly "ab". The start row itself is included in the search.
  EXPECT_EQ(list->FindTypedText("ab", first + 1), first + 1);
  EXPECT_EQ(list->FindTypedText("ab", 3), -1);  // "zz" is last; no wrap-around
}

TEST(OwnerDataList, TypedKeysMoveToTheMatchingRow) {
  auto list = MakeList();
  Fill(*list, {{"Anna"}, {"Bernd"}, {"Berta"}, {"Carl"}});
  list->SortByFirstColumn();
  // The keys add up to one search text: "b", "be" and "ber" stay on Bernd in row 1, and "bert"
  // moves on to Berta in row 2. Selection and focus move together, so row 1 is no longer selected.
  for (const char* text : {"b", "e", "r", "t"}) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromLatin1(text));
    QCoreApplication::sendEvent(list.get(), &key);
    if (std::string(text) == "b") EXPECT_EQ(list->GetFocusedRow(), 1);
  }
  EXPECT_EQ(list->GetFocusedRow(), 2);
  EXPECT_TRUE(list->IsRowSelected(2));
  EXPECT_FALSE(list->IsRowSelected(1));
}

TEST(OwnerDataList, SelectionAndNextSelected) {
  auto list = MakeList();
  Fill(*list, {{"a"}, {"b"}, {"c"}});
  std::vector<int> changes;
  // The lambda keeps the first signal argument and ignores the second.
  QObject::connect(list.get(), &CNewListCtrl6::RowSelectionChanged,
                   [&](int row, int) { changes.push_back(row); });
  list->SelectRow(1);
  EXPECT_TRUE(list->IsRowSelected(1));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], 1);
  list->SelectRow(2);
  EXPECT_FALSE(list->IsRowSelected(1));
  // Moving the selection is reported in two steps, -1 for the loss of the old row and then the new
  // row.
  EXPECT_EQ(changes, (std::vector<int>{1, -1, 2}));
  list->SelectRow(3);  // beyond the rows: ignored
  EXPECT_TRUE(list->IsRowSelected(2));
  // The position is input and output: the search starts after it. Nothing follows row 2, so both
  // the result and the position become -1.
  int position = 2;
  EXPECT_EQ(list->GetNextSelected(&position), -1);
  EXPECT_EQ(position, -1);
  // A position outside the rows also gives -1 but is left unchanged. A null pointer means a search
  // from the first row.
  position = 5;
  EXPECT_EQ(list->GetNextSelected(&position), -1);
  EXPECT_EQ(position, 5);
  EXPECT_EQ(list->GetNextSelected(nullptr), 2);
  // -1 clears the selection, unlike 3 above, which is ignored.
  list->SelectRow(-1);
  EXPECT_EQ(list->GetNextSelected(nullptr), -1);
}

TEST(OwnerDataList, CheckStatesAndToggling) {
  auto list = MakeList();
  Fill(*list, {{"a"}, {"b"}});
  // Values above the highest state are limited to 2. Without the three-state switch, toggling 2
  // leads to 0.
  list->SetCheckState(0, 7);
  EXPECT_EQ(list->GetCheckState(0), 2);
  list->ToggleCheck(0);
  EXPECT_EQ(list->GetCheckState(0), 0);
  list->m_bThreeState = true;
  std::vector<int> states;
  // With three states the cycle is 0, 1, 2 and back to 0, so four toggles from 0 give 1, 2, 0, 1.
  for (int i = 0; i < 4; ++i) {
    list->ToggleCheck(1);
    states.push_back(list->GetCheckState(1));
  }
  EXPECT_EQ(states, (std::vector<int>{1, 2, 0, 1}));
  // Combined with the present flags, so that what is already set for the row is kept; the check
  // state is still 1 afterwards.
  list->SetRowFlags(1, list->GetRowFlags(1) | kRowIndented | kRowBold);
  EXPECT_TRUE(list->IsRowIndented(1));
  EXPECT_EQ(list->GetCheckState(1), 1);
  list->ToggleCheck(5);  // outside: nothing
}

TEST(OwnerDataList, CheckBoxClickTogglesTheRow) {
  auto list = std::make_unique<CNewListCtrl6>();
  list->InitList(true);
  list->SetColumnCount(1);
  list->resize(300, 200);
  Fill(*list, {{"a"}, {"b"}});
  list->show();
  const int h = CNewListCtrl6::GetRowHeight();
  // Half a row below the start of the second row. Viewport coordinates begin under the header, so
  // its height isn't added.
  const QPoint inBox(list->CheckBoxSize() / 2, h + h / 2);
  QMouseEvent press(QEvent::MouseButtonPress, inBox, list->viewport()->mapToGlobal(inBox),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &press);
  EXPECT_EQ(list->GetCheckState(1), 1);
  EXPECT_EQ(list->GetCheckState(0), 0);
  // A click in the box does both: it toggles the check state and selects the row.
  EXPECT_TRUE(list->IsRowSelected(1));
}

TEST(OwnerDataList, SumColumnAddsAmountsInCents) {
  auto list = MakeList();
  Fill(*list, {{"a", "1.234,56"}, {"b", "-10,00"}, {"c", "<red>5,00"}});
  list->m_bColorTags = true;
  // In cents: 123456 - 1000 = 122456, plus 500 from the tagged cell. With true as the second
  // argument just the selected row counts.
  EXPECT_EQ(list->SumColumn(1, false), 122456 + 500);
  list->SelectRow(1);
  EXPECT_EQ(list->SumColumn(1, true), -1000);
}

TEST(OwnerDataList, DeleteRowChecksTheRange) {
  auto list = MakeList();
  Fill(*list, {{"a"}, {"b"}});
  EXPECT_FALSE(list->DeleteRow(2));
  EXPECT_FALSE(list->DeleteRow(-1));
  EXPECT_TRUE(list->DeleteRow(0));
  EXPECT_EQ(list->GetItemCount(), 1);
  // The rows behind the deleted one move up, so row numbers held by a caller are out of date after
  // a deletion.
  EXPECT_EQ(list->GetCellText(0, 0), "b");
}

TEST(OwnerDataList, ColumnWidthsFollowTheStretchColumnUntilTheUserResizes) {
  auto list = MakeList();
  // Fixes the character width so that the expected pixels don't depend on the font. The style is
  // shared and not a member of this list.
  GetListStyle().averageCharWidth = 7;
  list->show();
  const int counts[] = {10, 6, 8};  // each wider than its title
  list->SetColumnCharWidths(2, counts);
  // Each width is characters * 7 + 14, and the first column has 16 more: 10 * 7 + 14 + 16 = 100, 6
  // * 7 + 14 = 56, 8 * 7 + 14 = 70.
  EXPECT_EQ(list->LaidOutWidths(), (std::vector<int>{100, 56, 70}));
  list->ApplyColumnWidths(600, 300);
  EXPECT_EQ(list->GetColumnWidth(0), 100);
  EXPECT_EQ(list->GetColumnWidth(1), 56);
  const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Column 2 was named as the stretch column and takes what the others leave. Room for a scroll
  // bar and 2 more pixels are held back.
  EXPECT_EQ(list->GetColumnWidth(2), 600 - scrollBar - 100 - 56 - 2);
  int percents[3] = {0, 0, 0};
  EXPECT_FALSE(list->GetUserResizePercents(percents));
}

// A translated title longer than its column's German width was cut ("ocument").
TEST(OwnerDataList, AColumnTooNarrowForItsTitleWidensToTheTitle) {
  auto list = MakeList();
  GetListStyle().averageCharWidth = 7;
  list->SetColumn(1, "A title far longer than five characters", kLvcfmtRight, 1);
  list->show();
  const int counts[] = {10, 5, 8};
  list->SetColumnCharWidths(2, counts);
  // Asks the header how much the title needs. Five characters alone would give 5 * 7 + 14 = 49,
  // which is too little, so the larger value wins and stays after the list is fitted to 900
  // pixels.
  const int needed = list->findChild<QHeaderView*>()->sectionSizeHint(1);
  EXPECT_GT(needed, 49);
  EXPECT_EQ(list->LaidOutWidths(), (std::vector<int>{100, needed, 70}));
  list->ApplyColumnWidths(900, 300);
  EXPECT_EQ(list->GetColumnWidth(1), needed);
}

TEST(OwnerDataList, AfterTheUserDragsADividerResizingKeepsTheWidths) {
  auto list = MakeList();
  list->show();
  const int counts[] = {10, 5, 8};
  list->SetColumnCharWidths(-1, counts);  // fitted to the client area
  const int before[] = {list->GetColumnWidth(0), list->GetColumnWidth(1), list->GetColumnWidth(2)};
  QWidget* headerArea = list->findChild<QHeaderView*>()->viewport();
  // The right edge of column 0, where a press grabs the divider. Press and release at the same
  // point are enough to count as a resize by the user, and no width changes yet.
  const QPoint divider(before[0], 5);
  QMouseEvent press(QEvent::MouseButtonPress, divider, headerArea->mapToGlobal(divider),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(headerArea, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, divider, headerArea->mapToGlobal(divider),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(headerArea, &release);
  ASSERT_TRUE(list->IsUserResized());
  // Before the drag this call would have spread the columns over 900 pixels; now it must leave the
  // user's widths alone.
  list->ApplyColumnWidths(900, 300);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(list->GetColumnWidth(c), before[c]) << c;
  list->SetColumnWidth(0, before[0] * 2);
  std::vector<uint32_t> saved = {10, 5, 8};
  EXPECT_TRUE(list->ScaleCharWidthsByUserResize(0, &saved));
  // Column 0 is about twice its fitted width (the fit left room for a scroll
  // bar); the others stay within 96..104 % and keep their counts.
  EXPECT_GE(saved[0], 19u);
  EXPECT_LE(saved[0], 20u);
  EXPECT_EQ(saved[1], 5u);
  EXPECT_EQ(saved[2], 8u);
}

TEST(OwnerDataList, TotalsPanelTakesAlignmentAndPrintsItsTexts) {
  QWidget page;
  auto* panel = new controls::CColumnWnd(&page);
  auto list = MakeList(&page);
  list->m_pColumnWnd = panel;
  list->SetColumnCount(2);
  list->SetColumn(0, "Name", kLvcfmtLeft, 0);
  list->SetColumn(1, "Betrag", kLvcfmtRight, 1);
  // The right alignment of the list column arrives in the panel as 2, and the panel's column count
  // follows SetColumnCount.
  EXPECT_EQ(panel->m_anAlign[1], 2);
  EXPECT_EQ(panel->m_nCount, 2);
  panel->SetText(0, "Summe");
  // The total is set by hand and printed as it stands. The list doesn't compute it from the rows.
  panel->SetText(1, "7,00");
  Fill(*list, {{"a", "3,00"}, {"b", "4,00"}});
  controls::test::RecordingPrintTarget target;
  // The panel's texts are printed together with the rows and the title, each of them once.
  list->PrintToDocument(&target, "Liste", 0, 0, -1, false, 10, 10, 10, 10);
  EXPECT_EQ(target.Texts("Summe").size(), 1u);
  EXPECT_EQ(target.Texts("7,00").size(), 1u);
  EXPECT_EQ(target.Texts("Liste").size(), 1u);
}

TEST(OwnerDataList, KeysPostTheirCommandsToThePage) {
  CommandPage page;
  auto list = MakeList(&page);
  // Keys are given by their Windows codes, 13 for Return and 46 for Delete, although the events
  // below use Qt's key values.
  list->SetKeyCommand(13, 32831);
  list->SetKeyCommand(46, 32833);
  list->m_nCopyCommand = 32835;
  list->m_nPasteCommand = 32837;
  const std::pair<int, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
      {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ControlModifier},
      {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier},
      {Qt::Key_F5, Qt::NoModifier}};
  for (const auto& [key, modifiers] : keys) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(list.get(), &event);
  }
  QCoreApplication::processEvents();
  // Seven keys give six commands. Copy answers to Ctrl+C and Ctrl+Insert, paste to Ctrl+V and
  // Shift+Insert, and F5 has no command.
  EXPECT_EQ(page.commands, (std::vector<unsigned>{32831, 32833, 32835, 32835, 32837, 32837}));
}

TEST(OwnerDataList, RightClickAsksTheParentWithMenuFFFE) {
  auto list = MakeList();
  Fill(*list, {{"a"}, {"b"}});
  list->m_nMenuId = ui::kPageBuiltMenu;
  list->show();
  int asked = 0;
  QObject::connect(list.get(), &CNewListCtrl6::ContextMenuAsked, [&](int, QPoint) { ++asked; });
  const int h = CNewListCtrl6::GetRowHeight();
  // The first click hits row 1, the second the empty area below the two rows. Both ask for a menu,
  // and the second leaves the selection mark on row 1.
  for (int y : {h + 2, 10 * h}) {
    const QPoint at(20, y);
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &press);
  }
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(list->GetSelectionMark(), 1);
}

TEST(OwnerDataList, PaintsAHundredThousandRowsWithoutWidgetsPerRow) {
  auto list = MakeList();
  list->m_bUpdate = false;
  for (int i = 0; i < 100000; ++i) {
    // The icon index runs through -1, 0 and 1, so that rows without an icon are painted as well.
    const int row = list->Table().AddRow(("Buchung " + std::to_string(i)).c_str(), i % 3 - 1,
                                         static_cast<uint32_t>(i), 0, -1);
    list->Table().SetCellText(row, 1, "<red>1,00");
    // The shift puts values from 0 to 15 into bits 2 to 5, and odd rows are struck out too, so the
    // painting meets many flag combinations.
    list->Table().SetRowFlags(row,
                              static_cast<uint32_t>(i % 16) << 2 | (i % 2 ? kRowStrikeOut : 0));
  }
  list->m_bUpdate = true;
  list->m_bColorTags = true;
  list->m_bCheckBoxes = true;
  list->m_nIconCountColumn = 2;
  list->SetItemCountEx(100000);
  list->Table().SetCellText(3, 2, "3 Belege");
  list->SelectRow(2);
  list->EnsureRowVisible(50000, false);
  EXPECT_LE(list->GetTopIndex(), 50000);
  // Together with the check above: the row lies between the first visible row and the end of the
  // page.
  EXPECT_GT(list->GetTopIndex() + list->GetCountPerPage(), 50000);
  QImage image(list->size(), QImage::Format_ARGB32);
  list->render(&image);
  // The bound doesn't grow with the rows, so it fails as soon as rows get widgets of their own.
  EXPECT_TRUE(list->findChildren<QWidget*>().size() < 20);
}

TEST(OwnerDataList, ExportsThroughTheWriters) {
  auto list = MakeList();
  Fill(*list, {{"b", "<red>-12,50", ""}, {"a", "1", "01.01.2024"}});
  list->m_bColorTags = true;
  // Sorted first, so the file must begin with "a" although "b" was added earlier. The colour tag
  // is left out, and the empty date is written as a pair of quotes.
  list->SortByFirstColumn();
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/liste.csv";
  ASSERT_TRUE(list->ExportQuotedText(path.c_str(), 0, ";"));
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(
      bytes.str(),
      "\"Name\";\"Betrag\";\"Datum\"\r\n\"a\";\"1\";\"01.01.2024\"\r\n\"b\";\"-12,50\";\"\"\r\n");
  // The folder doesn't exist, so the file can't be opened and the export returns false.
  EXPECT_FALSE(list->ExportText((path + "/none/x.txt").c_str(), 0, "\t"));
}

TEST(OwnerDataList, ReplacesTheSkinnedStandIn) {
  QWidget dialog;
  auto* standIn = new CNewListCtrl(&dialog);
  standIn->m_nStyle = 6;
  standIn->m_bPage = true;
  SetDlgCtrlID(standIn, 1234);
  standIn->setGeometry(10, 20, 300, 200);
  auto* other = new CNewListCtrl(&dialog);
  other->m_nStyle = 5;
  EXPECT_EQ(ReplaceOwnerDataListStandIns(&dialog), 1);
  auto* list = dynamic_cast<CNewListCtrl6*>(GetDlgItem(&dialog, 1234));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->geometry(), QRect(10, 20, 300, 200));
  EXPECT_TRUE(list->m_bMenusThroughFrame);
  EXPECT_TRUE(list->m_bOwnerData);
}

}  // namespace
}  // namespace ui
