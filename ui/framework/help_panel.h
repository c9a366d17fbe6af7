#pragma once
// `CNewHelpCtrl`: the help panel at the side of a dialog. It lays out its
// text as small tagged rich text (headings, bold, underline, colours,
// rules, breaks, links) and shows a corner icon that collapses or expands
// the panel. A press on the icon or a link (or anywhere while there are no
// regions) makes the click that the dialog answers with command 49321; a
// press on plain text is swallowed.

#include <QWidget>
#include <string>
#include <vector>

#include "platform/colorref.h"
#include "ui/controls/core/help_panel_layout.h"
#include "ui/framework/template_controls.h"

namespace ui {

using platform::COLORREF;

class CNewHelpCtrl : public QWidget, public IWindowText {
  Q_OBJECT
 public:
  explicit CNewHelpCtrl(QWidget* parent);
  void SetCaptionText(const std::string& text) override;
  const std::string& Text() const { return m_strText; }

  // Regions of the last paint: 0 is the corner icon, then the links in text
  // order; an index outside gives an empty rectangle.
  HelpRect GetRegion(int index) const;
  int GetRegionCount() const { return static_cast<int>(m_aRegions.size()); }
  // The region at (x, y), -1 when none.
  int HitTest(int x, int y) const;
  // The icon size (16 scaled pixels).
  int IconSize() const;
  // The layout of the text in the given font sizes (tenths of a point).
  HelpLayout LayoutWith(int normalTenths, int headingTenths);
  // The layout the panel draws: a word wider than a line or a text longer
  // than the panel is laid out in a smaller font (the heading first down to
  // the text size, then both down to 7.5 points) before a word is broken or
  // lines fall off the bottom. Gives the sizes chosen.
  HelpLayout FitLayout(int& normalTenths, int& headingTenths);

  COLORREF m_crBack = 0xFFFFFF;
  COLORREF m_crText;
  COLORREF m_crAccent;
  COLORREF m_crDisabledLink = 0xC0C0C0;
  COLORREF m_crLink;
  COLORREF m_crRule;
  int m_nClickedRegion = -1;
  int m_nHeadingLineHeight = 0;
  int m_bAutoDelete = 0;
  bool m_bCollapsed = false;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::string m_strText;
  std::vector<HelpRect> m_aRegions;
};

}  // namespace ui
