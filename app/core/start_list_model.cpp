/*
 * Keeps the rows, selection and scroll position of a list and turns mouse and key input into
 * changes of them, without drawing anything. The mouse handlers take a row as HitTestRow returns
 * it, with -1 for none. The anchor is the fixed end of a Shift range and the focus is the row the
 * keys move from. Scrolling relies on m_nVisibleRows, which the caller has to set, for example
 * from ComputeStartListMetrics. The functions for colours and cell lines work on text alone and do
 * not touch the model.
 */
#include "app/core/start_list_model.h"

#include <algorithm>

#include "foundation/text_word_wrap.h"

namespace app {

namespace {

void RemoveAll(std::string& text, const std::string& tag) {
  // The search goes on at the place of the erased tag, so tags standing side by side are all
  // found. `tag` must not be empty, since an empty one would match at the same place forever.
  for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) {
    text.erase(at, tag.size());
  }
}

}  // namespace

int StartListModel::AddRow(const std::string& text, int id, COLORREF marker, int columnCount) {
  CMListRow row;
  row.aCells.push_back(text);
  for (int i = 1; i < columnCount; ++i) row.aCells.emplace_back();
  row.nId = id;
  // 0 means no marker, so black cannot serve as a marker colour.
  if (marker != 0) {
    row.crMarker = marker;
    m_bMarkerBoxes = 1;
  }
  m_aRows.push_back(std::move(row));
  return GetRowCount() - 1;
}

const CMListRow& StartListModel::GetRow(int index) const {
  if (index < 0 || index >= GetRowCount()) return m_emptyRow;
  return m_aRows[static_cast<size_t>(index)];
}

int StartListModel::GetSelectedRow() const {
  for (int i = 0; i < GetRowCount(); ++i) {
    if (m_aRows[static_cast<size_t>(i)].bSelected) return i;
  }
  return -1;
}

void StartListModel::SelectRange(int a, int b) {
  const int lo = std::min(a, b);
  const int hi = std::max(a, b);
  for (int i = 0; i < GetRowCount(); ++i) {
    // A negative end empties the whole selection, even when the other end is a real row.
    m_aRows[static_cast<size_t>(i)].bSelected = (lo >= 0 && i >= lo && i <= hi) ? 1 : 0;
  }
}

void StartListModel::SetTopRow(int row) {
  // The outer max has to come last: 3 rows with 10 visible give -7, which becomes 0.
  m_nTopRow = std::max(0, std::min(row, GetRowCount() - m_nVisibleRows));
}

int StartListModel::HitTestRow(int y, int rowHeight) const {
  // Division rounds toward zero, so without this test a y of -5 would hit the top row. With height
  // 20 and top row 3, a y of 45 gives row 2 + 3 = 5.
  if (y < 0 || rowHeight <= 0) return -1;
  const int row = y / rowHeight + m_nTopRow;
  return row < GetRowCount() ? row : -1;
}

bool StartListModel::OnLeftDown(int row, bool shift, bool ctrl) {
  m_nFocus = row;
  if (row < 0) {
    if (!shift && !ctrl) {
      m_nAnchor = -1;
      SelectRange(-1, -1);
    }
    return !shift && !ctrl;
  }
  // A Shift press without an anchor selects just the pressed row. A Ctrl press keeps an existing
  // anchor, so a later Shift press still extends from there.
  if (m_nAnchor < 0) m_nAnchor = row;
  if (ctrl) {
    CMListRow& r = m_aRows[static_cast<size_t>(row)];
    r.bSelected = r.bSelected ? 0 : 1;
  } else if (!shift) {
    m_nAnchor = row;
    SelectRange(row, row);
  } else {
    SelectRange(m_nAnchor, row);
  }
  return true;
}

bool StartListModel::OnDoubleClick(int row) {
  m_nFocus = row;
  if (row < 0) {
    m_nAnchor = -1;
    SelectRange(-1, -1);
    return false;
  }
  m_nAnchor = row;
  SelectRange(row, row);
  return true;
}

bool StartListModel::OnRightDown(int row) {
  m_nFocus = row;
  if (row < 0) {
    m_nAnchor = -1;
    SelectRange(-1, -1);
  } else if (!m_aRows[static_cast<size_t>(row)].bSelected) {
    m_nAnchor = row;
    SelectRange(row, row);
  }
  return true;
}

bool StartListModel::OnKey(int key, bool shift, bool ctrl, unsigned& command) {
  command = 0;
  const int count = GetRowCount();
  if (key == kVkEnd || key == kVkHome || key == kVkUp || key == kVkDown) {
    // After a press beside the rows the focus is -1; the keys then start from the first selected
    // row, or from row 0 when none is selected.
    if (m_nFocus < 0) m_nFocus = std::max(0, GetSelectedRow());
    switch (key) {
      case kVkEnd:
        m_nFocus = count - 1;
        if (!shift) m_nAnchor = m_nFocus;
        // Scrolls just far enough to make the focus the last visible row: focus 12 with 5 visible
        // rows gives top row 8.
        if (m_nFocus >= m_nTopRow + m_nVisibleRows) SetTopRow(m_nFocus - m_nVisibleRows + 1);
        break;
      case kVkHome:
        m_nFocus = 0;
        if (!shift) m_nAnchor = 0;
        if (m_nTopRow > 0) SetTopRow(0);
        break;
      case kVkUp:
        // At the first row the key is still eaten, but selection and scroll position stay as they
        // are.
        if (m_nFocus < 1) return true;
        --m_nFocus;
        if (!shift) m_nAnchor = m_nFocus;
        if (m_nFocus < m_nTopRow) SetTopRow(m_nFocus);
        break;
      default:
        if (m_nFocus >= count - 1) return true;
        ++m_nFocus;
        if (!shift) m_nAnchor = m_nFocus;
        if (m_nFocus >= m_nTopRow + m_nVisibleRows) SetTopRow(m_nFocus - m_nVisibleRows + 1);
        break;
    }
    SelectRange(m_nFocus, shift ? m_nAnchor : m_nFocus);
    return true;
  }
  if (key == kVkA && ctrl) {
    SelectRange(0, count - 1);
    return true;
  }
  // The two lists are parallel, and the shorter one ends the search. The arrow keys, Home, End and
  // Ctrl+A have returned before this point, so entries for them have no effect. Shift and Ctrl are
  // not compared here.
  for (size_t i = 0; i < m_aKeys.size() && i < m_aCommands.size(); ++i) {
    if (m_aKeys[i] == static_cast<unsigned>(key)) {
      command = m_aCommands[i];
      return true;
    }
  }
  return false;
}

bool ComputeStartListMetrics(int aveCharWidth, int charHeight, int linesPerRow, int marginX,
                             int marginY, const std::vector<int>& columnChars, int stretchColumn,
                             int left, int top, int right, int bottom, StartListMetrics& out) {
  if (aveCharWidth <= 0) return false;
  out.nRowHeight = charHeight * std::max(1, linesPerRow) + 2 * marginY;
  out.nCellMargin = aveCharWidth;
  const int available = std::max(1, right - (2 * marginX + left));
  out.aColumnWidths.clear();
  int others = 0;
  for (size_t i = 0; i < columnChars.size(); ++i) {
    const int width = std::max(1, columnChars[i]) * aveCharWidth + 2 * out.nCellMargin;
    out.aColumnWidths.push_back(width);
    if (static_cast<int>(i) != stretchColumn) others += width;
  }
  if (stretchColumn >= 0 && stretchColumn < static_cast<int>(columnChars.size())) {
    const int own = std::max(1, columnChars[static_cast<size_t>(stretchColumn)]) * aveCharWidth;
    // With average width 8, columns of 20 and 5 characters, the first one stretching and 392
    // pixels available, the other column takes 5 * 8 + 16 = 56 and the first gets max(160, 336) =
    // 336.
    out.aColumnWidths[static_cast<size_t>(stretchColumn)] = std::max(own, available - others);
  }
  // Counts whole rows only, and at least one, so that the scroll arithmetic has a row to work
  // with.
  out.nVisibleRows = out.nRowHeight > 0 ? std::max(1, (bottom - top) / out.nRowHeight) : 1;
  return true;
}

LineColor TakeLineColor(std::string& line) {
  if (line.find("<red>") != std::string::npos) {
    RemoveAll(line, "<red>");
    return LineColor::Red;
  }
  if (line.find("<green>") != std::string::npos) {
    RemoveAll(line, "<green>");
    return LineColor::Green;
  }
  if (line.find("<gray>") != std::string::npos) {
    RemoveAll(line, "<gray>");
    return LineColor::Gray;
  }
  return LineColor::Text;
}

std::vector<std::string> CellLines(const std::string& text, int maxChars) {
  std::string clean = text;
  RemoveAll(clean, "<ps>");
  std::vector<std::string> lines;
  foundation::WrapTextToLines(clean, maxChars, lines, true);
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace app
