/*
 * Replays a prepared list of user answers against modal windows while a test runs. The builder
 * methods append steps to script_, and next_ points at the step due next. Each modal that opens is
 * recorded in shown_ and compared with that step: one that fits uses it up, one that does not is
 * noted in problems_ and dismissed. Because the modals are worked through their own buttons, keys
 * and handlers, queued events are run after each simulated input so that posted commands take
 * effect before the next one. Problems gathered on the way become test failures at destruction.
 */
#include "tests/support/scripted_answers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include "foundation/user_interface.h"
#include "ui/framework/message_box.h"
#include "ui/framework/template_controls.h"

namespace ui {

// The answerer found here is put back by the destructor, so instances can nest as long as they end
// in reverse order of creation.
ScriptedAnswers::ScriptedAnswers() : previous_(GetModalAnswerer()) { SetModalAnswerer(this); }

ScriptedAnswers::~ScriptedAnswers() {
  SetModalAnswerer(previous_);
  for (const std::string& problem : Problems()) ADD_FAILURE() << "scripted answers: " << problem;
}

ScriptedAnswers& ScriptedAnswers::AnswerMessage(int result, const std::string& textPart) {
  script_.push_back({Step::kMessage, result, textPart, 0, nullptr});
  return *this;
}

ScriptedAnswers& ScriptedAnswers::AnswerMessageAfterItsLoop(int result, int loopMs,
                                                            const std::string& textPart) {
  script_.push_back({Step::kMessage, result, textPart, 0, nullptr, loopMs});
  return *this;
}

ScriptedAnswers& ScriptedAnswers::AnswerMessageWhileOpen(int result,
                                                         const std::function<void()>& whileOpen,
                                                         const std::string& textPart) {
  script_.push_back({Step::kMessage, result, textPart, 0, nullptr, 0, whileOpen});
  return *this;
}

ScriptedAnswers& ScriptedAnswers::EscapeMessage(const std::string& textPart) {
  script_.push_back({Step::kEscape, kIdCancel, textPart, 0, nullptr});
  return *this;
}

ScriptedAnswers& ScriptedAnswers::LetCountdownRun(const std::string& textPart) {
  script_.push_back({Step::kCountdown, 0, textPart, 0, nullptr});
  return *this;
}

ScriptedAnswers& ScriptedAnswers::AnswerDialog(unsigned templateId, Driver driver) {
  script_.push_back({Step::kDialog, 0, {}, templateId, std::move(driver)});
  return *this;
}

ScriptedAnswers& ScriptedAnswers::ChooseMenuEntry(const std::string& text) {
  script_.push_back({Step::kMenu, 0, text, 0, nullptr});
  return *this;
}

ScriptedAnswers& ScriptedAnswers::ChooseFile(const std::string& path) {
  script_.push_back({Step::kFile, 0, path, 0, nullptr});
  return *this;
}

std::vector<std::string> ScriptedAnswers::Problems() const {
  std::vector<std::string> problems = problems_;
  // Steps from next_ on were not used. Numbers count from 1: with three steps and next_ at 2, the
  // report names answer 3.
  for (size_t i = next_; i < script_.size(); ++i) {
    problems.push_back("answer " + std::to_string(i + 1) + " was never asked for");
  }
  return problems;
}

std::vector<std::string> ScriptedAnswers::TakeProblems() {
  std::vector<std::string> problems = Problems();
  problems_.clear();
  // Moving next_ to the end keeps the destructor from reporting the same leftovers again; steps
  // appended later are still used, since they land at this index.
  next_ = script_.size();
  return problems;
}

// A real button gets click(), which does nothing when it is disabled. For an id with no button
// behind it, the command goes straight to the dialog's handler.
void ScriptedAnswers::ClickButton(CNewDialog& dialog, int id) {
  QWidget* control = dialog.GetDlgItem(id);
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->click();
  } else {
    dialog.OnCommand(static_cast<unsigned>(id));
  }
  RunPostedCommands();
}

void ScriptedAnswers::ClickWithMouse(CNewDialog& dialog, int id) {
  if (QWidget* control = dialog.GetDlgItem(id);
      control && (control->focusPolicy() & Qt::ClickFocus)) {
    control->setFocus(Qt::MouseFocusReason);
  }
  // Commands posted by the field that lost the focus must run before the click, as they would for
  // a user.
  RunPostedCommands();
  ClickButton(dialog, id);
}

void ScriptedAnswers::PressTab(CNewDialog& dialog) {
  QWidget* focused = dialog.focusWidget();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  // Without a focused control the key goes to the dialog itself.
  QCoreApplication::sendEvent(focused ? focused : &dialog, &press);
  RunPostedCommands();
}

void ScriptedAnswers::PressKey(CNewDialog& dialog, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&dialog, &press);
  RunPostedCommands();
}

void ScriptedAnswers::TypeText(CNewDialog& dialog, int id, const std::string& text) {
  if (QWidget* control = dialog.GetDlgItem(id)) {
    control->setFocus();
    SetWindowCaption(control, text);
  }
}

void ScriptedAnswers::NoteIfRecordsHeld(const std::string& what) {
  // Records held for other programs while the user reads keep them waiting.
  if (foundation::TellingLater()) problems_.push_back(what + " shown while records are held");
}

void ScriptedAnswers::RunPostedCommands() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Records the modal, matches it with the due step, then plays that step. It returns true on each
// path, with the answer in `result`.
bool ScriptedAnswers::AnswerDialog(CNewDialog& dialog, int& result) {
  NoteIfRecordsHeld("dialog " + std::to_string(dialog.TemplateId()));
  ShownModal shown;
  auto* box = dynamic_cast<CUniBoxDlg*>(&dialog);
  shown.kind = box ? ShownModal::Kind::kMessageBox : ShownModal::Kind::kDialog;
  shown.templateId = dialog.TemplateId();
  shown.defaultButton = dialog.GetDefID();
  if (box) {
    shown.text = box->m_strText;
    shown.style = box->m_nStyle;
    for (int id : {kIdButton1, kIdButton2, kIdButton3}) {
      QWidget* button = dialog.GetDlgItem(id);
      if (button && !button->isHidden()) shown.buttons.push_back(GetWindowCaption(button));
    }
  } else {
    shown.text = dialog.windowTitle().toStdString();
  }

  const Expectation* expected = next_ < script_.size() ? &script_[next_] : nullptr;
  // The template id decides here, so a message box too can be handed to a driver when the step
  // names its template.
  const bool driven =
      expected && expected->step == Step::kDialog && expected->templateId == dialog.TemplateId();
  const bool fits = driven || (box && expected && expected->step != Step::kDialog &&
                               expected->step != Step::kMenu);
  // The due step is not used up: it stays for a later modal, or is reported as never asked for.
  if (!fits) {
    problems_.push_back((box ? "unexpected message box: " : "unexpected dialog ") +
                        (box ? shown.text : std::to_string(dialog.TemplateId())));
    dialog.EndDialog(kIdCancel);
    result = kIdCancel;
    shown.result = result;
    shown_.push_back(shown);
    return true;
  }
  // Copied, and next_ advanced, before any handler runs: a handler may open another modal, which
  // needs the following step, or append to script_, which can move its elements and leave
  // `expected` dangling.
  const Expectation step = *expected;
  ++next_;
  // A wrong text is only noted; the box is still answered so that the test goes on.
  if (box && !step.text.empty() && shown.text.find(step.text) == std::string::npos) {
    problems_.push_back("message box without \"" + step.text + "\": " + shown.text);
  }
  // An index stays valid when nested modals append to shown_, where a reference might not. The
  // outer modal is thus listed before the nested ones, and its result is filled in at the end.
  const size_t index = shown_.size();
  shown_.push_back(shown);

  if (box && !driven) {
    switch (step.step) {
      case Step::kMessage: {
        if (step.whileOpen) step.whileOpen();
        int id = 0;
        // Slot i of m_aResults belongs to the i-th button. If slot 1 holds the wanted result and
        // its button is visible, kIdButton2 is clicked; hidden buttons are passed over.
        for (int i = 0; i < 3 && id == 0; ++i) {
          const int buttonId = i == 0 ? kIdButton1 : i == 1 ? kIdButton2 : kIdButton3;
          QWidget* button = dialog.GetDlgItem(buttonId);
          if (box->m_aResults[size_t(i)] == step.result && button && !button->isHidden()) {
            id = buttonId;
          }
        }
        // A missing button is expected for kIdCancel, which Escape stands for. For other results
        // it is a problem, though Escape is still sent.
        if (id == 0 && step.result != kIdCancel) {
          problems_.push_back("no button gives " + std::to_string(step.result) + ": " + shown.text);
        }
        const auto answer = [&dialog, id] {
          if (id != 0) {
            ClickButton(dialog, id);
          } else {
            PressKey(dialog, Qt::Key_Escape);
          }
        };
        if (step.loopMs > 0) {
          // Shown again as the program shows it: modal, in a loop of its own.
          dialog.hide();
          // Qt applies a changed modality only when the widget is shown again, hence the hide
          // before it.
          dialog.setWindowModality(Qt::ApplicationModal);
          // Must be set before exec(), which blocks until the dialog finishes. With the dialog as
          // context, the timer does not fire once the dialog is gone.
          QTimer::singleShot(step.loopMs, &dialog, answer);
          dialog.exec();
        } else {
          answer();
        }
        break;
      }
      case Step::kEscape:
        PressKey(dialog, Qt::Key_Escape);
        break;
      default:
        // Ticks are called directly, so no real seconds pass. The limit of 3600 ends the loop even
        // if the countdown does not.
        for (int guard = 0; guard < 3600 && !dialog.IsEnded() && box->CountdownRunning(); ++guard) {
          box->CountdownTick();
          RunPostedCommands();
        }
        if (!dialog.IsEnded()) problems_.push_back("the countdown did not answer: " + shown.text);
        break;
    }
    result = dialog.IsEnded() ? dialog.Result() : kIdCancel;
  } else {
    RunPostedCommands();  // lets the shown dialog become the active window
    const int returned = step.driver ? step.driver(dialog) : kIdCancel;
    RunPostedCommands();
    // A result the dialog ended with itself takes precedence over the driver's return value.
    result = dialog.IsEnded() ? dialog.Result() : returned;
  }
  shown_[index].result = result;
  return true;
}

// Separators count in the indexes: entries shown as "Open|-|Close" give 2 for "Close". An
// unfitting step is left in place, and `chosen` stays -1.
bool ScriptedAnswers::AnswerMenu(const std::vector<MenuEntryShown>& entries, int& chosen) {
  NoteIfRecordsHeld("a menu");
  ShownModal shown;
  shown.kind = ShownModal::Kind::kMenu;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) shown.text += "|";
    shown.text += entries[i].separator ? "-" : entries[i].text;
    if (entries[i].isDefault) {
      shown.defaultButton = static_cast<int>(i);
      shown.hasDefault = true;
    }
    if (!entries[i].enabled) shown.disabledEntries.push_back(static_cast<int>(i));
    if (entries[i].checked) shown.checkedEntries.push_back(static_cast<int>(i));
  }
  chosen = -1;
  if (next_ >= script_.size() || script_[next_].step != Step::kMenu) {
    problems_.push_back("unexpected menu: " + shown.text);
  } else {
    const std::string wanted = script_[next_++].text;
    // The first entry with exactly this text wins. An empty text skips the search and dismisses
    // the menu without a problem.
    for (size_t i = 0; i < entries.size() && !wanted.empty(); ++i) {
      if (!entries[i].separator && entries[i].text == wanted) {
        chosen = static_cast<int>(i);
        break;
      }
    }
    if (!wanted.empty() && chosen < 0) problems_.push_back("no menu entry \"" + wanted + "\"");
  }
  shown.result = chosen;
  shown_.push_back(shown);
  return true;
}

// The proposed path is recorded before request.path is overwritten, which happens only when a
// non-empty path was scripted. The recorded result is 1 for accepted and 0 for cancelled.
bool ScriptedAnswers::AnswerFileDialog(foundation::FileDialogRequest& request, bool& accepted) {
  NoteIfRecordsHeld("a file dialog");
  ShownModal shown;
  shown.kind = ShownModal::Kind::kFileDialog;
  shown.text = request.filter;
  shown.folder = request.initialFolder;
  shown.path = request.path;
  accepted = false;
  if (next_ >= script_.size() || script_[next_].step != Step::kFile) {
    problems_.push_back("unexpected file dialog: " + request.filter);
  } else {
    const std::string chosen = script_[next_++].text;
    if (!chosen.empty()) {
      request.path = chosen;
      accepted = true;
    }
  }
  shown.result = accepted ? 1 : 0;
  shown_.push_back(shown);
  return true;
}

}  // namespace ui
