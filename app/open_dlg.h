#pragma once
// `COpenDlg` (dialog 139): the open dialog with the last five books. It
// opens the file choice right away, offers the disk search, and returns
// the chosen path; it never opens a book itself.

#include <string>
#include <vector>

#include "ui/framework/cmd_ui.h"
#include "ui/framework/new_dialog.h"

namespace ui {
class CMultiListCtrl;
}

namespace app {

inline constexpr unsigned kOpenDialog = 139;
inline constexpr int kIdOpenList = 1002;
inline constexpr int kIdOpenBrowse = 1017;
inline constexpr int kIdOpenDiskSearch = 1218;
inline constexpr unsigned kCmdOpenFile = 32935;
inline constexpr unsigned kCmdRemoveFromList = 32936;
inline constexpr unsigned kOpenListMenu = 216;

class COpenDlg : public ui::CNewDialog, public ui::ICommandUpdater {
  Q_OBJECT
 public:
  explicit COpenDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(ui::CCmdUI& cmd) override;
  // Ends with OK only when a path is chosen.
  void OnOK() override;

  // Fills the list from the program-wide recent books.
  void FillList();
  ui::CMultiListCtrl* List() const { return m_pList; }
  // The recent-list indexes of the selected rows.
  std::vector<int> SelectedIndexes() const;

  std::string m_strPath;

 private:
  void OnSelectionChanged();
  void OnBrowse();
  void OnDiskSearch();
  void OnRemoveFromList();

  ui::CMultiListCtrl* m_pList = nullptr;
};

}  // namespace app
