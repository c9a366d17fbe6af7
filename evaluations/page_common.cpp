/*
 * Helpers shared by the evaluation pages: the remembered choice between net and gross amounts, the
 * account caption and the look of the tab strip. Account number 0 stands for all accounts
 * throughout, and a number the account cache does not know is tolerated.
 */
#include "evaluations/page_common.h"

#include <cstdlib>

#include "data/account_cache.h"
#include "evaluations/core/report_common.h"
#include "foundation/program_settings.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/tab_ctrl.h"
#include "ui/framework/template_controls.h"

namespace evaluations {
namespace {

constexpr unsigned kTextAllAccounts = 171;
constexpr platform::COLORREF kChosenTabFill = 0x3C3C3C;
constexpr platform::COLORREF kChosenTabText = 0xFFFFFF;

}  // namespace

bool NetAmountsRemembered() {
  // atoi turns an empty or non-numeric setting into 0, which reads as false.
  return std::atoi(foundation::CStammdaten().GetGlobal("SummenNetto", "").c_str()) != 0;
}

void RememberNetAmounts(bool net) {
  foundation::CStammdaten().PutGlobalInt("SummenNetto", net ? 1 : 0);
}

std::string PageAccountName(int32_t account) {
  if (account == 0) return ReportText(kTextAllAccounts);
  const int index = data::GetAccountCache().FindByNumber(account);
  return index >= 0 ? data::GetAccountCache().GetAt(index).name : std::string();
}

void ShowAccountCaption(QWidget& page, int captionId, int32_t account) {
  std::string text = ReportText(kTextAllAccounts);
  int symbol = -1;
  if (account != 0) {
    data::CAccountCache& cache = data::GetAccountCache();
    const int index = cache.FindByNumber(account);
    // An unknown account still shows its number, with no name and with symbol -1.
    text = data::FormatAccountNumber(account) + " " +
           (index >= 0 ? cache.GetAt(index).name : std::string());
    if (index >= 0) symbol = cache.GetAt(index).symbol;
  }
  ui::SetItemText(page, captionId, "<h1><link>" + text + "</link>");
  // The symbol is set only if the item is an HTML text control; any other item just gets the text.
  if (auto* caption = dynamic_cast<ui::CHtmlTextCtrl*>(ui::GetDlgItem(&page, captionId))) {
    caption->m_nSymbol = symbol;
    caption->update();
  }
}

void SetUpPageTabStrip(QWidget& page, int stripId, const platform::COLORREF* tabColors,
                       int colorCount, int selected) {
  auto* strip = dynamic_cast<ui::CMyTabCtrl*>(ui::GetDlgItem(&page, stripId));
  if (!strip) return;
  strip->m_bFlat = 1;
  strip->m_crGradient = kChosenTabFill;
  strip->m_crSelectedTextOverride = kChosenTabText;
  // Bounded by the strip's array as well as by colorCount; tabs beyond either keep the colour they
  // had.
  for (int i = 0; i < colorCount && i < ui::kMaxTabs; ++i) strip->m_aTabColor[i] = tabColors[i];
  strip->m_nSelected = selected;
  strip->update();
}

}  // namespace evaluations
