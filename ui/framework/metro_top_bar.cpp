/*
 * Stacks two Metro bar controls in one strip: a main bar across the full width and a small bar
 * near the right edge. The constructor creates both and stores the right bar's ideal size, which
 * Arrange reuses on each resize. One extra row of height stays uncovered at the bottom, where
 * paintEvent draws the separating line.
 */
#include "ui/framework/metro_top_bar.h"

#include <QPainter>
#include <algorithm>

#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/metro_bar.h"
#include "ui/framework/qt_color.h"

namespace ui {
namespace {
constexpr unsigned kRightBarCommands[] = {53327, 53325, 53329};
constexpr int kRightBarGap = 10;
constexpr int kRightBarImage = 16;

// A plain owner-drawn button of the bar's template, which the Metro bar
// control takes over.
void AddPlaceholder(QWidget* parent, int id) {
  auto* plain = new QWidget(parent);
  SetDlgCtrlID(plain, id);
}
}  // namespace

CMetroTopBar::CMetroTopBar(QWidget* parent) : QWidget(parent) {
  SetDlgCtrlID(this, kIdMetroTopBar);
  // The placeholders carry the ids passed to SubclassBar below, so they are created first.
  AddPlaceholder(this, kIdMetroBarMain);
  AddPlaceholder(this, kIdMetroBarRight);
  m_pMain = new CMetroBarCtrl(this);
  m_pMain->SubclassBar(kIdMetroBarMain, this);
  const QSize ideal = m_pMain->GetIdealSize();
  const int parentWidth = parent ? parent->width() : ideal.width();
  setFixedHeight(ideal.height() + 1);
  // The widget is not shown yet, so Qt holds back the resize event and Arrange does not run before
  // m_pRight exists.
  resize(parentWidth, ideal.height() + 1);

  m_pRight = new CMetroBarCtrl(this);
  m_pRight->SetImageSize(kRightBarImage);
  m_pRight->SubclassBar(kIdMetroBarRight, this);
  m_pRight->SetButtons({std::begin(kRightBarCommands), std::end(kRightBarCommands)}, {0, 0, 0},
                       {1, 1, 1});
  // Read after image size and buttons are set, and kept from then on; later changes to the buttons
  // do not update it.
  const QSize right = m_pRight->GetIdealSize();
  m_nRightWidth = right.width();
  m_nRightHeight = right.height();
  m_pRight->setVisible(m_bShowRight != 0);
  Arrange();
}

void CMetroTopBar::ShowWindowButtons(bool show) {
  m_bShowRight = show ? 1 : 0;
  // No Arrange is needed, as the bar is positioned even while hidden.
  m_pRight->setVisible(show);
  update();
}

void CMetroTopBar::UpdateCmdUI(ICommandUpdater* target) {
  m_pMain->UpdateCmdUI(target);
  m_pRight->UpdateCmdUI(target);
}

QSize CMetroTopBar::sizeHint() const {
  const QSize ideal = m_pMain->GetIdealSize();
  return QSize(ideal.width(), ideal.height() + 1);
}

void CMetroTopBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

void CMetroTopBar::Arrange() {
  // In a window 800 wide, a right bar of 90 starts at 800 - 90 - 10 = 700.
  m_pRight->setGeometry(width() - m_nRightWidth - kRightBarGap, 0, m_nRightWidth, m_nRightHeight);
  // Leaves the bottom row free for the line; the max keeps the height from going negative.
  m_pMain->setGeometry(0, 0, width(), std::max(0, height() - 1));
  m_pMain->show();
  m_pRight->setVisible(m_bShowRight != 0);
}

void CMetroTopBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRegion clip(rect());
  // Cutting out the child controls avoids painting beneath them.
  clip -= m_pMain->geometry();
  if (m_bShowRight) clip -= m_pRight->geometry();
  painter.setClipRegion(clip);
  const COLORREF bar = m_pMain->Colors().bar;
  FillGradientRect(painter, bar, 1, 0, 0, width(), height());
  painter.setPen(ToQColor(GetSchemeColor(2)));
  painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

}  // namespace ui
