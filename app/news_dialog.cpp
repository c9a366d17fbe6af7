/*
 * Shows the server's news with its picture and, for an offer of 1, downloads the installer when
 * the user presses OK. OnInitDialog builds the controls and calls LoadPicture, which fetches the
 * picture on a detached thread; the result comes back to ShowPicture as a queued call on the UI
 * thread. Dialog and worker share the cancel flag through a shared pointer, so it stays valid
 * whichever of them ends first.
 */
#include "app/news_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <cstdio>
#include <thread>

#include "app/core/app_info.h"
#include "app/core/http_client.h"
#include "app/core/update_check.h"
#include "app/core/update_flow.h"
#include "app/download_dialog.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/zip_archive.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace app {

UniNewsDlg::UniNewsDlg(QWidget* parent, int product)
    : CNewDialog(kNewsDialog, parent),
      m_nProduct(product),
      m_strServer(GetHomeWebAddress()),
      m_strMaker(GetMakerWebAddress()) {
  const ServerNews& news = GetServerNews();
  m_strLink = news.link;
  m_strPicture = news.picture;
  m_nOffer = news.offer;
}

bool UniNewsDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  // A plain label shows the picture: stand-in until ui/controls/picture_ctrl.h lands.
  if (QWidget* place = GetDlgItem(kIdNewsPicture)) {
    m_pPicture = new QLabel(place);
    m_pPicture->setGeometry(0, 0, place->width(), place->height());
    m_pPicture->setAlignment(Qt::AlignCenter);
    m_pPicture->setStyleSheet("background: white;");
    m_pPicture->show();
  }
  LoadPicture();
  QWidget* text = GetDlgItem(kIdNewsText);
  if (auto* html = qobject_cast<ui::CHtmlTextCtrl*>(text)) {
    html->m_nH1Size = ui::ScaleFontSizeForDpi(140, 120);
    html->m_nBigSize = ui::ScaleFontSizeForDpi(120, 100);
  }
  ui::SetWindowCaption(text, GetServerNews().text);
  if (QWidget* install = GetDlgItem(ui::kIdOk)) install->setVisible(m_nOffer == 1);
  // Comes after the font sizes and the caption are set, because the height is measured from both.
  FitTextHeight();
  return true;
}

UniNewsDlg::~UniNewsDlg() {
  // Only signals the worker and does not wait for it; the pointer is null when no picture is being
  // fetched.
  if (m_pictureCancel) *m_pictureCancel = true;
}

void UniNewsDlg::LoadPicture() {
  if (m_strPicture.empty() || !m_pPicture) return;
  const std::string name = foundation::GetFileNameFromPath(m_strPicture);
  // The name comes from the server's news and becomes part of a local path, so anything but a
  // plain file name means no picture.
  if (!platform::IsPlainFileName(name)) return;
  // A name of its own, so two dialogs (or two programs) never share a file.
  const std::string local = foundation::MakeUniquePath(foundation::GetTmpFilePath(name));
  const std::string url = MakeServerUrl(m_strMaker, m_strPicture);
  m_pictureCancel = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<bool>> cancel = m_pictureCancel;
  // Becomes null when the dialog is destroyed. It is tested only in the queued call, on the thread
  // where the dialog lives.
  QPointer<UniNewsDlg> dialog(this);
  std::thread([url, local, cancel, dialog] {
    // The flag is read once more after the download, as it may have been set just when the
    // transfer finished.
    const bool fetched = HttpDownloadUrlToFile(url, local, cancel.get()) && !cancel->load();
    // Told on the worker: the picture is shown on the UI thread, or the file
    // is removed there when the dialog is gone.
    QMetaObject::invokeMethod(
        qApp,
        [dialog, local, fetched] {
          if (dialog) {
            dialog->ShowPicture(local, fetched);
          } else {
            std::remove(local.c_str());
          }
        },
        Qt::QueuedConnection);
  }).detach();
}

void UniNewsDlg::ShowPicture(const std::string& path, bool fetched) {
  m_pictureCancel.reset();
  QPixmap pixmap;
  const bool loaded = fetched && pixmap.load(QString::fromStdString(path));
  // The pixmap no longer needs the file once loaded, and after a failed download this clears
  // whatever was left behind.
  std::remove(path.c_str());
  if (!loaded || !m_pPicture) return;
  m_pPicture->setPixmap(
      pixmap.scaled(m_pPicture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void UniNewsDlg::FitTextHeight() {
  auto* html = qobject_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdNewsText));
  if (!html) return;
  const int height = html->height();
  const int needed = html->CalcTextHeight(html->GetWindowText());
  if (needed < height) return;
  // The text may at most double its height: from 100, a need of 150 adds 50, while a need of 300
  // adds only 100.
  const int grow = std::min(2 * height, needed) - height;
  if (grow <= 0) return;
  setFixedSize(width(), this->height() + grow);
  html->resize(html->width(), height + grow);
  // The buttons move down by the same amount as the text grows, which keeps their distance to it.
  for (const int id : {ui::kIdOk, ui::kIdCancel}) {
    if (QWidget* button = GetDlgItem(id)) button->move(button->x(), button->y() + grow);
  }
}

bool UniNewsDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdNewsText)) {
    // The text control reports any click when its text has no link; only a
    // link opens the page.
    auto* html = qobject_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdNewsText));
    if (html && !html->m_aLinks.empty() && !m_strLink.empty()) {
      foundation::UserInterface().OpenWithDesktop(MakeServerUrl(m_strMaker, m_strLink));
    }
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void UniNewsDlg::OnOK() {
  if (m_nOffer == 1) {
    DownloadInfo info;
    if (QueryDownloadInfo(m_strServer, m_nProduct, info))
      DownloadInstaller(info, this, m_strServer);
  }
  // The dialog ends with Cancel whether or not an installer was downloaded, so its result does not
  // tell the caller.
  EndDialog(ui::kIdCancel);
}

bool DownloadInstaller(const DownloadInfo& info, QWidget* parent, const std::string& server) {
  // Without a file name there is nothing to fetch, and no download dialog is set up.
  if (info.file.empty()) return false;
  const std::string infoText =
      foundation::ConstructTranslatedString(kTextDownload) + " " + info.name;
  return DownloadUpdateFile(info.file, info.size, MakeDialogDownloader(parent, server, infoText));
}

}  // namespace app
