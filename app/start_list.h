#pragma once
// `CMListCtrl`: the owner-drawn message list of the start page. Each row
// holds one text per column; a text may run over several lines, the first
// drawn in a larger font and the others in a smaller one, and a line tagged
// "<red>", "<green>" or "<gray>" is drawn in that colour. A row may carry a
// marker colour shown as a small box at its left edge. Rows are selected
// like in a list box; a double-click on a row is signalled to the owner.

#include <QAbstractButton>
#include <string>
#include <vector>

#include "app/core/start_list_model.h"
#include "ui/framework/xfont.h"

namespace app {

class CMListCtrl : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CMListCtrl(QWidget* parent = nullptr);
  ~CMListCtrl() override;

  // Takes the place of control `id` on `dialog` (same id and geometry).
  bool Subclass(int id, QWidget* dialog);

  // Adds a row; redraws unless the updating flag is set. Returns its index.
  int AddRow(const std::string& text, int id, COLORREF marker);
  int GetSelectedRow() const { return m_model.GetSelectedRow(); }
  void SelectRange(int a, int b);
  void SetTopRow(int row);
  int HitTestRow(int x, int y) const;
  // Computes row height, columns and visible rows for the rectangle.
  void Layout(int left, int top, int right, int bottom);
  // Paints the list (what the control shows) into `painter`.
  void DrawItem(QPainter& painter);

  StartListModel& Model() { return m_model; }
  const StartListModel& Model() const { return m_model; }
  int RowHeight() const { return m_metrics.nRowHeight; }

  int m_bLayoutStale = 1;
  int m_bUpdating = 0;
  COLORREF m_crOddRow;
  COLORREF m_crEvenRow;
  COLORREF m_crText;
  COLORREF m_crRed;
  COLORREF m_crGreen = 0x50A028;
  COLORREF m_crGray = 0x7F7F7F;
  COLORREF m_crSelectionBack;
  COLORREF m_crSelectionText;
  COLORREF m_crRowLine;
  COLORREF m_crFrame;
  int m_nFontSize1 = 10;
  int m_nFontSize2 = 8;
  int m_nMarginX = 6;
  int m_nMarginY = 4;
  int m_nLinesPerRow = 1;
  int m_bGridLines = 1;
  int m_bFrame = 0;
  int m_bFullWidthRowLines = 1;
  int m_bHeader = 0;
  int m_bSortable = 1;
  int m_nStretchColumn = -1;
  std::vector<std::string> m_aColumnTitles;
  std::vector<int> m_aColumnChars;
  std::vector<int> m_aColumnAlign;  // Qt alignment flags per column

 signals:
  // A row was double-clicked (the button's double-click notification).
  void rowDoubleClicked(int row);
  // The selection was changed with the mouse.
  void selectionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void DrawRow(QPainter& painter, int index, const QRect& rect);
  QRect ClientArea() const;

  StartListModel m_model;
  StartListMetrics m_metrics;
  ui::TextMetric m_tm1;
  ui::TextMetric m_tm2;
};

}  // namespace app
