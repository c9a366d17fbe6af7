/*
 * Shows one bank transaction as a card of markup and prints it from the same markup. OnInitDialog
 * notes the card's designed height and then calls RenderDetails, which sets the text and lets
 * FitToText shrink or regrow card, buttons and dialog. The booked flag of the item decides what OK
 * does: an unbooked item just ends the dialog, a booked one opens the editor for its booking
 * accounts and stays open. m_bChanged remembers an accepted edit until the dialog is closed, and
 * OnCancel turns it into the result.
 */
#include "banking/ui/details_dlg.h"

#include <QRegularExpression>

#include "banking/banking_item.h"
#include "banking/transaction_details.h"
#include "foundation/text_lookup.h"
#include "printing/core/print_document.h"
#include "printing/print_output.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/new_html_ctrl.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace banking {
namespace {

constexpr unsigned kTextBookingAccount = 190;
constexpr int kCardFontTenths = 100;
constexpr int kFitMargin = 15;

// The card printed on an A4 page: each "<br>" line of the markup becomes a
// line of text items, a "<tab" position becomes a column (pixels of the
// card as tenths of millimetres times 2.6), headings and "<b>" parts bold,
// "<red>" parts red, "<newline" gaps kept.
void LayoutCard(printing::CPrintDocument& document, const std::string& markup) {
  constexpr int kLeft = 150;  // tenths of a millimetre
  constexpr int kLineHeight = 55;
  constexpr int kRight = 1950;
  // Splits a tag into slash, name and signed number, so "<tab120>" gives "tab" and 120. Tags that
  // the loop below does not handle vanish from the print, because the text position moves past
  // them all the same.
  static const QRegularExpression token("<(/?)([a-z]+)(-?\\d*)>");
  int y = 200;
  const QString text = QString::fromStdString(markup);
  for (const QString& line : text.split("<br>")) {
    int x = kLeft;
    bool bold = false, red = false, heading = false;
    QString run;
    // Prints the text gathered so far with the position and style in force now. It has to run
    // before a tag changes either, or the earlier text would take on the new column, weight or
    // colour.
    auto flush = [&] {
      const std::string shown = run.trimmed().toStdString();
      if (!shown.empty()) {
        // A COLORREF holds blue in its high byte and red in its low one, so 0x0000C8 is a red and
        // 0x993300 a blue. Red wins inside a heading.
        const platform::COLORREF color = red ? 0x0000C8 : (heading ? 0x993300 : 0);
        document.AddText(controls::PrintRect{x, y, kRight, y + kLineHeight}, shown, 0,
                         heading ? 12 : 10, bold || heading, color);
      }
      run.clear();
    };
    int at = 0;
    bool any = false;
    for (auto it = token.globalMatch(line); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      run += line.mid(at, m.capturedStart() - at);
      at = m.capturedEnd();
      const bool closing = !m.captured(1).isEmpty();
      const QString name = m.captured(2);
      const int number = m.captured(3).toInt();
      if (name == "tab") {
        flush();
        // A tab 100 pixels right of the label position lands at 150 + 100 * 26 / 10 = 410.
        // Multiplying first keeps the fraction that an integer 2.6 would lose.
        x = kLeft + (number - kDetailsLabelPosition) * 26 / 10;
      } else if (name == "newline") {
        y += number * 4;
      } else if (name == "b") {
        flush();
        bold = !closing;
      } else if (name == "red") {
        flush();
        red = !closing;
      } else if (name == "blue") {
        flush();
        heading = !closing;
      }
    }
    run += line.mid(at);
    any = !run.trimmed().isEmpty() || x != kLeft;
    flush();
    if (any || line.contains("<tab")) y += kLineHeight;
  }
}

}  // namespace

CDetailsDlg::CDetailsDlg(CBankingItem& item, QWidget* parent)
    : ui::CNewDialog(kDetailsDialog, parent), m_item(item) {}

bool CDetailsDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (auto* card = qobject_cast<ui::CNewHtmlCtrl*>(GetDlgItem(kIdDetailsCard))) {
    ui::CXFont font;
    font.CreatePointFontForLanguage(kCardFontTenths, ui::GetDialogFontName());
    card->setFont(font);
    card->m_lf.face = font.family();
    // By the Windows font convention a negative height means the height of the characters, not of
    // the line cell.
    card->m_lf.height = -ui::PointTenthsToPixels(kCardFontTenths);
    // Must be taken before RenderDetails: FitToText measures against it and does nothing while it
    // is 0.
    m_nDesignHeight = card->height();
  }
  RenderDetails();
  if (m_item.m_flags[kItemFlagBooked] != 0) {
    if (QWidget* button = GetDlgItem(ui::kIdOk))
      ui::SetWindowCaption(button, foundation::ConstructTranslatedString(kTextBookingAccount));
    FitButtonToCaption(ui::kIdOk);
  }
  return true;
}

void CDetailsDlg::RenderDetails() {
  auto* card = qobject_cast<ui::CNewHtmlCtrl*>(GetDlgItem(kIdDetailsCard));
  if (!card) return;
  card->SetWindowText(RenderTransactionDetails(m_item));
  FitToText();
}

void CDetailsDlg::FitToText() {
  auto* card = qobject_cast<ui::CNewHtmlCtrl*>(GetDlgItem(kIdDetailsCard));
  if (!card || m_nDesignHeight <= 0) return;
  const int needed = card->CalcWindowTextHeight() + kFitMargin;
  // With a designed height of 400, a text needing 150 gets 200, one needing 300 gets 300 and one
  // needing 500 stays at 400.
  const int fitted = std::max(std::min(needed, m_nDesignHeight), m_nDesignHeight / 2);
  // Taken from the present height, not the designed one, so that repeated calls after an edit do
  // not add up.
  const int change = fitted - card->height();
  if (change == 0) return;
  card->resize(card->width(), fitted);
  for (int id : {ui::kIdOk, ui::kIdCancel, kIdDetailsPrint}) {
    if (QWidget* button = GetDlgItem(id)) button->move(button->x(), button->y() + change);
  }
  setFixedSize(width(), height() + change);
  update();
}

bool CDetailsDlg::OnCommand(unsigned id) {
  if (static_cast<int>(id) == kIdDetailsPrint) {
    OnPrint();
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void CDetailsDlg::OnPrint() {
  printing::CPrintDocument document;
  LayoutCard(document, RenderTransactionDetails(m_item));
  printing::Print(document, false, this);
}

void CDetailsDlg::OnOK() {
  if (m_item.m_flags[kItemFlagBooked] == 0) {
    EndDialog(ui::kIdOk);
    return;
  }
  CBuchungskontenDlg accounts(this);
  accounts.m_strText = m_item.m_bookingAccounts;
  if (accounts.DoModal() != ui::kIdOk) return;
  m_item.m_bookingAccounts = accounts.m_strText;
  // Set on every accepted edit, even when the text came back the same.
  m_bChanged = 1;
  RenderDetails();
}

// The edit is already in m_item and closing does not undo it, so Cancel must then report OK for
// the caller to store it.
void CDetailsDlg::OnCancel() { EndDialog(m_bChanged ? ui::kIdOk : ui::kIdCancel); }

}  // namespace banking
