#pragma once
// `CUebernahmeDlg` (dialog 160, "Daten werden angepasst"): takes the rows of
// an old book file over into the open, new book. The work runs on the
// takeover's worker thread (data/old_data_takeover.h); the dialog shows its
// progress and status line and lets the user cancel. Every report of the
// worker reaches the dialog as a queued call on the user-interface thread.
//
// COldBookConverter is the program's IOldBookConverter: it reads an old
// book file and runs this dialog over the open book.

#include <string>

#include "data/book_dialogs.h"
#include "data/old_data_takeover.h"
#include "ui/framework/new_dialog.h"

class QProgressBar;

namespace app {

inline constexpr unsigned kTakeoverDialog = 160;
inline constexpr int kIdTakeoverTitle = 1020;
inline constexpr int kIdTakeoverProgress = 1077;
inline constexpr int kIdTakeoverStatus = 1065;

class CUebernahmeDlg : public ui::CNewDialog, public data::IOldDataTakeoverView {
  Q_OBJECT
 public:
  // `tables` and `sink` must outlive the dialog.
  CUebernahmeDlg(QWidget* parent, const data::CTextTableSet& tables, data::IOldBankingSink& sink);
  // A worker still running is stopped and waited for.
  ~CUebernahmeDlg() override;

  // Shows the title and starts the worker; a worker that cannot be started
  // ends the dialog with Cancel.
  bool OnInitDialog() override;
  // Not running: ends with Cancel. Running: asks the worker to stop and
  // greys out the button; the dialog ends when the worker has stopped.
  void OnCancel() override;
  // OK is the worker's: the button is hidden and Enter does nothing.
  void OnOK() override {}

  bool IsRunning() const { return m_takeover.IsRunning(); }
  QProgressBar* ProgressBar() const { return m_pProgress; }

  // Worker side: each call is handed on to the user-interface thread.
  void SetProgressRange(int maximum) override;
  void SetProgressPosition(int position) override;
  void SetStatusText(const std::string& text) override;
  void PostFinished() override;

  std::string m_strTitle;  // the old file's name

 private:
  void OnFinished();

  data::COldDataTakeover m_takeover;
  QProgressBar* m_pProgress = nullptr;
};

class COldBookConverter : public data::IOldBookConverter {
 public:
  // Reads the old book file into the program-wide table set.
  bool ReadOldBook(const std::string& oldPath) override;
  // Runs dialog 160 over the open book; true when it ended with OK. The
  // rows read are dropped afterwards.
  bool RunTakeover(const std::string& oldFileName) override;
};

// Installs the program's old-book converter.
void InstallOldBookConverter();

}  // namespace app
