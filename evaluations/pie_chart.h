#pragma once
// `C3DStatCtrl`: the three-dimensional pie of the statistics page, and
// `CColorListCtrl`: its legend, one row per slice with a colour swatch of
// the same palette entry.

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "evaluations/core/pie_chart.h"
#include "evaluations/core/statistics.h"
#include "platform/colorref.h"

namespace evaluations {

class C3DStatCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit C3DStatCtrl(QWidget* parent = nullptr);

  // Takes the place of the template item `id` of `dialog`.
  bool SubclassDlgItem(int id, QWidget* dialog);

  // All values 0, no slices.
  void Reset();
  void SetTitle(const std::string& title) { m_strTitle = title; }
  // Replaces the values (at most 20) and repaints.
  void SetValues(const std::vector<double>& values);
  const std::vector<double>& Values() const { return m_values; }

  // Draws title and pie into `rect` of `painter`.
  void DrawTo(QPainter& painter, const QRect& rect);
  // The slices of the last drawing.
  const std::vector<PieSlice>& Slices() const { return m_slices; }

  platform::COLORREF m_crBack = 0xFFFFFF;
  std::string m_strTitle;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void DrawPie(QPainter& painter, const QRect& ellipse);

  std::vector<double> m_values;
  std::vector<PieSlice> m_slices;
};

class CColorListCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CColorListCtrl(QWidget* parent = nullptr);

  bool SubclassDlgItem(int id, QWidget* dialog);

  void DeleteAllItems();
  void AddRow(const LegendRow& row);
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  const LegendRow& Row(int index) const { return m_rows[static_cast<size_t>(index)]; }
  // The selected row, -1 for none.
  int GetSelection() const { return m_nSelected; }
  void SelectRow(int row);
  // The rectangle of row `index` in the client area.
  QRect RowRect(int index) const;
  void DrawRows(QPainter& painter, const QRect& rect);
  // Prints the rows into `rect` of a printer painter: 10 point, or 8 point
  // when the rows do not fit; returns the point size used.
  int PrintTo(QPainter& painter, const QRect& rect);

  platform::COLORREF m_crBack = 0xFFFFFF;
  platform::COLORREF m_crText = 0x1E1E1E;

 signals:
  void rowDoubleClicked(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int RowHeight() const;
  int RowAt(int y) const;

  std::vector<LegendRow> m_rows;
  int m_nSelected = -1;
};

}  // namespace evaluations
