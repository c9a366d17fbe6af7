// Every command a user reaches on the program's pages — the buttons and
// drop-down menus of the top bar, the main window's menus, the file bar, the
// lists' context menus and the pages' links — is either greyed or does
// something the user sees: a dialog, a message, a menu, a file dialog,
// another page, a changed picture, a written file or a hand-over to the
// desktop. The test runs the whole program on a book with bookings, fires
// each command the way the user would, and prints the table of page ×
// command with what happened.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "app/core/startup_settings.h"
#include "app/main_bars.h"
#include "app/main_frame.h"
#include "app/pelmo2_app.h"
#include "app/program_parts.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "foundation/ini_settings.h"
#include "foundation/program_settings.h"
#include "foundation/resource_dialogs.h"
#include "tests/app/app_test_support.h"
#include "tests/support/scripted_answers.h"
#include "ui/controls/option_ctrl.h"
#include "ui/framework/frame_menus.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/main_child_dlg.h"
#include "ui/framework/metro_bar.h"
#include "ui/framework/metro_top_bar.h"
#include "ui/framework/page_history.h"
#include "ui/framework/qt_user_interface.h"

namespace app {
namespace {

// Commands that end or restart the program: they are not fired.
const std::set<unsigned> kEndingCommands = {53256, 57665, 53333};
const std::set<std::string> kEndingTexts = {"Beenden", "Neu starten"};

// What the user can see of the program at one moment.
struct Snapshot {
  size_t modals = 0;
  size_t messages = 0;
  size_t fileDialogs = 0;
  size_t opened = 0;
  size_t fileErrors = 0;
  std::string clipboard;
  int page = -1;
  const void* pageObject = nullptr;
  bool fullscreen = false;
  std::string files;
  QImage picture;
};

// One command as the user reaches it, and how it is fired.
struct Reach {
  std::string where;  // "bar", "menu 235", "context 250", "link 1017", ...
  unsigned command = 0;
  std::string text;  // the entry's text, for menus chosen by text
  bool enabled = true;
  std::function<void()> fire;
  bool checked = false;  // a chosen entry of a group: choosing it again changes nothing
};

std::string FolderListing(const std::filesystem::path& root) {
  std::ostringstream out;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const auto& entry = *it;
    if (!entry.is_regular_file(error)) continue;
    const std::string name = entry.path().string();
    // Written on every setting and by the log: not what a command shows.
    if (name.find("registry.ini") != std::string::npos ||
        name.find("logfile.txt") != std::string::npos ||
        name.find("protokoll.txt") != std::string::npos || name.find(".ini") != std::string::npos) {
      continue;
    }
    out << name << ' ' << entry.file_size(error) << ' '
        << entry.last_write_time(error).time_since_epoch().count() << '\n';
  }
  return out.str();
}

void CollectMenuCommands(const std::vector<foundation::MenuItem>& items,
                         std::vector<const foundation::MenuItem*>& out) {
  for (const foundation::MenuItem& item : items) {
    if (item.popup) {
      CollectMenuCommands(item.children, out);
    } else if (!item.separator && item.id != 0) {
      out.push_back(&item);
    }
  }
}

class CommandSweepTest : public test::ProgramStartTest {
 protected:
  void SetUp() override {
    ProgramStartTest::SetUp();
    // The program's parts with the Qt user interface's period dialogs and
    // link menus; the core's questions go to the fake.
    static const bool installed = (ui::InstallQtUserInterface(), InstallProgramParts(), true);
    (void)installed;
    foundation::SetUserInterface(&ui_);
    foundation::CStammdaten settings;
    settings.PutGlobal("Fullscreen", "0");
    // Nothing leaves the machine: the maker's and the cloud's hosts refuse.
    foundation::CUniStammdaten global;
    global.PutGlobal("MakerWebHost", "127.0.0.1:9/none");
    global.PutGlobal("CloudWebHost", "127.0.0.1:9");
    app_ = std::make_unique<Cpelmo2App>("");
    ASSERT_TRUE(app_->InitInstance());
    frame_ = app_->MainFrame();
    frame_->resize(1600, 1000);
    frame_->show();
    AddBookings();
    home_ = std::getenv("TALDOR_HOME");
    // A dialog that does not ask the scripted answers would wait for a
    // user; the watchdog closes it and notes it.
    watchdog_.setInterval(300);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        rawModals_.push_back(modal->metaObject()->className());
        modal->close();
      }
      if (QWidget* popup = QApplication::activePopupWidget()) {
        rawModals_.push_back(std::string("popup ") + popup->metaObject()->className());
        popup->close();
      }
    });
    watchdog_.start();
  }
  void TearDown() override {
    watchdog_.stop();
    app_->DestroyMainWindow();
    app_.reset();
    test::Pump();
  }

  // A few bookings on the cash and the bank account, so that lists have rows.
  static void AddBookings() {
    data::CAccountCache& accounts = data::GetAccountCache();
    int32_t finance[2] = {0, 0};
    int32_t expense = 0, income = 0;
    int financeCount = 0;
    for (int i = 0; i < accounts.GetCount(); ++i) {
      const data::CAccountCacheEntry& entry = accounts.GetAt(i);
      if (entry.kind == data::kKindFinance && financeCount < 2)
        finance[financeCount++] = entry.number;
      if (entry.kind == data::kKindExpense && expense == 0) expense = entry.number;
      if (entry.kind == data::kKindIncome && income == 0) income = entry.number;
    }
    ASSERT_EQ(financeCount, 2);
    ASSERT_NE(expense, 0);
    ASSERT_NE(income, 0);
    foundation::CDate today;
    today.SetToday();
    const int32_t cash = data::GetOptionCache().GetInt(data::kOptCashAccount, 0);
    for (int i = 0; i < 6; ++i) {
      data::CBuchung booking;
      booking.m_financeAccount = i % 2 == 0 && cash != 0 ? cash : finance[i % 2];
      booking.m_bookingAccount = i % 3 == 0 ? income : expense;
      booking.m_amount = (i % 3 == 0 ? 1 : -1) * (1000 + 250 * i);
      booking.m_date = today;
      booking.m_documentNumber = i + 1;
      booking.m_text = "Buchung " + std::to_string(i + 1);
      ASSERT_TRUE(data::GetBookStore().InsertRecord(booking));
    }
  }

  void Idle() {
    test::Pump();
    frame_->OnIdle();
    test::Pump();
  }

  Snapshot Take(const ui::ScriptedAnswers& answers) {
    Idle();
    Snapshot s;
    s.modals = answers.Shown().size() + rawModals_.size();
    s.messages = ui_.messages.size();
    s.fileDialogs = ui_.fileDialogs.size();
    s.opened = ui_.opened.size();
    s.fileErrors = ui_.fileErrors.size();
    s.clipboard = ui_.clipboard;
    s.page = frame_->CurrentPage();
    s.pageObject = frame_->CurrentFramePage();
    s.fullscreen = GetProgramValues().fullscreen != 0;
    s.files = FolderListing(home_);
    s.picture = frame_->grab().toImage();
    return s;
  }

  // What changed between two snapshots, "" when nothing did.
  // `opensMenu`: the command is a menu entry, whose menu is not an effect.
  std::string Effect(const Snapshot& a, const Snapshot& b, const ui::ScriptedAnswers& answers,
                     bool opensMenu) {
    std::vector<std::string> effects;
    const size_t first = a.modals + (opensMenu ? 1 : 0);
    if (b.modals > first) {
      std::string what;
      for (size_t i = first; i < answers.Shown().size(); ++i) {
        const ui::ShownModal& m = answers.Shown()[i];
        switch (m.kind) {
          case ui::ShownModal::Kind::kDialog:
            what += " dialog " + std::to_string(m.templateId);
            break;
          case ui::ShownModal::Kind::kMessageBox:
            what += " box \"" + m.text.substr(0, 40) + "\"";
            break;
          case ui::ShownModal::Kind::kMenu:
            what += " menu";
            break;
          case ui::ShownModal::Kind::kFileDialog:
            what += " file dialog";
            break;
        }
      }
      for (const std::string& raw : rawModals_) what += " raw " + raw;
      effects.push_back(what.empty() ? "modal" : what.substr(1));
    }
    if (b.messages > a.messages) {
      effects.push_back("message \"" + ui_.messages[a.messages].first.substr(0, 40) + "\"");
    }
    if (b.fileDialogs > a.fileDialogs) effects.push_back("file dialog");
    if (b.opened > a.opened) effects.push_back("desktop " + ui_.opened[a.opened]);
    if (b.fileErrors > a.fileErrors) effects.push_back("file error");
    if (b.clipboard != a.clipboard) effects.push_back("clipboard");
    if (b.page != a.page) {
      effects.push_back("page " + std::to_string(b.page));
    } else if (b.pageObject != a.pageObject) {
      effects.push_back("page shown again");
    }
    if (b.fullscreen != a.fullscreen) effects.push_back("mode");
    if (b.files != a.files) effects.push_back("files");
    if (effects.empty() && b.picture != a.picture) effects.push_back("picture");
    std::string joined;
    for (const std::string& e : effects) joined += (joined.empty() ? "" : ", ") + e;
    return joined;
  }

  // Shows `page` afresh in split mode.
  void ShowPage(int page) {
    if (GetProgramValues().fullscreen != 0) frame_->OnCommand(kCmdSplitMode);
    frame_->ShowPage(page, true);
    Idle();
  }

  // The state of `command` through the main window's routing.
  bool IsEnabled(unsigned command) {
    ui::CCmdUI state(command);
    frame_->OnUpdateCommand(state);
    return !state.m_bEnableSet || state.m_bEnabled;
  }

  // The entries of a menu opened by `open`, chosen one by one by text; false
  // (nothing added) when `open` opens no menu.
  // An entry whose text `current` shows (a link naming the chosen account)
  // counts as chosen already.
  bool ReachMenuByText(const std::string& where, const std::function<void()>& open,
                       std::vector<Reach>& out, const std::string& current = {}) {
    ui::ScriptedAnswers answers;
    answers.ChooseMenuEntry("");
    open();
    Idle();
    answers.TakeProblems();
    if (answers.Shown().empty() || answers.Shown()[0].kind != ui::ShownModal::Kind::kMenu) {
      return false;
    }
    const ui::ShownModal menu = answers.Shown()[0];
    std::vector<std::string> texts;
    std::stringstream split(menu.text);
    for (std::string t; std::getline(split, t, '|');) texts.push_back(t);
    for (size_t i = 0; i < texts.size(); ++i) {
      if (texts[i] == "-" || texts[i].empty() || submenus_.count(texts[i])) continue;
      const bool enabled = std::find(menu.disabledEntries.begin(), menu.disabledEntries.end(),
                                     int(i)) == menu.disabledEntries.end();
      const std::string text = texts[i];
      // A checked entry, or the bold default entry of a choice (the current
      // account or period), is what is chosen already.
      const bool checked = std::find(menu.checkedEntries.begin(), menu.checkedEntries.end(),
                                     int(i)) != menu.checkedEntries.end() ||
                           (menu.hasDefault && menu.defaultButton == int(i)) ||
                           current.find(">" + texts[i] + "<") != std::string::npos;
      out.push_back({where, 0, text, enabled,
                     [this, open, text] {
                       active_->ChooseMenuEntry(text);
                       open();
                     },
                     checked});
    }
    return true;
  }

  // The `index`th visible widget of type T on the current page (the page is
  // shown afresh before each command, so widgets are found again each time).
  template <typename T>
  T* PageWidget(size_t index) {
    ui::CMainChildDlg* dlg = frame_->CurrentFramePage();
    if (!dlg) return nullptr;
    size_t n = 0;
    for (T* widget : dlg->findChildren<T*>()) {
      if (!widget->isVisibleTo(dlg)) continue;
      if (n++ == index) return widget;
    }
    return nullptr;
  }

  // Every command the current page offers.
  std::vector<Reach> Reaches(int page) {
    std::vector<Reach> out;
    ui::CMainChildDlg* dlg = frame_->CurrentFramePage();
    // The top bar: its buttons and their drop-down menus.
    ui::CMetroTopBar* top = frame_->MetroTopBar();
    for (ui::CMetroBarCtrl* bar :
         {top ? top->MainBar() : nullptr, top ? top->RightBar() : nullptr}) {
      if (!bar || !bar->isVisibleTo(frame_)) continue;
      for (const ui::MetroBarButton& button : bar->Model().Buttons()) {
        if (button.kind != 1 || !button.visible || button.command == 0) continue;
        const unsigned command = button.command;
        if (button.menu != 0) {
          if (!button.enabled) {
            out.push_back({"bar menu", command, "", false, nullptr});
            continue;
          }
          // The entries of its submenus are posted to the main window, as a
          // chosen entry is.
          const foundation::MenuTemplate* resource = foundation::FindMenuTemplate(button.menu);
          if (resource && !resource->items.empty()) {
            for (const foundation::MenuItem& item : resource->items[0].children) {
              if (item.popup) submenus_.insert(item.text);
            }
          }
          ReachMenuByText(
              "bar menu " + std::to_string(command),
              [this, command] { frame_->OnMetroBarDropDown(command); }, out);
          if (!resource || resource->items.empty()) continue;
          for (const foundation::MenuItem& item : resource->items[0].children) {
            if (!item.popup) continue;
            std::vector<const foundation::MenuItem*> inner;
            CollectMenuCommands(item.children, inner);
            for (const foundation::MenuItem* entry : inner) {
              const unsigned id = entry->id;
              out.push_back({"bar menu " + std::to_string(command) + " > " + item.text, id,
                             entry->text, IsEnabled(id),
                             [this, id] { ui::PostCommand(frame_, id); }});
            }
          }
          continue;
        }
        out.push_back({"bar", command, button.text, button.enabled != 0,
                       [this, command] { frame_->OnCommand(command); }});
      }
    }
    // The main window's menu bar.
    if (auto* menuBar = qobject_cast<QMenuBar*>(frame_->menuWidget());
        menuBar && menuBar->isVisibleTo(frame_)) {
      for (QMenu* menu : menuBar->findChildren<QMenu*>()) {
        ui::UpdateMenuItems(menu, *frame_);
        for (QAction* action : menu->actions()) {
          const unsigned command = ui::FrameMenuCommand(action);
          if (command == 0 || action->menu()) continue;
          out.push_back({"window menu", command, action->text().toStdString(),
                         action->isEnabled() && action->isVisible(), [this, command] {
                           // The page was shown afresh, with a new menu bar.
                           for (QAction* a : frame_->menuWidget()->findChildren<QAction*>()) {
                             if (ui::FrameMenuCommand(a) == command) return a->trigger();
                           }
                         }});
        }
      }
    }
    // The file bar's group list.
    if (frame_->IsFileBarShown()) {
      if (const foundation::MenuTemplate* groups = foundation::FindMenuTemplate(kMenuPageGroups)) {
        std::vector<const foundation::MenuItem*> items;
        CollectMenuCommands(groups->items, items);
        for (const foundation::MenuItem* item : items) {
          const unsigned command = item->id;
          out.push_back({"file bar", command, item->text, IsEnabled(command),
                         [this, command] { frame_->FileBar()->OnCommand(command); }});
        }
      }
    }
    if (!dlg) return out;
    // The lists' context menus: a right click on the first row.
    size_t listIndex = 0;
    for (QAbstractScrollArea* list : dlg->findChildren<QAbstractScrollArea*>()) {
      if (!list->isVisibleTo(dlg)) continue;
      const size_t index = listIndex++;
      if (list->inherits("QTextEdit") || list->inherits("QPlainTextEdit")) continue;
      const int id = ui::GetDlgCtrlID(list);
      const QPoint at(list->viewport()->width() / 2, std::min(10, list->viewport()->height() / 2));
      ReachMenuByText(
          "context " + std::to_string(id),
          [this, index, at] {
            QAbstractScrollArea* list = PageWidget<QAbstractScrollArea>(index);
            if (!list) return;
            QWidget* port = list->viewport();
            QTest::mouseClick(port, Qt::RightButton, {}, at);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
            QApplication::sendEvent(port, &event);
          },
          out);
    }
    // The entries of option panels (the settings page's tiles): a click on
    // an entry's link posts its command to the main window.
    for (controls::COptionCtrl* panel : dlg->findChildren<controls::COptionCtrl*>()) {
      if (!panel->isVisibleTo(dlg)) continue;
      for (const auto& slot : panel->Entries().Slots()) {
        if (slot.command == 0) continue;
        const unsigned command = unsigned(slot.command);
        out.push_back({"tile", command, slot.title, IsEnabled(command),
                       [this, command] { ui::PostCommand(frame_, command); }});
      }
    }
    // The page's links.
    struct Link {
      size_t index;
      int id;
      size_t link;  // the label's link, counted from 0
      std::string text;
      bool enabled;
    };
    std::vector<Link> links;
    size_t labelIndex = 0;
    for (ui::CHtmlTextCtrl* label : dlg->findChildren<ui::CHtmlTextCtrl*>()) {
      if (!label->isVisibleTo(dlg)) continue;
      const size_t index = labelIndex++;
      for (size_t i = 0; i < label->m_aLinks.size(); ++i) {
        links.push_back(
            {index, ui::GetDlgCtrlID(label), i, label->GetWindowText(), label->isEnabled()});
      }
    }
    // A link opens a menu, whose entries are reached one by one, or is a
    // command of its own. Trying it may leave the page: it is shown afresh.
    for (const Link& link : links) {
      auto click = [this, link] {
        ui::CHtmlTextCtrl* label = PageWidget<ui::CHtmlTextCtrl>(link.index);
        if (!label) return;
        label->grab();  // lays the links out for the label's current text
        if (link.link >= label->m_aLinks.size()) return;
        QTest::mouseClick(label, Qt::LeftButton, {},
                          label->m_aLinks[link.link].topLeft() + QPoint(1, 1));
      };
      const std::string where = "link " + std::to_string(link.id);
      ShowPage(page);
      if (!link.enabled || !ReachMenuByText(where, click, out, link.text)) {
        out.push_back({where, unsigned(link.id), link.text.substr(0, 30), link.enabled, click});
      }
    }
    return out;
  }

  test::FakeUserInterface ui_;
  std::unique_ptr<Cpelmo2App> app_;
  CMainFrame* frame_ = nullptr;
  std::filesystem::path home_;
  QTimer watchdog_;
  std::vector<std::string> rawModals_;
  std::set<std::string> submenus_;  // texts of submenus, whose entries are reached one by one
  ui::ScriptedAnswers* active_ = nullptr;
};

TEST_F(CommandSweepTest, EveryVisibleCommandIsGreyedOrDoesSomething) {
  struct PageCase {
    int page;
    const char* name;
  } pages[] = {
      {15, "Start"},
      {3, "Kasse"},
      {2, "Bank"},
      {4, "Sonstige"},
      {0, "Konten"},
      {7, "Journal"},
      {13, "Systemjournal"},
      {8, "Suchergebnis"},
      {5, "Berichte"},
      {6, "Kontensummen"},
      {10, "Statistik"},
      {1, "Einstellungen"},
      {9, "Banking"},
      {14, "Bankkonten"},
      {12, "EU-Länder"},
      {11, "Handbuch"},
      {ui::kOptionsPage, "Programmoptionen"},
  };
  std::ostringstream table;
  std::vector<std::string> silent;
  for (const PageCase& p : pages) {
    ShowPage(p.page);
    ASSERT_EQ(frame_->CurrentPage(), p.page) << p.name;
    const std::vector<Reach> reaches = Reaches(p.page);
    for (const Reach& reach : reaches) {
      std::string effect;
      if (!reach.fire) {
        effect = reach.enabled ? "(cannot fire)" : "greyed";
      } else if (!reach.enabled) {
        effect = "greyed";
      } else if (kEndingCommands.count(reach.command) || kEndingTexts.count(reach.text)) {
        effect = "(ends the program: not fired)";
      } else {
        ShowPage(p.page);
        ui::ScriptedAnswers answers;
        active_ = &answers;
        rawModals_.clear();
        const Snapshot before = Take(answers);
        reach.fire();
        Idle();
        // Posted commands and queued work.
        for (int i = 0; i < 3; ++i) Idle();
        const Snapshot after = Take(answers);
        effect = Effect(before, after, answers, reach.command == 0);
        // Answers never asked for tell why a command did nothing.
        std::string problems;
        for (const std::string& problem : answers.TakeProblems()) problems += " (" + problem + ")";
        active_ = nullptr;
        if (effect.empty() && reach.checked) {
          effect = "already chosen";
        } else if (effect.empty()) {
          effect = "NOTHING";
          silent.push_back(std::string(p.name) + " / " + reach.where + " / " +
                           std::to_string(reach.command) + " " + reach.text + problems);
        }
      }
      std::ostringstream row;
      row << p.name << " | " << reach.where << " | " << reach.command << " " << reach.text << " | "
          << effect << "\n";
      std::cout << row.str() << std::flush;
      table << row.str();
    }
  }
  std::string list;
  for (const std::string& s : silent) list += s + "\n";
  EXPECT_TRUE(silent.empty()) << "commands that do nothing:\n" << list;
}

}  // namespace
}  // namespace app
