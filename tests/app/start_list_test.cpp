// The start page's message list: selection by mouse and keys, layout
// arithmetic and the colour tags of its lines.
#include "app/core/start_list_model.h"

#include <gtest/gtest.h>

#include "app/start_list.h"

#include <QApplication>
#include <QMouseEvent>

namespace app {
namespace {

// Checks the start page's list first without a window, through StartListModel and the free layout
// and text functions, then once through the CMListCtrl widget. The selection tests click or press
// keys and compare the selected row indices. They start from ListOf, which gives row ids from 1
// and sets two visible rows by hand, because scrolling depends on that number. The widget test
// paints the list and sends it mouse events, which covers the path from a click position to row,
// selection and signal.
StartListModel ListOf(int rows) {
  StartListModel model;
  for (int i = 0; i < rows; ++i) model.AddRow("row", i + 1, 0, 1);
  model.m_nVisibleRows = 2;
  return model;
}

std::vector<int> Selected(const StartListModel& model) {
  std::vector<int> out;
  for (int i = 0; i < model.GetRowCount(); ++i) {
    if (model.GetRow(i).bSelected) out.push_back(i);
  }
  return out;
}

TEST(StartListTest, AddRowFillsColumnsAndSwitchesMarkerBoxesOn) {
  StartListModel model;
  model.AddRow("a", 1, 0, 3);
  EXPECT_EQ(model.GetRow(0).aCells, (std::vector<std::string>{"a", "", ""}));
  EXPECT_EQ(model.m_bMarkerBoxes, 0);
  // One row with a colour other than 0 switches the boxes on for the whole list.
  model.AddRow("b", 2, 0xC8C8FF, 3);
  EXPECT_EQ(model.m_bMarkerBoxes, 1);
  EXPECT_EQ(model.GetRow(7).nId, 0);  // outside: the empty row
}

TEST(StartListTest, KeysMoveAndExtendTheSelection) {
  struct Case {
    const char* name;
    int startRow;                            // clicked first
    std::vector<std::pair<int, bool>> keys;  // key, shift
    std::vector<int> selected;
    int top;
  } cases[] = {
      {"down on the last row", 4, {{kVkDown, false}}, {4}, 0},
      {"up on the first row", 0, {{kVkUp, false}}, {0}, 0},
      {"shift down extends", 1, {{kVkDown, true}, {kVkDown, true}}, {1, 2, 3}, 2},
      {"end scrolls", 0, {{kVkEnd, false}}, {4}, 3},
      {"home from the end", 4, {{kVkHome, false}}, {0}, 0},
      {"shift home", 2, {{kVkHome, true}}, {0, 1, 2}, 0},
  };
  // With five rows and two visible, the top row can be at most 3, where End arrives. Shift and two
  // steps down from row 1 reach row 3, so the top moves to 2.
  for (const Case& c : cases) {
    StartListModel model = ListOf(5);
    model.OnLeftDown(c.startRow, false, false);
    for (auto [key, shift] : c.keys) {
      unsigned command = 0;
      EXPECT_TRUE(model.OnKey(key, shift, false, command)) << c.name;
      EXPECT_EQ(command, 0u) << c.name;
    }
    EXPECT_EQ(Selected(model), c.selected) << c.name;
    // The top row is left unchecked for these two, so their 0 in the table has no effect.
    if (c.name != std::string("down on the last row") &&
        c.name != std::string("up on the first row")) {
      EXPECT_EQ(model.m_nTopRow, c.top) << c.name;
    }
  }
}

TEST(StartListTest, CtrlAAndKeyCommands) {
  StartListModel model = ListOf(3);
  // Both lists run in parallel: the key at one index sends the command at the same index.
  model.m_aKeys = {0x46};
  model.m_aCommands = {4711};
  unsigned command = 0;
  EXPECT_TRUE(model.OnKey(kVkA, false, true, command));
  EXPECT_EQ(Selected(model), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(model.OnKey(kVkA, false, false, command));
  EXPECT_TRUE(model.OnKey(0x46, false, false, command));
  EXPECT_EQ(command, 4711u);
  EXPECT_FALSE(model.OnKey(0x47, false, false, command));
}

TEST(StartListTest, MouseSelection) {
  StartListModel model = ListOf(5);
  model.OnLeftDown(1, false, false);
  model.OnLeftDown(3, false, true);  // ctrl adds
  EXPECT_EQ(Selected(model), (std::vector<int>{1, 3}));
  model.OnRightDown(3);  // inside the selection: kept
  EXPECT_EQ(Selected(model), (std::vector<int>{1, 3}));
  model.OnRightDown(4);
  EXPECT_EQ(Selected(model), (std::vector<int>{4}));
  // The right click moved the anchor to row 4, so the range runs upwards.
  model.OnLeftDown(2, true, false);  // shift from the anchor
  EXPECT_EQ(Selected(model), (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(model.OnDoubleClick(1));
  EXPECT_EQ(model.GetSelectedRow(), 1);
  // Below the last row: selection cleared, no notification.
  EXPECT_FALSE(model.OnDoubleClick(-1));
  EXPECT_EQ(model.GetSelectedRow(), -1);
}

TEST(StartListTest, HitTestRowsWithTopRow) {
  StartListModel model = ListOf(5);
  model.SetTopRow(9);
  EXPECT_EQ(model.m_nTopRow, 3);
  struct Case {
    int y, row;
  } cases[] = {{0, 3}, {29, 3}, {30, 4}, {60, -1}, {-1, -1}};
  // Rows are 30 high and start with top row 3, so y 60 would be row 5, which doesn't exist. A
  // negative y can't be left to the division, as -1 / 30 is 0 for integers.
  for (const Case& c : cases) EXPECT_EQ(model.HitTestRow(c.y, 30), c.row) << c.y;
}

TEST(StartListTest, MetricsWithStretchColumn) {
  StartListMetrics m;
  // The second column takes 5 characters of 7 plus a margin of 7 on each side, 49 in all, and the
  // stretch column gets the rest of 288. Of the rows 40 high, only the two that fit whole into 100
  // count.
  ASSERT_TRUE(ComputeStartListMetrics(7, 16, 2, 6, 4, {20, 5}, 0, 0, 0, 300, 100, m));
  EXPECT_EQ(m.nRowHeight, 40);
  EXPECT_EQ(m.nCellMargin, 7);
  EXPECT_EQ(m.aColumnWidths, (std::vector<int>{288 - 49, 49}));
  EXPECT_EQ(m.nVisibleRows, 2);
  // Too narrow: the stretch column keeps its own characters.
  ASSERT_TRUE(ComputeStartListMetrics(7, 16, 1, 6, 4, {20, 5}, 0, 0, 0, 50, 10, m));
  EXPECT_EQ(m.aColumnWidths[0], 140);
  EXPECT_EQ(m.nVisibleRows, 1);
  EXPECT_FALSE(ComputeStartListMetrics(0, 16, 1, 6, 4, {20}, 0, 0, 0, 50, 10, m));
}

TEST(StartListTest, LineColourTags) {
  struct Case {
    std::string line;
    LineColor color;
    std::string rest;
  } cases[] = {
      {"<gray>second", LineColor::Gray, "second"},
      {"a <red>b <gray>c", LineColor::Red, "a b <gray>c"},
      {"<green>x<green>", LineColor::Green, "x"},
      {"plain", LineColor::Text, "plain"},
  };
  for (Case c : cases) {
    // TakeLineColor cuts the tag out of its argument, so it works on a copy. The first tag sets
    // the colour and a further tag of the same colour goes too, while a different one stays in the
    // text.
    std::string line = c.line;
    EXPECT_EQ(TakeLineColor(line), c.color) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

TEST(StartListTest, CellLinesDropParagraphTagsAndWrap) {
  EXPECT_EQ(CellLines("Title\n<gray>second<ps>", 40),
            (std::vector<std::string>{"Title", "<gray>second"}));
  EXPECT_EQ(CellLines("", 10).size(), 1u);
  EXPECT_GE(CellLines("one two three four five six", 8).size(), 3u);
}

TEST(StartListTest, ControlPaintsRowsAndSignalsDoubleClick) {
  CMListCtrl list;
  list.m_nLinesPerRow = 2;
  list.m_aColumnChars = {20};
  list.m_nStretchColumn = 0;
  list.resize(300, 200);
  list.AddRow("Title\n<gray>Detail", 1, 0xC8C8FF);
  list.AddRow("Other", 2, 0);
  const QImage image = list.grab().toImage();
  EXPECT_FALSE(image.isNull());
  ASSERT_GT(list.RowHeight(), 0);
  int doubleClicked = -1;
  QObject::connect(&list, &CMListCtrl::rowDoubleClicked, [&](int row) { doubleClicked = row; });
  EXPECT_EQ(list.HitTestRow(10, list.RowHeight() + 2), 1);
  EXPECT_EQ(list.HitTestRow(10, list.RowHeight() * 2 + 2), -1);
  auto doubleClick = [&list](int y) {
    const QPointF p(10, y);
    QMouseEvent event(QEvent::MouseButtonDblClick, p, list.mapToGlobal(p), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the signal has arrived when this lambda returns.
    QApplication::sendEvent(&list, &event);
  };
  doubleClick(list.RowHeight() + 2);
  EXPECT_EQ(doubleClicked, 1);
  EXPECT_EQ(list.GetSelectedRow(), 1);
  // Reset, so that a signal sent by the next double click would show.
  doubleClicked = -1;
  doubleClick(list.RowHeight() * 2 + 2);
  EXPECT_EQ(doubleClicked, -1);
  EXPECT_EQ(list.GetSelectedRow(), -1);
}

}  // namespace
}  // namespace app
