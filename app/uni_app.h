#pragma once
// `CUniApp`: the framework's part of the application. It runs beside the
// process's QApplication and holds what does not depend on the product:
// the language, the install-path profile value, the framework's command
// images, the once-per-start checks after the main window is shown (update,
// cloud drive), idle processing, the restart of the program and the
// framework's part of the exit. It is the application the main frame asks
// for commands and facts (IFrameApplication).

#include <memory>
#include <string>

#include "ui/framework/new_frame.h"

namespace app {

class CUniApp : public ui::IFrameApplication {
 public:
  CUniApp();
  ~CUniApp() override;

  // The framework's start: program information, look style 0, language,
  // the install path in the profile and the framework's command images.
  // Always true.
  bool InitInstance();
  // Once after the main window is shown: the Metro command images, the
  // automatic update check and the cloud-drive warning. False when the
  // program is to end (an installer was started).
  virtual bool RunStartupSequence();
  // The framework's exit: the cloud drive's caches, then the restart when
  // it was requested. Returns the exit code 0.
  int ExitInstance();
  // The idle pass of the main window.
  void OnIdle();
  // Starts the program again (a new process) in the current folder.
  virtual void RestartProgram();

  // The main window; null before it is made and after it is destroyed.
  ui::CNewFrame* MainWindow() const { return m_pMainWnd.get(); }
  // Destroys the main window (its destroy handling stores its state).
  void DestroyMainWindow();
  // The cloud drive's login address.
  const std::string& CloudLoginAddress() const { return m_strCloudLogin; }

  // IFrameApplication
  // The options page and the print page as their parts registered them.
  ui::CMainChildDlg* CreateOptionsPage() override;
  ui::CMainChildDlg* CreatePrintPage() override;
  unsigned ProductNumber() const override;
  bool IsCloudDriveOnline() const override;
  std::string LanguageFileName() const override;
  // The language dialog (24582), offering the languages whose file is
  // shipped; true when the user confirmed (language and date format are
  // then loaded).
  bool ChooseProgramLanguage(QWidget* parent) override;
  // The about box `CUniInfoDlg` with the program's version.
  void ShowAboutDialog(QWidget* parent) override;
  std::string WebAddress() const override;

 protected:
  std::unique_ptr<ui::CNewFrame> m_pMainWnd;

 private:
  std::string m_strCloudLogin;
};

}  // namespace app
