#include "ui/controls/autocomplete_combo.h"

#include <QAbstractItemView>
#include <QLineEdit>

#include "data/account_cache.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace controls {

namespace {

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

void PrepareEdit(QComboBox* combo) {
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setCompleter(nullptr);
  combo->setDuplicatesEnabled(true);
  if (QLineEdit* edit = combo->lineEdit()) edit->setMaxLength(2000);
}

// Puts `item` into the edit and selects from `typed` characters to its end.
void CompleteWith(QComboBox* combo, const QString& item, int typed) {
  QLineEdit* edit = combo->lineEdit();
  if (!edit) return;
  edit->setText(item);
  edit->setSelection(typed, int(item.size()) - typed);
}

// Puts `combo` in the place of control `id` of `dialog`.
bool ReplaceDlgItem(QComboBox* combo, int id, QWidget* dialog) {
  QWidget* plain = ui::GetDlgItem(dialog, id);
  if (!plain || plain == combo) return plain == combo;
  const QString text = QString::fromStdString(ui::GetWindowCaption(plain));
  combo->setParent(dialog);
  ui::CopyTemplateState(plain, combo);
  combo->setFocusPolicy(plain->focusPolicy());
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
}

void CAutoComboBox2::AddAccount(int number, const std::string& name) {
  m_lists.AddAccount(number != 0 ? data::FormatAccountNumber(number) : std::string(), name);
}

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
  blockSignals(blocked);
  return count();
}

void CAutoComboBox2::OnEditChange() {
  const QString text = lineEdit()->text();
  const int found = FilterList(text.toStdString());
  if (found > 0 && isVisible() && !view()->isVisible()) {
    showPopup();
    lineEdit()->setText(text);
  }
  if (!ShouldComplete(m_nTypedLength, int(text.size()))) return;
  const int match = findText(text, Qt::MatchStartsWith);
  if (match < 0) return;
  const QString item = itemText(match);
  if (item.size() >= text.size()) CompleteWith(this, item, m_nTypedLength);
}

void CAutoComboBox2::focusInEvent(QFocusEvent* event) {
  m_nTypedLength = -1;
  QComboBox::focusInEvent(event);
}

CAutoComboBox::CAutoComboBox(QWidget* parent) : QComboBox(parent) {
  PrepareEdit(this);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { OnEditChange(); });
}

bool CAutoComboBox::Attach(QWidget* dialog) {
  if (!ReplaceDlgItem(this, 1014, dialog)) return false;
  const ui::TextMetric tm = ui::GetFontTextMetrics(90, ui::GetDialogFontName());
  setMinimumHeight(2 + tm.height * 5 / 4);
  return true;
}

int CAutoComboBox::AddUnique(const std::string& text) {
  if (!m_buckets.Add(text)) return -1;
  const QString kept = lineEdit() ? lineEdit()->text() : QString();
  addItem(ToQt(text));
  if (lineEdit()) lineEdit()->setText(kept);
  return count() - 1;
}

void CAutoComboBox::OnEditChange() {
  const QString text = lineEdit()->text();
  if (!ShouldComplete(m_nTypedLength, int(text.size()))) return;
  int match = findText(text, Qt::MatchFixedString);
  if (match < 0) match = findText(text, Qt::MatchStartsWith);
  if (match < 0) return;
  const QString item = itemText(match);
  if (item.size() >= text.size()) CompleteWith(this, item, m_nTypedLength);
}

}  // namespace controls
