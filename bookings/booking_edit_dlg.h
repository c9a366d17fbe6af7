#pragma once
// `CBuchenEditDlg`: the dialog in which one booking of a finance account is
// entered or changed. It edits the values the booking operation hands it,
// offers the helpers around them (next document number, EU country,
// marker, document, split, type switch) and on OK runs the checks of the
// bookings core; it stores nothing itself. `CSplittenDlg` starts or ends a
// split of one payment over several bookings.

#include <string>

#include "data/booking_dialogs.h"
#include "foundation/typed_amount.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/new_dialog.h"

namespace printing {
class CPdfViewCtrl;
}

namespace bookings {

inline constexpr unsigned kBookingDialog = 148;
inline constexpr unsigned kSplitDialog = 189;
inline constexpr int kIdBookingHeading = 1001;
inline constexpr int kIdBookingSymbol = 1011;
inline constexpr int kIdBookingTypeTab = 1038;
inline constexpr int kIdAccountLink = 1017;
inline constexpr int kIdVatLabel = 1013;
inline constexpr int kIdCountryLink = 1310;
inline constexpr int kIdNextNumber = 1046;
inline constexpr int kIdDocumentLink = 1258;
inline constexpr int kIdRecognise = 1138;
inline constexpr int kIdMarker = 1054;
inline constexpr int kIdReceipt = 1052;
inline constexpr int kIdSplit = 1053;
inline constexpr int kIdSwitchType = 1051;
inline constexpr int kCmdChoosePdf = 32984;
inline constexpr int kCmdRemoveDocument = 32986;
inline constexpr int kCmdCalendar = 32855;
inline constexpr int kIdSplitTotal = 1025;
inline constexpr int kIdSplitEnd = 1176;

class CBuchenEditDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CBuchenEditDlg(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  // Runs the checks; closes with OK only when all of them pass.
  void OnOK() override;
  void AdjustHelpText(int id, std::string& text) override;
  // The type frame around the entry area in the income or expense colour.
  void PaintBackground(QPainter& painter, const QRect& clip) override;
  // In numeric-keypad mode: the keypad's Enter moves on, "*" and "/" switch
  // the type, "+" books.
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Sets the program-wide type (1 = expense), the tab, the split button and
  // the EU-country link.
  void SetBookingType(int expense);

  data::BookingDialogValues m_values;
  std::string m_strAccount;  // the combo text

 private:
  void OnFocusMoved(QWidget* old);
  void AccountTyped();
  // The account choice dialog; its account becomes the booking account.
  void ChooseAccount();
  // A new booking with "AutoChangeTyp" on, entered for a finance account,
  // takes the type that fits an account of `kind` (income or expense).
  void FollowAccountKind(int32_t kind);
  void AmountLeft();
  // The amount field's text as every money field reads it; beyond the
  // range also -21.474.836,48, whose sign the booking cannot turn round.
  foundation::TypedAmount ReadTypedBookingAmount() const;
  // A minus typed in the amount field waiting for its account is taken now.
  void TakeWaitingMinus();
  // A typed minus enters the booking that lowers the booking account,
  // whatever "AutoChangeTyp" says: an expense on an income account, an
  // income on an expense account (the check of type against account then
  // asks before either is stored). On a finance account, or without an
  // account once OK is pressed (`onOk`), it reverses the chosen type.
  // Before an account is entered the minus stays (in the field), so that
  // the account typed next decides.
  void TakeAmountSign(int32_t& amount, bool onOk);
  void VatLeft();
  // The date field was left: a date it reads is taken and shown in full.
  void DateLeft();
  void TakeNextNumber();
  void ChooseCountry();
  void ChoosePdf();
  void RunSplit();
  void StartReceipt();
  void ReceiptEnded();
  void UpdateCountryLink();
  void UpdateSplitButton();
  void SetRateFromCountry();
  bool IsForeignEuAccount() const;
  // Shows the document path in the preview and picks the link's menu.
  void ReloadPreview();

  bool m_bAutoChangeType = false;
  bool m_bKeypadMode = false;
  bool m_bUsesVat = true;
  int m_nOpenedNumber = 0;
  std::string m_strAccountBefore;
  printing::CPdfViewCtrl* m_pPreview = nullptr;
};

class CSplittenDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CSplittenDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  // Refuses a negative total (text 281) and focuses the total field.
  void OnOK() override;

  int m_nAmount = 0;  // cents: the total, or the remainder while a split runs
  bool m_bInProgress = false;
};

}  // namespace bookings
