#pragma once
// The dialogs of the start-up around a book that cannot be opened:
// `CErrorOpenDlg` (dialog 135) while the book is missing or cannot be
// written, `CNeuOderOeffnenDlg` (dialog 136) while an existing book does not
// open (its password was not given). Each offers "Wiederholen" (OK with the
// path unchanged), another book, a new book, or giving up.

#include <string>

#include "app/core/startup_book.h"
#include "ui/framework/new_dialog.h"

namespace app {

inline constexpr unsigned kErrorOpenDialog = 135;
inline constexpr unsigned kNewOrOpenDialog = 136;
inline constexpr int kIdOtherBook = 1015;
inline constexpr int kIdNewBook = 1016;
inline constexpr int kIdBookMessage = 49158;

// The shared part of both dialogs: the book path and the two links.
class CBookChoiceDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  CBookChoiceDlg(unsigned templateId, QWidget* parent);
  // 1015 chooses another book, 1016 creates a new one; either ends with OK
  // and the new path, or leaves the dialog open when the user cancelled.
  bool OnCommand(unsigned id) override;

  std::string m_strPath;
};

class CErrorOpenDlg : public CBookChoiceDlg {
  Q_OBJECT
 public:
  explicit CErrorOpenDlg(QWidget* parent = nullptr);
  // Shows message 131 with the path.
  bool OnInitDialog() override;
};

class CNeuOderOeffnenDlg : public CBookChoiceDlg {
  Q_OBJECT
 public:
  explicit CNeuOderOeffnenDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
};

// IStartupDialogs through dialogs 135 and 136.
class CStartupDialogs : public IStartupDialogs {
 public:
  bool RunErrorOpenDialog(std::string& path) override;
  bool RunNewOrOpenDialog(std::string& path) override;
};

// Installs the application's dialogs that the lower layers reach through
// their seams: the start-up dialogs, the old-book converter with its
// takeover dialog, and the maker's web address for the receipt program's
// options.
void InstallShellDialogs();

}  // namespace app
