#include "ui/framework/metro_top_bar.h"

#include "ui/framework/command_target.h"
#include "ui/framework/metro_bar.h"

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
  AddPlaceholder(this, kIdMetroBarMain);
  AddPlaceholder(this, kIdMetroBarRight);
  m_pMain = new CMetroBarCtrl(this);
  m_pMain->SubclassBar(kIdMetroBarMain, this);
  m_pRight = new CMetroBarCtrl(this);
  m_pRight->SetImageSize(kRightBarImage);
  m_pRight->SubclassBar(kIdMetroBarRight, this);
  m_pRight->SetButtons({std::begin(kRightBarCommands), std::end(kRightBarCommands)}, {}, {1, 1, 1});
  setFixedHeight(m_pMain->GetIdealSize().height());
  Arrange();
}

void CMetroTopBar::UpdateCmdUI(ICommandUpdater* target) {
  m_pMain->UpdateCmdUI(target);
  m_pRight->UpdateCmdUI(target);
}

QSize CMetroTopBar::sizeHint() const {
  return QSize(m_pMain->GetIdealSize().width(), m_pMain->GetIdealSize().height());
}

void CMetroTopBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

void CMetroTopBar::Arrange() {
  const int h = height();
  const int rightWidth = m_pRight->GetIdealSize().width();
  const int rightLeft = std::max(0, width() - kRightBarGap - rightWidth);
  m_pRight->setGeometry(rightLeft, 0, rightWidth, h);
  m_pMain->setGeometry(0, 0, rightLeft, h);
  m_pMain->show();
  m_pRight->show();
}

}  // namespace ui
