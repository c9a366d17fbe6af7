/*
 * Gives a page its shared handling of keys, commands and period captions. An application-wide
 * event filter catches key presses inside the page, PreTranslateKey stores a direction in
 * m_nStepDirection and posts a step command, and OnCommand then has StepPeriod move the shared
 * period and call OnPeriodStepped. Caption clicks take a separate path that steps or chooses the
 * period passed by the caller. Print and export commands reach the page only when PageOutputs
 * offers their flag.
 */
#include "ui/framework/basic_dlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <cmath>

#include "foundation/period.h"
#include "ui/framework/dimming_overlay.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/look.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/page_menus.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/skin_controls.h"

namespace ui {
namespace {

RecentBookFilesSource& RecentSource() {
  static RecentBookFilesSource source;
  return source;
}

// Returns 0 for a key without a mapping, which eventFilter takes as a sign to let the key through.
int VirtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_PageUp:
      return kVkPrior;
    case Qt::Key_PageDown:
      return kVkNext;
    case Qt::Key_Left:
      return kVkLeft;
    case Qt::Key_Right:
      return kVkRight;
    default:
      return 0;
  }
}

}  // namespace

void SetRecentBookFilesSource(RecentBookFilesSource source) { RecentSource() = std::move(source); }

std::vector<std::string> GetRecentBookFilesForMenu() {
  return RecentSource() ? RecentSource()() : std::vector<std::string>();
}

int TitleLineWidth(int baseCharWidth) {
  if (baseCharWidth == 0) return 3;
  // Halves round away from zero: a width of 6 gives 4.5 and so 5, while 7 gives 5.25 and also 5.
  return static_cast<int>(std::lround(3.0 * baseCharWidth / 4.0));
}

CBasicDlg::CBasicDlg(unsigned templateId, QWidget* parent) : CMainChildDlg(templateId, parent) {
  // The filter sits on the application because a key press goes first to the focused child, which
  // could use up the key before the page sees it.
  qApp->installEventFilter(this);
}

CBasicDlg::~CBasicDlg() {
  // qApp is null once the application object is gone, and then there is no filter left to remove.
  if (qApp) qApp->removeEventFilter(this);
}

void CBasicDlg::AddStandardBarButtons() {
  AddBarButton(ui::kCmdBack, 0, 1);
  AddBarButton(0, 0, 0);
  AddBarButton(ui::kCmdHome, kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(ui::kCmdView, kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
  AddBarButton(ui::kCmdBook, kBarButtonNoImage, 0);
  AddBarButton(0, 0, 0);
}

void CBasicDlg::AddRightBarButtons(unsigned outputCommand) {
  AddBarButton(ui::kCmdFullScreen, 2, 1);
  AddBarButton(outputCommand, 2, 1);
  AddBarButton(ui::kCmdAppAbout, 2, 1);
}

bool CBasicDlg::OnInitDialog() {
  CMainChildDlg::OnInitDialog();
  SetBarButtonMenu(ui::kCmdBook, ui::kPageBuiltMenu);
  SetBarButtonMenu(ui::kCmdView, 235);
  SetBarButtonMenu(ui::kCmdFullScreen, 247);
  if (auto* line = dynamic_cast<CLineCtrlBase*>(GetDlgItem(kIdTitleLine))) {
    line->m_nLineWidth = TitleLineWidth(m_nBaseUnitX);
    line->update();
  }
  return true;
}

void CBasicDlg::OnBarButtonDropDown(int x, int y, QWidget*, QWidget*) {
  // The chosen command goes to the main window, which handles the book
  // commands; without one the page's own window is the owner.
  QWidget* owner = GetOverlayMainWindow();
  // A main window that is no command target could not handle the chosen command, so the page
  // stands in for it.
  if (!owner || !dynamic_cast<ICommandTarget*>(owner)) owner = this;
  CPopupMenuBuilder builder;
  for (const FilePopupEntry& entry : FilePopupEntries(GetRecentBookFilesForMenu())) {
    if (entry.separator) {
      builder.AddSeparator();
    } else if (entry.text.empty()) {
      builder.AddCommand(entry.command);
    } else {
      builder.AddTextItem(entry.text, GetCommandImage(entry.command), entry.command);
    }
  }
  builder.TrackForCommand(owner, x, y);
}

namespace {

// The output flag of command `id`; 0 for any other command.
unsigned OutputOfCommand(unsigned id) {
  switch (id) {
    case ui::kCmdPrint:
      return CBasicDlg::kOutputPrint;
    case ui::kCmdPrintWithDocuments:
      return CBasicDlg::kOutputPrintWithDocuments;
    case ui::kCmdExportCsv:
      return CBasicDlg::kOutputCsv;
    default:
      return 0;
  }
}

}  // namespace

bool CBasicDlg::OnCommand(unsigned id) {
  // Masking with PageOutputs turns an output the page does not offer into 0: with PageOutputs 5
  // (print and CSV), print with documents gives 2 & 5 = 0 and goes on to the base class.
  const unsigned output = OutputOfCommand(id) & PageOutputs();
  if (output == kOutputCsv) {
    ExportPage();
    return true;
  }
  if (output != 0) {
    PrintPage(output == kOutputPrintWithDocuments);
    return true;
  }
  switch (id) {
    case ui::kCmdSendBook:
      if (QWidget* main = GetOverlayMainWindow()) PostCommand(main, ui::kCmdMailBook);
      return true;
    case ui::kCmdPeriodStep:
      StepPeriod();
      return true;
    default:
      return CMainChildDlg::OnCommand(id);
  }
}

bool CBasicDlg::OnUpdateCommand(CCmdUI& cmd) {
  if (cmd.m_nID == ui::kCmdPrintOutput || (OutputOfCommand(cmd.m_nID) & PageOutputs()) != 0) {
    cmd.Enable(true);
    return true;
  }
  return CMainChildDlg::OnUpdateCommand(cmd);
}

bool CBasicDlg::PreTranslateKey(int virtualKey) {
  if (m_nPeriodKeys == 0) return false;
  const int direction = PeriodKeyDirection(virtualKey);
  if (direction < 0) return false;
  // The posted command carries only its id, so the direction must be in the field before posting;
  // it stays there after the step.
  m_nStepDirection = direction;
  PostCommand(this, ui::kCmdPeriodStep);
  return true;
}

bool CBasicDlg::StepPeriod() {
  if (m_nStepDirection < 0) return false;
  if (!foundation::GetSharedPeriod().Step(m_nStepDirection == 1)) return false;
  OnPeriodStepped();
  return true;
}

void CBasicDlg::SetCaptionArrows(int captionId, bool arrows) {
  if (auto* caption = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(captionId))) {
    caption->m_bArrows = arrows;
    caption->update();
  }
}

int CBasicDlg::TakeCaptionArrow(int captionId, QPoint& menuPoint) {
  auto* caption = dynamic_cast<CHtmlTextCtrl*>(GetDlgItem(captionId));
  if (caption && caption->m_nArrowDown >= 0) {
    const int arrow = caption->m_nArrowDown;
    // Forgetting the arrow keeps a later click beside the arrows from stepping again. menuPoint is
    // left untouched on this path.
    caption->m_nArrowDown = -1;
    return arrow;
  }
  menuPoint = caption ? caption->GetMenuPoint(0, false) : mapToGlobal(QPoint(0, 0));
  return -1;
}

bool CBasicDlg::ChangePeriodByCaption(int captionId, foundation::CPeriod& period,
                                      unsigned menuFlags) {
  QPoint point;
  const int arrow = TakeCaptionArrow(captionId, point);
  if (arrow >= 0) return period.Step(arrow == 1);
  return period.ChooseFromPopupMenu(this, menuFlags, point.x(), point.y());
}

bool CBasicDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || m_nPeriodKeys == 0) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // The filter sees events of objects throughout the application. isAncestorOf also rules out
  // children that are windows of their own, so a dialog opened over the page keeps its keys.
  if (!widget || (widget != this && !isAncestorOf(widget))) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const int virtualKey = VirtualKeyOf(key->key());
  return virtualKey != 0 && PreTranslateKey(virtualKey);
}

}  // namespace ui
