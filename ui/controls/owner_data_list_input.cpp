// Mouse, keys and the context menu of the owner-data list.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "ui/controls/owner_data_list.h"
#include "ui/framework/command_target.h"
#include "ui/framework/popup_menu.h"

namespace ui {

namespace {

// Milliseconds after which typing starts a new search.
constexpr qint64 kTypeAheadPause = 1000;

// The Windows virtual-key code of a key, 0 when it has none here.
int VirtualKeyOf(const QKeyEvent* event) {
  const int key = event->key();
  // Qt reports a letter key by its upper-case code whether or not Shift is held, so C yields 'A' +
  // 2 = 67, the 'C' that HandleCommandKey compares with. F5 likewise becomes 0x70 + 4 = 116.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_End:
      return 35;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    default:
      return 0;
  }
}

}  // namespace

// Runs ahead of navigation and typing in keyPressEvent, so a key with a command in m_keyCommands
// no longer moves the focus or searches. Under Ctrl only Insert, C and V count, and m_keyCommands
// is not consulted. Apart from Shift+Insert, the table sees the bare key: Shift+Delete looks up 46
// just as Delete does.
bool CNewListCtrl6::HandleCommandKey(QKeyEvent* event) {
  const int vk = VirtualKeyOf(event);
  unsigned command = 0;
  if (event->modifiers() & Qt::ControlModifier) {
    if (vk == 45 || vk == 'C')
      command = m_nCopyCommand;
    else if (vk == 'V')
      command = m_nPasteCommand;
    else
      return false;
  } else if ((event->modifiers() & Qt::ShiftModifier) && vk == 45) {
    command = m_nPasteCommand;
  } else if (vk != 0) {
    command = static_cast<unsigned>(m_keyCommands.Lookup(vk));
  }
  // Command 0 means none is assigned, so the key stays unhandled and keyPressEvent goes on with
  // it.
  if (command == 0) return false;
  QWidget* target = m_pCommandTarget;
  if (target && dynamic_cast<ICommandTarget*>(target)) {
    PostCommand(target, command);
  } else {
    PostCommandToParent(this, command);
  }
  return true;
}

// Rows beyond either end are clamped, so callers may pass focus - page or focus + 1 unchecked.
// With Shift the anchor stays put while the range is rebuilt: anchor 3 and row 6 select 3 to 6,
// and a following step to row 5 shrinks that to 3 to 5.
void CNewListCtrl6::MoveFocus(int row, Qt::KeyboardModifiers modifiers) {
  if (m_nItemCount == 0) return;
  row = std::clamp(row, 0, m_nItemCount - 1);
  if ((modifiers & Qt::ShiftModifier) && m_nAnchor >= 0) {
    const int from = std::min(m_nAnchor, row);
    const int to = std::max(m_nAnchor, row);
    for (int r = 0; r < m_nItemCount; ++r) {
      const bool inside = r >= from && r <= to;
      if (IsRowSelected(r) != inside) SetSelection(r, inside);
    }
    m_nFocus = row;
  } else {
    // Setting the anchor after SelectRow makes this row the start of the next Shift range,
    // whatever SelectRow does to the anchor.
    const int anchor = row;
    SelectRow(row);
    m_nAnchor = anchor;
  }
  EnsureRowVisible(row, false);
}

void CNewListCtrl6::keyPressEvent(QKeyEvent* event) {
  if (HandleCommandKey(event)) {
    event->accept();
    return;
  }
  const int page = GetCountPerPage();
  const int focus = std::max(m_nFocus, 0);
  switch (event->key()) {
    case Qt::Key_Up:
      // Without a focused row (-1), Up and Down both land on row 0 instead of stepping from it.
      MoveFocus(m_nFocus < 0 ? 0 : focus - 1, event->modifiers());
      return;
    case Qt::Key_Down:
      MoveFocus(m_nFocus < 0 ? 0 : focus + 1, event->modifiers());
      return;
    case Qt::Key_PageUp:
      MoveFocus(focus - page, event->modifiers());
      return;
    case Qt::Key_PageDown:
      MoveFocus(focus + page, event->modifiers());
      return;
    case Qt::Key_Home:
      MoveFocus(0, event->modifiers());
      return;
    case Qt::Key_End:
      MoveFocus(m_nItemCount - 1, event->modifiers());
      return;
    case Qt::Key_Space:
      // When there are no check boxes or no focused row, Space falls through to the search and
      // becomes part of the typed text.
      if (m_bCheckBoxes && m_nFocus >= 0) {
        ToggleCheck(m_nFocus);
        return;
      }
      break;
    default:
      break;
  }
  const QString typed = event->text();
  if (!typed.isEmpty() && typed.at(0).isPrint() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const bool fresh = !m_typedTimer.isValid() || m_typedTimer.elapsed() > kTypeAheadPause;
    m_typedTimer.restart();
    if (fresh) m_strTyped.clear();
    m_strTyped += typed.toStdString();
    // A fresh search starts below the focused row, so repeating a letter after the pause can move
    // on. A continued one starts at the focused row, which may still match the longer text. With
    // focus 4 that is row 5 or row 4; past the last row it starts at 0.
    int start = m_nFocus < 0 ? 0 : m_nFocus + (fresh ? 1 : 0);
    if (start >= m_nItemCount) start = 0;
    const int row = FindTypedText(m_strTyped, start);
    // The real modifiers are withheld because Shift held for a capital letter would otherwise
    // extend the selection.
    if (row >= 0) MoveFocus(row, Qt::NoModifier);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void CNewListCtrl6::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = event->position().toPoint();
  const int row = RowAt(pos.y());
  if (event->button() == Qt::RightButton) {
    if (row >= 0) {
      m_nSelectionMark = row;
      // A right click inside an existing multiple selection leaves it whole, so the menu can act
      // on all of it.
      if (!IsRowSelected(row)) SelectRow(row);
    }
    ShowContextMenu(event->globalPosition().toPoint());
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (m_bCheckBoxes && row >= 0) {
    // This rectangle must agree with the place where DrawRow paints the box, or clicks miss it. An
    // indented row shifts it by one and a quarter icons: 16 + 4 = 20 pixels. A hit does not end
    // the handling, so the row is selected as well.
    int left = ColumnLeft(0);
    if (IsRowIndented(row)) left += m_nIconSize + m_nIconSize / 4;
    const int top = RowTop(row) + (m_nRowHeight - m_nCheckSize) / 2;
    if (QRect(left, top, m_nCheckSize, m_nCheckSize).contains(pos)) ToggleCheck(row);
  }
  if (row < 0) {
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) SelectRow(-1);
    return;
  }
  if (event->modifiers() & Qt::ControlModifier) {
    SetSelection(row, !IsRowSelected(row));
    m_nFocus = row;
    m_nAnchor = row;
    viewport()->update();
  } else {
    MoveFocus(row, event->modifiers());
  }
  m_nSelectionMark = row;
}

void CNewListCtrl6::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends this event in place of the second press, so the press handling has to be invoked here
  // for selection and check boxes to follow the second click.
  mousePressEvent(event);
  const int row = RowAt(event->position().toPoint().y());
  if (event->button() == Qt::LeftButton && row >= 0) emit RowDoubleClicked(row, GetDlgCtrlID(this));
}

void CNewListCtrl6::ShowContextMenu(const QPoint& globalPos) {
  if (m_nMenuId == 0) return;
  if (m_nMenuId == ui::kPageBuiltMenu) {
    emit ContextMenuAsked(GetDlgCtrlID(this), globalPos);
    return;
  }
  // The menu belongs to the command target when one is set, otherwise to the list's parent.
  QWidget* owner = m_pCommandTarget ? m_pCommandTarget : parentWidget();
  TrackListMenuResource(m_nMenuId, owner, globalPos.x(), globalPos.y());
}

}  // namespace ui
