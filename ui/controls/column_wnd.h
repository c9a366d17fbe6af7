#pragma once
// `CColumnWnd`: a one-line panel divided into cells that line up with the
// columns of a list above it - the list's totals line, or a multi-column
// caption line in a dialog. Lists copy their column count, widths,
// alignments and horizontal scroll position into it; pages write the texts.
// Cell texts understand "<big>", "<h1>", "<b>", "<red>" and "<green>".

#include <array>
#include <string>

#include "ui/controls/cell_text_fit.h"
#include "ui/controls/core/list_cell_markup.h"
#include "ui/framework/skin_controls.h"

namespace controls {

using platform::COLORREF;

inline constexpr int kColumnWndCells = 100;

// Derives from the skinning's panel so the skinning links it with its list.
class CColumnWnd : public ui::CColumnWnd {
  Q_OBJECT
 public:
  explicit CColumnWnd(QWidget* parent);

  // A copy of cell `column`'s text ("" outside the cells).
  std::string GetText(int column) const;
  // Cell `column`'s text; ignored outside the cells.
  void SetText(int column, const std::string& text);
  // The first cell shows string 513 ("Summe"); repaints at once.
  void SetSumCaption();
  // Moves the panel directly below `list`, as wide as it, keeping its
  // height. Returns true.
  bool AttachBelowList(QWidget* list);
  // The skinning's colours do not apply: the panel keeps its scheme colours.
  void ApplySkin(const ui::SkinSettings& settings) override;
  // The font and text cell `column` is drawn with: a total is never cut,
  // only drawn smaller (or over its cell's edge).
  FittedLine ShownCell(int column) const;

  // m_crBack (background) and m_crText (cell text) come from the base.
  COLORREF m_crLine;
  int m_nOffset = 0;
  std::array<int, kColumnWndCells> m_anWidths{};
  std::array<int, kColumnWndCells> m_anAlign{};  // 0 left, 1 centre, 2 right
  std::array<std::string, kColumnWndCells> m_astrTexts;
  std::array<int, kColumnWndCells> m_abOwnColors{};
  std::array<COLORREF, kColumnWndCells> m_acrCellText{};
  std::array<COLORREF, kColumnWndCells> m_acrCellBack{};
  int m_nCount = 0;
  int m_bLineAtBottom = 0;
  int m_nTextSize = 90;
  int m_nHeadingSize = 110;
  int m_nLargeSize = 100;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont CellFont(const PanelCell& cell) const;
  // The gap at each side of a cell's text.
  int CellSpacing() const;
};

}  // namespace controls
