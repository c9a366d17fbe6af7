#pragma once
// `BuchenShowDlg`: one stored booking shown read-only as a card, with its
// marker, a print menu and the way to edit it ("Bearbeiten" ends with OK).

#include <string>

#include "data/booking_list_entry.h"
#include "ui/framework/new_dialog.h"

namespace bookings {

inline constexpr unsigned kBookingCardDialog = 250;
inline constexpr int kIdCardStrip = 1334;
inline constexpr int kIdCardDate = 1060;
inline constexpr int kIdCardFinance = 1028;
inline constexpr int kIdCardFinanceSymbol = 1011;
inline constexpr int kIdCardBookingSymbol = 1012;
inline constexpr int kIdCardType = 1100;
inline constexpr int kIdCardGross = 1025;
inline constexpr int kIdCardRate = 1336;
inline constexpr int kIdCardVat = 1237;
inline constexpr int kIdCardNet = 1027;
inline constexpr int kIdCardBookingAccount = 1029;
inline constexpr int kIdCardText = 1124;
inline constexpr int kIdCardPreview = 1224;
inline constexpr int kIdCardPrint = 1090;
inline constexpr int kIdCardMarker = 1054;

class BuchenShowDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit BuchenShowDlg(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  void PaintBackground(QPainter& painter, const QRect& clip) override;

  data::CBuchungInfo m_info;
  std::string m_strDocumentPath;
  int32_t m_nMarker = 0;
  std::string m_strPrintText;
};

}  // namespace bookings
