#pragma once
// `CUniDownloadDlg` (dialog 24600): downloads one file from the maker's
// server with a progress bar and a cancel button. The transfer starts by
// itself once the dialog is shown and runs on a worker thread; the dialog
// ends with OK when the file arrived whole and with Cancel when the user
// cancelled or the transfer failed.

#include <QTimer>
#include <memory>
#include <string>
#include <thread>

#include "app/core/update_flow.h"
#include "ui/framework/new_dialog.h"

class QProgressBar;

namespace app {

inline constexpr unsigned kDownloadDialog = 24600;
inline constexpr int kIdDownloadStart = 49173;
inline constexpr int kIdDownloadHeading = 49170;
inline constexpr int kIdDownloadText = 49158;
inline constexpr int kIdDownloadProgress = 49175;

class CUniDownloadDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUniDownloadDlg(QWidget* parent = nullptr);
  // Closing while the worker runs cancels it without waiting: the worker
  // is left to finish on its own and never touches the dialog again.
  ~CUniDownloadDlg() override;

  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  // Not running: ends with Cancel. Running: cancels the transfer and greys
  // out the button; the dialog ends when the worker has stopped.
  void OnCancel() override;

  bool IsRunning() const;
  QProgressBar* ProgressBar() const { return m_pProgress; }

  std::string m_strServer;  // server address, or the whole URL in secure mode
  std::string m_strPath = "download/vandel2.exe";
  std::string m_strTarget;  // full path of the file to write; set by the user
  int m_nRange = 0;
  bool m_bSecureMode = false;
  std::string m_strInfoText;

 private:
  struct Shared;
  void StartTransfer();
  void Poll();
  void StopWorker();

  std::shared_ptr<Shared> m_shared;
  std::jthread m_worker;
  QTimer m_poll;
  QProgressBar* m_pProgress = nullptr;
};

// An UpdateDownloader that shows the download dialog over `parent` for a
// path on the maker's server.
UpdateDownloader MakeDialogDownloader(QWidget* parent, const std::string& server,
                                      const std::string& infoText = {});

}  // namespace app
