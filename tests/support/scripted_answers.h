#pragma once
// Scripted answers for tests: the user's answers to message boxes, modal
// dialogs and popup menus, given in advance and in order, with a record of
// everything that was shown. While an instance lives it is the installed
// modal answerer. Whatever goes against the script (a box, dialog, menu or
// file dialog nobody expected, a mismatch, an answer never asked for) fails
// the running test when the instance ends. A dialog's own handlers run: a message box is answered
// by clicking the button that gives the wanted result (or Escape, or its countdown), a dialog by a
// driver function that works its controls.

#include <functional>
#include <string>
#include <vector>

#include "ui/framework/modal_answerer.h"

class QWidget;

namespace ui {

// One message box, dialog or popup menu that was shown.
struct ShownModal {
  enum class Kind { kMessageBox, kDialog, kMenu, kFileDialog };
  Kind kind = Kind::kMessageBox;
  unsigned templateId = 0;
  std::string text;    // the box's text; the menu's entries joined by "|"; a file dialog's filter
  std::string folder;  // a file dialog's start folder
  std::string path;    // a file dialog's proposed path
  unsigned style = 0;  // the box's flags
  std::vector<std::string> buttons;  // captions of the visible buttons, in order
  int defaultButton = 0;             // dialog id of the default button
  int result = 0;                    // the answer (menus: the chosen index, -1 none)
  std::vector<int> disabledEntries;  // menus: indexes of the greyed entries
  std::vector<int> checkedEntries;   // menus: indexes of the checked entries
  bool hasDefault = false;           // menus: one entry is the default (defaultButton)
};

class ScriptedAnswers : public IModalAnswerer {
 public:
  using Driver = std::function<int(CNewDialog& dialog)>;

  ScriptedAnswers();
  ~ScriptedAnswers() override;
  ScriptedAnswers(const ScriptedAnswers&) = delete;
  ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

  // The next message box (whose text contains `textPart`, when given) is
  // answered by clicking its button that returns `result`; a result no
  // button gives is answered with Escape when it is 2.
  ScriptedAnswers& AnswerMessage(int result, const std::string& textPart = {});
  // The next message box runs its own modal loop for `loopMs` (the user
  // reads it; the other windows are blocked as in the program), and is then
  // answered as AnswerMessage answers it.
  ScriptedAnswers& AnswerMessageAfterItsLoop(int result, int loopMs,
                                             const std::string& textPart = {});
  // The next message box: `whileOpen` runs while it is shown (another
  // program's work while the user reads), then it is answered as
  // AnswerMessage answers it.
  ScriptedAnswers& AnswerMessageWhileOpen(int result, const std::function<void()>& whileOpen,
                                          const std::string& textPart = {});
  // The next message box is answered with the Escape key.
  ScriptedAnswers& EscapeMessage(const std::string& textPart = {});
  // The next message box is left to its countdown, second by second.
  ScriptedAnswers& LetCountdownRun(const std::string& textPart = {});
  // The next dialog, which must come from template `templateId`, is handed
  // built and initialised to `driver`; when the dialog is still open after
  // it, it ends with the driver's return value.
  ScriptedAnswers& AnswerDialog(unsigned templateId, Driver driver);
  // The next popup menu: its entry with `text` is chosen; "" dismisses it.
  ScriptedAnswers& ChooseMenuEntry(const std::string& text);
  // The next file dialog: `path` is chosen; "" cancels it.
  ScriptedAnswers& ChooseFile(const std::string& path);

  const std::vector<ShownModal>& Shown() const { return shown_; }
  // What went against the script: unexpected or mismatched boxes, dialogs
  // and menus, and answers left unused. Empty when all went to plan.
  std::vector<std::string> Problems() const;
  // The same, after which the script counts as fulfilled: for a test that
  // goes against the script on purpose.
  std::vector<std::string> TakeProblems();

  // What a click on control `id` of `dialog` does.
  static void ClickButton(CNewDialog& dialog, int id);
  // A click with the mouse on button `id`: the focus moves to the button
  // first (the field it leaves runs its leave handler), then it is clicked.
  static void ClickWithMouse(CNewDialog& dialog, int id);
  // Tab in the control that has the focus: the focus moves on to the next.
  static void PressTab(CNewDialog& dialog);
  // Sends the key (such as Qt::Key_Escape) to `dialog`.
  static void PressKey(CNewDialog& dialog, int key);
  // Types `text` into edit `id` of `dialog` (replacing its text).
  static void TypeText(CNewDialog& dialog, int id, const std::string& text);
  // Runs the queued calls (posted commands) that are waiting.
  static void RunPostedCommands();

  bool AnswerDialog(CNewDialog& dialog, int& result) override;
  bool AnswerMenu(const std::vector<MenuEntryShown>& entries, int& chosen) override;
  bool AnswerFileDialog(foundation::FileDialogRequest& request, bool& accepted) override;

 private:
  // Notes a problem when `what` is shown while records of the book are held
  // (foundation::TellingLater).
  void NoteIfRecordsHeld(const std::string& what);

  enum class Step { kMessage, kEscape, kCountdown, kDialog, kMenu, kFile };
  struct Expectation {
    Step step;
    int result = 0;
    std::string text;
    unsigned templateId = 0;
    Driver driver;
    int loopMs = 0;  // kMessage: how long the box's own loop runs first
    std::function<void()> whileOpen = {};  // kMessage: runs while the box is shown
  };

  IModalAnswerer* previous_;
  std::vector<Expectation> script_;
  size_t next_ = 0;
  std::vector<ShownModal> shown_;
  std::vector<std::string> problems_;
};

}  // namespace ui
