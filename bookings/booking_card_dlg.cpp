#include "bookings/booking_card_dlg.h"

#include <QPainter>

#include "bookings/core/booking_card_text.h"
#include "bookings/dialog_helpers.h"
#include "bookings/document_preview.h"
#include "data/booking.h"
#include "data/booking_dialogs.h"
#include "data/receipt_handoff.h"
#include "foundation/program_settings.h"
#include "printing/core/print_document.h"
#include "printing/print_output.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/qt_color.h"

namespace bookings {
namespace {

constexpr unsigned kTextPrintBooking = 478;
constexpr unsigned kTextReceipt = 479;
constexpr int kNarrowMargin = 50;
constexpr int kPrintMarginMm = 20;

}  // namespace

BuchenShowDlg::BuchenShowDlg(QWidget* parent) : CNewDialog(kBookingCardDialog, parent) {}

bool BuchenShowDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  const BookingCardTexts texts = BuildBookingCardTexts(m_info);
  SetItemText(*this, kIdCardDate, texts.longDate);
  SetItemText(*this, kIdCardFinance, texts.financeHeading);
  SetItemText(*this, kIdCardType, texts.typeText);
  SetItemText(*this, kIdCardGross, texts.gross);
  SetItemText(*this, kIdCardRate, texts.rateLabel);
  SetItemText(*this, kIdCardVat, texts.vat);
  SetItemText(*this, kIdCardNet, texts.net);
  SetItemText(*this, kIdCardBookingAccount, texts.bookingHeading);
  ShowAccountSymbol(*this, kIdCardFinanceSymbol, m_info.financeAccount);
  ShowAccountSymbol(*this, kIdCardBookingSymbol, m_info.bookingAccount);
  SetItemText(*this, kIdCardText, texts.body);
  m_strPrintText = texts.printText;

  if (!m_strDocumentPath.empty()) {
    auto show = [this] { OnCommand(kIdCardPreview); };
    LoadDocumentPreview(AttachDocumentPreview(*this, show, show), m_strDocumentPath);
  } else {
    ShowItem(*this, kIdCardPreview, false);
    if (QWidget* close = GetDlgItem(ui::kIdCancel)) {
      const int scaled = kNarrowMargin * (m_nBaseUnitX > 0 ? m_nBaseUnitX : 6) / 6;
      const int right = close->geometry().right() + scaled;
      if (right < width()) setFixedWidth(right);
    }
  }
  PaintMarkerButton(*this, kIdCardMarker, m_nMarker);
  return true;
}

void BuchenShowDlg::PaintBackground(QPainter& painter, const QRect& clip) {
  CNewDialog::PaintBackground(painter, clip);
  QWidget* strip = GetDlgItem(kIdCardStrip);
  if (!strip) return;
  const QRect rect = strip->geometry();
  const int marker = m_info.kind == 1 ? 3 : 1;
  painter.fillRect(rect, ui::ToQColor(foundation::GetMarkerColor(marker)));
  painter.setPen(ui::ToQColor(m_crFrameLine));
  painter.drawLine(rect.topRight(), rect.bottomRight());
}

bool BuchenShowDlg::OnCommand(unsigned id) {
  switch (static_cast<int>(id)) {
    case kIdCardMarker:
      if (ChooseMarker(*this, kIdCardMarker, m_nMarker)) {
        PaintMarkerButton(*this, kIdCardMarker, m_nMarker);
      }
      return true;
    case kIdCardPrint: {
      ui::CPopupMenuBuilder menu;
      menu.AddItem(kTextPrintBooking, -1, 1);
      menu.AddSeparator();
      menu.AddItem(kTextReceipt, -1, 2);
      unsigned choice = 0;
      const QPoint point = ui::PointBelowItem(*this, kIdCardPrint);
      if (!menu.TrackForChoice(choice, this, false, 0, point.x(), point.y())) return true;
      if (choice == 2) {
        data::CBuchung receipt;
        receipt.m_vatRate = m_info.vatRate;
        receipt.m_amount = m_info.gross < 0 ? -m_info.gross : m_info.gross;
        receipt.m_text = m_info.text;
        receipt.m_date = m_info.date;
        data::CreateReceipt(receipt, nullptr);
      }
      if (choice == 1) {
        printing::CPrintDocument document;
        document.LayoutRichText(m_strPrintText, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm,
                                kPrintMarginMm);
        printing::Print(document, false, this);
      }
      return true;
    }
    case kIdCardPreview:
      if (!m_strDocumentPath.empty()) {
        data::BookingDialogs().ShowDocumentPreview(this, m_strDocumentPath);
      }
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

}  // namespace bookings
