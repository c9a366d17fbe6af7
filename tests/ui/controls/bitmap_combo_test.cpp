/*
 * Checks how tagged item texts are parsed, searched by letter and drawn, and then how the language
 * dialog uses two such combos. Parser and search are tested as plain functions; the widget test
 * sends keys to a real combo and draws one item into an image. The dialog test runs modally: a
 * scripted answer inspects and changes the lists, presses OK, and the choices are read back from
 * the dialog's members.
 */
#include "ui/controls/bitmap_combo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

#include "ui/controls/core/bitmap_combo_items.h"
#include "ui/controls/language_dlg.h"
#include "ui/controls/pickers.h"
#include "ui/framework/data_exchange.h"
#include "tests/support/scripted_answers.h"

namespace controls {
namespace {

TEST(BitmapComboItems, TagsChangeTheLook) {
  // Order counts: <tab> before <b> sets both, but after <b> the <tab> comes too late and stays in
  // the text. An <n> disappears at the start and at the end, and does not stop a <tab> behind it.
  struct Case {
    const char* text;
    const char* shown;
    bool gray, indent, bold, line;
  } cases[] = {
      {"Kasse", "Kasse", false, false, false, false},
      {"<line>", "", false, false, false, true},
      {"<tab><b>Konten", "Konten", false, true, true, false},
      {"<b><tab>Konten", "<tab>Konten", false, false, true, false},
      {"<tab><b><line>", "", false, true, true, true},
      {"<gray>alt<n>", "alt", true, false, false, false},
      {"<n><tab>Bank", "Bank", false, true, false, false},
  };
  for (const Case& c : cases) {
    const BitmapComboItemLook look = ParseBitmapComboItem(c.text);
    EXPECT_EQ(look.text, c.shown) << c.text;
    EXPECT_EQ(look.gray, c.gray) << c.text;
    EXPECT_EQ(look.indent, c.indent) << c.text;
    EXPECT_EQ(look.bold, c.bold) << c.text;
    EXPECT_EQ(look.line, c.line) << c.text;
  }
}

TEST(BitmapComboItems, LetterSearchCyclesAndWraps) {
  const std::vector<std::string> items = {"Alles", "<b>Bank", "Bargeld", "<tab>Beleg", "Kasse"};
  // The search begins after the given index and ignores tags and case. From 3, "b" passes Kasse
  // and Alles and comes round to 1; an index of -1 begins at the first item, and a result of -1
  // means no match.
  EXPECT_EQ(FindBitmapComboLetter(items, 0, 'b'), 1);
  EXPECT_EQ(FindBitmapComboLetter(items, 1, 'B'), 2);
  EXPECT_EQ(FindBitmapComboLetter(items, 2, 'b'), 3);
  EXPECT_EQ(FindBitmapComboLetter(items, 3, 'b'), 1) << "wraps";
  EXPECT_EQ(FindBitmapComboLetter(items, -1, 'k'), 4);
  EXPECT_EQ(FindBitmapComboLetter(items, 4, 'a'), 0);
  EXPECT_EQ(FindBitmapComboLetter(items, 2, 'z'), -1);
}

TEST(BitmapCombo, LetterKeysSelectAndItemsDraw) {
  CBitmapCombo combo;
  for (const char* text : {"Deutsch", "<line>", "English", "Español", "Français"}) {
    combo.addItem(text);
  }
  combo.setCurrentIndex(0);
  QKeyEvent e(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, "e");
  QCoreApplication::sendEvent(&combo, &e);
  EXPECT_EQ(combo.currentIndex(), 2);
  QCoreApplication::sendEvent(&combo, &e);
  EXPECT_EQ(combo.currentIndex(), 3);
  QCoreApplication::sendEvent(&combo, &e);
  EXPECT_EQ(combo.currentIndex(), 2) << "wraps to the first E";

  // A separator item draws a line and no text, even when selected.
  QImage image(120, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  combo.DrawItem(painter, image.rect(), 1, true, false);
  painter.end();
  // This pixel stands for the fill colour, whatever it is. Rows 9 and 10 are left out of the count
  // because the line lies there.
  const QRgb accent = image.pixel(2, 2);
  int other = 0;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixel(x, y) != accent && y != 9 && y != 10) ++other;
    }
  }
  EXPECT_EQ(other, 0) << "only the line differs from the fill";
}

TEST(LanguageDialog, OffersAvailableLanguagesAndFormats) {
  InstallPickerControls();
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgLanguage, [](ui::CNewDialog& dialog) {
    auto* languages = dynamic_cast<CBitmapCombo*>(dialog.GetDlgItem(kIdLanguageList));
    auto* formats = dynamic_cast<CBitmapCombo*>(dialog.GetDlgItem(kIdDateFormatList));
    EXPECT_NE(languages, nullptr);
    EXPECT_NE(formats, nullptr);
    // The EXPECTs above go on after a failure, so this return keeps the lines below from using a
    // null pointer.
    if (!languages || !formats) return ui::kIdCancel;
    EXPECT_EQ(languages->count(), 4);
    EXPECT_EQ(languages->itemText(3), "Polski");
    EXPECT_EQ(languages->currentText(), "English");
    EXPECT_EQ(formats->count(), 6);
    EXPECT_EQ(formats->currentIndex(), 3);
    languages->setCurrentIndex(3);
    formats->setCurrentIndex(5);
    ui::ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return 0;
  });
  CUniSpracheWaehlenDlg dialog(nullptr);
  // The flags at 0, 1, 2 and 6 are set, which makes four items; the last, item 3, therefore stands
  // for language 6.
  dialog.m_aOffered = {1, 1, 1, 0, 0, 0, 1};
  dialog.m_nLanguage = 2;
  dialog.m_nDateFormat = 3;
  EXPECT_EQ(dialog.DoModal(), ui::kIdOk);
  EXPECT_EQ(dialog.m_nLanguage, 6) << "the item keeps its language value";
  EXPECT_EQ(dialog.m_nDateFormat, 5);
  EXPECT_TRUE(answers.Problems().empty());
  UninstallPickerControls();
}

}  // namespace
}  // namespace controls
