// The list controls as widgets: sorting through a header click, column
// fitting, the totals panel below the list, check states, notifications and
// printing a list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <memory>

#include "tests/ui/controls/recording_print_target.h"
#include "ui/controls/checkbox_list.h"
#include "ui/controls/column_assign_list.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/core/list_font_size.h"
#include "ui/controls/list_skin_factory.h"
#include "ui/controls/list_tagged_ctrl.h"
#include "ui/framework/command_target.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace controls {
namespace {

// Both events are sent synchronously, so the target's handlers have run when this returns;
// notifications that the list posts still need processEvents. The position is in the target's own
// coordinates, which is why callers pass the viewport of a list or header together with rectangles
// measured there.
void Click(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(target->mapToGlobal(at)), button,
                    button, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(target->mapToGlobal(at)),
                      button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

// A dialog stand-in that records the commands it is sent.
class CommandHost : public QWidget, public ui::ICommandTarget {
 public:
  // Ids are kept in order of arrival, so a test can compare the whole sequence and notice an extra
  // or missing command.
  bool OnCommand(unsigned id) override {
    commands.push_back(id);
    return true;
  }
  std::vector<unsigned> commands;
};

// Reads the cells from top to bottom as they are stored, tags included, which is why expected
// values contain texts such as "<b>Miete".
std::vector<std::string> Column(const CNewListCtrl2& list, int column) {
  std::vector<std::string> texts;
  for (int r = 0; r < list.GetItemCount(); ++r) texts.push_back(list.QueryItemText(r, column));
  return texts;
}

std::unique_ptr<CNewListCtrl3> AmountList() {
  auto list = std::make_unique<CNewListCtrl3>(nullptr);
  list->SetColumnCount(3);
  // The last argument is the column's sort type: 0 sorts as text, 5 as amounts in descending
  // order, 2 as dates in ascending order. Tests that sort this list depend on these directions.
  list->SetColumn(0, "Text", kLvcfmtLeftFormat, 0);
  list->SetColumn(1, "Betrag", kLvcfmtRightFormat, 5);
  list->SetColumn(2, "Datum", kLvcfmtLeftFormat, 2);
  const char* rows[][3] = {{"<b>Miete", "<red>-500,00", "01.03.2024"},
                           {"Zins", "12,50", "15.01.2024"},
                           {"<line>", "<line>", ""},
                           {"Porto", "<b>1.200,00", "02.02.2023"}};
  for (const auto& row : rows) {
    // AddItem returns the index of the new row, which is needed to fill the other columns.
    const int r = list->AddItem(row[0], -1);
    list->SetCellText(r, 1, row[1]);
    list->SetCellText(r, 2, row[2]);
  }
  return list;
}

TEST(ListWidgets, HeaderClickSortsByTheColumnsSortTypeWithoutTags) {
  auto list = AmountList();
  // Emitting the signal directly runs the sort without depending on where the header sections lie
  // on screen.
  emit list->header()->sectionClicked(1);  // amount, descending
  EXPECT_EQ(list->m_nSortColumn, 1);
  // With the tags removed the keys are 120000, 1250, 0 and -50000. The separator has no digits,
  // counts as 0 and so lands between Zins and Miete.
  EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{"Porto", "Zins", "<line>", "<b>Miete"}));
  emit list->header()->sectionClicked(2);  // date ascending; the separator's empty date first
  EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{"<line>", "Porto", "Zins", "<b>Miete"}));
  emit list->header()->sectionClicked(0);  // text: "<line>" reads as empty
  EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{"<line>", "<b>Miete", "Porto", "Zins"}));
  // The sum is made of the same whole-number keys as the sort, hence hundredths: 71250 stands for
  // 712,50. Column 3 does not exist in a list of three columns and gives 0.
  EXPECT_EQ(list->SumColumn(1), 120000 + 1250 - 50000);
  EXPECT_EQ(list->SumColumn(3), 0);
}

TEST(ListWidgets, SortKeepsSelectionAndItemData) {
  auto list = AmountList();
  // The numbers 100 to 103 tie each row to its position before the sort, so that rows can be found
  // again afterwards.
  for (int r = 0; r < list->GetItemCount(); ++r) list->SetItemData(r, 100 + r);
  list->SelectOnlyItem(1);
  list->SortByColumn(1);
  EXPECT_EQ(list->FindItemByData(101), 1);
  EXPECT_TRUE(list->IsRowSelected(1));
  EXPECT_EQ(list->FindItemByData(103), 0);
  // The position is both input and output: -1 starts the search at the top, and a hit stores its
  // row there. When nothing more is found the result is -1 and the position stays at the last hit.
  // A null pointer is accepted too, as the last call shows.
  int position = -1;
  EXPECT_EQ(list->GetNextSelected(&position), 1);
  EXPECT_EQ(list->GetNextSelected(&position), -1);
  EXPECT_EQ(position, 1);
  list->SelectOnlyItem(-1);
  EXPECT_EQ(list->GetNextSelected(nullptr), -1);
}

TEST(ListWidgets, ColumnsInsertedByThePageSortAsText) {
  CNewListCtrl2 list(nullptr);
  // This is Qt's own setColumnCount, not the list's SetColumnCount, so the list records no column
  // set-up and m_nColumnCount stays 0. Sorting then falls back to text, where "10" comes before
  // "9".
  list.setColumnCount(1);
  for (const char* text : {"b", "10", "A", "9"}) list.AddItem(text, -1);
  list.SortByColumn(0);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"10", "9", "A", "b"}));
  list.ApplyColumnWidths(500, 100);  // nothing laid out: nothing happens
  EXPECT_EQ(list.m_nColumnCount, 0);
}

TEST(ListWidgets, FitsColumnsAndStopsAfterUserResize) {
  CNewListCtrl3 list(nullptr);
  list.resize(400, 200);
  list.SetColumnCount(2);
  list.m_aColumnWidths = {100, 50};
  // Without a fill column the laid-out widths are scaled by one common factor. With a scroll bar
  // of 17 pixels that is 300 / 150 = 2, giving 200 and 100. The results are cut to whole pixels,
  // so the expected values need the same cast.
  list.m_nFillColumn = -1;
  list.ApplyColumnWidths(317, 100);  // 300 available after the scroll-bar room
  const int scroll = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const double factor = (317.0 - scroll) / 150.0;
  EXPECT_EQ(list.GetColumnWidth(0), static_cast<int>(100 * factor));
  EXPECT_EQ(list.GetColumnWidth(1), static_cast<int>(50 * factor));
  list.m_nFillColumn = 1;
  list.ApplyColumnWidths(100, 100);  // narrower than laid out: laid-out widths
  EXPECT_EQ(list.GetColumnWidth(0), 100);
  EXPECT_EQ(list.GetColumnWidth(1), 50);

  // A press on a divider marks the user's resize; fitting then stops.
  list.show();
  // The right edge of section 0 is the divider between the two columns. The list must be shown
  // first so that the header can take the press at that point.
  const int divider = list.header()->sectionViewportPosition(0) + list.GetColumnWidth(0);
  Click(list.header()->viewport(), QPoint(divider, 5));
  EXPECT_EQ(list.m_bUserResized, 1);
  list.ApplyColumnWidths(1000, 100);
  // A width of 1000 would have widened the columns, so an unchanged 100 shows that the call left
  // them alone.
  EXPECT_EQ(list.GetColumnWidth(0), 100);
}

TEST(ListWidgets, CharWidthsAndAutoSize) {
  CNewListCtrl3 list(nullptr);
  list.SetColumnCount(2);
  list.m_bFirstColumnIndent = 1;
  const int counts[] = {10, 4};
  list.SetColumnCharWidths(-1, counts);
  // Measuring four zeros and dividing gives the average digit width in whole pixels, the unit of
  // the character counts. At 7 pixels, 10 and 4 characters give 70 + 14 + 16 + 20 = 120 and 28 +
  // 14 = 42.
  const int unit = list.fontMetrics().horizontalAdvance("0000") / 4;
  EXPECT_EQ(list.m_aColumnWidths, (std::vector<int>{unit * 10 + 14 + 16 + 20, unit * 4 + 14}));
  list.AddItem("<group>A very long group heading that never widens", -1);
  list.AddItem("<b>kurz", -1);
  list.m_bFirstColumnIndent = 0;
  list.AutoSizeColumns(0);
  QFont bold = list.font();
  bold.setBold(true);
  // The column takes the wider of its header text and its widest cell, plus 20. The header is
  // empty here, so "kurz" decides; it must be measured in bold because of its tag, and a cell's
  // width has 1 added.
  const int expected = std::max(list.fontMetrics().horizontalAdvance("") + 20,
                                QFontMetrics(bold).horizontalAdvance("kurz") + 1 + 20);
  EXPECT_EQ(list.m_aColumnWidths[0], expected);
  // A group heading reports a width of 1 whatever its length, which keeps it from widening the
  // first column.
  EXPECT_EQ(list.GetCellTextWidth(0, 0), 1);
}

TEST(ListWidgets, PanelSitsBelowTheListAndFollowsItsColumns) {
  // The dialog is declared before its child widgets so that they are destroyed first. In the
  // opposite order the parent's destructor would try to delete objects that live on the stack.
  QWidget dialog;
  dialog.resize(600, 400);
  CNewListCtrl3 list(&dialog);
  list.setGeometry(10, 20, 400, 200);
  CColumnWnd panel(&dialog);
  panel.setGeometry(0, 0, 100, 24);
  // The link has to be in place before SetColumnCount and SetColumn, since those calls pass the
  // column count and the alignment on to the panel.
  list.m_pColumnWnd = &panel;
  EXPECT_EQ(list.Panel(), &panel);
  EXPECT_TRUE(panel.AttachBelowList(&list));
  // The panel takes the list's left edge and width and starts at its bottom, 20 + 200 = 220. It
  // keeps its own height of 24.
  EXPECT_EQ(panel.geometry(), QRect(10, 220, 400, 24));

  // A leftover text shows that setting the column count also empties the panel's cells. A caller
  // must therefore fill in totals after the columns, not before.
  panel.m_astrTexts[0] = "alt";
  list.SetColumnCount(3);
  EXPECT_EQ(panel.m_nCount, 3);
  EXPECT_EQ(panel.GetText(0), "");
  list.SetColumn(1, "Betrag", kLvcfmtRightFormat, 1);
  list.SetColumn(2, "Mitte", kLvcfmtCenterFormat, 0);
  EXPECT_EQ(panel.m_anAlign[1], 2);
  EXPECT_EQ(panel.m_anAlign[2], 1);
  list.m_aColumnWidths = {100, 100, 100};
  // Column 0 takes up the spare width while the others keep their 100 pixels, and the panel's
  // cells must follow both results.
  list.m_nFillColumn = 0;
  list.ApplyColumnWidths(800, 100);
  EXPECT_EQ(panel.m_anWidths[0], list.GetColumnWidth(0));
  EXPECT_EQ(panel.m_anWidths[1], 100);

  panel.SetSumCaption();
  EXPECT_EQ(panel.GetText(0), "Summe");
  // An index far beyond the columns in use yields an empty text.
  EXPECT_EQ(panel.GetText(100), "");

  // A horizontal scroll moves the panel's cells by the same amount.
  dialog.show();
  list.resize(150, 200);
  QApplication::processEvents();
  // Marking the columns as resized by the user keeps the list from fitting them again. Three
  // columns of 200 pixels in a list 150 wide then leave something to scroll.
  list.m_bUserResized = 1;
  for (int c = 0; c < 3; ++c) list.setColumnWidth(c, 200);
  QApplication::processEvents();
  list.horizontalScrollBar()->setValue(50);
  // Compared with the scroll bar's actual value, because Qt limits a requested value to the bar's
  // range. The second check makes sure that the list scrolled at all, as 0 equal to 0 would prove
  // nothing.
  EXPECT_EQ(panel.m_nOffset, list.horizontalScrollBar()->value());
  EXPECT_GT(panel.m_nOffset, 0);
}

TEST(ListWidgets, PanelPaintsCellsAndLine) {
  CColumnWnd panel(nullptr);
  panel.resize(300, 24);
  panel.m_nCount = 2;
  // Clears the widths first, so that the two set below are the only ones that take up space: cell
  // 0 covers x 0 to 99 and cell 1 covers 100 to 249.
  panel.m_anWidths = {};
  panel.m_anWidths[0] = 100;
  panel.m_anWidths[1] = 150;
  panel.m_abOwnColors[1] = 1;
  // Colour numbers hold red in the lowest byte and blue in the highest, the reverse of Qt's QRgb.
  panel.m_acrCellBack[1] = 0x0000FF;  // red
  panel.m_astrTexts[0] = "<big><b>Summe";
  const QImage image = panel.grab().toImage();
  EXPECT_EQ(image.pixelColor(150, 12), QColor(255, 0, 0));             // own colour
  EXPECT_EQ(image.pixelColor(280, 12), ui::ToQColor(panel.m_crBack));  // beyond the cells
  EXPECT_EQ(image.pixelColor(150, 0), ui::ToQColor(panel.m_crLine));   // line along the top
}

TEST(ListWidgets, TaggedListCheckBoxClickTogglesWithoutSelecting) {
  CNewListCtrl3 list(nullptr);
  list.resize(300, 200);
  list.SetColumnCount(1);
  list.SetCheckBoxes(true);
  list.AddItem("eins", -1);
  list.AddItem("zwei", -1);
  list.show();
  // The row has to be laid out before CheckBoxRect can give a position to click on.
  QApplication::processEvents();
  Click(list.viewport(), list.CheckBoxRect(1).center());
  EXPECT_EQ(list.GetListCheck(1), 1);
  EXPECT_FALSE(list.IsRowSelected(1));
  Click(list.viewport(), list.CheckBoxRect(1).center());
  EXPECT_EQ(list.GetListCheck(1), 0);
  // Ten pixels right of the box is still the same row but no longer the box: the click selects the
  // row and must leave the check state as it was.
  Click(list.viewport(),
        QPoint(list.CheckBoxRect(1).right() + 10, list.CheckBoxRect(1).center().y()));
  EXPECT_TRUE(list.IsRowSelected(1));
  EXPECT_EQ(list.GetListCheck(1), 0);
}

TEST(ListWidgets, CheckListStates) {
  CNewListCtrl5 list(nullptr);
  list.resize(300, 200);
  list.SetColumnCount(2);
  list.SetCheckBoxes(true);
  for (int r = 0; r < 3; ++r) {
    list.AddItem("Zeile", -1);
    // The data become 7, 8 and 7. With three states the state is stored under this value rather
    // than under the row.
    list.SetItemData(r, r == 2 ? 7 : 7 + r);  // rows 0 and 2 share their item data
  }
  list.show();
  QApplication::processEvents();

  // Two states: the list's own check box.
  Click(list.viewport(), list.CheckBoxRect(1).center());
  EXPECT_EQ(list.GetCheckState(1), 1);
  list.SetCheckState(1, 0);
  EXPECT_EQ(list.GetCheckState(1), 0);

  // Three states cycle 0, 1, 2, 0 and rows with one item data share a state.
  list.m_bThreeState = 1;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Click(list.viewport(), list.CheckBoxRect(0).center());
    seen.push_back(list.GetCheckState(0));
  }
  // The row starts at 0, so the fourth click reaches 1 again. That leaves 1 stored for data 7,
  // which row 2 then reports without having been clicked.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(list.GetCheckState(2), 1);
  EXPECT_EQ(list.GetCheckState(1), 0);  // no entry yet
}

TEST(ListWidgets, CheckListIconSizeFollowsFontSize) {
  struct Case {
    int fontSize, step;
  };
  // The font size is shared by the lists of the process, so it is saved here and put back at the
  // end. Otherwise later tests would measure with the size left behind by this one.
  const int saved = GetListFontSize();
  for (const Case& c : {Case{80, 16}, Case{90, 16}, Case{100, 20}, Case{110, 24}}) {
    SetListFontSize(c.fontSize);
    CNewListCtrl5 list(nullptr);
    list.BuildIconLists();
    const int height = ui::GetFontTextMetrics(c.fontSize, ui::GetDialogFontName()).height;
    // The icons use the fixed step for the font size unless the font itself is taller. Sizes are
    // in tenths of a point, so 90 is a 9 point font.
    EXPECT_EQ(list.m_nIconSize, std::max(c.step, height)) << c.fontSize;
    EXPECT_EQ(QFontInfo(list.font()).pointSize(), c.fontSize / 10) << c.fontSize;
    // A height of 30 exceeds the steps 16, 20 and 24, so it wins for each of the sizes.
    EXPECT_EQ(ListIconSizeFor(c.fontSize, 30), 30) << c.fontSize;
  }
  SetListFontSize(-1);
  // Constructing a list is what replaces the unset size, so the object is needed although nothing
  // else uses it.
  CNewListCtrl5 unset(nullptr);
  EXPECT_EQ(GetListFontSize(), 90);  // a size not set yet becomes 90
  SetListFontSize(saved);
}

TEST(ListWidgets, NotificationsAndKeyCommandsArePosted) {
  // Being the list's parent, the host is also the window that receives its commands. It is
  // declared first so that it outlives the list.
  CommandHost host;
  CNewListCtrl3 list(&host);
  ui::SetDlgCtrlID(&list, 1234);
  list.SetColumnCount(1);
  list.AddItem("a", -1);
  list.AddItem("b", -1);
  std::vector<std::pair<int, int>> selections;
  std::vector<int> states;
  QObject::connect(&list, &CNewListCtrl2::rowSelectionChanged,
                   [&](int row, int id) { selections.emplace_back(row, id); });
  QObject::connect(&list, &CNewListCtrl2::rowStateChanged,
                   [&](int row, int) { states.push_back(row); });
  list.SelectOnlyItem(0);
  EXPECT_TRUE(selections.empty());  // posted, not sent
  QApplication::processEvents();
  EXPECT_EQ(selections, (std::vector<std::pair<int, int>>{{0, 1234}}));
  list.SelectOnlyItem(1);
  QApplication::processEvents();
  // Moving the selection produces two notifications: -1 for the row that lost it, then the new
  // row. The state signal names the row in both cases, so it reports 0 when selected, 0 when
  // deselected and then 1.
  EXPECT_EQ(selections, (std::vector<std::pair<int, int>>{{0, 1234}, {-1, 1234}, {1, 1234}}));
  EXPECT_EQ(states, (std::vector<int>{0, 0, 1}));

  list.m_keys.deleteCommand = 33001;
  list.m_keys.SetKeyCommand('N', 33002);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  // Key events go to the list itself, unlike mouse events, which go to its viewport.
  QApplication::sendEvent(&list, &del);
  QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier);
  QApplication::sendEvent(&list, &n);
  QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);  // no copy command
  QApplication::sendEvent(&list, &copy);
  QApplication::processEvents();
  // The commands arrive only after processEvents and in the order of the keys. Ctrl+C adds
  // nothing, because no command is assigned to it.
  EXPECT_EQ(host.commands, (std::vector<unsigned>{33001, 33002}));
}

TEST(ListWidgets, GroupRowsPaintAcrossTheRow) {
  CNewListCtrl3 list(nullptr);
  list.resize(300, 200);
  list.SetColumnCount(2);
  list.m_aColumnWidths = {100, 100};
  list.ApplyColumnWidths(-1, -1);
  list.AddItem("<group>Erlöse", -1);
  list.AddItem("x", -1);
  list.SetCellText(1, 1, "<proz>100");
  list.show();
  QApplication::processEvents();
  const QImage image = list.viewport()->grab().toImage();
  const QRect group = list.visualItemRect(list.topLevelItem(0));
  // The sample lies well to the right of the short heading, so it shows the group colour running
  // on across the row instead of ending with the text.
  EXPECT_EQ(image.pixelColor(150, group.center().y()), ui::ToQColor(list.m_crGroupBack));
  const QRect bar = list.visualItemRect(list.topLevelItem(1));
  // A value of 100 fills the cell, so a point 10 pixels into it must have the bar's colour.
  EXPECT_EQ(image.pixelColor(list.GetColumnWidth(0) + 10, bar.center().y()),
            ui::ToQColor(0x64E032));
}

TEST(ListWidgets, ColumnAssignListClicks) {
  CColumnListCtrl list(nullptr);
  list.resize(400, 200);
  ui::SetDlgCtrlID(&list, 77);
  list.SetColumnCount(3);
  // Fixed widths make the click positions below predictable: x = 10 falls into column 0 with the
  // line numbers, x = 90 into column 1.
  for (int c = 0; c < 3; ++c) list.setColumnWidth(c, 60);
  for (int r = 0; r < 4; ++r) list.AddItem(std::to_string(r + 1), -1);
  list.show();
  QApplication::processEvents();
  std::vector<int> posted;
  QObject::connect(&list, &CNewListCtrl2::rowSelectionChanged,
                   [&](int row, int id) { posted.push_back(id == 77 ? row : -99); });
  const int y2 = list.visualItemRect(list.topLevelItem(2)).center().y();
  Click(list.viewport(), QPoint(90, y2));  // field column 1
  QApplication::processEvents();
  EXPECT_EQ(list.m_nSelectedColumn, 1);
  // Choosing a field column is announced as row -1, since no line is chosen.
  EXPECT_EQ(posted, (std::vector<int>{-1}));
  Click(list.viewport(), QPoint(10, y2));  // line number of row 2
  QApplication::processEvents();
  // A line and a column exclude each other: clicking a line number sets the start line and clears
  // the selected column.
  EXPECT_EQ(list.m_nSelectedColumn, -1);
  EXPECT_EQ(list.m_nStartLine, 2);
  Click(list.viewport(), QPoint(10, y2));  // same line again: nothing posted
  QApplication::processEvents();
  EXPECT_EQ(posted, (std::vector<int>{-1, 2}));
  // The chosen line is kept in m_nStartLine and not as a selection of the view, so the row itself
  // must stay unselected.
  EXPECT_FALSE(list.IsRowSelected(2));
}

TEST(ListWidgets, PrintsRowsAndPanel) {
  auto list = AmountList();
  CColumnWnd panel(nullptr);
  list->m_pColumnWnd = &panel;
  // The list was filled before the panel was linked, so the count and the alignment are set once
  // more to reach it. The panel's texts come afterwards because setting the count empties them.
  list->SetColumnCount(3);  // the panel follows
  list->SetColumn(1, "Betrag", kLvcfmtRightFormat, 5);
  panel.m_astrTexts[0] = "Summe";
  panel.m_astrTexts[1] = "712,50";
  test::RecordingPrintTarget doc;
  ASSERT_TRUE(list->PrintToDocument(doc, "Kontenplan", 0, 0, 0, true, 10, 10, 10, 10));
  EXPECT_EQ(doc.pageRect, (PrintRect{0, 0, 2970, 2100}));
  EXPECT_EQ(doc.Texts("Kontenplan").size(), 1u);
  // An assertion is used here because the next line reads element 0, which must exist. The text is
  // found without its tag, while the tag's effect shows up as bold type.
  ASSERT_EQ(doc.Texts("Miete").size(), 1u);
  EXPECT_TRUE(doc.Texts("Miete")[0].bold);
  EXPECT_EQ(doc.Texts("-500,00")[0].color, 0x000078u);
  EXPECT_TRUE(doc.Texts("-500,00")[0].format & kDtRight);
  // The panel is printed after the rows, so its third cell, which was given no text, is the last
  // item in the document.
  EXPECT_EQ(doc.items.back().text, "");  // the panel row's last (empty) cell
  EXPECT_EQ(doc.Texts("712,50").size(), 1u);

  CNewListCtrl3 empty(nullptr);
  test::RecordingPrintTarget nothing;
  // A list without columns and rows reports failure and must leave the document untouched.
  EXPECT_FALSE(empty.PrintToDocument(nothing, "x", 0, 0, 0, false, 0, 0, 0, 0));
  EXPECT_TRUE(nothing.items.empty());
}

TEST(ListWidgets, SkinFactoryMakesThePanelAndTheListKinds) {
  QWidget parent;
  // The unique_ptr owns the control although it also has a parent. It is destroyed before the
  // parent, and Qt then removes the control from the parent's children, so nothing is deleted
  // twice.
  std::unique_ptr<QWidget> panel(CreateListSkinControl(ui::SkinKind::kColumnWnd, nullptr, &parent));
  EXPECT_NE(dynamic_cast<CColumnWnd*>(panel.get()), nullptr);
  // Kinds that this factory does not make yield null, as does list kind 6 below.
  EXPECT_EQ(CreateListSkinControl(ui::SkinKind::kCheckBox, nullptr, &parent), nullptr);
  std::unique_ptr<CNewListCtrl2> five(CreateSkinnedList(5, &parent));
  EXPECT_NE(dynamic_cast<CNewListCtrl5*>(five.get()), nullptr);
  std::unique_ptr<CNewListCtrl2> three(CreateSkinnedList(3, &parent));
  EXPECT_NE(dynamic_cast<CNewListCtrl3*>(three.get()), nullptr);
  EXPECT_EQ(CreateSkinnedList(6, &parent), nullptr);
}

}  // namespace
}  // namespace controls

namespace controls {
namespace {

TEST(ListWidgets, SkinnedStandInsBecomeTheirListKinds) {
  QWidget dialog;
  auto* checkList = new ui::CNewListCtrl(&dialog);
  checkList->m_nStyle = 5;
  ui::SetDlgCtrlID(checkList, 1001);
  checkList->setGeometry(10, 10, 300, 120);
  auto* panel = new CColumnWnd(&dialog);
  checkList->m_pColumnWnd = panel;
  auto* tagged = new ui::CNewListCtrl(&dialog);
  tagged->m_nStyle = 3;
  ui::SetDlgCtrlID(tagged, 1002);
  auto* ownerData = new ui::CNewListCtrl(&dialog);
  ownerData->m_nStyle = 6;
  ui::SetDlgCtrlID(ownerData, 1003);

  // Styles 5 and 3 have a list kind of their own and are replaced, which makes two; style 6 stays.
  // The replacement takes over the control id, the geometry and the link to the panel.
  EXPECT_EQ(ReplaceListStandIns(&dialog), 2);
  auto* five = dynamic_cast<CNewListCtrl5*>(ui::GetDlgItem(&dialog, 1001));
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->geometry(), QRect(10, 10, 300, 120));
  EXPECT_EQ(five->Panel(), panel);
  EXPECT_NE(dynamic_cast<CNewListCtrl3*>(ui::GetDlgItem(&dialog, 1002)), nullptr);
  EXPECT_EQ(ui::GetDlgItem(&dialog, 1003), ownerData);  // owner-data lists are not ours
  EXPECT_EQ(ReplaceListStandIns(&dialog), 0);           // nothing left to replace
}

}  // namespace
}  // namespace controls

namespace controls {
namespace {

TEST(ListWidgets, TextRowsShowWhatTheUserSees) {
  auto list = AmountList();
  list->SortByColumn(1);
  // The lines follow the sorted order on screen and begin with the header. Tags are removed, so
  // the separator row turns into three empty quoted fields.
  EXPECT_EQ(list->GetTextLines(";", true),
            (std::vector<std::string>{"\"Text\";\"Betrag\";\"Datum\"",
                                      "\"Porto\";\"1.200,00\";\"02.02.2023\"",
                                      "\"Zins\";\"12,50\";\"15.01.2024\"", "\"\";\"\";\"\"",
                                      "\"Miete\";\"-500,00\";\"01.03.2024\""}));
  // The semicolon inside this cell would split it in two in the plain format, so the export has to
  // replace it with a space.
  list->SetCellText(0, 0, "Erlöse;Porto");
  // The variable must be set and name a writable directory: building a std::string from a null
  // pointer is undefined.
  const std::string path = std::string(getenv("TALDOR_HOME")) + "/liste.txt";
  ASSERT_TRUE(list->ExportText(path, ";", false));
  // Binary mode keeps the line ends as they are in the file, so that "\r\n" can be checked on any
  // platform.
  FILE* file = fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char buffer[256] = {};
  const size_t read = fread(buffer, 1, sizeof(buffer), file);
  fclose(file);
  const std::string bytes(buffer, read);
  // The header has 17 characters and the line end 2, so the first row starts at byte 19.
  EXPECT_EQ(bytes.substr(0, 19), "Text;Betrag;Datum\r\n");
  // The umlaut is written as the single byte F6. In UTF-8 it would take two bytes, and these 13
  // would no longer end with the semicolon.
  EXPECT_EQ(bytes.substr(19, 13), "Erl\xF6se Porto;");
  EXPECT_FALSE(list->ExportText(std::string(getenv("TALDOR_HOME")) + "/nix/da.csv", ";", true));
}

}  // namespace
}  // namespace controls

namespace controls {
namespace {

TEST(ListWidgets, PanelShiftsCellsByTheOffsetAndPaintsEmptyWithoutCells) {
  CColumnWnd panel(nullptr);
  panel.resize(300, 24);
  panel.m_bLineAtBottom = 1;
  QImage image = panel.grab().toImage();  // no cells: background and line only
  // Without cells the background fills the panel, and the line now lies in the last of the 24
  // pixel rows, y = 23.
  EXPECT_EQ(image.pixelColor(150, 12), ui::ToQColor(panel.m_crBack));
  EXPECT_EQ(image.pixelColor(150, 23), ui::ToQColor(panel.m_crLine));

  panel.m_nCount = 2;
  panel.m_anWidths[0] = 100;
  panel.m_anWidths[1] = 100;
  panel.m_abOwnColors[0] = 1;
  panel.m_acrCellBack[0] = 0x00FF00;
  panel.m_abOwnColors[1] = 1;
  panel.m_acrCellBack[1] = 0xFF0000;  // blue
  // Cell 1 moves from x 100 to 199 to x -50 to 49, and cell 0 leaves the panel on the left. That
  // is why x = 10 shows cell 1 and x = 100 only the background.
  panel.m_nOffset = 150;
  image = panel.grab().toImage();
  EXPECT_EQ(image.pixelColor(10, 12), QColor(0, 0, 255));  // cell 1 shifted left by 150
  EXPECT_EQ(image.pixelColor(100, 12), ui::ToQColor(panel.m_crBack));
}

}  // namespace
}  // namespace controls

namespace controls {
namespace {

// The pixels of a painted tagged list, row by row.
class PaintedList {
 public:
  // The image is taken once, so changes made to the list afterwards do not show in it. The list is
  // held by reference and must outlive this object. Image pixels are addressed with widget
  // coordinates, which requires a device pixel ratio of 1.
  explicit PaintedList(CNewListCtrl3& list) : list_(list) {
    list.show();
    QApplication::processEvents();
    image_ = list.viewport()->grab().toImage();
  }
  QRect Row(int row) const { return list_.visualItemRect(list_.topLevelItem(row)); }
  // The text rectangle of column `column` (> 0) of `row`.
  QRect TextRect(int row, int column) const {
    const QRect r = Row(row);
    // Text is inset by 3 pixels on either side, so a column of 120 pixels has a text rectangle 114
    // wide.
    return QRect(list_.header()->sectionViewportPosition(column) + 3, r.top(),
                 list_.header()->sectionSize(column) - 6, r.height());
  }
  QColor At(int x, int y) const { return image_.pixelColor(x, y); }
  // Number of pixels of `color` in a run from (x, y) to the right.
  int RunOf(QColor color, int x, int y) const {
    // The result is 0 if the first pixel already differs, and a run that reaches the image's edge
    // ends there.
    int n = 0;
    while (x + n < image_.width() && At(x + n, y) == color) ++n;
    return n;
  }
  // The rightmost x left of `limit` in row `row` whose pixel is not `back`.
  int RightmostInk(int row, QColor back, int limit) const {
    const QRect r = Row(row);
    // Stays -1 if the row holds nothing but the background. The limit must not go beyond the
    // image, because a pixel outside has an invalid colour and would count as ink.
    int right = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = 0; x < limit; ++x) {
        if (At(x, y) != back) right = std::max(right, x);
      }
    }
    return right;
  }

 private:
  CNewListCtrl3& list_;
  QImage image_;
};

TEST(ListWidgets, RowTagsIconRepeatsAndPercentBarsPaintAsMarkupNotText) {
  CNewListCtrl3 list(nullptr);
  list.resize(420, 320);
  list.SetColumnCount(3);
  list.m_aColumnWidths = {120, 120, 120};
  list.ApplyColumnWidths(-1, -1);
  QImage strip(48, 16, QImage::Format_RGB32);  // images 0, 1, 2: red, green, blue
  for (int i = 0; i < 3; ++i) {
    const QRgb color = i == 0 ? 0xFF0000 : i == 1 ? 0x00FF00 : 0x0000FF;
    QPainter(&strip).fillRect(16 * i, 0, 16, 16, QColor::fromRgb(color));
  }
  list.m_imageList.Create(16, 16);
  // The mask colour does not occur in the strip, so no pixel of the three images becomes
  // transparent.
  ASSERT_EQ(list.m_imageList.AddMasked(strip, 0x800080), 3);
  list.m_bRowColors = 1;
  // Item data 7 is the key and is paired with colour index 1. Row 1 gets that data below, while
  // the other rows match no key and stay white.
  list.m_anRowColorKeys = {7};
  list.m_anRowColorIndices = {1};  // 0xFFCCAA

  const char* rows[][3] = {{"<line>", "XXXXXXXX", "XXXXXXXX"},
                           {"<subgroup>Teil", "XXXXXXXX", "XXXXXXXX"},
                           {"Symbole", "", "<icon>3"},
                           {"Voll", "<proz>150", "<proz>0"},
                           {"Minus", "<proz>-40", "<proz>40"}};
  for (const auto& row : rows) {
    const int r = list.AddItem(row[0], -1);
    list.SetCellText(r, 1, row[1]);
    list.SetCellText(r, 2, row[2]);
  }
  list.SetItemData(1, 7);
  // Row 2 gets image 2 in column 2; the cell's "<icon>3" says how often it is repeated.
  list.SetSubItemImage(2, 2, 2);
  const QColor white = ui::ToQColor(0xFFFFFF);
  const PaintedList painted(list);

  // Separator: one line in the group colour across the row at its middle,
  // nothing else (the other cells' texts are not drawn).
  const QRect line = painted.Row(0);
  const int middle = (line.top() + line.bottom()) / 2;
  const QColor group = ui::ToQColor(list.m_crGroupBack);
  EXPECT_EQ(painted.At(200, middle), group);
  // The run has to reach the right edge of column 2 exactly, so a gap at a column border or a line
  // that ends early would fail.
  EXPECT_EQ(painted.RunOf(group, 17, middle),
            list.header()->sectionViewportPosition(2) + list.header()->sectionSize(2) - 17);
  // Counts coloured pixels outside the middle line. The X texts in the other cells would show up
  // here if they were drawn.
  int ink = 0;
  for (int y = line.top(); y <= line.bottom(); ++y) {
    for (int x = 0; x < 400; ++x) ink += y != middle && painted.At(x, y) != white ? 1 : 0;
  }
  EXPECT_EQ(ink, 0);

  // Subgroup: the row in its row colour, the heading without its tag.
  const QColor shade = ui::ToQColor(0xFFCCAA);
  const QRect sub = painted.Row(1);
  EXPECT_EQ(painted.At(list.header()->sectionViewportPosition(2) + 60, sub.center().y()), shade);
  const int textLeft = 16;  // after the icon column
  const int headingWidth = list.fontMetrics().horizontalAdvance(" Teil ");
  const int tagged = list.fontMetrics().horizontalAdvance(" <subgroup>Teil ");
  // The search stops at the end of the last column, because the area beyond need not have the
  // row's colour and would be taken for ink.
  const int rowEnd = list.header()->sectionViewportPosition(2) + list.header()->sectionSize(2);
  const int right = painted.RightmostInk(1, shade, rowEnd);
  EXPECT_GT(right, textLeft);
  EXPECT_LE(right, textLeft + headingWidth + 2);
  // If the tag were drawn, the ink would reach nearly the full tagged width. Half of it is a limit
  // that the bare heading stays well below.
  EXPECT_LT(right, textLeft + tagged / 2);

  // "<icon>3": image 2 three times, 16 pixels apart, and no text.
  const QRect icons = painted.TextRect(2, 2);
  const QColor blue = QColor(0, 0, 255);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(painted.At(icons.left() + 16 * i + 8, icons.top() + 4), blue) << i;
  // Three images of 16 pixels side by side make 48. The exact length rules out gaps between them
  // as well as a fourth image.
  EXPECT_EQ(painted.RunOf(blue, icons.left(), icons.top() + 4), 48);
  EXPECT_EQ(painted.At(icons.left() + 16 * 3 + 8, icons.top() + 4), white);

  // Percentage bars: 150 stops 2 pixels short of the cell, 0 gives 5
  // pixels, a negative value a red bar as long as its positive twin.
  const QColor plus = ui::ToQColor(0x64E032);
  const QColor minus = ui::ToQColor(0x5050E0);
  const QRect full = painted.TextRect(3, 1);
  // The value is limited before drawing: in a text rectangle 114 pixels wide, 150 gives 112 and
  // not 171.
  EXPECT_EQ(painted.RunOf(plus, full.left(), full.center().y()), full.width() - 2);
  const QRect zero = painted.TextRect(3, 2);
  EXPECT_EQ(painted.RunOf(plus, zero.left(), zero.center().y()), 5);
  const QRect negative = painted.TextRect(4, 1);
  const QRect positive = painted.TextRect(4, 2);
  // The length is a whole-number division: 40 * 114 / 100 gives 45 pixels.
  EXPECT_EQ(painted.RunOf(minus, negative.left(), negative.center().y()),
            40 * negative.width() / 100);
  EXPECT_EQ(painted.RunOf(plus, positive.left(), positive.center().y()),
            40 * positive.width() / 100);
  EXPECT_EQ(painted.At(full.left() + 2, full.top() + 1), white);  // 2 pixels free above the bar
}

TEST(ListWidgets, MeasuringSummingAndExportSeeCellsWithoutTags) {
  CNewListCtrl3 list(nullptr);
  list.SetColumnCount(2);
  list.SetColumn(0, "Posten", kLvcfmtLeftFormat, 0);
  list.SetColumn(1, "Betrag", kLvcfmtRightFormat, 1);
  const char* rows[][2] = {{"<group>Eine sehr lange Gruppenüberschrift", "<b>1.000,00"},
                           {"<subgroup>Noch eine lange Zwischenüberschrift", "<red>-250,00"},
                           {"<line>", "<proz>80"},
                           {"<b><tab>Miete", "<icon>5"},
                           {"<blue>Zins", "<green>12,50"}};
  for (const auto& row : rows) list.SetCellText(list.AddItem(row[0], -1), 1, row[1]);

  // "<proz>80" in the separator row adds nothing, whereas "<icon>5" adds its bare 5, not 500. The
  // total is 76255.
  EXPECT_EQ(list.SumColumn(1), 100000 - 25000 + 5 + 1250);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(list.GetCellTextWidth(r, 0), 1) << r;
  QFont bold = list.font();
  bold.setBold(true);
  // The tab tag adds nothing to the measured width; only the bold type and the extra pixel count.
  EXPECT_EQ(list.GetCellTextWidth(3, 0), QFontMetrics(bold).horizontalAdvance("Miete") + 1);
  // Headings are exported in full although they measure 1, and the separator row shrinks to a
  // single semicolon.
  EXPECT_EQ(list.GetTextLines(";", false),
            (std::vector<std::string>{
                "Posten;Betrag", "Eine sehr lange Gruppenüberschrift;1.000,00",
                "Noch eine lange Zwischenüberschrift;-250,00", ";", "Miete;5", "Zins;12,50"}));
  list.SortByColumn(0);  // text: the separator's empty text first
  EXPECT_EQ(list.QueryItemText(0, 0), "<line>");
  // Compared without tags, the headings sort as Eine, Miete, Noch and Zins after the separator,
  // which puts Zins in row 4.
  EXPECT_EQ(list.QueryItemText(4, 0), "<blue>Zins");
}

}  // namespace
}  // namespace controls

namespace controls {
namespace {

TEST(ListWidgets, NormalImageListStretchesTheStripToTheImageHeight) {
  const unsigned id = ui::kBmpSymbols;
  const QImage strip = ui::LoadBitmapResource(id);
  ASSERT_FALSE(strip.isNull());
  const int height = strip.height();
  CNewListCtrl3 list(nullptr);
  list.SetColumnCount(1);
  list.AddItem("Symbol", 1);
  // The strip's own height, half of it and twice that height cover loading without scaling,
  // shrinking and enlarging.
  for (int size : {height, height / 2, height * 2}) {
    ASSERT_TRUE(list.LoadNormalImageList(id, size, size)) << size;
    EXPECT_EQ(list.m_imageList.ImageSize(), QSize(size, size));
    // The strip is scaled to the requested height before it is cut up. A strip of 160 by 16 loaded
    // at size 32 becomes 320 wide and still gives 10 images.
    EXPECT_EQ(list.m_imageList.GetImageCount(), strip.width() * size / height / size) << size;
    EXPECT_EQ(list.iconSize(), QSize(size, size));
    // The row was added before there was an image list, so loading one must also bring existing
    // rows their icons.
    EXPECT_FALSE(list.topLevelItem(0)->icon(0).isNull()) << size;
  }
  // At the strip's own height the images are its cells, the key colour
  // made transparent.
  ASSERT_TRUE(list.LoadNormalImageList(id, height, height));
  const QImage second = list.m_imageList.GetImage(1);
  int compared = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < height; ++x) {
      // Image 1 is the second cell of the strip, and cells are as wide as they are high, so its
      // pixels start at x = height.
      const QColor source = strip.pixelColor(height + x, y);
      if (source == ui::ToQColor(platform::kKeyColor)) {
        EXPECT_EQ(second.pixelColor(x, y).alpha(), 0);
      } else {
        EXPECT_EQ(second.pixelColor(x, y), source);
        ++compared;
      }
    }
  }
  // Makes sure that the image held visible pixels; with key colour alone the loop would have
  // compared no colours.
  EXPECT_GT(compared, 0);

  EXPECT_FALSE(list.LoadNormalImageList(0xFFF0u, 32, 32));  // no such bitmap
  // A failed load does not keep the previous images: the list is empty afterwards, and the rows
  // lose their icons.
  EXPECT_FALSE(list.m_imageList.Exists());
  EXPECT_TRUE(list.topLevelItem(0)->icon(0).isNull());
}

}  // namespace
}  // namespace controls
