#pragma once
// `BuchungMultiEditDlg`: changes the booking account, VAT rate, EU country,
// marker and document of several stored bookings at once. The merged values
// and the rules live in MultiEditValues; the dialog shows and edits them.

#include <memory>
#include <string>

#include "bookings/core/multi_edit.h"
#include "data/booking_dialogs.h"
#include "ui/framework/new_dialog.h"

namespace printing {
class CPdfViewCtrl;
}

namespace bookings {

inline constexpr unsigned kMultiEditDialog = 251;
inline constexpr int kIdMultiHeading = 1341;
inline constexpr int kIdMultiBand = 1340;
inline constexpr int kIdMultiWarning = 1011;
inline constexpr int kIdMultiFinanceSymbol = 1012;
inline constexpr int kIdMultiFinance = 1001;
inline constexpr int kIdMultiDates = 1060;

class BuchungMultiEditDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  BuchungMultiEditDlg(MultiEditValues& values, QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  bool OnCommand(unsigned id) override;
  void OnOK() override;
  void PaintBackground(QPainter& painter, const QRect& clip) override;

  // Writes the entry on OK when set; false (nothing written, the user told
  // why) keeps the dialog open with it.
  std::function<bool()> m_store;

 private:
  void UpdateCountryLink();
  void ChooseCountry();
  // The account text was changed: a known account sets the VAT rate.
  void AccountTyped();

  MultiEditValues& m_values;
  std::string m_strAccountBefore;
  printing::CPdfViewCtrl* m_pPreview = nullptr;
};

// The data layer's multi-edit seam on top of the dialog.
class MultiEditDialogRunner : public data::IBookingMultiEditDialog {
 public:
  explicit MultiEditDialogRunner(QWidget* parent) : parent_(parent) {}
  void AddBooking(const data::CBuchung& booking) override { values_.AddBooking(booking); }
  bool Run(const std::function<bool()>& store) override;
  bool ApplyToBooking(data::CBuchung& booking) override { return values_.ApplyToBooking(booking); }
  std::vector<int> FieldsChangedByBoth(const data::CBuchung& seen,
                                       const data::CBuchung& stored) const override {
    return values_.FieldsChangedByBoth(seen, stored);
  }
  int32_t ChosenBookingAccount() const override { return values_.ChosenBookingAccount(); }

 private:
  QWidget* parent_;
  MultiEditValues values_;
};

}  // namespace bookings
