#pragma once
// `CMultiEditDlg` (dialog 172 "Sammelbuchen"): one booking account, VAT rate
// and EU country for the amounts, a booking account and VAT rate for the
// contained fees, and the texts to take over, for all transactions marked
// on the banking page. It books nothing itself; it may create a missing
// account and it stores the two text choices (settings 17 and 18); OK hands
// the choice to the caller's booking function.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "banking/collective_summary.h"
#include "banking/transaction_booking.h"
#include "ui/framework/new_dialog.h"

namespace banking {

inline constexpr unsigned kCollectiveBookingDialog = 172;
inline constexpr int kIdCollectiveAccount = 1049;
inline constexpr int kIdCollectiveFeeAccount = 1050;
inline constexpr int kIdCollectiveVat = 1043;
inline constexpr int kIdCollectiveFeeVat = 1044;
inline constexpr int kIdCollectivePayer = 1102;
inline constexpr int kIdCollectivePurpose = 1103;
inline constexpr int kIdCollectiveChoose = 1017;
inline constexpr int kIdCollectiveChooseFee = 1108;
inline constexpr int kIdCollectiveCountry = 1310;
inline constexpr int kIdCollectiveCount = 1105;
inline constexpr int kIdCollectiveDates = 1104;
inline constexpr int kIdCollectiveSum = 1035;

class CMultiEditDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CMultiEditDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnOK() override;
  void PaintBackground(QPainter& painter, const QRect& clip) override;

  // Set before showing.
  int32_t m_nBankAccountId = 0;
  int32_t m_nFinanceAccount = 0;
  std::vector<int32_t> m_ids;
  // Books the marked transactions with the choice on OK; false when the
  // book refused them (the user was told): the dialog then stays open with
  // what was typed, for another try. Without it OK just ends the dialog.
  std::function<bool(const CollectiveBookingChoice&)> m_book;
  // Read after OK.
  CollectiveBookingChoice m_choice;

 private:
  void AccountTyped(bool fee);
  void ChooseAccount(bool fee);
  void ChooseCountry();
  void VatLeft();
  void UpdateCountryLink();
  bool ResolveAccount(bool fee);
  // Shows `missing` (a typed account that does not exist; "" for none) in
  // red with a tooltip that says so.
  void MarkMissingAccount(bool fee, const std::string& missing);

  CollectiveSummary m_summary;
  bool m_bShowVat = true;
  int m_bPayer = 1;
  int m_bPurpose = 0;
  std::string m_strAccount, m_strFeeAccount;
  std::string m_strAccountBefore, m_strFeeAccountBefore;

 public:
  // The hint shown for a missing amount (0) or fee account (1); "" for none.
  std::string m_missingAccountHint[2];
};

}  // namespace banking
