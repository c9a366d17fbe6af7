/*
 * Maps page numbers to builder functions and creates page objects through them.
 * RegisterPageBuilder maintains the map that the other functions read, and BuildPage falls back to
 * a placeholder page.
 */
#include "app/page_registry.h"

#include <QLabel>
#include <map>

#include "app/core/startup_settings.h"
#include "foundation/text_lookup.h"
#include "ui/framework/command_target.h"
#include "ui/framework/page_history.h"
#include "ui/framework/page_menus.h"

namespace app {
namespace {

std::map<int, PageBuilder>& Builders() {
  // Created on first use, so a builder can be registered during static initialisation whatever the
  // order of the source files.
  static std::map<int, PageBuilder> builders;
  return builders;
}

bool IsPageNumber(int page) { return page >= 0 && page < kPageCount; }

// The options and print pages may have builders but are refused by BuildPage; BuildRegisteredPage
// is the way to them.
bool IsRegistrable(int page) {
  return IsPageNumber(page) || page == ui::kOptionsPage || page == ui::kPrintPage;
}

}  // namespace

void RegisterPageBuilder(int page, PageBuilder builder) {
  if (!IsRegistrable(page)) return;
  if (builder) {
    Builders()[page] = std::move(builder);
  } else {
    Builders().erase(page);
  }
}

bool HasPageBuilder(int page) { return Builders().count(page) > 0; }

ui::CMainChildDlg* BuildRegisteredPage(int page) {
  const auto found = Builders().find(page);
  return found == Builders().end() ? nullptr : found->second();
}

ui::CMainChildDlg* BuildPage(int page) {
  if (!IsPageNumber(page)) return nullptr;
  // A builder that returns null also leads to the placeholder.
  if (ui::CMainChildDlg* registered = BuildRegisteredPage(page)) return registered;
  return new CPlaceholderPage(page);
}

CPlaceholderPage::CPlaceholderPage(int page)
    : ui::CMainChildDlg(kDlgPlaceholderPage), m_nPage(page) {
  m_nPageMenuId = ui::kNoPageMenu;
  AddBarButton(ui::kCmdBack, 0, 1);
  AddBarButton(0, 0, 0);
  AddBarButton(ui::kCmdHome, ui::kBarButtonNoImage, 0);
}

bool CPlaceholderPage::OnInitDialog() {
  const bool result = ui::CMainChildDlg::OnInitDialog();
  auto* label = new QLabel(
      QString::fromStdString(foundation::ConstructTranslatedString(kIdsPageNotAvailable)), this);
  ui::SetDlgCtrlID(label, kIdPlaceholderText);
  label->move(24, 24);
  label->adjustSize();
  // Qt keeps a child added to an already visible parent hidden until it is shown explicitly.
  label->show();
  return result;
}

}  // namespace app
