#include "ui/controls/calculator_dlg.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/fake_user_interface.h"
#include "tests/support/scripted_answers.h"
#include "ui/controls/button_ctrl2.h"
#include "ui/controls/control_library.h"
#include "ui/controls/core/calculator_engine.h"
#include "ui/controls/pickers.h"
#include "ui/framework/template_controls.h"

namespace controls {
namespace {

// Runs `keys` on a new engine: digits, "." for the decimal key, + - x / for
// the operations, "=" equals, "%" percent, "C" and "L" (CL).
CalculatorEngine PressKeys(const std::string& keys) {
  CalculatorEngine engine;
  for (char k : keys) {
    if (k >= '0' && k <= '9') engine.Digit(k - '0');
    if (k == '.') engine.DecimalPoint();
    if (k == '+') engine.Operation(kCalcAdd);
    if (k == '-') engine.Operation(kCalcSubtract);
    if (k == 'x') engine.Operation(kCalcMultiply);
    if (k == '/') engine.Operation(kCalcDivide);
    if (k == '=') engine.Operation(kCalcEquals);
    if (k == '%') engine.Percent();
    if (k == 'C') engine.Clear();
    if (k == 'L') engine.ClearAll();
  }
  return engine;
}

TEST(CalculatorEngine, KeySequencesToDisplayAndCents) {
  struct Case {
    const char* keys;
    const char* display;
    int cents;
  } cases[] = {
      {"1+2=", "3", 300},      {"1+2==", "3", 300}, {"1+2=5=", "5", 500},  {"7/0=", "0", 0},
      {"10/3=", "3.33", 333},  {"-5=", "-5", -500}, {"", "0", 0},          {"=", "0", 0},
      {"200x19%", "38", 3800}, {"19%", "0.19", 19}, {"50+10%", "0.6", 60}, {"12.5=", "12.5", 1250},
      {"0.604=", "0,604", 0},  // three decimals are no amount: the entry stays
      {"1.2.3=", "1,2,3", 0},  // and so are two decimal marks
      {"2+-3=", "-1", -100},   // two operations in a row: the last one counts
      {"4x2.5=", "10", 1000},  {"5+3=CL", "0", 0},
  };
  for (const Case& c : cases) {
    const std::string keys = c.keys;
    const CalculatorEngine engine = PressKeys(keys);
    EXPECT_EQ(engine.Display(), c.display) << keys;
    EXPECT_EQ(engine.ResultCents(), c.cents) << keys;
  }
  // "C" keeps the current value as the first operand of a new calculation.
  CalculatorEngine chained = PressKeys("5+3=C");
  EXPECT_EQ(chained.Display(), "8");
  chained.Operation(kCalcAdd);
  chained.Digit(2);
  chained.Operation(kCalcEquals);
  EXPECT_EQ(chained.Display(), "10");
  // A 13th digit is ignored.
  EXPECT_EQ(PressKeys("1234567890123").Display(), "123456789012");
  // Beyond what a money field takes, the entry stays and is not computed.
  EXPECT_EQ(PressKeys("1234567890123=").ResultCents(), 0);
  EXPECT_EQ(PressKeys("1234567890123=").Display(), "123456789012");
}

// Types `typed` (digits and the marks "," and "." as typed) into a new
// engine and presses "=".
CalculatorEngine TypeAndEquals(const std::string& typed) {
  CalculatorEngine engine;
  for (char k : typed) {
    if (k >= '0' && k <= '9') engine.Digit(k - '0');
    if (k == ',' || k == '.') engine.Mark(k);
  }
  engine.Operation(kCalcEquals);
  return engine;
}

// The calculator read a typed "8.000,00" as 8,00 and handed back 8,00: it
// reads what is typed as every money field reads it and hands back what was
// typed; a text that is no amount stays as typed and nothing is computed.
TEST(CalculatorEngine, TypedNumbersAreReadAsTheMoneyFieldsReadThem) {
  const struct {
    const char* typed;
    std::optional<int> cents;  // none: refused, the entry stays
  } cases[] = {
      {"8.000,00", 800000},
      {"8.000", 800000},
      {"1.234.567,89", 123456789},
      {"8,5", 850},
      {"8.50", 850},
      {"8,", 800},
      {",5", 50},
      {"0", 0},
      {"8.00.0", std::nullopt},
      {"1,2,3", std::nullopt},
      {"8,000", std::nullopt},
      {"1.2000,00", std::nullopt},
  };
  for (const auto& c : cases) {
    const CalculatorEngine engine = TypeAndEquals(c.typed);
    if (c.cents) {
      EXPECT_EQ(engine.ResultCents(), *c.cents) << c.typed;
      EXPECT_EQ(engine.Entry(), "") << c.typed;
    } else {
      EXPECT_EQ(engine.ResultCents(), 0) << c.typed;
      EXPECT_EQ(engine.Display(), c.typed) << c.typed << ": kept as typed";
      EXPECT_FALSE(engine.ReadEntry().IsAmount()) << c.typed;
    }
  }
  // The operators stay as they were: 8.000,00 + 1.000,50 is 9.000,50.
  CalculatorEngine sum = TypeAndEquals("8.000,00");
  sum.Operation(kCalcAdd);
  for (char k : std::string("1.000,50")) {
    if (k == '.' || k == ',')
      sum.Mark(k);
    else
      sum.Digit(k - '0');
  }
  EXPECT_TRUE(sum.Operation(kCalcEquals));
  EXPECT_EQ(sum.ResultCents(), 900050);
}

TEST(CalculatorDialog, TypedThousandsAreHandedBackAsTyped) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgCalculator, [](ui::CNewDialog& dialog) {
    for (int key : {Qt::Key_8, Qt::Key_Period, Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_Comma,
                    Qt::Key_0, Qt::Key_0}) {
      ui::ScriptedAnswers::PressKey(dialog, key);
    }
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdCalcDisplay)), "8.000,00");
    ui::ScriptedAnswers::ClickButton(dialog, kIdCalcOk);
    return 0;
  });
  int cents = -1;
  EXPECT_TRUE(PickAmountWithCalculator(cents, nullptr));
  EXPECT_EQ(cents, 800000);
  EXPECT_TRUE(answers.Problems().empty());
}

// A typed number that is no amount, and a result beyond what a money field
// takes, are named and OK hands nothing back; the result was cut to
// 21.474.836,47 before.
TEST(CalculatorDialog, WhatIsNoAmountIsNamedAndNothingIsHandedBack) {
  taldor::test::FakeUserInterface ui;
  foundation::SetUserInterface(&ui);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgCalculator, [&](ui::CNewDialog& dialog) {
    for (int key : {Qt::Key_1, Qt::Key_Comma, Qt::Key_2, Qt::Key_Comma, Qt::Key_3}) {
      ui::ScriptedAnswers::PressKey(dialog, key);
    }
    ui::ScriptedAnswers::ClickButton(dialog, kIdCalcOk);
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdCalcDisplay)), "1,2,3");
    ui::ScriptedAnswers::ClickButton(dialog, kIdCalcClearAll);
    for (int id : {9, 9, 9, 9, 9, 9, 9})
      ui::ScriptedAnswers::ClickButton(dialog, kIdCalcDigit0 + id);
    ui::ScriptedAnswers::ClickButton(dialog, kIdCalcMultiply);
    for (int id : {9, 9, 9}) ui::ScriptedAnswers::ClickButton(dialog, kIdCalcDigit0 + id);
    ui::ScriptedAnswers::ClickButton(dialog, kIdCalcOk);
    EXPECT_FALSE(dialog.IsEnded());
    return ui::kIdCancel;
  });
  int cents = 1234;
  EXPECT_FALSE(PickAmountWithCalculator(cents, nullptr));
  EXPECT_EQ(cents, 1234);
  EXPECT_TRUE(answers.Problems().empty());
  const std::vector<std::string> texts = ui.MessageTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("'1,2,3'"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("'9989999001'"), std::string::npos) << texts[1];
  foundation::SetUserInterface(nullptr);
}

TEST(CalculatorEngine, ResultTextToCents) {
  struct Case {
    const char* text;
    int cents;
  } cases[] = {{"", 0},
               {"38", 3800},
               {"12.", 1200},
               {"12.5", 1250},
               {"3.33", 333},
               {"3.339", 333},
               {"-0.6", -60},
               {"99999999999", 2147483647},
               {"-99999999999", -2147483647}};
  for (const Case& c : cases) {
    EXPECT_EQ(CalculatorEngine::CentsFromResultText(c.text), c.cents) << c.text;
  }
  EXPECT_EQ(CalculatorEngine::FormatResult(38.0), "38");
  EXPECT_EQ(CalculatorEngine::FormatResult(0.6), "0.6");
  EXPECT_EQ(CalculatorEngine::FormatResult(-0.001), "0");
}

TEST(CalculatorDialog, ButtonsAndKeysGiveCents) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgCalculator, [](ui::CNewDialog& dialog) {
    for (int id : {kIdCalcDigit0 + 1, kIdCalcDigit0 + 0, kIdCalcDivide, kIdCalcDigit0 + 3}) {
      ui::ScriptedAnswers::ClickButton(dialog, id);
    }
    ui::ScriptedAnswers::PressKey(dialog, Qt::Key_Return);  // "=" keeps the dialog open
    EXPECT_FALSE(dialog.IsEnded());
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdCalcDisplay)), "3.33");
    ui::ScriptedAnswers::PressKey(dialog, Qt::Key_Plus);
    ui::ScriptedAnswers::PressKey(dialog, Qt::Key_1);
    ui::ScriptedAnswers::PressKey(dialog, Qt::Key_Comma);
    ui::ScriptedAnswers::PressKey(dialog, Qt::Key_5);
    ui::ScriptedAnswers::ClickButton(dialog, kIdCalcOk);
    return 0;
  });
  int cents = -1;
  EXPECT_TRUE(PickAmountWithCalculator(cents, nullptr));
  EXPECT_EQ(cents, 483);
  EXPECT_TRUE(answers.Problems().empty());
}

TEST(CalculatorDialog, EscapeCancelsAndKeepsTheAmount) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgCalculator, [](ui::CNewDialog& dialog) {
    ui::ScriptedAnswers::PressKey(dialog, Qt::Key_7);
    ui::ScriptedAnswers::PressKey(dialog, Qt::Key_Escape);
    return ui::kIdCancel;
  });
  int cents = 1234;
  EXPECT_FALSE(PickAmountWithCalculator(cents, nullptr));
  EXPECT_EQ(cents, 1234);
}

TEST(CalculatorDialog, ClearKeysHaveTheirOwnFace) {
  InstallControlLibrary();
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(kDlgCalculator, [](ui::CNewDialog& dialog) {
    for (int id : {kIdCalcClear, kIdCalcClearAll, kIdCalcDigit0 + 7, kIdCalcOk}) {
      auto* button = dynamic_cast<ui::CNewButtonCtrl2*>(dialog.GetDlgItem(id));
      EXPECT_NE(button, nullptr) << id;
      if (button) {
        const bool clear = id == kIdCalcClear || id == kIdCalcClearAll;
        EXPECT_EQ(button->m_crFace, clear ? 0xD6D6FFu : 0xFFFFFFu) << id;
      }
    }
    return ui::kIdCancel;
  });
  int cents = 0;
  EXPECT_FALSE(PickAmountWithCalculator(cents, nullptr));
  UninstallPickerControls();
}

}  // namespace
}  // namespace controls
