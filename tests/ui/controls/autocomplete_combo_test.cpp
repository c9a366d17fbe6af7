/*
 * Checks the account list filter and the two completing combos, first as plain functions and then
 * through key presses sent to real widgets. The widget tests read back the edit text, its
 * selection and the item count after a key. Each key works on the text and selection that the one
 * before it left, so the order of the calls within those tests matters. The last test puts a combo
 * in the place of a dialog's own control.
 */
#include "ui/controls/autocomplete_combo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "ui/controls/core/autocomplete_combo_match.h"
#include "ui/controls/language_dlg.h"
#include "ui/framework/template_controls.h"

namespace controls {
namespace {

// The press is delivered synchronously, so a caller can check the result on its next line without
// running the event loop. A printable key needs its character in `text`, because the line edit
// inserts that and not the key code.
void Type(QComboBox& combo, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(combo.lineEdit(), &press);
}

AccountCompletionLists SampleLists() {
  AccountCompletionLists lists;
  lists.AddAccount("1000", "Kasse");
  lists.AddAccount("1200", "Bank");
  lists.AddAccount("1800", "Privatentnahmen");
  lists.AddAccount("4400", "Erlöse");
  lists.AddAccount("", "Barverkauf");
  return lists;
}

TEST(AutoCompleteMatch, FiltersByNumberOrName) {
  const AccountCompletionLists lists = SampleLists();
  // The part that matched leads the entry, so it continues what was typed: "12" gives "1200 Bank",
  // but "ba" gives "Bank 1200". An account without a number shows its name alone.
  struct Case {
    const char* text;
    std::vector<std::string> entries;
  } cases[] = {
      {"", {"1000 Kasse", "1200 Bank", "1800 Privatentnahmen", "4400 Erlöse", "Barverkauf"}},
      {"1", {"1000 Kasse", "1200 Bank", "1800 Privatentnahmen"}},
      {"12", {"1200 Bank"}},
      {"ba", {"Bank 1200", "Barverkauf"}},
      {"BAN", {"Bank 1200"}},
      {"erlö", {"Erlöse 4400"}},
      {"ERLÖ", {"Erlöse 4400"}},
      {"x", {}},
      {"9", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(lists.Filter(c.text), c.entries) << c.text;
}

TEST(AutoCompleteMatch, CompletesOnlyWhileTheTextGrows) {
  // Holds the last length and is changed by each call. The step from 4 to 3 is refused but still
  // stored, which is why the second 4 counts as growth again.
  int typed = -1;
  EXPECT_TRUE(ShouldComplete(typed, 3));
  EXPECT_TRUE(ShouldComplete(typed, 4));
  EXPECT_FALSE(ShouldComplete(typed, 3)) << "backspace";
  EXPECT_EQ(typed, 3);
  EXPECT_TRUE(ShouldComplete(typed, 4));
}

TEST(AutoCompleteMatch, BucketsAndUniqueTexts) {
  // The first character decides. Letters run backwards whatever their case, Z to 0 and A to 25,
  // while the umlaut, the dash and the empty text go to 36. A digit and a letter can share a
  // bucket, as "0815" and "Z" do.
  struct Case {
    const char* text;
    int bucket;
  } cases[] = {{"0815", 0}, {"9", 9},      {"Z", 0}, {"A", 25}, {"z", 0},
               {"a", 25},   {"Ärger", 36}, {"", 36}, {"-", 36}};
  for (const Case& c : cases) EXPECT_EQ(CompletionBucket(c.text), c.bucket) << c.text;
  UniqueTextBuckets buckets;
  EXPECT_TRUE(buckets.Add("Fahrzeuge"));
  EXPECT_FALSE(buckets.Add("FAHRZEUGE"));
  EXPECT_FALSE(buckets.Add(""));
  EXPECT_TRUE(buckets.Add("Umlaufvermögen"));
  EXPECT_FALSE(buckets.Add("umlaufVERMÖGEN"));
}

TEST(AccountCombo, TypingNarrowsAndCompletes) {
  CAutoComboBox2 combo;
  combo.AddAccount(1000, "Kasse");
  combo.AddAccount(1200, "Bank");
  combo.AddAccount(4400, "Erlöse");
  combo.AddAccount(0, "Barverkauf");
  EXPECT_EQ(combo.FilterList(""), 4);

  Type(combo, Qt::Key_1, "1");
  EXPECT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.lineEdit()->text(), "1000 Kasse");
  // The typed 1 stays outside the selection, so the next key overwrites only the completion.
  EXPECT_EQ(combo.lineEdit()->selectedText(), "000 Kasse");

  Type(combo, Qt::Key_2, "2");  // replaces the completed part
  EXPECT_EQ(combo.count(), 1);
  EXPECT_EQ(combo.lineEdit()->text(), "1200 Bank");

  Type(combo, Qt::Key_Backspace, "");  // removes the completion, completes nothing
  EXPECT_EQ(combo.lineEdit()->text(), "12");
  // Nothing is selected any more, so this one deletes a typed character, the 2.
  Type(combo, Qt::Key_Backspace, "");
  EXPECT_EQ(combo.lineEdit()->text(), "1");
  Type(combo, Qt::Key_8, "8");
  EXPECT_EQ(combo.lineEdit()->text(), "18");
  EXPECT_EQ(combo.count(), 0) << "nothing matches: empty list, no completion";
}

TEST(AccountCombo, NamesCompleteIgnoringCase) {
  CAutoComboBox2 combo;
  combo.AddAccount(1200, "Bank");
  combo.AddAccount(0, "Barverkauf");
  combo.FilterList("");
  Type(combo, Qt::Key_B, "b");
  Type(combo, Qt::Key_A, "a");
  EXPECT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "Bank 1200");
  EXPECT_EQ(combo.itemText(1), "Barverkauf");
  EXPECT_EQ(combo.lineEdit()->text(), "Bank 1200");
  EXPECT_EQ(combo.lineEdit()->selectedText(), "nk 1200");
}

TEST(GroupCombo, AddsUniqueTextsAndCompletes) {
  CAutoComboBox combo;
  // Returns the index of the new item, or -1 for an empty text and for one that differs from an
  // earlier item only in case.
  EXPECT_EQ(combo.AddUnique("Fahrzeuge"), 0);
  EXPECT_EQ(combo.AddUnique("Forderungen"), 1);
  EXPECT_EQ(combo.AddUnique("fahrzeuge"), -1);
  EXPECT_EQ(combo.AddUnique(""), -1);
  EXPECT_EQ(combo.count(), 2);
  Type(combo, Qt::Key_F, "f");
  EXPECT_EQ(combo.lineEdit()->text(), "Fahrzeuge");
  Type(combo, Qt::Key_O, "o");
  EXPECT_EQ(combo.lineEdit()->text(), "Forderungen");
  EXPECT_EQ(combo.count(), 2) << "the plain combo does not filter";
}

TEST(AccountCombo, TakesThePlaceOfADialogCombo) {
  CUniSpracheWaehlenDlg dialog(nullptr);
  ASSERT_TRUE(dialog.Create());
  QWidget* plain = dialog.GetDlgItem(kIdLanguageList);
  ASSERT_NE(plain, nullptr);
  // Read before the swap, because afterwards the id leads to the new combo.
  const QRect where = plain->geometry();
  auto* combo = new CAutoComboBox2(nullptr);
  ASSERT_TRUE(combo->SubclassDlgItem(kIdLanguageList, &dialog));
  EXPECT_EQ(dialog.GetDlgItem(kIdLanguageList), combo);
  EXPECT_EQ(combo->geometry(), where);
  EXPECT_TRUE(combo->isEditable());
  EXPECT_FALSE(combo->SubclassDlgItem(4711, &dialog));
}

}  // namespace
}  // namespace controls
