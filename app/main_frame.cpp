/*
 * Runs the main window: it builds the two bars, turns keys and commands into actions and shows one
 * page at a time. HandleCommand() tries the page table first, then the recent books, then its own
 * switch, and leaves the rest to CNewFrame. Numbered pages go through ShowPage(), which sets the
 * page mode before the page is built and the file bar before it is switched in. Actions that
 * change the book show the current page again and then refresh the book name. The mode and the
 * list font size are kept in GetProgramValues() and also stored as settings.
 */
#include "app/main_frame.h"

#include <QKeySequence>
#include <QShortcut>

#include "app/core/book_commands.h"
#include "app/core/shell_texts.h"
#include "app/core/startup_settings.h"
#include "app/list_fontsize_dlg.h"
#include "app/look_settings.h"
#include "app/page_registry.h"
#include "app/uni_option_page.h"
#include "data/book_file.h"
#include "data/booking_filter.h"
#include "data/booking_lock.h"
#include "data/new_book.h"
#include "foundation/program_settings.h"
#include "foundation/resource_dialogs.h"
#include "foundation/text_lookup.h"
#include "ui/framework/look.h"
#include "ui/framework/main_child_dlg.h"
#include "ui/framework/metro_bar.h"
#include "ui/framework/page_menus.h"

namespace app {
namespace {

constexpr int kIdOk = 1;
constexpr unsigned kVkF1 = 0x70;
constexpr unsigned kVkF24 = 0x87;

// Pairs a command with the page it shows. The table is searched in both directions, by
// PageOfCommand() and CommandOfPage(), and the first match wins, so a command or page listed twice
// would hide its later entry.
struct PageCommand {
  unsigned command;
  int page;
};
constexpr PageCommand kPageCommands[] = {
    {ui::kCmdAccountsPage, 0},
    {kCmdSettingsPage, 1},
    {kCmdBankPage, 2},
    {kCmdCashPage, 3},
    {kCmdOtherBookingsPage, 4},
    {kCmdReportPage, 5},
    {kCmdTotalsPage, 6},
    {kCmdJournalPage, 7},
    {ui::kCmdSearchResultsPage, 8},
    {ui::kCmdBankingPage, 9},
    {kCmdStatisticsPage, 10},
    {ui::kCmdManualPage, 11},
    {ui::kCmdEuCountriesPage, 12},
    {ui::kCmdJournalSelection, 13},
    {kCmdBankAccountsPage, 14},
    {kCmdShowProgramOptions, ui::kOptionsPage},
};

constexpr unsigned kNavigationCommands[] = {32782, 32783, 32785, 32790, 32791,
                                            32792, 32793, 32800, 32920};

// Sets the page mode that the bookings and journal pages read when built.
void SetPageMode(int page) {
  // Pages 2, 3 and 4 differ here only in the bookings mode, and 7, 8 and 13 only in the journal
  // mode; other pages leave both values as they were.
  ProgramValues& values = GetProgramValues();
  switch (page) {
    case 2:
      values.bookingsPageMode = 1;
      break;
    case 3:
      values.bookingsPageMode = 0;
      break;
    case 4:
      values.bookingsPageMode = 2;
      break;
    case 7:
      values.journalPageMode = 0;
      break;
    case 8:
      values.journalPageMode = 1;
      break;
    case 13:
      values.journalPageMode = 2;
      break;
    default:
      break;
  }
}

// Counts from 1, as RecentBookPath() is called with this number; 0 means that the command is not a
// recent book.
int RecentIndexOf(unsigned id) {
  for (int i = 0; i < 5; ++i) {
    if (ui::kCmdRecentFiles[i] == id) return i + 1;
  }
  return 0;
}

// Translates a resource accelerator to a Qt key. Function keys are shifted by their distance from
// F1: 0x74 - 0x70 = 4 gives Qt::Key_F5. Letters and digits have the same codes in both systems.
// Other keys, and entries without the virtual-key flag, give an empty sequence.
QKeySequence KeyOf(const foundation::Accelerator& accel) {
  int key = 0;
  if (accel.flags & foundation::kAccelVirtKey) {
    if (accel.key >= kVkF1 && accel.key <= kVkF24) {
      key = Qt::Key_F1 + static_cast<int>(accel.key - kVkF1);
    } else if ((accel.key >= 'A' && accel.key <= 'Z') || (accel.key >= '0' && accel.key <= '9')) {
      key = static_cast<int>(accel.key);
    }
  }
  // This test has to precede the modifiers; otherwise an unknown key with Control would yield a
  // sequence made of the modifier alone.
  if (key == 0) return {};
  if (accel.flags & foundation::kAccelControl) key |= Qt::CTRL;
  if (accel.flags & foundation::kAccelShift) key |= Qt::SHIFT;
  if (accel.flags & foundation::kAccelAlt) key |= Qt::ALT;
  return QKeySequence(key);
}

QToolBar* MakeHolder(QWidget* parent) {
  auto* holder = new QToolBar(parent);
  holder->setMovable(false);
  holder->setFloatable(false);
  return holder;
}

}  // namespace

// Returns -1 for no page, because 0 is a valid page number.
int PageOfCommand(unsigned id) {
  for (const PageCommand& entry : kPageCommands) {
    if (entry.command == id) return entry.page;
  }
  return -1;
}

CMainFrame::CMainFrame(ui::IFrameApplication* app) : ui::CNewFrame(app) { m_nLeftBarSwitch = 0; }

bool CMainFrame::HoldsTimeAcrossClockChanges() const { return data::BookUsesLocks(); }

// OnDestroy() may already have run by now; m_bStateSaved keeps the settings from being written a
// second time.
CMainFrame::~CMainFrame() { OnDestroy(); }

// Builds the base window first, then the bars, and stops with false at the first part that fails.
// The accelerators and the title come last, so they are set only on a complete window.
bool CMainFrame::Create() {
  if (!ui::CNewFrame::Create()) return false;

  m_pFileBarHolder = MakeHolder(this);
  m_pFileBar = new CMyDlgBar(m_pFileBarHolder);
  if (!m_pFileBar->Create(m_pFileBarHolder, kDlgFileBar, kIdFileBar)) return false;
  // A toolbar lays its widgets out by their size hints, which a bar built
  // from a template does not give: the template's width is kept and the
  // bar takes the window's height.
  m_pFileBar->setMinimumWidth(m_pFileBar->width());
  m_pFileBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  m_pFileBarHolder->addWidget(m_pFileBar);
  addToolBar(Qt::LeftToolBarArea, m_pFileBarHolder);
  GetChildFrame()->SetNavigationBar(m_pFileBar);

  // The navigation bar is made hidden: every page switch hides it anyway.
  m_pNavBarHolder = MakeHolder(this);
  m_pNavBar = new NavDlgBar(m_pNavBarHolder);
  // The commands must be in place before the bar is initialized, since NavDlgBar::OnInitDialog()
  // makes the tab labels from them.
  m_pNavBar->m_aCommands.assign(std::begin(kNavigationCommands), std::end(kNavigationCommands));
  if (!m_pNavBar->Create(m_pNavBarHolder, kDlgNavigationBar, kIdNavigationBar)) return false;
  m_pNavBar->setMinimumHeight(m_pNavBar->height());
  m_pNavBarHolder->addWidget(m_pNavBar);
  addToolBar(Qt::BottomToolBarArea, m_pNavBarHolder);
  m_pNavBarHolder->hide();

  InstallAccelerators();
  UpdateTitle();
  return true;
}

void CMainFrame::InstallAccelerators() {
  const foundation::AcceleratorTable* table = foundation::FindAcceleratorTable(kAccelMainFrame);
  if (!table) return;
  for (const foundation::Accelerator& accel : table->entries) {
    const QKeySequence key = KeyOf(accel);
    // Entries that KeyOf() cannot translate are left out; the rest of the table is still
    // installed.
    if (key.isEmpty()) continue;
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    // The lambda captures this copy by value, so each shortcut keeps its own command after the
    // loop has moved on.
    const unsigned command = accel.command;
    connect(shortcut, &QShortcut::activated, this, [this, command] {
      // Only while a page of this window is active, not while a dialog is.
      ui::CMainChildDlg* page = CurrentFramePage();
      if (page && page->IsInActiveWindow()) OnCommand(command);
    });
  }
}

void CMainFrame::OnDestroy() {
  if (!m_bStateSaved) {
    // The flag is set before the settings are written, so a repeated call goes straight to the
    // base class.
    m_bStateSaved = true;
    foundation::CStammdaten settings;
    settings.PutLocalInt("ShowHelp", ui::GetShowHelpPanel());
    // The last page is stored only if one is shown and it counts as remembered; otherwise the
    // earlier "LastChild" value stays.
    if (CurrentFramePage() && IsPageRemembered(CurrentPage())) {
      settings.PutLocalInt("LastChild", CurrentPage());
    }
  }
  ui::CNewFrame::OnDestroy();
}

// The reverse of PageOfCommand(); 0 means that no command shows the page.
unsigned CommandOfPage(int page) {
  for (const PageCommand& entry : kPageCommands) {
    if (entry.page == page) return entry.command;
  }
  return 0;
}

ui::CMainChildDlg* CMainFrame::CreatePage(int page) {
  ui::CMainChildDlg* object = BuildPage(page);
  // The file bar marks the row of the command that shows this page; a page
  // without a row there leaves none marked.
  if (object) object->m_nNavigationId = CommandOfPage(page);
  return object;
}

// Shows a page and returns false if it cannot be built or switched to. The options and print pages
// are left to the base class and skip the mode, bar and title steps below. Any other number must
// lie in 0 to kPageCount - 1.
bool CMainFrame::ShowPage(int page, bool noHistory) {
  if (page == ui::kOptionsPage || page == ui::kPrintPage) {
    return ui::CNewFrame::ShowPage(page, noHistory);
  }
  if (page < 0 || page >= kPageCount) return false;
  // The mode must be set before CreatePage(), because the page reads it while it is being built.
  SetPageMode(page);
  ui::CMainChildDlg* object = CreatePage(page);
  if (!object) return false;
  const bool wanted = IsFileBarShownFor(page, GetProgramValues().fullscreen);
  // isVisibleTo(this) asks whether the bar would show along with this window, so the comparison
  // also holds before the window is on screen. The bar is touched only when its state really
  // changes.
  if (m_pFileBarHolder && m_pFileBarHolder->isVisibleTo(this) != wanted) {
    m_pFileBarHolder->setVisible(wanted);
  }
  if (m_pNavBarHolder && m_pNavBarHolder->isVisibleTo(this)) m_pNavBarHolder->hide();
  if (!SwitchToPage(object, page, noHistory)) return false;
  UpdateTitle();
  return true;
}

void CMainFrame::UpdateTitle() {
  setWindowTitle(QString::fromStdString(WindowTitleForBook(
      data::GetCurrentBookFilePath(), foundation::ConstructTranslatedString(kIdsMainTitle))));
}

// Builds the current page anew through ShowPage(), which is how changed data, mode or font size
// reach it.
void CMainFrame::ShowCurrentPageAgain() { ShowPage(CurrentPage(), false); }

void CMainFrame::OpenBookAndRefresh(const std::string& path) {
  // If the book does not open, the page and the shown name stay as they are.
  if (!OpenBookFromPath(path)) return;
  ShowCurrentPageAgain();
  if (m_pFileBar) m_pFileBar->RefreshBookName();
}

bool CMainFrame::IsFileBarShown() const {
  return m_pFileBarHolder && m_pFileBarHolder->isVisibleTo(this);
}

bool CMainFrame::IsNavigationBarShown() const {
  return m_pNavBarHolder && m_pNavBarHolder->isVisibleTo(this);
}

void CMainFrame::SetMode(int fullscreen) {
  ProgramValues& values = GetProgramValues();
  // Only zero or non-zero counts, so a call with the present mode neither writes the setting nor
  // rebuilds the page.
  if ((values.fullscreen != 0) == (fullscreen != 0)) return;
  // The value has to change before the page is shown again, because ShowPage() reads it to decide
  // on the file bar.
  values.fullscreen = fullscreen;
  foundation::CStammdaten().PutGlobalInt("Fullscreen", fullscreen);
  ShowCurrentPageAgain();
}

void CMainFrame::RunListFontSizeDialog() {
  foundation::CStammdaten settings;
  CListFontsizeDlg dialog(this);
  // The size is set before DoModal(), so that the dialog opens with the stored choice ticked.
  dialog.m_nSize = settings.GetFontSize();
  if (dialog.DoModal() != kIdOk) return;
  settings.PutLocalInt("FontSize", dialog.m_nSize);
  ProgramValues& values = GetProgramValues();
  // An accepted size is stored in any case, but lists and page are renewed only if it differs from
  // the one in use. Passing false leaves the row spacing from start-up unchanged.
  if (dialog.m_nSize != values.listFontSize) {
    values.listFontSize = dialog.m_nSize;
    ApplyListFontSize(dialog.m_nSize, false);
    ShowCurrentPageAgain();
  }
}

// Answers for the commands that HandleCommand() carries out. The two must be kept in step: a case
// added there needs its entry here, unless the base class already answers for it.
bool CMainFrame::HasCommandHandler(unsigned id) const {
  if (PageOfCommand(id) >= 0 || RecentIndexOf(id) > 0) return true;
  switch (id) {
    case ui::kCmdOpenBook:
    case ui::kCmdNewBook:
    case ui::kCmdBookingSearch:
    case kCmdListFontSize:
    case ui::kCmdDiskSearch:
    case ui::kCmdSaveBookCopy:
    case ui::kCmdSaveBookAs:
    case kCmdEnterBookings:
    case ui::kCmdHome:
    case kCmdSplitMode:
    case kCmdFullScreenMode:
    case ui::kCmdFullScreen:
    case ui::kCmdMailBook:
      return true;
    default:
      return ui::CNewFrame::HasCommandHandler(id);
  }
}

// Returns true once a command is recognized, even if the user cancels its dialog or the action
// fails, so it is not passed on to the base class.
bool CMainFrame::HandleCommand(unsigned id) {
  if (const int page = PageOfCommand(id); page >= 0) {
    ShowPage(page, false);
    return true;
  }
  if (const int n = RecentIndexOf(id); n > 0) {
    const std::string path = RecentBookPath(n);
    // An empty path means that this place in the recent list holds no book, and the command then
    // does nothing.
    if (!path.empty()) OpenBookAndRefresh(path);
    return true;
  }
  switch (id) {
    case ui::kCmdOpenBook: {
      const std::string path = data::OpenBookFileWithDialog();
      if (!path.empty()) OpenBookAndRefresh(path);
      return true;
    }
    case ui::kCmdNewBook: {
      std::string path;
      if (data::CreateBookWithDialog(path)) {
        ShowCurrentPageAgain();
        if (m_pFileBar) m_pFileBar->RefreshBookName();
      }
      return true;
    }
    case ui::kCmdBookingSearch:
      if (data::GetBookingSearchFilter().EditWithSearchDialog(this))
        ShowPage(kPageSearchResults, false);
      return true;
    case kCmdListFontSize:
      RunListFontSizeDialog();
      return true;
    case ui::kCmdDiskSearch: {
      std::string path;
      if (BookCommandDialogs().RunDiskSearchDialog(path)) OpenBookAndRefresh(path);
      return true;
    }
    case ui::kCmdSaveBookCopy:
      SaveBookCopy();
      return true;
    case ui::kCmdSaveBookAs:
      if (SaveBookAs()) {
        ShowCurrentPageAgain();
        if (m_pFileBar) m_pFileBar->RefreshBookName();
      }
      return true;
    case kCmdEnterBookings:
      // The posted command comes back through this method and finds page 2 in the table, which
      // sets bookingsPageMode to 1.
      ui::PostCommand(this, kCmdBankPage);
      return true;
    case ui::kCmdHome: {
      int page = 0;
      // The loop empties the page history before the start page is shown, so Back cannot return to
      // pages visited earlier; the values taken out are not used.
      while (MutableHistory().TakeBack(page)) {
      }
      ShowPage(kPageStart, false);
      return true;
    }
    case kCmdSplitMode:
      SetMode(0);
      return true;
    case kCmdFullScreenMode:
      SetMode(1);
      return true;
    case ui::kCmdFullScreen:
      // The button itself switches between the two modes; its drop-down
      // offers both.
      SetMode(GetProgramValues().fullscreen != 0 ? 0 : 1);
      return true;
    case ui::kCmdMailBook:
      SendBookByMail();
      return true;
    case ui::kCmdLanguageChanged:
      // The base class handles the change first; the bar and the title then fetch their translated
      // texts again.
      ui::CNewFrame::HandleCommand(id);
      if (m_pFileBar) m_pFileBar->Refresh();
      UpdateTitle();
      return true;
    default:
      return ui::CNewFrame::HandleCommand(id);
  }
}

bool CMainFrame::HandleCommandUpdate(ui::CCmdUI& ui) {
  const bool fullscreen = GetProgramValues().fullscreen != 0;
  switch (ui.m_nID) {
    // Only the first recent-book command is enabled here; the other four go to the base class.
    case ui::kCmdRecentFiles[0]:
    case ui::kCmdFullScreen:
    case static_cast<unsigned>(kIdNavigationTabs):
      ui.Enable(true);
      return true;
    case ui::kCmdView:
    case ui::kCmdHome:
      // Both buttons disappear in full-screen mode. The false result reports the update as not
      // handled, since only the visibility was set.
      if (ui::CMetroBarCtrl* bar = MetroBarControl()) bar->SetButtonVisible(ui.m_nID, !fullscreen);
      return false;
    case kCmdSplitMode:
      ui.Enable(true);
      // The two mode commands act like a radio pair: in full-screen mode this one gets 0 and the
      // next gets 1, and otherwise the reverse.
      ui.SetCheck(fullscreen ? 0 : 1);
      return true;
    case kCmdFullScreenMode:
      ui.Enable(true);
      ui.SetCheck(fullscreen ? 1 : 0);
      return true;
    default:
      return ui::CNewFrame::HandleCommandUpdate(ui);
  }
}

}  // namespace app
