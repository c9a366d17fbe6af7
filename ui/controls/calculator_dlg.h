#pragma once
// `CUniRechnerDlg` (dialog 24661): the pocket calculator beside amount
// fields. Buttons and keys drive the engine of core/calculator_engine.h;
// "=" and Enter compute and keep the dialog open, "OK" computes and closes;
// the caller reads the result in cents. A typed number is read as every
// money field reads it; one that is no amount, or a result beyond what a
// money field takes, is named and nothing is handed back.

#include "ui/controls/core/calculator_engine.h"
#include "ui/framework/new_dialog.h"

namespace controls {

inline constexpr unsigned kDlgCalculator = 24661;
inline constexpr int kIdCalcDisplay = 49322;
inline constexpr int kIdCalcDigit0 = 49323;  // .. 49332 for 9
inline constexpr int kIdCalcPercent = 49333;
inline constexpr int kIdCalcDecimal = 49334;
inline constexpr int kIdCalcDivide = 49335;
inline constexpr int kIdCalcMultiply = 49336;
inline constexpr int kIdCalcSubtract = 49337;
inline constexpr int kIdCalcAdd = 49338;
inline constexpr int kIdCalcClear = 49339;
inline constexpr int kIdCalcClearAll = 49340;
inline constexpr int kIdCalcOk = 49342;

// The button a key stands for (Qt key code); 0 for a key of no button.
int CalculatorButtonOfKey(int qtKey);

class CUniRechnerDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUniRechnerDlg(QWidget* parent);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  // "=": computes; the dialog stays open.
  void OnOK() override;

  int GetResultCents() const { return m_engine.ResultCents(); }
  const CalculatorEngine& Engine() const { return m_engine; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowDisplay();
  // Runs operation key `operation` (a CalcOperation); an entry the engine
  // does not read is named and kept as typed: false.
  bool Compute(int operation);
  CalculatorEngine m_engine;
};

}  // namespace controls
