/*
 * Edits one merged set of values that stands for several bookings. The dialog works directly on
 * the caller's MultiEditValues, so choices change it at once and Cancel does not roll them back;
 * MultiEditDialogRunner owns that object, which therefore outlives the dialog. Account, EU country
 * and VAT rate depend on each other: each path that changes the account or country updates the
 * values, writes them back to the controls and refreshes the country link. OK reads the controls,
 * validates, shows the values again and closes only when the store, if one is set, succeeds.
 */
#include "bookings/multi_edit_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>

#include "bookings/booking_edit_dlg.h"
#include "bookings/core/eu_rates.h"
#include "bookings/dialog_helpers.h"
#include "bookings/document_preview.h"
#include "bookings/lock_dialogs.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking_text.h"
#include "data/eu_country.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "foundation/file_dialogs.h"
#include "foundation/folders.h"
#include "foundation/ini_settings.h"
#include "foundation/period.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/command_target.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/skin_controls.h"

namespace bookings {
namespace {

constexpr unsigned kTextEditing = 487;
constexpr unsigned kTextMixedAccounts = 489;
constexpr unsigned kTextNoEuCountry = 437;
// The warning sign of the command images (colour strip of UI style 2).
constexpr unsigned kBmpCommandStrip = 24697;
constexpr int kImageWarning = 30;

// True only for an account the cache knows, of the income kind and with a non-zero euCountryVat.
// Zero, negative and unknown numbers give false, which hides the country link.
bool IsForeignEuIncome(int32_t account) {
  if (account <= 0) return false;
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(account);
  return index >= 0 && cache.GetAt(index).kind == data::kKindIncome &&
         cache.GetAt(index).euCountryVat != 0;
}

}  // namespace

BuchungMultiEditDlg::BuchungMultiEditDlg(MultiEditValues& values, QWidget* parent)
    : CNewDialog(kMultiEditDialog, parent), m_values(values) {}

bool BuchungMultiEditDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  std::string heading;
  foundation::FormatTranslatedString(heading, kTextEditing, m_values.count);
  SetItemText(*this, kIdMultiHeading, "<h1>" + heading);
  SetItemText(*this, kIdMultiFinance,
              "<h1>" + (m_values.financeAccount > 0
                            ? AccountComboText(m_values.financeAccount)
                            : foundation::ConstructTranslatedString(kTextMixedAccounts)));
  ShowAccountSymbol(*this, kIdMultiFinanceSymbol, m_values.financeAccount);
  // The warning sign on the red band: several bookings change at once.
  if (auto* warning = dynamic_cast<ui::CImagelistButtonBase*>(GetDlgItem(kIdMultiWarning))) {
    warning->m_crBack = foundation::GetMarkerColor(1);
    ui::ShowStripImage(warning, kBmpCommandStrip, kImageWarning);
  }
  // The dash stays when there is no start date.
  std::string dates = "-";
  if (!m_values.from.IsEmpty()) {
    foundation::CPeriod period;
    period.m_dateFrom = m_values.from;
    period.m_dateTo = m_values.to;
    dates = period.Format();
  }
  SetItemText(*this, kIdMultiDates, dates);
  // VAT counts as used when the option has no stored value. Hiding affects the view only:
  // DoDataExchange still handles the rate.
  const bool usesVat = data::GetOptionCache().GetInt(data::kOptUsesVat, 1) != 0;
  ShowItem(*this, kIdVatLabel, usesVat);
  ShowItem(*this, kIdBookingVat, usesVat);
  FillAccountCombo(*this, kIdBookingAccount);
  // Has to come before UpdateData(false), which puts accountText into the combo. Without a single
  // common account the text stays as the merged values brought it.
  if (m_values.bookingAccount > 0) m_values.accountText = AccountComboText(m_values.bookingAccount);
  UpdateData(false);
  UpdateCountryLink();
  PaintMarkerButton(*this, kIdMarker, m_values.marker);
  // A click on the preview is posted as a command, so it takes the same way through OnCommand as
  // the menu entries: choosing a file without a document, showing it with one.
  m_pPreview = AttachDocumentPreview(*this, [this] {
    ui::PostCommand(this, m_values.documentPath.empty() ? static_cast<unsigned>(kCmdChoosePdf)
                                                        : kCmdShowDocument);
  });
  LoadDocumentPreview(m_pPreview, m_values.documentPath);
  // The starting text counts as already handled, so AccountTyped reacts only to a real change.
  m_strAccountBefore = m_values.accountText;
  // The signal covers the whole application, hence the filter below. Passing this as context ends
  // the connection with the dialog.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
    if (!old || IsEnded()) return;
    // The focus may sit in a child of the combo, such as its line edit, so the parents are walked
    // up to the dialog.
    for (QWidget* w = old; w && w != this; w = w->parentWidget()) {
      if (w == GetDlgItem(kIdBookingAccount)) {
        AccountTyped();
        return;
      }
    }
  });
  return true;
}

void BuchungMultiEditDlg::AccountTyped() {
  std::string text = GetItemText(*this, kIdBookingAccount);
  // Merely passing through the combo must not replace a rate that the user set by hand.
  if (text == m_strAccountBefore) return;
  // Runs before m_values changes, because the UpdateData(false) further down rewrites the controls
  // from m_values.
  UpdateDataKeepingTyped();
  m_strAccountBefore = text;
  // Text that yields no account leaves 0 here, and the country link disappears with it.
  m_values.bookingAccount = 0;
  int32_t number = 0;
  int32_t rate = m_values.vatRate;
  std::string standardText;
  const int32_t country = m_values.euCountry >= 0 ? m_values.euCountry : -1;
  // On success the parser's text becomes both the shown text and the new comparison text. When it
  // fails but still delivers a positive number, that account is kept and the rate stays as it was.
  if (data::ParseAccountEntryText(text, number, rate, standardText, country)) {
    m_values.bookingAccount = number;
    m_values.accountText = m_strAccountBefore = text;
    const data::CAccountCacheEntry entry = data::GetAccountCache().GetByNumber(number);
    // A domestic account brings its own rate, a foreign EU account takes the rate of the chosen
    // country. With no country chosen, country is -1, neither branch applies and the rate stays.
    if (entry.euCountryVat == 0) {
      m_values.vatRate = entry.vatRate;
    } else if (country >= 0) {
      m_values.vatRate = RateForCountry(country, number);
    }
    UpdateData(false);
  } else if (number > 0) {
    m_values.bookingAccount = number;
  }
  UpdateCountryLink();
}

void BuchungMultiEditDlg::DoDataExchange(ui::CDataExchange* dx) {
  // Only the account text and the rate travel through the exchange. Country, marker and document
  // are written to m_values by their own commands.
  ui::DDX_Text(dx, kIdBookingAccount, m_values.accountText);
  ui::DDX_OptionalPercent(dx, kIdBookingVat, m_values.vatRate, ui::kVatRateRange);
}

void BuchungMultiEditDlg::UpdateCountryLink() {
  const bool show = IsForeignEuIncome(m_values.bookingAccount);
  ShowItem(*this, kIdCountryLink, show);
  if (!show) return;
  const std::string name =
      m_values.euCountry >= 0 && m_values.euCountry < data::kEuCountryCount
          ? data::FormatEuCountryName(m_values.euCountry)
          : "<red>" + foundation::ConstructTranslatedString(kTextNoEuCountry) + "</red>";
  SetItemText(*this, kIdCountryLink, "<link>" + name + "</link>");
}

void BuchungMultiEditDlg::ChooseCountry() {
  // Works on a copy, so a cancelled choice leaves country and rate alone.
  int32_t country = m_values.euCountry;
  if (!ChooseEuCountry(*this, kIdCountryLink, country)) return;
  UpdateDataKeepingTyped();
  m_values.euCountry = country;
  // Taking the country away sets the rate to 0; otherwise it follows from the country together
  // with the current account.
  m_values.vatRate = country < 0 ? 0 : RateForCountry(country, m_values.bookingAccount);
  UpdateData(false);
  UpdateCountryLink();
}

bool BuchungMultiEditDlg::OnCommand(unsigned id) {
  switch (static_cast<int>(id)) {
    case kIdAccountLink: {
      int32_t number = 0;
      if (!PickBookingAccount(*this, number)) return true;
      UpdateDataKeepingTyped();
      m_values.bookingAccount = number;
      // Setting the comparison text as well keeps the next loss of focus from treating the picked
      // account as typed and working out the rate again.
      m_values.accountText = m_strAccountBefore = AccountComboText(number);
      m_values.vatRate = RateOfChosenAccount(number, m_values.euCountry, m_values.vatRate);
      UpdateData(false);
      UpdateCountryLink();
      return true;
    }
    case kIdCountryLink:
      ChooseCountry();
      return true;
    case kIdMarker:
      if (ChooseMarker(*this, kIdMarker, m_values.marker)) {
        PaintMarkerButton(*this, kIdMarker, m_values.marker);
      }
      return true;
    case kIdDocumentLink: {
      const QPoint point = ui::PointBelowItem(*this, kIdDocumentLink);
      ui::TrackMetroMenuResource(
          m_values.documentPath.empty() ? ui::kMenuWithoutDocument : ui::kMenuWithDocument, this,
          point.x(), point.y());
      return true;
    }
    case kCmdChoosePdf: {
      foundation::CUniStammdaten settings;
      std::string folder = settings.GetLocal("PdfPath", "");
      // Without a stored PdfPath the file dialog starts in "pdf" below the root directory.
      if (folder.empty()) folder = foundation::GetRootDirectory() + "pdf";
      std::string path;
      std::string name;
      if (foundation::ShowOpenPdfDialog(folder, path, name)) {
        m_values.documentPath = path;
        // Each change of documentPath clears this flag, also the change to an empty path below.
        m_values.documentsDiffer = false;
        LoadDocumentPreview(m_pPreview, m_values.documentPath);
      }
      return true;
    }
    case kCmdRemoveDocument:
      m_values.documentPath.clear();
      m_values.documentsDiffer = false;
      LoadDocumentPreview(m_pPreview, m_values.documentPath);
      return true;
    default: {
      bool changed = false;
      // The return value says that the command was handled, changed says that the path is a new
      // one. The preview is reloaded only for the latter.
      if (HandleDocumentCommand(this, id, m_values.documentPath, changed)) {
        if (changed) {
          m_values.documentsDiffer = false;
          LoadDocumentPreview(m_pPreview, m_values.documentPath);
        }
        return true;
      }
      return CNewDialog::OnCommand(id);
    }
  }
}

void BuchungMultiEditDlg::OnOK() {
  // Entries that cannot be read keep the dialog open before any check runs.
  if (!UpdateData(true)) return;
  QtValidationQuestions questions(this);
  const ValidationResult result = m_values.Validate(questions);
  // Done before the result is looked at, so that values the validation has changed are visible
  // even after a refusal, and before ShowRefusal moves the focus.
  UpdateData(false);
  UpdateCountryLink();
  if (!result.accepted) {
    ShowRefusal(*this, result);
    return;
  }
  // A refused write keeps the entry for another OK or Cancel.
  if (m_store && !m_store()) return;
  EndDialog(ui::kIdOk);
}

void BuchungMultiEditDlg::PaintBackground(QPainter& painter, const QRect& clip) {
  CNewDialog::PaintBackground(painter, clip);
  QWidget* band = GetDlgItem(kIdMultiBand);
  if (!band) return;
  // QRect::bottom() is the last row inside, hence the + 1. A control at y 0 with height 60 has
  // bottom 59, so the band is 60 high and the line is drawn on row 59.
  const QRect rect(0, 0, width(), band->geometry().bottom() + 1);
  painter.fillRect(rect, ui::ToQColor(foundation::GetMarkerColor(1)));
  painter.setPen(ui::ToQColor(m_crFrameLine));
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

bool MultiEditDialogRunner::Run(const std::function<bool()>& store) {
  BuchungMultiEditDlg dialog(values_, parent_);
  // Set before DoModal, as OnOK calls it while the dialog is still open. False from here means
  // that the dialog was left without OK.
  dialog.m_store = store;
  return dialog.DoModal() == ui::kIdOk;
}

}  // namespace bookings
