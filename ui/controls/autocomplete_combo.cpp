/*
 * Completes typed text in two editable combo boxes, replacing Qt's own completer. In
 * CAutoComboBox2 each edit refills the rows from m_lists, opens the list if needed and then
 * searches those rows for the completion; CAutoComboBox searches its fixed rows only. Both rest on
 * QLineEdit::setText not emitting textEdited, so text written by the code never starts another
 * round. The list window of CAutoComboBox2 never has the focus, so its keys are caught on the edit
 * and the combo and handled in HandleListKey.
 */
#include "ui/controls/autocomplete_combo.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>

#include "data/account_cache.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace controls {

namespace {

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

// Qt's completer is removed because it would compete with the completion done here, and NoInsert
// keeps Enter from adding the typed text as a new row.
void PrepareEdit(QComboBox* combo) {
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setCompleter(nullptr);
  combo->setDuplicatesEnabled(true);
  if (QLineEdit* edit = combo->lineEdit()) edit->setMaxLength(2000);
}

// Puts `item` into the edit and selects from `typed` characters to its end.
void CompleteWith(QComboBox* combo, const QString& item, int typed) {
  // With "Ba" typed and the item "Bank", the selection starts at 2 and covers 2 characters, "nk".
  // The whole text is replaced, so the item's own upper and lower case wins over what was typed.
  QLineEdit* edit = combo->lineEdit();
  if (!edit) return;
  edit->setText(item);
  edit->setSelection(typed, int(item.size()) - typed);
}

// Puts `combo` in the place of control `id` of `dialog`.
bool ReplaceDlgItem(QComboBox* combo, int id, QWidget* dialog) {
  QWidget* plain = ui::GetDlgItem(dialog, id);
  // A combo already in place counts as success, a missing control as failure.
  if (!plain || plain == combo) return plain == combo;
  const QString text = QString::fromStdString(ui::GetWindowCaption(plain));
  combo->setParent(dialog);
  ui::CopyTemplateState(plain, combo);
  combo->setFocusPolicy(plain->focusPolicy());
  // Stacking works between siblings only, so this comes after setParent and before the old control
  // is deleted. The caption was read earlier for the same reason.
  combo->stackUnder(plain);
  delete plain;
  PrepareEdit(combo);
  if (combo->lineEdit()) combo->lineEdit()->setText(text);
  return true;
}

}  // namespace

bool CAutoComboBox2::SubclassDlgItem(int id, QWidget* dialog) {
  return ReplaceDlgItem(this, id, dialog);
}

CAutoComboBox2::CAutoComboBox2(QWidget* parent) : QComboBox(parent) {
  PrepareEdit(this);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { OnEditChange(); });
  lineEdit()->installEventFilter(this);
}

void CAutoComboBox2::AddAccount(int number, const std::string& name) {
  m_lists.AddAccount(number != 0 ? data::FormatAccountNumber(number) : std::string(), name);
}

// Refilling a combo disturbs its edit: clear empties the text and the first row added becomes
// current. Text and cursor are therefore saved and put back, though a selection is lost, and
// signals are blocked so that listeners see none of the steps in between.
int CAutoComboBox2::FilterList(const std::string& text) {
  const QString kept = lineEdit() ? lineEdit()->text() : QString();
  const int cursor = lineEdit() ? lineEdit()->cursorPosition() : 0;
  const bool blocked = blockSignals(true);
  clear();
  for (const std::string& entry : m_lists.Filter(text)) addItem(ToQt(entry));
  setCurrentIndex(-1);
  if (lineEdit()) {
    lineEdit()->setText(kept);
    lineEdit()->setCursorPosition(cursor);
  }
  // Restores the earlier state instead of plain false, so a caller that had blocked the signals
  // keeps them blocked.
  blockSignals(blocked);
  m_bStepped = false;
  if (IsListShown()) {
    if (count() == 0) {
      hidePopup();
    } else {
      // The number of rows has changed, so the open list needs a new height and perhaps another
      // side of the field.
      PlaceList();
    }
  }
  return count();
}

void CAutoComboBox2::OnEditChange() {
  const QString text = lineEdit()->text();
  const int found = FilterList(text.toStdString());
  // The check for an open list matters because showPopup works as a switch and would close it. The
  // focus check keeps the list shut when the text changes in a field the user is not in.
  if (found > 0 && isVisible() && (hasFocus() || lineEdit()->hasFocus()) && !IsListShown()) {
    showPopup();
  }
  if (!ShouldComplete(m_nTypedLength, int(text.size()))) return;
  const int match = findText(text, Qt::MatchStartsWith);
  if (match < 0) return;
  const QString item = itemText(match);
  if (item.size() >= text.size()) CompleteWith(this, item, m_nTypedLength);
}

void CAutoComboBox2::focusInEvent(QFocusEvent* event) {
  // Forgets the length from the last visit, so typing starts afresh.
  m_nTypedLength = -1;
  QComboBox::focusInEvent(event);
}

void CAutoComboBox2::focusOutEvent(QFocusEvent* event) {
  // A click into the list does not come through here, since the list takes no focus; leaving with
  // Tab does, and the text StepList wrote stays in the edit.
  hidePopup();
  QComboBox::focusOutEvent(event);
}

bool CAutoComboBox2::IsListShown() const { return m_pList && m_pList->isVisible(); }

QWidget* CAutoComboBox2::ListWindow() const { return m_pList; }

void CAutoComboBox2::showPopup() {
  if (IsListShown()) {
    hidePopup();
    return;
  }
  // A typed text that matches nothing leaves the arrow with the whole list
  // to choose from, not with nothing.
  if (count() == 0) FilterList("");
  if (count() == 0) return;
  if (!m_pList) {
    // A window that never takes the focus or grabs the mouse: typing goes
    // on in the edit, and a click outside reaches its target.
    m_pList = new QListView(this);
    m_pList->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_pList->setAttribute(Qt::WA_ShowWithoutActivating);
    m_pList->setFocusPolicy(Qt::NoFocus);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setMouseTracking(true);
    // The list shares the combo's model, so a refill by FilterList shows up in it without copying.
    m_pList->setModel(model());
    connect(m_pList, &QListView::clicked, this,
            [this](const QModelIndex& index) { TakeRow(index.row()); });
  }
  m_pList->setFont(font());
  // Without a highlight left from the last opening, Enter keeps the typed text until the user
  // moves through the list.
  m_pList->setCurrentIndex(QModelIndex());
  m_bStepped = false;
  PlaceList();
  m_pList->show();
  m_pList->raise();
}

void CAutoComboBox2::hidePopup() {
  if (m_pList) m_pList->hide();
  m_bStepped = false;
}

void CAutoComboBox2::PlaceList() {
  if (!m_pList) return;
  const int rows = std::min(count(), maxVisibleItems());
  // sizeHintForRow gives -1 when there is no row, hence the lower bound.
  const int rowHeight = std::max(1, m_pList->sizeHintForRow(0));
  const int frame = 2 * m_pList->frameWidth();
  QPoint below = mapToGlobal(QPoint(0, height()));
  const int listHeight = rows * rowHeight + frame;
  // Above the field when the screen has no room below it.
  if (const QScreen* s = screen();
      s && below.y() + listHeight > s->availableGeometry().bottom() &&
      mapToGlobal(QPoint(0, 0)).y() - listHeight >= s->availableGeometry().top()) {
    below = mapToGlobal(QPoint(0, -listHeight));
  }
  m_pList->setGeometry(below.x(), below.y(),
                       std::max(width(), m_pList->sizeHintForColumn(0) + frame), listHeight);
}

void CAutoComboBox2::StepList(int step) {
  if (!IsListShown() || count() == 0) return;
  const int current = m_pList->currentIndex().isValid() ? m_pList->currentIndex().row() : -1;
  // Without a highlight, a step down starts at the first row and a step up at the last. Otherwise
  // the ends hold: row 3 of 12 plus 9 gives 11, not 12.
  const int row =
      current < 0 ? (step > 0 ? 0 : count() - 1) : std::clamp(current + step, 0, count() - 1);
  const QModelIndex index = model()->index(row, modelColumn());
  m_pList->setCurrentIndex(index);
  m_pList->scrollTo(index);
  m_bStepped = true;
  // Written by code, this text does not filter the list, so the user can go on stepping through
  // the same rows.
  lineEdit()->setText(itemText(row));
  lineEdit()->selectAll();
}

void CAutoComboBox2::TakeRow(int row) {
  if (row >= 0 && row < count()) {
    lineEdit()->setText(itemText(row));
    // The taken entry counts as typed in full, which is the length the next edit is compared with.
    m_nTypedLength = int(lineEdit()->text().size());
  }
  hidePopup();
  lineEdit()->end(false);
}

bool CAutoComboBox2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::KeyPress &&
      HandleListKey(static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

void CAutoComboBox2::keyPressEvent(QKeyEvent* event) {
  if (HandleListKey(event)) {
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

// False hands the key on to the edit, which is how typing continues while the list is open.
bool CAutoComboBox2::HandleListKey(QKeyEvent* key) {
  const bool alt = key->modifiers() & Qt::AltModifier;
  if (!IsListShown()) {
    // F4 and Alt+Down open the list, as the system's combo box does.
    if (key->key() == Qt::Key_F4 || (alt && key->key() == Qt::Key_Down)) {
      showPopup();
      return true;
    }
    return false;
  }
  {
    switch (key->key()) {
      case Qt::Key_Down:
        StepList(alt ? 0 : 1);
        return true;
      case Qt::Key_Up:
        StepList(-1);
        return true;
      case Qt::Key_PageDown:
        // One row less than a page, so with 10 visible rows the step is 9 and one row stays in
        // view.
        StepList(maxVisibleItems() - 1);
        return true;
      case Qt::Key_PageUp:
        StepList(1 - maxVisibleItems());
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Takes the entry; the dialog's default button waits for the next
        // Enter.
        if (m_bStepped && m_pList->currentIndex().isValid()) {
          TakeRow(m_pList->currentIndex().row());
        } else {
          // The user never stepped, so Enter only closes the list and leaves the text as it is.
          hidePopup();
          lineEdit()->end(false);
        }
        return true;
      case Qt::Key_Escape:
      case Qt::Key_F4:
        // Using up the key here keeps Escape from also reaching the dialog.
        hidePopup();
        return true;
      default:
        return false;
    }
  }
}

CAutoComboBox::CAutoComboBox(QWidget* parent) : QComboBox(parent) {
  PrepareEdit(this);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { OnEditChange(); });
}

bool CAutoComboBox::Attach(QWidget* dialog) {
  if (!ReplaceDlgItem(this, 1014, dialog)) return false;
  const ui::TextMetric tm = ui::GetFontTextMetrics(90, ui::GetDialogFontName());
  // A text height of 16 gives 2 + 20 = 22 pixels.
  setMinimumHeight(2 + tm.height * 5 / 4);
  return true;
}

int CAutoComboBox::AddUnique(const std::string& text) {
  if (!m_buckets.Add(text)) return -1;
  // The first row added to an empty combo becomes current and would overwrite what the user has
  // typed.
  const QString kept = lineEdit() ? lineEdit()->text() : QString();
  addItem(ToQt(text));
  if (lineEdit()) lineEdit()->setText(kept);
  return count() - 1;
}

void CAutoComboBox::OnEditChange() {
  const QString text = lineEdit()->text();
  if (!ShouldComplete(m_nTypedLength, int(text.size()))) return;
  // A full match, ignoring case, goes first: with "Bankhaus" listed before "Bank", typing "Bank"
  // finds "Bank" and not the longer entry.
  int match = findText(text, Qt::MatchFixedString);
  if (match < 0) match = findText(text, Qt::MatchStartsWith);
  if (match < 0) return;
  const QString item = itemText(match);
  if (item.size() >= text.size()) CompleteWith(this, item, m_nTypedLength);
}

}  // namespace controls
