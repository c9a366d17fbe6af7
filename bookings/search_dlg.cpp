/*
 * Asks for the term, period, account and marker of a booking search and hooks that dialog into the
 * data layer. RunSearchDialog copies the caller's values into the dialog and back again only after
 * OK. Each link opens a popup menu, and the choice goes through an Apply method that sets the
 * fields and then rewrites the link text. InstallSearchDialog wraps the current IBookingDialogs in
 * a SearchDialogs object, which answers the search itself and forwards the other calls.
 */
#include "bookings/search_dlg.h"

#include <memory>

#include "bookings/account_choice.h"
#include "bookings/dialog_helpers.h"
#include "data/account_cache.h"
#include "data/booking_dialogs.h"
#include "data/booking_filter.h"
#include "foundation/program_settings.h"
#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/popup_menu.h"

namespace bookings {
namespace {

constexpr unsigned kIdsAllAccounts = 171;
constexpr unsigned kIdsWithoutAccount = 282;
constexpr unsigned kIdsChooseAccount = 431;
constexpr unsigned kIdsEverything = 480;
constexpr unsigned kIdsAllBookings = 481;
constexpr unsigned kIdsMarkedBookings = 482;
constexpr unsigned kIdsMarkerBase = 4520;
constexpr unsigned kPeriodMenuWithEverything = 7;
constexpr platform::COLORREF kAnyMarkingColor = 0xA0A0A0;

// "Konto wählen...": the account choice dialog with its tabs by kind.
bool ChooseAccountInPicker(QWidget* parent, int32_t& account) {
  CKontenAuswahlDlg dialog(parent);
  dialog.m_nAccount = account;
  // The caller's account is changed on OK only.
  if (dialog.DoModal() != ui::kIdOk) return false;
  account = dialog.m_nAccount;
  return true;
}

SearchAccountChooser& AccountChooser() {
  // Built on first use and starts with the picker, so a chooser is there without any call to
  // SetSearchAccountChooser.
  static SearchAccountChooser chooser = ChooseAccountInPicker;
  return chooser;
}

// The booking dialogs with the search dialog put in.
class SearchDialogs final : public data::IBookingDialogs {
 public:
  // Keeps a reference only, so the wrapped dialogs must live at least as long as this object.
  explicit SearchDialogs(data::IBookingDialogs& inner) : inner_(inner) {}
  bool RunBookingDialog(void* parent, data::BookingDialogValues& values) override {
    return inner_.RunBookingDialog(parent, values);
  }
  bool RunBookingCard(void* parent, const data::CBuchungInfo& info, const std::string& path,
                      int32_t& marking) override {
    return inner_.RunBookingCard(parent, info, path, marking);
  }
  std::unique_ptr<data::IBookingMultiEditDialog> CreateMultiEditDialog(void* parent) override {
    return inner_.CreateMultiEditDialog(parent);
  }
  bool RunSearchDialog(void* parent, data::SearchDialogValues& values) override {
    // The qualified name reaches the free function; unqualified, the call would find this member
    // again. The void pointer must have been made from a QWidget*, as the cast cannot check it.
    return bookings::RunSearchDialog(static_cast<QWidget*>(parent), values);
  }
  void ShowDocumentPreview(void* parent, const std::string& path) override {
    inner_.ShowDocumentPreview(parent, path);
  }
  data::IBookingDialogs& Inner() { return inner_; }

 private:
  data::IBookingDialogs& inner_;
};

// Owns the wrapper while it is installed; null means that there is none.
std::unique_ptr<SearchDialogs>& Installed() {
  static std::unique_ptr<SearchDialogs> installed;
  return installed;
}

}  // namespace

void SetSearchAccountChooser(SearchAccountChooser chooser) {
  // An empty chooser brings back the built-in picker instead of leaving nothing to call.
  AccountChooser() = chooser ? std::move(chooser) : SearchAccountChooser(ChooseAccountInPicker);
}

std::string SearchPeriodText(int periodOn, const foundation::CPeriod& period) {
  return periodOn ? period.Format() : foundation::ConstructTranslatedString(kIdsEverything);
}

std::string SearchAccountText(int accountOn, int32_t account) {
  // The flag is tested first because account 0 has a meaning of its own: with the flag on it
  // stands for bookings without an account.
  if (!accountOn) return foundation::ConstructTranslatedString(kIdsAllAccounts);
  if (account == 0) return foundation::ConstructTranslatedString(kIdsWithoutAccount);
  data::CAccountCache& cache = data::GetAccountCache();
  const int index = cache.FindByNumber(account);
  // A number the cache does not know is still shown, followed by the blank and no name.
  return data::FormatAccountNumber(account) + " " +
         (index >= 0 ? cache.GetAt(index).name : std::string());
}

std::string SearchMarkerText(int marker) {
  // Negative means no restriction, 0 any marking, 1 to 4 one certain marker: 3 gives text 4523.
  // Higher values give an empty text.
  if (marker < 0) return foundation::ConstructTranslatedString(kIdsAllBookings);
  if (marker == 0) return foundation::ConstructTranslatedString(kIdsMarkedBookings);
  if (marker > 4) return {};
  return foundation::ConstructTranslatedString(kIdsMarkerBase + static_cast<unsigned>(marker));
}

CSuchenDlg::CSuchenDlg(QWidget* parent) : ui::CNewDialog(kDlgSearch, parent) {}

CSuchenDlg::~CSuchenDlg() = default;

bool CSuchenDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  UpdatePeriodLink();
  UpdateAccountLink();
  UpdateMarkerLink();
  // Fills in the term only; the three links are no part of the exchange and were set above.
  UpdateData(false);
  return true;
}

void CSuchenDlg::DoDataExchange(ui::CDataExchange* dx) {
  CNewDialog::DoDataExchange(dx);
  ui::DDX_Text(dx, kIdSearchTerm, m_strTerm);
  // A term that means an amount beyond what a booking holds is named, not
  // searched as some other figure or as text.
  if (dx->m_bSaveAndValidate) {
    const foundation::TypedAmount amount = data::ReadSearchAmount(m_strTerm);
    if (amount.result == foundation::TypedAmount::kBeyondRange) {
      ui::RefuseAmountText(*this, kIdSearchTerm, m_strTerm, amount.result);
      dx->Fail();
    }
  }
}

bool CSuchenDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdSearchPeriod:
      OnPeriodLink();
      return true;
    case kIdSearchAccount:
      OnAccountLink();
      return true;
    case kIdSearchMarker:
      OnMarkerLink();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

void CSuchenDlg::UpdatePeriodLink() {
  SetItemText(*this, kIdSearchPeriod,
              foundation::MakeLinkMarkup(SearchPeriodText(m_nPeriodOn, m_period)));
}

void CSuchenDlg::UpdateAccountLink() {
  SetItemText(*this, kIdSearchAccount,
              foundation::MakeLinkMarkup(SearchAccountText(m_nAccountOn, m_nAccount)));
}

void CSuchenDlg::UpdateMarkerLink() {
  SetItemText(*this, kIdSearchMarker, foundation::MakeLinkMarkup(SearchMarkerText(m_nMarker)));
}

void CSuchenDlg::ApplyPeriodChoice(const foundation::CPeriod& before) {
  // m_period already holds the menu's choice here, which is why the caller passes the earlier
  // period along.
  if (m_period.m_bOpenEnd) {
    // "Alles": the restriction goes off and the dates stay as they were.
    m_period = before;
    // The earlier period may itself carry the open end from the caller's values, so it is cleared
    // after the copy too.
    m_period.m_bOpenEnd = 0;
    m_nPeriodOn = 0;
  } else {
    m_nPeriodOn = 1;
  }
  UpdatePeriodLink();
}

void CSuchenDlg::ApplyAccountChoice(unsigned value) {
  if (value == 0) {
    m_nAccountOn = 0;
    m_nAccount = 0;
  } else if (value == 1) {
    m_nAccountOn = 1;
    m_nAccount = 0;
  } else if (value == 2) {
    // The chooser gets a copy. When it is cancelled the method returns before flag or account
    // change, so an earlier "all accounts" stays in force.
    int32_t account = m_nAccount;
    if (!AccountChooser() || !AccountChooser()(this, account)) return;
    m_nAccount = account;
    m_nAccountOn = 1;
  } else {
    return;
  }
  UpdateAccountLink();
}

void CSuchenDlg::ApplyMarkerChoice(unsigned value) {
  if (value > 5) return;
  // Shifts 0 to 5 onto markers -1 to 4: value 0 is all bookings, 1 any marking, 4 is marker 3.
  // Larger values are dropped above.
  m_nMarker = static_cast<int>(value) - 1;
  UpdateMarkerLink();
}

void CSuchenDlg::OnPeriodLink() {
  // Taken before the menu opens, because the choice is written straight into m_period.
  const foundation::CPeriod before = m_period;
  const QPoint point = ui::PointBelowItem(*this, kIdSearchPeriod);
  if (m_period.ChooseFromPopupMenu(this, kPeriodMenuWithEverything, point.x(), point.y()))
    ApplyPeriodChoice(before);
}

void CSuchenDlg::OnAccountLink() {
  // Menu values are shifted by one: 0 is no choice.
  ui::CPopupMenuBuilder menu;
  menu.AddItem(kIdsAllAccounts, -1, 1);
  menu.AddItem(kIdsWithoutAccount, -1, 2);
  menu.AddItem(kIdsChooseAccount, -1, 3);
  // Preselects the entry for the current state: 1 for all accounts, 2 for none, 3 for a certain
  // account.
  unsigned value = m_nAccountOn ? (m_nAccount == 0 ? 2 : 3) : 1;
  const QPoint point = ui::PointBelowItem(*this, kIdSearchAccount);
  if (!menu.TrackForChoice(value, this, false, 0xFFFF, point.x(), point.y())) return;
  // Takes the shift off again, so "without account", menu value 2, arrives as 1.
  if (value >= 1) ApplyAccountChoice(value - 1);
}

void CSuchenDlg::OnMarkerLink() {
  ui::CPopupMenuBuilder menu;
  menu.AddColorItem(kIdsAllBookings, 0xFFFFFF, 1);
  menu.AddColorItem(kIdsMarkedBookings, kAnyMarkingColor, 2);
  for (unsigned marker = 1; marker <= 4; ++marker)
    menu.AddColorItem(kIdsMarkerBase + marker, foundation::GetMarkerColor(static_cast<int>(marker)),
                      marker + 2);
  // The inverse of the way back: marker 2 preselects value 4, and picking that entry passes 3 to
  // ApplyMarkerChoice, which gives 2 again. Marker -1 becomes 1, so 0 stays free for no choice.
  unsigned value = static_cast<unsigned>(m_nMarker + 2);
  const QPoint point = ui::PointBelowItem(*this, kIdSearchMarker);
  if (!menu.TrackForChoice(value, this, false, 0, point.x(), point.y())) return;
  if (value >= 1) ApplyMarkerChoice(value - 1);
}

bool RunSearchDialog(QWidget* parent, data::SearchDialogValues& values) {
  CSuchenDlg dialog(parent);
  dialog.m_strTerm = values.term;
  dialog.m_nPeriodOn = values.periodOn;
  dialog.m_period.m_dateFrom = values.from;
  dialog.m_period.m_dateTo = values.to;
  dialog.m_period.m_bOpenEnd = values.openEnd;
  dialog.m_period.m_bEndFollowsToday = values.endFollowsToday;
  dialog.m_nAccountOn = values.accountOn;
  dialog.m_nAccount = values.account;
  dialog.m_nMarker = values.marking;
  // Leaving without OK returns before the copies below, so the caller's values stay complete and
  // unchanged.
  if (dialog.DoModal() != ui::kIdOk) return false;
  values.term = dialog.m_strTerm;
  values.periodOn = dialog.m_nPeriodOn;
  values.from = dialog.m_period.m_dateFrom;
  values.to = dialog.m_period.m_dateTo;
  values.openEnd = dialog.m_period.m_bOpenEnd;
  values.endFollowsToday = dialog.m_period.m_bEndFollowsToday;
  values.accountOn = dialog.m_nAccountOn;
  values.account = dialog.m_nAccount;
  values.marking = dialog.m_nMarker;
  return true;
}

void InstallSearchDialog() {
  auto& installed = Installed();
  data::IBookingDialogs& current = data::BookingDialogs();
  // Makes a repeated call harmless to the chain. Without it the new wrapper would refer to the old
  // one, which the assignment below destroys.
  if (installed && &current == installed.get()) return;
  installed = std::make_unique<SearchDialogs>(current);
  // The data layer gets a plain pointer, ownership stays with Installed().
  data::SetBookingDialogs(installed.get());
}

void UninstallSearchDialog() {
  auto& installed = Installed();
  if (!installed) return;
  // The wrapped dialogs go back only while the wrapper is the active one; a different object set
  // since then stays in place.
  if (&data::BookingDialogs() == installed.get()) {
    data::IBookingDialogs& inner = installed->Inner();
    // The default (cancel-all) dialogs are restored by null.
    data::SetBookingDialogs(&inner);
  }
  // Comes last, as the wrapper has to be out of use, and its inner dialogs read from it, before it
  // is destroyed.
  installed.reset();
}

}  // namespace bookings
