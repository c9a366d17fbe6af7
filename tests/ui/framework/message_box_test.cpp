/*
 * Opens real message boxes and lets ScriptedAnswers stand in for the user. An answer has to be
 * queued before the call, because the Show functions return only once the box has ended, with its
 * result code. Afterwards Shown() tells what appeared and Problems() what went against the script.
 * A callback given to AnswerDialog works on the open box itself: it returns 0 when its own action
 * ends the box, or else the code to end it with.
 */
#include "ui/framework/message_box.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/look.h"
#include "ui/framework/new_html_ctrl.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/template_controls.h"

namespace ui {
namespace {

using Buttons = std::vector<std::string>;

class MessageBoxTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetLookToDefaults(); }
};

TEST_F(MessageBoxTest, EveryButtonSetReturnsItsCodes) {
  const struct {
    unsigned flags;
    Buttons buttons;
    std::vector<int> answers;
  } cases[] = {
      {0, {"OK"}, {1}},
      {1, {"OK", "Abbrechen"}, {1, 2}},
      {2, {"OK"}, {1}},
      {3, {"Ja", "Nein", "Abbrechen"}, {6, 7, 2}},
      {4, {"Ja", "Nein"}, {6, 7}},
      {5, {"OK"}, {1}},
      {33, {"OK", "Abbrechen"}, {1, 2}},
      {36, {"Ja", "Nein"}, {6, 7}},
  };
  for (const auto& c : cases) {
    for (int answer : c.answers) {
      // A new script for each answer keeps Shown() at exactly one box.
      ScriptedAnswers answers;
      answers.AnswerMessage(answer);
      EXPECT_EQ(ShowMessageText("Frage", c.flags), answer) << c.flags << " " << answer;
      ASSERT_EQ(answers.Shown().size(), 1u);
      EXPECT_EQ(answers.Shown()[0].buttons, c.buttons) << c.flags;
      EXPECT_EQ(answers.Shown()[0].style, c.flags);
      // Problems()[0] is evaluated only if the expectation fails, so it is not read from an empty
      // list.
      EXPECT_TRUE(answers.Problems().empty()) << c.flags << " " << answers.Problems()[0];
    }
  }
}

TEST_F(MessageBoxTest, EscapeGivesCancelForEveryButtonSet) {
  // Escape gives 2 even where no Cancel button exists, as with OK alone (0) or Yes and No (4).
  for (unsigned flags : {0u, 1u, 3u, 4u, 36u, 48u, 64u, 305u, 308u}) {
    ScriptedAnswers answers;
    answers.EscapeMessage();
    EXPECT_EQ(ShowMessageText("Frage", flags), 2) << flags;
    EXPECT_TRUE(answers.Problems().empty()) << flags;
  }
}

TEST_F(MessageBoxTest, YesNoIsRightAlignedAndOwnCaptionsWithSecondDefault) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kMessageBoxTemplate, [](CNewDialog& dialog) {
    QWidget* yes = dialog.GetDlgItem(kIdButton1);
    QWidget* no = dialog.GetDlgItem(kIdButton2);
    EXPECT_TRUE(dialog.GetDlgItem(kIdButton3)->isHidden());
    // Qt's right() is the last pixel inside the rectangle, hence the + 1. The last visible button
    // ends 10 pixels before the edge, with a gap of 10 between the two.
    EXPECT_EQ(no->geometry().right() + 1, dialog.width() - 10);
    EXPECT_EQ(yes->geometry().right() + 1 + 10, no->x());
    EXPECT_EQ(yes->y(), no->y());
    ScriptedAnswers::PressKey(dialog, Qt::Key_Escape);
    return 0;
  });
  EXPECT_EQ(ShowMessageText("Weiter?", 36), 2);

  answers.AnswerMessage(2);
  // 305 is 0x131: the OK/Cancel set with the second button as default. Own captions change the
  // labels but not the codes, so "Abbrechen" still returns 2.
  EXPECT_EQ(ShowMessageWithButtons("Modul freischalten?", "Aktivieren|Abbrechen", 305), 2);
  const ShownModal& shown = answers.Shown().back();
  EXPECT_EQ(shown.buttons, (Buttons{"Aktivieren", "Abbrechen"}));
  EXPECT_EQ(shown.defaultButton, kIdButton2);
  EXPECT_TRUE(answers.Problems().empty());
}

TEST_F(MessageBoxTest, EnterAnswersWithTheDefaultButton) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kMessageBoxTemplate, [](CNewDialog& dialog) {
    ScriptedAnswers::PressKey(dialog, Qt::Key_Return);
    return 0;
  });
  EXPECT_EQ(ShowMessageText("Löschen?", 308), 7);  // Yes/No, second button default
}

TEST_F(MessageBoxTest, StrongFirstLineBecomesAHeading) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kMessageBoxTemplate, [](CNewDialog& dialog) {
    auto* view = qobject_cast<CNewHtmlCtrl*>(dialog.GetDlgItem(kIdMessageView));
    EXPECT_NE(view, nullptr);
    // EXPECT_NE does not stop the callback, so the pointer is checked again before use.
    if (view) {
      // Style 48 is 0x30 and gives image 30. The strong line turns into a heading with an extra
      // break, and the empty line this creates gets its own tab too.
      EXPECT_EQ(view->GetWindowText(),
                "<img30><tab45><h1>Achtung</h1><br><tab45><br><tab45>Der Monat ist gesperrt.<br>");
    }
    return 1;
  });
  EXPECT_EQ(ShowMessageText("<strong>Achtung</strong><br>Der Monat ist gesperrt.", 48), 1);
}

TEST_F(MessageBoxTest, CountdownAnswersByItself) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kMessageBoxTemplate, [](CNewDialog& dialog) {
    auto& box = dynamic_cast<CUniBoxDlg&>(dialog);
    QWidget* line = dialog.GetDlgItem(kIdCountdownLine);
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(GetWindowCaption(line), "<link>Automatisch in 3 Sekunden</link>");
    EXPECT_EQ(line->y(), dialog.GetDlgItem(kIdButton1)->geometry().bottom() + 1);
    // The test calls the tick itself instead of waiting for seconds to pass.
    box.CountdownTick();
    EXPECT_EQ(GetWindowCaption(line), "<link>Automatisch in 2 Sekunden</link>");
    box.CountdownTick();
    EXPECT_EQ(GetWindowCaption(line), "<link>Automatisch in 1 Sekunde</link>");
    EXPECT_FALSE(dialog.IsEnded());
    box.CountdownTick();
    // The last tick posts the button's command rather than ending the box directly, so the posted
    // commands must run before the box counts as ended.
    ScriptedAnswers::RunPostedCommands();
    EXPECT_TRUE(dialog.IsEnded());
    return 0;
  });
  // 0x100 makes the second button the default, and the countdown answers with the default: No,
  // code 7.
  EXPECT_EQ(ShowMessageText("Sicherung läuft", 4 | 0x100, 3), 7);

  answers.LetCountdownRun();
  EXPECT_EQ(ShowMessageText("Programm beenden?", 1, 5), 1);
  EXPECT_TRUE(answers.Problems().empty());
}

TEST_F(MessageBoxTest, ClickOnTheCountdownLineStopsIt) {
  ScriptedAnswers answers;
  answers.AnswerDialog(kMessageBoxTemplate, [](CNewDialog& dialog) {
    auto& box = dynamic_cast<CUniBoxDlg&>(dialog);
    EXPECT_TRUE(box.CountdownRunning());
    // This is the command the line sends when clicked. It stops the countdown and hides the line
    // but leaves the box open, so the callback has to end it with 2.
    dialog.OnCommand(kIdCountdownLine);
    EXPECT_FALSE(box.CountdownRunning());
    EXPECT_TRUE(dialog.GetDlgItem(kIdCountdownLine)->isHidden());
    EXPECT_FALSE(dialog.IsEnded());
    return 2;
  });
  EXPECT_EQ(ShowMessageText("Warten", 1, 2), 2);
}

TEST_F(MessageBoxTest, LongTextGrowsTheBoxByAtMost250Pixels) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Eine lange Zeile mit vielen Wörtern. ";
  int heights[2] = {0, 0};
  ScriptedAnswers answers;
  for (int i = 0; i < 2; ++i) {
    // The callbacks run after this loop, so i is captured by value. By reference, both would use a
    // variable that is gone.
    answers.AnswerDialog(kMessageBoxTemplate, [&heights, i](CNewDialog& dialog) {
      heights[i] = dialog.height();
      return 1;
    });
  }
  ShowMessageText("Kurz", 0);
  ShowMessageText(text, 0);
  EXPECT_GT(heights[1], heights[0]);
  // Beyond 250 extra pixels the box stops growing, however long the text is.
  EXPECT_LE(heights[1] - heights[0], 250);
}

TEST_F(MessageBoxTest, MissingStringShowsNoText) {
  ScriptedAnswers answers;
  answers.AnswerMessage(1);
  // An unknown string id still opens the box, with an empty text, and returns the answer as usual.
  EXPECT_EQ(ShowMessageById(65000, 0), 1);
  EXPECT_EQ(answers.Shown()[0].text, "");
  // The second argument is a text the box must contain; string 29027 is the caption "Ja".
  answers.AnswerMessage(6, "Ja");
  EXPECT_EQ(ShowMessageById(29027, 4), 6);
}

TEST_F(MessageBoxTest, UnexpectedBoxesAreReportedAndCancelled) {
  ScriptedAnswers answers;
  EXPECT_EQ(ShowMessageText("Niemand fragt", 4), 2);
  // Taking the problems out of the script keeps them from failing this test when the script ends.
  EXPECT_EQ(answers.TakeProblems(), std::vector<std::string>{"unexpected message box: Niemand fragt"});
}

// Whatever goes against the script fails the running test when the script
// ends, without a look at Problems(): a box nobody expected, a box without
// the expected text, and an answer (here for a dialog) that was never asked for.
TEST_F(MessageBoxTest, TheScriptFailsTheTestOnAnythingUnscripted) {
  // The script lives inside the block, so its destructor reports the failure while the macro is
  // still catching it. The macro wants exactly one failure whose message contains the given text.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedAnswers answers;
        ShowMessageText("Niemand fragt", 4);
      },
      "unexpected message box: Niemand fragt");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedAnswers answers;
        answers.AnswerMessage(1, "Speichern");
        ShowMessageText("Löschen?", 0);
      },
      "message box without \"Speichern\"");
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedAnswers answers;
        answers.AnswerDialog(kMessageBoxTemplate, [](CNewDialog&) { return 1; });
      },
      "answer 1 was never asked for");
}

}  // namespace
}  // namespace ui
