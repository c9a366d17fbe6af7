#pragma once
// `CDateienSuchenDlg` (dialog 206): searches the local disks for book files
// on a worker (app/core/disk_search.h), adds every find to its list while
// the search runs, and returns the chosen file's path.

#include <memory>
#include <string>
#include <vector>

#include "app/core/disk_search.h"
#include "ui/framework/new_dialog.h"

namespace controls {
class CNewListCtrl2;
}

namespace app {

inline constexpr unsigned kDiskSearchDialog = 206;
inline constexpr int kIdSearchDrive = 1215;
inline constexpr int kIdSearchStart = 1216;
inline constexpr int kIdSearchStop = 1217;
inline constexpr int kIdSearchStatus = 1218;
inline constexpr int kIdSearchList = 1002;
inline constexpr int kIdSearchEnded = 1212;

// The drives the dialog offers; empty (the default) = the local disks.
void SetDiskSearchDrives(std::vector<std::string> drives);

class CDateienSuchenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CDateienSuchenDlg(QWidget* parent = nullptr);
  // Cancels a running search and waits for it (at most 10 s, 500 ms steps).
  ~CDateienSuchenDlg() override;
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  // Takes the first selected find; OK when there is one, else Cancel.
  void OnOK() override;

  controls::CNewListCtrl2* List() const;
  const DiskSearch& Search() const { return m_search; }

  std::vector<std::string> m_aDrives;
  int m_nDriveChoice = 0;
  std::string m_strPath;

  // Where the worker's reports arrive on the user-interface thread.
  struct Mailbox;

 private:
  void OnStart();
  void OnStop();
  void OnSearchEnded();
  void ShowStatus();
  void AddRow(int index, const std::string& path);
  void SortNewestFirst();
  void UpdateButtons();

  std::shared_ptr<Mailbox> m_mailbox;
  DiskSearch m_search;
};

}  // namespace app
