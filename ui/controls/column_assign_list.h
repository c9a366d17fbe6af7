#pragma once
// `CColumnListCtrl`: the first lines of a CSV file as a table, so the user
// can point at columns and at the line where the data begin. Column 0 holds
// the line numbers. A click on a field column selects it (shaded); a click
// on a line number makes that line the start line (lines above it grey, the
// start line marked, columns with a meaning dark blue below it). Every click
// is reported with rowSelectionChanged(start line, control id).

#include <array>

#include "ui/controls/core/list_column_assign.h"
#include "ui/controls/list_ctrl.h"

namespace controls {

class CColumnListCtrl : public CNewListCtrl2 {
  Q_OBJECT
 public:
  explicit CColumnListCtrl(QWidget* parent);

  // The state the painting and clicks work on.
  ColumnAssignState State() const;

  int m_nSelectedColumn = -1;
  int m_nStartLine = -1;
  int m_nHighlightIndex = 4;
  std::array<int, 100> m_anMeanings{};

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace controls
