#pragma once
// `CUniSymbolWaehlenDlg` (dialog 24638 "Symbol wählen"): chooses one picture
// of a 32-pixel symbol strip from a list; a double click acts as OK, and
// the optional "Kein Symbol" link chooses no symbol (-1).

#include "ui/framework/new_dialog.h"

class QListWidget;
class QTreeWidget;

namespace controls {

inline constexpr unsigned kDlgSymbol = 24638;
inline constexpr int kIdSymbolList = 49223;
inline constexpr int kIdNoSymbol = 3;

class CUniSymbolWaehlenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUniSymbolWaehlenDlg(QWidget* parent);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  // The first selected item becomes the symbol; without a selection
  // message 29077 is shown and the dialog stays open.
  void OnOK() override;

  QTreeWidget* List() const { return m_pList; }
  // The icon view that shows the list's symbols; null before OnInitDialog.
  QListWidget* Icons() const { return m_pIcons; }

  int m_nSymbol = -1;  // in and out; -1 = none
  unsigned m_nStripId;
  int m_nSymbolCount = 0;
  int m_bNoSymbol = 0;  // offers the "Kein Symbol" link

 private:
  void ShowAsIcons(int size);

  QTreeWidget* m_pList = nullptr;
  QListWidget* m_pIcons = nullptr;
};

}  // namespace controls
