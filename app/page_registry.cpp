#include "app/page_registry.h"

#include <QLabel>
#include <array>

#include "app/core/startup_settings.h"
#include "foundation/text_lookup.h"
#include "ui/framework/command_target.h"

namespace app {
namespace {

std::array<PageBuilder, kPageCount>& Builders() {
  static std::array<PageBuilder, kPageCount> builders;
  return builders;
}

bool IsPageNumber(int page) { return page >= 0 && page < kPageCount; }

}  // namespace

void RegisterPageBuilder(int page, PageBuilder builder) {
  if (IsPageNumber(page)) Builders()[page] = std::move(builder);
}

bool HasPageBuilder(int page) { return IsPageNumber(page) && Builders()[page] != nullptr; }

ui::CMainChildDlg* BuildPage(int page) {
  if (!IsPageNumber(page)) return nullptr;
  if (Builders()[page]) return Builders()[page]();
  return new CPlaceholderPage(page);
}

CPlaceholderPage::CPlaceholderPage(int page)
    : ui::CMainChildDlg(kDlgPlaceholderPage), m_nPage(page) {
  m_nPageMenuId = ui::kNoPageMenu;
}

bool CPlaceholderPage::OnInitDialog() {
  const bool result = ui::CMainChildDlg::OnInitDialog();
  auto* label = new QLabel(
      QString::fromStdString(foundation::ConstructTranslatedString(kIdsPageNotAvailable)), this);
  ui::SetDlgCtrlID(label, kIdPlaceholderText);
  label->move(24, 24);
  label->adjustSize();
  label->show();
  return result;
}

}  // namespace app
