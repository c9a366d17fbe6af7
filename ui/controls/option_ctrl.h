#pragma once
// `COptionCtrl`: the scrolling option list of the settings pages. Up to 40
// entries with a picture, a title, a description and a link stand in two
// columns (or one); the content is rendered once into a bitmap as high as
// itself and scrolled by copying from it. A click on a link posts the
// entry's command to the frame window.

#include <QPixmap>
#include <QScrollBar>
#include <vector>

#include "ui/controls/core/option_ctrl_layout.h"
#include "ui/framework/skin_controls.h"

namespace controls {

using platform::COLORREF;

class COptionCtrl : public ui::COptionCtrl {
  Q_OBJECT
 public:
  explicit COptionCtrl(QWidget* parent = nullptr);

  // Adds an entry in the first free slot; the slot, or -1 when all 40 are
  // used.
  int AddEntry(const std::string& title, const std::string& description, const std::string& link,
               int picture, int command);
  // Adds the entry of string `id` ("title|description|link"); -1 when the
  // text has fewer than three parts.
  int AddEntryFromString(unsigned id, int picture, int command);

  const OptionEntries& Entries() const { return m_entries; }
  // Lays out and renders now when the layout is due.
  void EnsureLayout();
  // Applies a scroll code of core/option_ctrl_layout.h.
  void Scroll(int code, int thumb = 0);
  int ScrollPosition() const { return m_nScrollPos; }
  int LargestScroll() const { return m_nLargestScroll; }
  int ContentHeight() const { return m_nContentHeight; }

  bool m_bLayout = true;
  COLORREF m_crBackground;
  bool m_bUseDialogFont = false;
  bool m_bCompact = false;
  bool m_bEqualPairs = false;
  bool m_bOneColumn = false;
  int m_nDescriptionSize = 90;
  int m_nTitleSize = 120;
  COLORREF m_crTitle = 0x126E00;
  int m_nPictureSize;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Render();
  int ContentWidth() const;
  int LinkAt(const QPoint& point) const;

  OptionEntries m_entries;
  QPixmap m_content;
  std::vector<QPixmap> m_aPictures;
  QScrollBar* m_pScrollBar;
  int m_nScrollPos = 0;
  int m_nContentHeight = 0;
  int m_nLargestScroll = 0;
  bool m_bPressed = false;
};

}  // namespace controls
