#pragma once
// `CMetroStartCtrl`: the coloured tiles of the start page in a fixed number
// of columns, each with an icon and a one-line text. The tile under the
// cursor is highlighted; pressing and releasing the left button on the same
// tile posts its command to the notify window (the main window when none).
// The recoloured icons live in image lists the owner may share between
// instances so they are built once.

#include <QPointer>
#include <vector>

#include "app/core/tile_ctrl_layout.h"
#include "ui/framework/hook_button.h"
#include "ui/framework/image_list.h"

namespace app {

class CMetroStartCtrl : public ui::HookButton {
  Q_OBJECT
 public:
  explicit CMetroStartCtrl(QWidget* parent = nullptr);
  ~CMetroStartCtrl() override;

  // Adds a tile for `command` with its command string's tile text; returns
  // its index.
  int AddTile(unsigned command, int image, COLORREF hover);
  // Adds an empty slot that is laid out but never drawn.
  int AddSpacer();
  void RemoveAllTiles();
  // Width for the columns: (columns - 1) x gap + columns x 140 (DPI-scaled)
  // + 2; height and position stay.
  void SizeToColumns();
  // Lays the tiles out in `columns` columns for the client size.
  void LayoutTiles(int columns);
  // First slot whose rectangle holds (x, y); -1 when none.
  int HitTest(int x, int y) const;
  // Empties the icon lists in use (shared or own).
  void ClearIconLists();

  void DrawItem(QPainter& painter) override;

  const std::vector<CMetroStartItem>& Tiles() const { return m_aTiles; }
  int HoverIndex() const { return m_nHover; }

  int m_nTextBand = 0;  // 0 = layout stale
  COLORREF m_crBackground;
  COLORREF m_crTile = 1;  // 1 = derive from the background
  int m_nTileWidth = 100;
  int m_nTileHeight = 100;
  int m_nInsetX = 5;
  int m_nInsetY = 5;
  int m_nGapX = 20;
  int m_nGapY = 20;
  int m_nIconSize;
  int m_nNominalIconSize = 32;
  int m_nFontSize = 12;
  int m_nColumns = 2;
  ui::CNewImageList m_ilNormal;
  ui::CNewImageList m_ilHover;
  ui::CNewImageList* m_pSharedNormal = nullptr;
  ui::CNewImageList* m_pSharedHover = nullptr;
  unsigned m_nIconBitmapId = 65521;
  int m_bFramed = 0;
  QPointer<QWidget> m_pNotify;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  ui::CNewImageList& NormalList() { return m_pSharedNormal ? *m_pSharedNormal : m_ilNormal; }
  ui::CNewImageList& HoverList() { return m_pSharedHover ? *m_pSharedHover : m_ilHover; }
  void BuildNormalList();
  void BuildHoverList();
  void DrawTile(QPainter& painter, const CMetroStartItem& tile, bool highlighted);
  void DrawFramedTile(QPainter& painter, const CMetroStartItem& tile, bool highlighted);
  void DrawTileText(QPainter& painter, const CMetroStartItem& tile, const QRect& inner,
                    COLORREF color, int smallest, bool onlyWhenWider);
  void DrawTileIcon(QPainter& painter, const ui::CNewImageList& list, const CMetroStartItem& tile,
                    const QRect& inner);
  void SetHover(int index);

  std::vector<CMetroStartItem> m_aTiles;
  int m_nHover = -1;
  bool m_bCaptured = false;
};

}  // namespace app
