#pragma once
// `CHomeDlg`: the start page (page 15). On the left a version line or the
// open book's logo, the open book as a link to a file menu, optional
// messages about the book, a large clock and the long date; on the right
// the tiles that open the other pages and a link that chooses the colour
// scheme. Every action goes to the main window as a command.

#include <QPointer>

#include "app/core/grid_layout.h"
#include "app/core/start_page_model.h"
#include "foundation/date.h"
#include "ui/framework/image_list.h"
#include "ui/framework/main_child_dlg.h"

namespace ui {
class CImageControl;
}

namespace app {

class CMetroStartCtrl;
class CMListCtrl;

// The program-wide icon lists of the tiles (normal and hover); they outlive
// the page and are emptied when the colour scheme changes.
ui::CNewImageList& StartTileNormalIcons();
ui::CNewImageList& StartTileHoverIcons();

class CHomeDlg : public ui::CMainChildDlg {
  Q_OBJECT
 public:
  explicit CHomeDlg(QWidget* parent = nullptr);
  ~CHomeDlg() override;

  bool OnInitDialog() override;
  void PaintBackground(QPainter& painter, const QRect& clip) override;
  void ScaleLayout() override;
  void OnBarButtonDropDown(int, int, QWidget*, QWidget*) override {}
  bool OnCommand(unsigned id) override;

  void FillTiles();
  void UpdateBookText();
  void UpdateClock();
  void CountMessages();
  void FillMessages();
  // Opens what the selected message refers to.
  void OpenSelectedMessage();
  // The file menu at the book link and the colour menu at "Ansicht
  // anpassen".
  void ShowFileMenu();
  void ShowColorMenu();
  // Applies a choice of the colour menu (what ShowColorMenu does after the
  // user chose `value`).
  void ApplyColorChoice(unsigned value);

  CMetroStartCtrl* TileControl() const { return m_pTiles; }
  CMListCtrl* MessageList() const { return m_pMessages; }
  const StartPageCounts& Counts() const { return m_counts; }
  int TileSet() const { return m_nTileSet; }
  const GridLayout& InnerGrid() const { return m_gridInner; }

  int m_nMarginLeft = 20;
  int m_nMarginTop = 20;
  int m_nMarginRight = 20;
  int m_nMarginBottom = 20;

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  int Dux(int x) const;
  int Duy(int y) const;
  QWidget* MainWindowTarget();
  void SetItemText(int id, const std::string& text);

  int m_nScheme;
  COLORREF m_crPage;
  COLORREF m_crPageText;
  GridLayout m_gridOuter;
  GridLayout m_gridInner;
  CMetroStartCtrl* m_pTiles = nullptr;
  int m_nLastHour = -1;
  int m_nLastMinute = 0;
  foundation::CDate m_lastDate;
  int m_nTimer = 0;
  ui::CImageControl* m_pLogo = nullptr;
  CMListCtrl* m_pMessages = nullptr;
  int m_nTileSet = 0;
  StartPageCounts m_counts;
};

// The start page for the main frame's page table.
ui::CMainChildDlg* CreateStartPage();

}  // namespace app
