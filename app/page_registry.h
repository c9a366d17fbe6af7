#pragma once
// The pages of the main window by number. The page classes live with the
// parts of the program that own them; each registers a builder for its
// number here. A number without a builder gets a placeholder page that
// says the page is not available.

#include <functional>

#include "ui/framework/main_child_dlg.h"

namespace app {

// Builds a new page object (not yet created as a window).
using PageBuilder = std::function<ui::CMainChildDlg*()>;

// Registers `builder` for page `page` (0..15, or the framework's options
// page 100 and print page 101), replacing an earlier one; an empty builder
// removes it.
void RegisterPageBuilder(int page, PageBuilder builder);
// True when a builder is registered for `page`.
bool HasPageBuilder(int page);

// The page object for `page`: the registered builder's, else a placeholder
// page; null for a number outside 0..15.
ui::CMainChildDlg* BuildPage(int page);
// The registered builder's page object for `page`; null without a builder.
ui::CMainChildDlg* BuildRegisteredPage(int page);

// Template and text of the placeholder page.
inline constexpr unsigned kDlgPlaceholderPage = 30900;
inline constexpr unsigned kIdsPageNotAvailable = 30900;
inline constexpr int kIdPlaceholderText = 1000;

// The page shown for a page number whose page the program does not have: an
// empty page with one line saying so.
class CPlaceholderPage : public ui::CMainChildDlg {
  Q_OBJECT
 public:
  explicit CPlaceholderPage(int page);
  bool OnInitDialog() override;
  int PageNumber() const { return m_nPage; }

 private:
  int m_nPage;
};

}  // namespace app
