/*
 * Connects the calculator's buttons and keys to the engine, which holds the number and the pending
 * work. Most keys are turned into the command of the matching button, so that typing and clicking
 * meet in OnCommand. Each change of the engine is followed by ShowDisplay, and arithmetic goes
 * through Compute, which also reports an entry that cannot be read.
 */
#include "ui/controls/calculator_dlg.h"

#include <QKeyEvent>
#include <QPushButton>

#include "ui/controls/button_ctrl2.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace controls {

// Enter and "=" give ui::kIdOk, not kIdCalcOk, so they do not take the closing branch of
// OnCommand.
int CalculatorButtonOfKey(int key) {
  // Relies on the digit ids being consecutive: key 7 gives 49323 + 7 = 49330.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return kIdCalcDigit0 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Equal:
      return ui::kIdOk;
    case Qt::Key_Comma:
    case Qt::Key_Period:
      return kIdCalcDecimal;
    case Qt::Key_Asterisk:
      return kIdCalcMultiply;
    case Qt::Key_Plus:
      return kIdCalcAdd;
    case Qt::Key_Minus:
      return kIdCalcSubtract;
    case Qt::Key_Slash:
      return kIdCalcDivide;
    case Qt::Key_Percent:
      return kIdCalcPercent;
    default:
      return 0;
  }
}

CUniRechnerDlg::CUniRechnerDlg(QWidget* parent) : ui::CNewDialog(kDlgCalculator, parent) {}

bool CUniRechnerDlg::OnInitDialog() {
  ui::CNewDialog::OnInitDialog();
  if (auto* display = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdCalcDisplay))) {
    display->m_lf = ui::GetDialogFontLogFont(ui::ScaleFontSizeForDpi(120, 110));
  }
  // Runs after the base call above, which has to come first so that the template's controls can be
  // found.
  for (QObject* object : children()) {
    auto* button = qobject_cast<QPushButton*>(object);
    if (!button) continue;
    const int id = ui::GetDlgCtrlID(button);
    const bool clear = id == kIdCalcClear || id == kIdCalcClearAll;
    if (auto* skinned = dynamic_cast<ui::CNewButtonCtrl2*>(button)) {
      skinned->m_crFace = clear ? 0xD6D6FF : 0xFFFFFF;
      skinned->update();
    } else {
      QPalette pal = button->palette();
      pal.setColor(QPalette::Button, ui::ToQColor(clear ? 0xD6D6FF : 0xFFFFFF));
      pal.setColor(QPalette::ButtonText, ui::ToQColor(0x1E1E1E));
      button->setPalette(pal);
    }
  }
  // Key presses go to the widget that has the focus, so the filter sits on the dialog and on each
  // direct child widget. Typing then works whichever button was clicked last.
  installEventFilter(this);
  for (QObject* object : children()) {
    if (auto* widget = qobject_cast<QWidget*>(object)) widget->installEventFilter(this);
  }
  ShowDisplay();
  return true;
}

bool CUniRechnerDlg::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // "," and "." typed go into the number as typed, as into a money field;
  // the key pad's decimal key is the "," button.
  if ((key->key() == Qt::Key_Comma || key->key() == Qt::Key_Period) &&
      !(key->modifiers() & Qt::KeypadModifier)) {
    const char mark = key->key() == Qt::Key_Comma ? ',' : '.';
    // Queued rather than run at once, so the mark does not overtake digits still waiting as posted
    // commands.
    QMetaObject::invokeMethod(
        this,
        [this, mark] {
          m_engine.Mark(mark);
          ShowDisplay();
        },
        Qt::QueuedConnection);
    return true;
  }
  const int button = CalculatorButtonOfKey(key->key());
  if (button == 0) return false;
  // Returning true after this eats the key, so Enter does not also press the focused button.
  ui::PostCommand(this, unsigned(button));
  return true;
}

void CUniRechnerDlg::ShowDisplay() {
  if (QWidget* display = GetDlgItem(kIdCalcDisplay)) {
    ui::SetWindowCaption(display, m_engine.Display());
  }
}

// The base version is not called, so the dialog is not closed from here.
void CUniRechnerDlg::OnOK() { Compute(kCalcEquals); }

bool CUniRechnerDlg::Compute(int operation) {
  const bool computed =
      operation == kCalcPercent ? m_engine.Percent() : m_engine.Operation(operation);
  // Shown before any refusal, so the display is up to date when the message appears.
  ShowDisplay();
  if (!computed) {
    // The typed number stays as typed; C or CL start it again.
    ui::RefuseAmountText(*this, kIdCalcDisplay, m_engine.Entry(), m_engine.ReadEntry().result);
  }
  return computed;
}

bool CUniRechnerDlg::OnCommand(unsigned command) {
  const int id = int(command);
  // The offset from the first digit id is the digit itself: 49330 enters 7.
  if (id >= kIdCalcDigit0 && id <= kIdCalcDigit0 + 9) {
    m_engine.Digit(id - kIdCalcDigit0);
  } else {
    // Cases that break go on to the ShowDisplay at the end; those that call Compute return, since
    // it has refreshed the display already.
    switch (id) {
      case kIdCalcDecimal:
        m_engine.DecimalPoint();
        break;
      case kIdCalcAdd:
        Compute(kCalcAdd);
        return true;
      case kIdCalcSubtract:
        Compute(kCalcSubtract);
        return true;
      case kIdCalcMultiply:
        Compute(kCalcMultiply);
        return true;
      case kIdCalcDivide:
        Compute(kCalcDivide);
        return true;
      case kIdCalcPercent:
        Compute(kCalcPercent);
        return true;
      case kIdCalcClear:
        m_engine.Clear();
        break;
      case kIdCalcClearAll:
        m_engine.ClearAll();
        break;
      case kIdCalcOk:
        // A failed computation still counts as a handled command; the dialog stays open with the
        // entry kept.
        if (!Compute(kCalcEquals)) return true;
        // A result beyond what a money field takes is named, not cut.
        if (!m_engine.ResultFits()) {
          ui::RefuseAmountText(*this, kIdCalcDisplay, m_engine.ResultText(),
                               foundation::TypedAmount::kBeyondRange);
          return true;
        }
        EndDialog(ui::kIdOk);
        return true;
      default:
        // ui::kIdOk, posted for Enter and "=", also ends up here and is left to the base class.
        return ui::CNewDialog::OnCommand(command);
    }
  }
  ShowDisplay();
  return true;
}

}  // namespace controls
