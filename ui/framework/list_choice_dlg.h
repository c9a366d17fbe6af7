#pragma once
// `CListChoiceDlg` (dialog 24591 "Auswahl"): asks the user to choose one
// entry of a list. The question stands as rich text above the list; OK (or
// a double click on an entry) takes the marked entry, Cancel none. The core
// reaches it through foundation::IUserInterface::ChooseFromList.

#include <string>
#include <vector>

#include "ui/framework/new_dialog.h"

class QListWidget;

namespace ui {

inline constexpr unsigned kListChoiceTemplate = 24591;
inline constexpr int kIdListChoiceText = 49161;
inline constexpr int kIdListChoiceList = 49162;

class CListChoiceDlg : public CNewDialog {
  Q_OBJECT
 public:
  explicit CListChoiceDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  // Takes the marked entry; without one the dialog stays open.
  void OnOK() override;

  QListWidget* List() const;

  std::string m_strText;                // in: the question, with markup
  std::vector<std::string> m_aEntries;  // in: the entries, plain text
  int m_nChosen = -1;                   // in: the entry marked first; out: the chosen one
};

}  // namespace ui
