#pragma once
// `CReportCtrl`: shows a report as a scrollable list of text lines. Each line
// is a row of tab-separated cells with markup tags for size, weight, colour,
// rules and fills; the control derives the column widths itself, paints the
// visible lines, lets the user select lines that carry a link value (mouse,
// Up, Down, Enter, double-click) and lays the same lines out on the pages of
// a print document.

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "evaluations/report_ctrl_layout.h"

class QScrollBar;

namespace printing {
class CPrintDocument;
}

namespace evaluations {

struct ReportModel;

class CReportCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CReportCtrl(QWidget* parent = nullptr);

  // Takes the place of the template item `id` of `dialog` (geometry and id).
  bool SubclassDlgItem(int id, QWidget* dialog);

  // Appends a line (background 1 = none); returns its index.
  int AddLine(const std::string& text, uint32_t link);
  // Empties lines, links, backgrounds and the layout; no selection.
  void Clear();
  // Replaces the lines and the column settings by those of `model`.
  void ShowModel(const ReportModel& model);
  // Lays out again when lines were added and repaints.
  void Refresh();
  // Replaces all lines by the lines of a text file; false when it cannot be
  // opened (the control is then empty).
  bool LoadTextFile(const std::string& path);
  // Appends the report to `document` on A4 pages within the margins (mm);
  // returns true.
  bool LayoutPrintPages(printing::CPrintDocument& document, bool landscape,
                        const std::string& title, int left, int top, int right, int bottom);

  // The line at the client point, -1 beside the content, below the lines or
  // on a line without link value.
  int HitTest(int x, int y) const;
  // The content rectangle of line `index` (empty when it is not shown).
  QRect LineRect(int index) const;
  // Moves the first visible line by `delta` lines within the scroll range.
  void ScrollBy(int delta);
  // Selects the previous or next line with a link value.
  void SelectPreviousLinked();
  void SelectNextLinked();
  bool IsLineVisible(int index) const;

  int LineCount() const { return static_cast<int>(m_aLines.size()); }
  const std::string& LineText(int index) const { return m_aLines[index]; }
  int GetSelection() const { return m_nSelected; }
  // The link value of the selected line; 0 without selection.
  uint32_t SelectedLink() const;
  const std::vector<int>& ColumnWidths() const { return m_aColumnWidths; }
  const std::vector<int>& LineHeights() const { return m_aLineHeights; }
  int ScrollMaximum() const { return m_nScrollMax; }

  COLORREF m_crBackground = 0xFFFFFF;
  COLORREF m_crText = 0x1E1E1E;
  COLORREF m_crRule = 0xA0A0A0;
  std::vector<COLORREF> m_aColumnColors;
  COLORREF m_crSelectionBorder = 0xE1D2B4;
  COLORREF m_crSelectionFill = 0xFFF0E6;
  unsigned m_nEnterCommand = 0;
  std::vector<uint32_t> m_aLineBackgrounds;
  std::vector<uint32_t> m_aLinks;
  std::vector<std::string> m_aLines;
  std::vector<int> m_aAlignments;
  int m_nSelected = -1;
  int m_nFontSize = 100;
  int m_nFirstLine = 0;
  int m_nStretchColumn = 0;
  int m_nMinFillPercent = 75;

 signals:
  void clicked();
  void doubleClicked();
  // Enter with an Enter command set.
  void enterCommand(unsigned command);
  // Right button: the selection has been updated.
  void contextMenuRequested(const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void LayoutForScreen(int available);
  void UpdateScrollBar();
  void Select(int index);
  void DrawLine(QPainter& painter, int index, const QRect& rect);
  QFont CellFont(int size, bool bold) const;

  std::vector<int> m_aColumnWidths;
  std::vector<int> m_aLineHeights;
  int m_nScrollMax = 0;
  int m_nLineHeight = 0;
  QScrollBar* m_pScrollBar = nullptr;
};

}  // namespace evaluations
