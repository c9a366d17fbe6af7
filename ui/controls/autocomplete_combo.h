#pragma once
// The completing combo boxes:
// - `CAutoComboBox2`, the account field: keeps every account number-first
//   and name-first, narrows its drop-down list to the entries that begin
//   with the typed text and completes the text with the first of them.
// - `CAutoComboBox`, a plain completing combo with an add operation that
//   ignores duplicates (compared ignoring case).
// A completion selects the completed part, so the next key replaces it;
// deleting never completes again. The account field's drop-down list never
// takes the keyboard: the user keeps typing in the edit while it is open,
// the arrow keys move through it, Enter and Tab take the highlighted entry
// and Escape closes it; a click elsewhere closes it and goes through.

#include <QComboBox>
#include <QListView>
#include <QPointer>
#include <string>

#include "ui/controls/core/autocomplete_combo_match.h"

namespace controls {

class CAutoComboBox2 : public QComboBox {
  Q_OBJECT
 public:
  explicit CAutoComboBox2(QWidget* parent = nullptr);
  // Takes the place of combo `id` of `dialog` (same id, style, geometry);
  // false when there is none.
  bool SubclassDlgItem(int id, QWidget* dialog);

  // Adds account `number` (0 = the name alone) with `name` to both lists;
  // the drop-down list itself is not touched.
  void AddAccount(int number, const std::string& name);
  // Refills the drop-down list with the entries for `text`; returns their
  // number.
  int FilterList(const std::string& text);
  // What a change of the edit text does (the edit's change notification).
  void OnEditChange();

  // The drop-down list beside the edit (not a grabbing popup).
  void showPopup() override;
  void hidePopup() override;
  bool IsListShown() const;
  // The list window (null before it was first shown).
  QWidget* ListWindow() const;

  int m_nTypedLength = -1;
  AccountCompletionLists m_lists;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The keys of the open list (and F4 / Alt+Down, which open it); true when
  // the key was used.
  bool HandleListKey(QKeyEvent* key);
  // Moves the highlighted entry by `step` rows and shows it in the edit.
  void StepList(int step);
  // Puts entry `row` into the edit and closes the list.
  void TakeRow(int row);
  void PlaceList();

  QPointer<QListView> m_pList;
  bool m_bStepped = false;  // the user moved through the open list
};

class CAutoComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit CAutoComboBox(QWidget* parent = nullptr);

  // Takes the place of combo 1014 of `dialog`; false when there is none.
  bool Attach(QWidget* dialog);
  // Adds `text` unless it is empty or already there ignoring case; the new
  // item's index, else -1.
  int AddUnique(const std::string& text);
  void OnEditChange();

  int m_nTypedLength = -1;

 private:
  UniqueTextBuckets m_buckets;
};

}  // namespace controls
