#pragma once
// What an evaluation page shows the user: the texts of its printout, which
// the print preview and the PDF draw within each item's rectangle (a text
// wider than it is cut), and the fill of a tab of a flat tab strip.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <string>

#include "evaluations/page_common.h"
#include "printing/core/print_document.h"
#include "printing/core/text_metrics.h"
#include "ui/framework/tab_ctrl.h"

namespace evaluations::test {

// The number of text items of `document` that read `text`.
inline int CountPrints(const printing::CPrintDocument& document, const std::string& text) {
  int count = 0;
  for (const auto& item : document.Items())
    count += item->m_nKind == printing::kItemText && item->m_strText == text ? 1 : 0;
  return count;
}

// The number of those that are cut: the text measures wider than the
// item's rectangle.
inline int CountCutPrints(const printing::CPrintDocument& document, const std::string& text) {
  int cut = 0;
  for (const auto& item : document.Items()) {
    if (item->m_nKind != printing::kItemText || item->m_strText != text) continue;
    const int width =
        printing::MeasureTextExtent(item->m_strFont, item->m_nSize, item->m_bBold != 0, text).cx;
    if (width > item->m_rect.right - item->m_rect.left) ++cut;
  }
  return cut;
}

// The colour tab `index` of `strip` is filled with on the screen, read
// inside its top left corner, beside its text.
inline QColor TabFill(ui::CMyTabCtrl& strip, int index) {
  strip.LayoutTabs();
  const ui::BarRect tab = strip.TabRect(index);
  return strip.grab().toImage().pixelColor(tab.left + 2, tab.top + 2);
}

// The fill of a chosen tab without a colour of its own.
inline QColor ChosenTabFill() { return QColor(0x3C, 0x3C, 0x3C); }

// Opens a `Page` with gross and with net figures remembered and expects its
// Brutto/Netto strip `stripId` to fill the chosen tab only, as opened and
// after the page's SetNet chose the other; forgets the choice at the end.
template <typename Page>
void ExpectTheGrossNetStripToShowTheChoice(int stripId) {
  for (const bool net : {false, true}) {
    SCOPED_TRACE(net ? "net remembered" : "gross remembered");
    RememberNetAmounts(net);
    Page page;
    ASSERT_TRUE(page.Create());
    auto* strip = dynamic_cast<ui::CMyTabCtrl*>(page.GetDlgItem(stripId));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(TabFill(*strip, net ? 1 : 0), ChosenTabFill());
    EXPECT_NE(TabFill(*strip, net ? 0 : 1), ChosenTabFill());
    page.SetNet(!net);
    EXPECT_EQ(TabFill(*strip, net ? 0 : 1), ChosenTabFill());
    EXPECT_NE(TabFill(*strip, net ? 1 : 0), ChosenTabFill());
  }
  RememberNetAmounts(false);
}

}  // namespace evaluations::test
