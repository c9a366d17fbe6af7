// The number fields of the shell's dialogs take the values they mean, as
// typed: a VAT rate 0 to 100 %, a print margin that leaves room on the
// page, the months after which rules are forgotten. What is typed stays as
// typed when the field is left, and OK names anything else with the range.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/eu_countries_page.h"
#include "app/new_book_dlg.h"
#include "app/print_options_dlg.h"
#include "banking/ui/rule_dlgs.h"
#include "data/option_cache.h"
#include "tests/app/book_dialogs_test_support.h"
#include "tests/support/typed_vat_rates.h"
#include "ui/framework/data_exchange_text.h"

namespace app::test {
namespace {

class NumberFieldsTest : public BookDialogsTest {
 protected:
  // What a field did with one typed text: typed, left by Tab, then OK
  // clicked with the mouse.
  struct Run {
    std::string left;
    bool closed = false;
    std::optional<int> value;  // what OK took
  };

  // The driver that types `typed` into `field`, leaves it by Tab and clicks
  // OK with the mouse, noting it in `run`.
  static ui::ScriptedAnswers::Driver Drive(int field, const std::string& typed, Run& run,
                                           const std::string& name = {}) {
    return [field, typed, name, &run](ui::CNewDialog& dialog) {
      if (!name.empty()) ui::ScriptedAnswers::TypeText(dialog, kIdNewName, name);
      ui::ScriptedAnswers::TypeText(dialog, field, typed);
      ui::ScriptedAnswers::PressTab(dialog);
      run.left = ui::GetWindowCaption(dialog.GetDlgItem(field));
      ui::ScriptedAnswers::ClickWithMouse(dialog, ui::kIdOk);
      run.closed = dialog.IsEnded();
      return ui::kIdCancel;
    };
  }

  // The answers' shown message that contains `part`.
  static bool Shown(const ui::ScriptedAnswers& answers, const std::string& part) {
    for (const ui::ShownModal& shown : answers.Shown()) {
      if (shown.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

// The table of typed VAT rates against the EU country dialog and the new
// book's rates: "150" and "-7" were stored for a country as rates no VAT
// rate can be.
TEST_F(NumberFieldsTest, EveryVatFieldOfTheShellTakesZeroToHundredPercentAsTyped) {
  MakeBook("steuer.tdr");
  struct Field {
    const char* name;
    int id;
    std::function<int(ui::ScriptedAnswers&, Run&, const std::string&, const std::string&)> run;
  };
  const auto country = [](int id) {
    return [id](ui::ScriptedAnswers& answers, Run& run, const std::string& typed,
                const std::string& refusal) {
      answers.AnswerDialog(kCountryDialog, Drive(id, typed, run));
      if (!refusal.empty()) answers.AnswerMessage(ui::kIdOk, refusal);
      LandEditDlg dialog;
      dialog.m_nCountryId = 5;
      dialog.m_nNormalRate = 1900;
      dialog.m_nReducedRate = 700;
      const bool ok = dialog.DoModal() == ui::kIdOk;
      if (ok) run.value = id == kIdCountryNormalRate ? dialog.m_nNormalRate : dialog.m_nReducedRate;
      return ok ? 1 : 0;
    };
  };
  const auto newBook = [](int id) {
    return [id](ui::ScriptedAnswers& answers, Run& run, const std::string& typed,
                const std::string& refusal) {
      answers.AnswerDialog(kNewBookDialog, Drive(id, typed, run, "Verein"));
      if (!refusal.empty()) answers.AnswerMessage(ui::kIdOk, refusal);
      CNeuDlg dialog;
      const bool ok = dialog.DoModal() == ui::kIdOk;
      if (ok) run.value = id == kIdNewStandardRate ? dialog.m_nStandardRate : dialog.m_nReducedRate;
      return ok ? 1 : 0;
    };
  };
  const Field fields[] = {
      {"EU-Land, normal", kIdCountryNormalRate, country(kIdCountryNormalRate)},
      {"EU-Land, ermässigt", kIdCountryReducedRate, country(kIdCountryReducedRate)},
      {"Neue Buchhaltung, normal", kIdNewStandardRate, newBook(kIdNewStandardRate)},
      {"Neue Buchhaltung, ermässigt", kIdNewReducedRate, newBook(kIdNewReducedRate)},
  };
  for (const Field& field : fields) {
    for (const taldor::test::TypedVatRateCase& c : taldor::test::kTypedVatRates) {
      const std::string where = std::string(field.name) + ": '" + c.typed + "'";
      ui::ScriptedAnswers answers;
      const std::string named = "'" + std::string(c.typed) + taldor::test::VatRateRefusalWords(c);
      Run run;
      field.run(answers, run, c.typed, c.hundredths ? std::string() : named);
      ExpectNoProblems(answers);
      EXPECT_EQ(run.closed, c.hundredths.has_value()) << where;
      EXPECT_EQ(run.value, c.hundredths) << where;
      if (c.hundredths) {
        EXPECT_EQ(run.left, ui::DecimalWithUnitText(*c.hundredths, "%")) << where;
        continue;
      }
      EXPECT_EQ(run.left, c.typed) << where << ": kept as typed";
      EXPECT_EQ(Shown(answers, taldor::test::kVatRateRangeWords),
                c.refusal == taldor::test::TypedVatRateCase::kOutOfRange)
          << where;
    }
  }
}

// The other number fields with the ranges they mean. A margin of -5 mm or
// 5000 mm was stored, and 33117 named the type's limits ("-9223372036854775808
// mm bis ..."); the months took any int.
TEST_F(NumberFieldsTest, OtherNumberFieldsTakeTheRangeTheyMeanAndNameIt) {
  MakeBook("zahlen.tdr");
  const auto margin = [](int id, int32_t data::PrintMargins::*side) {
    return [id, side](ui::ScriptedAnswers& answers, Run& run, const std::string& typed,
                      const std::string& refusal) {
      answers.AnswerDialog(kPrintOptionsDialog, Drive(id, typed, run));
      if (!refusal.empty()) answers.AnswerMessage(ui::kIdOk, refusal);
      data::GetOptionCache().SetPrintMargins(10, 10, 10, 10);
      if (RunPrintOptions(nullptr)) run.value = data::GetOptionCache().GetPrintMargins().*side;
    };
  };
  const auto months = [](ui::ScriptedAnswers& answers, Run& run, const std::string& typed,
                         const std::string& refusal) {
    answers.AnswerDialog(banking::kForgetDialog, Drive(banking::kIdForgetMonths, typed, run));
    if (!refusal.empty()) answers.AnswerMessage(ui::kIdOk, refusal);
    banking::VergessenDlg dialog;
    dialog.m_bOn = 1;
    if (dialog.DoModal() == ui::kIdOk) run.value = dialog.Result();
  };
  using RunField =
      std::function<void(ui::ScriptedAnswers&, Run&, const std::string&, const std::string&)>;
  const RunField left = margin(kIdPrintLeft, &data::PrintMargins::left);
  const RunField bottom = margin(kIdPrintBottom, &data::PrintMargins::bottom);
  const struct {
    const char* name;
    const RunField& run;
    const char* typed;
    std::optional<int> taken;  // none: refused naming the range
    const char* range;
    const char* told = "liegt außerhalb";  // what the refusal says after the text
  } cases[] = {
      {"Rand links", left, "0", 0, ""},
      {"Rand links", left, "15", 15, ""},
      {"Rand links", left, "50 mm", 50, ""},
      {"Rand links", left, "-5", std::nullopt, "von 0 mm bis 50 mm"},
      {"Rand links", left, "51", std::nullopt, "von 0 mm bis 50 mm"},
      {"Rand links", left, "5000", std::nullopt, "von 0 mm bis 50 mm"},
      {"Rand unten", bottom, "50", 50, ""},
      {"Rand unten", bottom, "-1", std::nullopt, "von 0 mm bis 50 mm"},
      {"Rand unten", bottom, "5000 mm", std::nullopt, "von 0 mm bis 50 mm"},
      {"Rand unten", bottom, "1,5", std::nullopt, "von 0 mm bis 50 mm", "ist keine ganze Zahl"},
      {"Rand links", left, "12a mm", std::nullopt, "von 0 mm bis 50 mm", "ist keine ganze Zahl"},
      {"Monate", months, "1", 1, ""},
      {"Monate", months, "0", 1, ""},  // raised to one month on leaving
      {"Monate", months, "1200", 1200, ""},
      {"Monate", months, "-5", 1, ""},  // below one month: raised as 0 is
      {"Monate", months, "1201", std::nullopt, "von 1 Monate bis 1200 Monate"},
      {"Monate", months, "99999999999", std::nullopt, "von 1 Monate bis 1200 Monate"},
      {"Monate", months, "6,5", std::nullopt, "von 1 Monate bis 1200 Monate",
       "ist keine ganze Zahl"},
  };
  for (const auto& c : cases) {
    const std::string where = std::string(c.name) + ": '" + c.typed + "'";
    ui::ScriptedAnswers answers;
    Run run;
    c.run(answers, run, c.typed,
          c.taken ? std::string() : "'" + std::string(c.typed) + "' " + c.told);
    ExpectNoProblems(answers);
    EXPECT_EQ(run.closed, c.taken.has_value()) << where;
    EXPECT_EQ(run.value, c.taken) << where;
    if (!c.taken) {
      EXPECT_EQ(run.left, c.typed) << where << ": kept as typed";
      EXPECT_TRUE(Shown(answers, c.range)) << where;
    }
  }
}

}  // namespace
}  // namespace app::test
