#pragma once
// The small dialogs of the checks and the lock settings: `CFestschreibenDlg` (lock
// the previous month), `CBelegDoppeltDlg` (the document number is in use)
// and `CUstIDDlg` (the VAT identification number of a tax-free EU
// booking), and the Qt answers to the checks' questions built on them.

#include <string>

#include "bookings/core/booking_validation.h"
#include "foundation/date.h"
#include "ui/framework/new_dialog.h"

namespace bookings {

inline constexpr unsigned kLockMonthDialog = 210;
inline constexpr unsigned kDuplicateNumberDialog = 238;
inline constexpr unsigned kVatIdDialog = 215;
inline constexpr unsigned kClosingChoiceDialog = 249;
inline constexpr int kIdMonthEndClosing = 1333;
inline constexpr int kIdDatevClosing = 1334;
inline constexpr int kIdRaiseLaterNumbers = 3;
inline constexpr int kIdVatIdEdit = 1239;
inline constexpr int kIdNoVatId = 1240;

class CFestschreibenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CFestschreibenDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;

  foundation::CDate m_lockDate;
  unsigned m_nExplanationId = 0;  // 0 keeps the template's text
};

class CBelegDoppeltDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CBelegDoppeltDlg(QWidget* parent = nullptr);
  // "Nachfolgende erhöhen" sets the flag and ends with OK.
  bool OnCommand(unsigned id) override;

  bool m_bRaiseLater = false;
};

class CUstIDDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CUstIDDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  // "Keine ID eintragen" empties the id and ends with OK.
  bool OnCommand(unsigned id) override;

  int32_t m_nAccount = 0;
  std::string m_strId;  // at most 15 characters

 private:
  void UpdateTakeButton();
};

// `AbschlussDlg`: chooses month-end closing (1) or DATEV closing (2) after a
// confirmation that cannot be undone; "Abbrechen" leaves the choice 0.
class AbschlussDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit AbschlussDlg(QWidget* parent = nullptr);
  bool OnCommand(unsigned id) override;

  bool m_bNewBook = false;  // words the month-end confirmation for a new book
  int m_nChoice = 0;
};

// The checks' questions answered with the program's message box, the
// dialogs above and the data layer's account offer.
class QtValidationQuestions : public IValidationQuestions {
 public:
  explicit QtValidationQuestions(QWidget* parent) : parent_(parent) {}
  int Ask(unsigned textId, unsigned style) override;
  bool ConfirmMonthLock(const foundation::CDate& lockDate) override;
  bool NoUnbookedBankItemsUntil(const foundation::CDate& date) override;
  int AskDuplicateNumber() override;
  bool AskVatId(int32_t account, std::string& id) override;
  bool ResolveAccount(std::string& text, int32_t& number, int32_t kind) override;

 private:
  QWidget* parent_;
};

// Shows a refusal of the checks: its message, then the focus on its control.
void ShowRefusal(ui::CNewDialog& dialog, const ValidationResult& result);

}  // namespace bookings
