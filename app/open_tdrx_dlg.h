#pragma once
// `COpenTdrXDlg` (dialog 235): asks where the book of a ".tdrx" container
// is unpacked, showing the proposal it is given.

#include <string>

#include "ui/framework/new_dialog.h"

namespace app {

inline constexpr unsigned kOpenContainerDialog = 235;
inline constexpr int kIdContainerTitle = 1001;
inline constexpr int kIdContainerTarget = 1271;
inline constexpr int kIdContainerChooseFolder = 1008;

class COpenTdrXDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit COpenTdrXDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;

  std::string m_strSource;  // the container
  std::string m_strTarget;  // in: the proposal; out: the book path to create

 private:
  void OnChooseFolder();
};

}  // namespace app
