#include "ui/controls/multiline_list.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "foundation/user_interface.h"
#include "recording_print_target.h"
#include "tests/support/scripted_answers.h"
#include "ui/controls/column_wnd.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/qt_user_interface.h"

namespace ui {
namespace {

std::unique_ptr<CMultiListCtrl> MakeList() {
  auto list = std::make_unique<CMultiListCtrl>();
  list->SetColumnCount(2);
  list->SetColumn(0, "Konto", controls::kLvcfmtLeftFormat, 0);
  list->SetColumn(1, "Saldo", controls::kLvcfmtRightFormat, 1);
  const int a = list->AddItem("Girokonto\nSparkasse", 0);
  list->SetCellText(a, 1, "<green>1.000,00");
  list->SetItemData(a, 7);
  const int b = list->AddItem("Kasse\n<b>bar", -1);
  list->SetCellText(b, 1, "<red>-5,00");
  list->SetItemData(b, 8);
  list->resize(400, 200);
  return list;
}

// Bands of rows of `area` in `image` that hold pixels other than the
// area's own background (the colour at its top-left corner).
int InkBands(const QImage& image, const QRect& area) {
  const QRgb background = image.pixel(area.topLeft());
  int bands = 0;
  bool inBand = false;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    bool ink = false;
    for (int x = area.left(); x <= area.right() && !ink; ++x) ink = image.pixel(x, y) != background;
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

TEST(MultiListCtrl, PaintsMultiLineRows) {
  auto list = MakeList();
  list->show();
  QImage image(list->size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  list->render(&image);
  const QPoint origin = list->viewport()->geometry().topLeft();
  const int textLeft = list->IconSize() + 12;
  for (int row : {0, 1}) {
    const QRect bounds = list->visualItemRect(list->topLevelItem(row)).translated(origin);
    // Both lines of the first cell are drawn, one under the other, inside
    // the row (the separator line at the row's top left out).
    const QRect firstCell(bounds.left() + textLeft, bounds.top() + 1,
                          list->header()->sectionSize(0) - textLeft, bounds.height() - 1);
    EXPECT_EQ(InkBands(image, firstCell), 2) << "row " << row;
  }
}

// The bank symbol of an account row showed magenta fringes: the row icons
// were scaled smoothly with the key colour still around the pictures.
TEST(MultiListCtrl, RowIconsShowNoKeyColour) {
  const int saved = GetUiResourceId(8);
  SetUiResourceId(8, static_cast<int>(kBmpSymbols));  // the symbols as the program sets them
  auto list = MakeList();
  const int row = list->AddItem("Girokonto\nMT940-Import", 5);
  list->show();
  QImage image(list->size(), QImage::Format_RGB32);
  list->render(&image);
  SetUiResourceId(8, saved);
  ASSERT_NE(list->IconSize(), 32) << "the icons must be scaled from the 32-pixel strip";
  const QRect bounds = list->visualItemRect(list->topLevelItem(row))
                           .translated(list->viewport()->geometry().topLeft());
  const QRect icon(bounds.left(), bounds.top(), list->IconSize() + 12, bounds.height());
  int ink = 0;
  int keyish = 0;
  for (int y = icon.top(); y <= icon.bottom(); ++y) {
    for (int x = icon.left(); x <= icon.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qGray(p) < 128) ++ink;
      const int red = qRed(p), green = qGreen(p), blue = qBlue(p);
      if (std::min(red, blue) - green >= 24 && std::abs(red - blue) < 48) ++keyish;
    }
  }
  EXPECT_GT(ink, 20) << "the symbol is drawn";
  EXPECT_EQ(keyish, 0) << "pixels near the key colour";
}

// The cells go through the tagged list's cell text: tags at a cell's start
// go, a tag on a later line stays.
TEST(MultiListCtrl, CsvLinesHaveCellLinesJoined) {
  auto list = MakeList();
  EXPECT_EQ(
      list->CsvLines(";"),
      (std::vector<std::string>{"Konto;Saldo", "Girokonto Sparkasse;1.000,00", "Kasse bar;-5,00"}));
}

TEST(MultiListCtrl, ExportCsvAsksForTheFileAndWritesIt) {
  QtUserInterface qtUi;
  foundation::SetUserInterface(&qtUi);
  auto list = MakeList();
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/konten.csv";
  {
    ScriptedAnswers answers;
    answers.ChooseFile(path);
    answers.AnswerMessage(ui::kIdOk, "erfolgreich");
    const CsvExport done = list->ExportCsv();
    EXPECT_EQ(done.result, CsvExportResult::kWritten);
    EXPECT_EQ(done.path, path);
    EXPECT_TRUE(answers.Problems().empty());
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), "Konto\tSaldo\r\nGirokonto Sparkasse\t1.000,00\r\nKasse bar\t-5,00\r\n");
  foundation::SetUserInterface(nullptr);
}

TEST(MultiListCtrl, RowsAreTwoLinesHigh) {
  auto list = MakeList();
  list->show();
  EXPECT_EQ(list->visualItemRect(list->topLevelItem(0)).height(), GetMultiListItemHeight());
}

TEST(MultiListCtrl, PrintsOneLinePerTextLine) {
  auto list = MakeList();
  controls::test::RecordingPrintTarget target;
  list->PrintToDocument(&target, "Konten", false, 10, 10, 10, 10);
  EXPECT_EQ(target.Texts("Girokonto").size(), 1u);
  EXPECT_EQ(target.Texts("Sparkasse").size(), 1u);
  ASSERT_EQ(target.Texts("bar").size(), 1u);
  EXPECT_TRUE(target.Texts("bar")[0].bold);
  EXPECT_EQ(target.Texts("1.000,00").size(), 1u);
  EXPECT_EQ(target.Texts("Seite 1").size(), 1u);
}

// "-9.269.393,43 EUR" showed as "269.393,43 EUR" (or "-9.269.393,43 E...")
// in a narrow amount column and its total as "9.268.178,86 EUR": amounts and
// totals keep their sign and millions and are drawn smaller instead; other
// texts are still elided.
TEST(MultiListCtrl, AmountsAndTotalsAreNeverCut) {
  auto list = MakeList();
  const int row = list->AddItem("Notar Beispiel\nKaufpreis Grundstück", -1);
  list->SetCellText(row, 1, "<red>-9.269.393,43 EUR");
  list->header()->resizeSection(0, 60);
  list->header()->resizeSection(1, 70);
  list->show();
  const controls::FittedLine amount = list->ShownCellLine(row, 1, 0);
  EXPECT_EQ(amount.text, "-9.269.393,43 EUR");
  const controls::FittedLine normal = list->ShownCellLine(0, 1, 0);
  EXPECT_EQ(normal.text, "1.000,00");
  EXPECT_LT(amount.font.pixelSize(), normal.font.pixelSize());
  const QString name = list->ShownCellLine(row, 0, 0).text;
  EXPECT_TRUE(name.endsWith(QChar(0x2026))) << name.toStdString();

  controls::CColumnWnd totals(nullptr);
  totals.m_nCount = 2;
  totals.m_anWidths = {};
  totals.m_anWidths[0] = 60;
  totals.m_anWidths[1] = 70;
  totals.m_anAlign[1] = 2;
  totals.SetText(1, "<red>-9.268.178,86 EUR");
  EXPECT_EQ(totals.ShownCell(1).text, "-9.268.178,86 EUR");
}

}  // namespace
}  // namespace ui
