/*
 * Implements three dialog interfaces with the program's own dialogs and registers two page
 * builders. Most methods follow one path: create the dialog on the active window, copy the
 * caller's values into its members, run it modally, and copy the results back only after OK. A
 * cancelled dialog therefore leaves the caller's variables as they were. InstallBookDialogs hands
 * out pointers to the three objects defined here, and UninstallBookDialogs takes them back.
 */
#include "app/book_dialogs_qt.h"
#include "foundation/mail_handoff.h"

#include <QApplication>
#include <QProgressDialog>
#include <memory>

#include "app/core/book_commands.h"
#include "app/core/startup_settings.h"
#include "app/disk_search_dlg.h"
#include "app/eu_countries_page.h"
#include "app/new_book_dlg.h"
#include "app/open_dlg.h"
#include "app/open_tdrx_dlg.h"
#include "app/page_registry.h"
#include "app/password_dlg.h"
#include "app/settings_page.h"
#include "data/book_dialogs.h"
#include "data/new_book.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "evaluations/account_export_dlg.h"
#include "foundation/text_lookup.h"
#include "printing/mail_send_dlg.h"
#include "ui/framework/popup_menu.h"

namespace app {
namespace {

// The book file dialogs. Apart from the progress window, which lives across calls, each dialog
// exists only for the length of its method.
class QtBookFileDialogs : public data::IBookFileDialogs {
 public:
  bool RunPasswordDialog(const std::string& bookFileName,
                         const std::function<bool(const std::string&)>& accept) override {
    // QApplication::activeWindow() is null when no window of the program is active; the dialog
    // then simply has no parent. This holds for the other dialogs here too.
    CKennwortAbfrageDlg dialog(QApplication::activeWindow());
    dialog.m_strFileName = bookFileName;
    dialog.m_accept = accept;
    // The password itself is not handed back: the caller learns only whether the dialog ended with
    // OK.
    return dialog.DoModal() == ui::kIdOk;
  }

  bool AskNewBookPassword(const std::string& bookFileName, std::string& password) override {
    CKennwortFestlegenDlg dialog(QApplication::activeWindow());
    if (dialog.DoModal() != ui::kIdOk) return false;
    password = dialog.m_strPassword;
    return true;
  }

  bool RunOpenDialog(const std::vector<std::string>& recentBooks, std::string& path) override {
    COpenDlg dialog(QApplication::activeWindow());
    // OK without a path counts as a cancel, so a true result comes with a path that is not empty.
    if (dialog.DoModal() != ui::kIdOk || dialog.m_strPath.empty()) return false;
    path = dialog.m_strPath;
    return true;
  }

  bool RunOpenContainerDialog(const std::string& containerPath, std::string& targetPath) override {
    COpenTdrXDlg dialog(QApplication::activeWindow());
    // `targetPath` works both ways: it goes in as the proposed target and comes back as the
    // confirmed one.
    dialog.m_strSource = containerPath;
    dialog.m_strTarget = targetPath;
    if (dialog.DoModal() != ui::kIdOk) return false;
    targetPath = dialog.m_strTarget;
    return true;
  }

  // A modal progress window from the first entry to the end; its updates
  // repaint the window while the unpacking runs on.
  void ShowUnpackProgress(size_t done, size_t total) override {
    // Closes the window at the end, for example at 40 of 40. A total of 0 also ends here, so an
    // empty container never opens a window.
    if (done >= total) {
      unpackProgress_.reset();
      return;
    }
    if (!unpackProgress_) {
      unpackProgress_ = std::make_unique<QProgressDialog>(QApplication::activeWindow());
      unpackProgress_->setWindowTitle(QString::fromStdString(foundation::TranslateText("Öffnen")));
      // Without a cancel button the user is offered no way to stop, which fits a method that
      // returns nothing to the unpacking code.
      unpackProgress_->setCancelButton(nullptr);
      unpackProgress_->setWindowModality(Qt::ApplicationModal);
      // Unpacking that is expected to take less than half a second shows no window, which avoids a
      // short flicker.
      unpackProgress_->setMinimumDuration(500);
      // With automatic reset and close off, the window's end depends only on the `done >= total`
      // test above.
      unpackProgress_->setAutoReset(false);
      unpackProgress_->setAutoClose(false);
    }
    // The maximum is set before the value so that the value is measured against the current total.
    unpackProgress_->setMaximum(static_cast<int>(total));
    unpackProgress_->setValue(static_cast<int>(done));
  }

  bool RunNewBookDialog(data::NewBookChoice& choice) override {
    CNeuDlg dialog(QApplication::activeWindow());
    if (dialog.DoModal() != ui::kIdOk) return false;
    choice.path = dialog.m_strNewPath;
    choice.chartType = dialog.m_nChartType;
    choice.usesVat = dialog.m_nWithVat;
    choice.sourcePath = dialog.m_strSourcePath;
    choice.standardVatRate = dialog.m_nStandardRate;
    choice.reducedVatRate = dialog.m_nReducedRate;
    choice.lockMode = dialog.m_nLockMode;
    choice.dailyCashLock = dialog.m_nDailyLock != 0;
    choice.logo = dialog.m_strLogo;
    return true;
  }

 private:
  // Null while nothing is being unpacked; created by the first unfinished report and destroyed by
  // the final one.
  std::unique_ptr<QProgressDialog> unpackProgress_;
};

class QtRecordDialogs : public data::IRecordDialogs {
 public:
  bool RunExportOptionsDialog(data::ExportOptionValues& values) override {
    return evaluations::RunAccountExportOptionsDialog(values);
  }

  // Both rates go in as the starting values and are overwritten only after OK. `store` is passed
  // on to the dialog and not called here.
  bool RunCountryDialog(int32_t countryIndex, int32_t& normalRate, int32_t& reducedRate,
                        const std::function<bool(int32_t, int32_t)>& store) override {
    LandEditDlg dialog(QApplication::activeWindow());
    dialog.m_nCountryId = countryIndex;
    dialog.m_nNormalRate = normalRate;
    dialog.m_nReducedRate = reducedRate;
    dialog.m_store = store;
    if (dialog.DoModal() != ui::kIdOk) return false;
    normalRate = dialog.m_nNormalRate;
    reducedRate = dialog.m_nReducedRate;
    return true;
  }

  // Returns the chosen command, or 0 when nothing was chosen. An entry whose choice must be told
  // apart from a cancel therefore needs a command other than 0.
  int TrackPopupMenu(const std::vector<data::PopupMenuItem>& items, int x, int y) override {
    ui::CPopupMenuBuilder menu;
    for (const data::PopupMenuItem& item : items) {
      // A separator is an item with neither command nor text; command 0 with a text still becomes
      // an entry.
      if (item.command == 0 && item.text.empty()) {
        menu.AddSeparator();
      } else {
        menu.AddTextItem(item.text, item.image, static_cast<unsigned>(item.command));
      }
    }
    // The items' images are account symbols.
    constexpr unsigned kAccountSymbolsBitmap = 162;
    // The default item is the one whose value comes in as the current choice.
    unsigned chosen = 0;
    // If several items are marked as default, the last one wins; if none is, 0 goes in.
    for (const data::PopupMenuItem& item : items)
      if (item.isDefault) chosen = static_cast<unsigned>(item.command);
    // `chosen` is both input and output: the current choice goes in, the picked command comes out.
    if (!menu.TrackForChoice(chosen, QApplication::activeWindow(), false, kAccountSymbolsBitmap, x,
                             y))
      return 0;
    return static_cast<int>(chosen);
  }
};

class QtBookCommandDialogs : public IBookCommandDialogs {
 public:
  bool RunDiskSearchDialog(std::string& path) override {
    CDateienSuchenDlg dialog(QApplication::activeWindow());
    if (dialog.DoModal() != ui::kIdOk || dialog.m_strPath.empty()) return false;
    path = dialog.m_strPath;
    return true;
  }
  bool RunSendDialog(std::string& recipient, bool& withDocuments) override {
    printing::CSendenDlg dialog(QApplication::activeWindow());
    dialog.m_strAddress = recipient;
    if (dialog.DoModal() != ui::kIdOk) return false;
    recipient = dialog.m_strAddress;
    withDocuments = dialog.m_bWithDocuments != 0;
    return true;
  }
  bool SendMail(const std::string& recipient, const std::string& subject, const std::string& text,
                const std::string& attachment) override {
    return foundation::HandOffMail(recipient, subject, text, attachment);
  }
};

constexpr int kPageEuCountries = 12;

// The setters receive plain pointers to these objects, so they are defined at namespace scope and
// outlast each call of InstallBookDialogs.
QtBookFileDialogs g_bookDialogs;
QtRecordDialogs g_recordDialogs;
QtBookCommandDialogs g_commandDialogs;

}  // namespace

void InstallBookDialogs() {
  data::SetBookFileDialogs(&g_bookDialogs);
  data::SetRecordDialogs(&g_recordDialogs);
  SetBookCommandDialogs(&g_commandDialogs);
  // What is registered is a function that creates a new page on each call, not a finished page.
  RegisterPageBuilder(kPageSettings, [] { return new COptionDlg(); });
  RegisterPageBuilder(kPageEuCountries, [] { return new LaenderDlg(); });
}

// Empties the same five places that InstallBookDialogs fills; a dialog or page added there needs
// its counterpart here.
void UninstallBookDialogs() {
  data::SetBookFileDialogs(nullptr);
  data::SetRecordDialogs(nullptr);
  SetBookCommandDialogs(nullptr);
  RegisterPageBuilder(kPageSettings, {});
  RegisterPageBuilder(kPageEuCountries, {});
}

}  // namespace app
