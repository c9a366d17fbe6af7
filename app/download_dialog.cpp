/*
 * Downloads one file on a worker thread while the dialog polls its progress. OnInitDialog posts
 * the start command, StartTransfer copies the settings and launches the worker, and a timer calls
 * Poll until the worker reports that it is done. The two sides meet only in the atomics of Shared,
 * which the worker co-owns, so the dialog can go away first. The public settings must be filled in
 * before the transfer starts, as later changes do not reach the worker.
 */
#include "app/download_dialog.h"

#include <QProgressBar>
#include <atomic>
#include <cstdio>

#include "app/core/app_info.h"
#include "app/core/http_client.h"
#include "ui/framework/command_target.h"
#include "ui/framework/template_controls.h"

namespace app {

// What the worker and the dialog share. The worker writes only here, so it
// may outlive the dialog.
struct CUniDownloadDlg::Shared {
  std::atomic<bool> running{false};
  std::atomic<bool> done{false};
  std::atomic<bool> succeeded{false};
  std::atomic<bool> cancel{false};
  std::atomic<int> range{0};
  std::atomic<int> position{0};
};

namespace {

constexpr int kPollMs = 50;

// Continues behind the inserted text, so a `to` that contains `from` is not replaced again. `from`
// must not be empty, as an empty string matches at every position and the loop would not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos)) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

}  // namespace

CUniDownloadDlg::CUniDownloadDlg(QWidget* parent)
    : CNewDialog(kDownloadDialog, parent), m_strServer(GetHomeWebAddress()) {
  m_poll.setInterval(kPollMs);
  connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
}

CUniDownloadDlg::~CUniDownloadDlg() { StopWorker(); }

bool CUniDownloadDlg::IsRunning() const { return m_shared && m_shared->running.load(); }

void CUniDownloadDlg::StopWorker() {
  m_poll.stop();
  // Nothing to stop: the transfer never started, or Poll has already joined the worker.
  if (!m_worker.joinable()) return;
  if (!m_shared->running.load()) {
    m_worker.join();
    return;
  }
  // The user-interface thread does not wait: the cancelled transfer ends at
  // its next progress call, and the worker writes only the shared state.
  m_shared->cancel = true;
  // Without the detach, the destructor of std::jthread would join and block the user interface
  // until the transfer ended.
  m_worker.detach();
}

bool CUniDownloadDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (QWidget* heading = GetDlgItem(kIdDownloadHeading)) {
    std::string text = ui::GetWindowCaption(heading);
    ReplaceAll(text, "<big>", "<h1>");
    ReplaceAll(text, "</big>", "</h1>");
    ui::SetWindowCaption(heading, text);
  }
  if (!m_strInfoText.empty()) {
    ui::SetWindowCaption(GetDlgItem(kIdDownloadText), m_strInfoText);
  }
  if (QWidget* place = GetDlgItem(kIdDownloadProgress)) {
    m_pProgress = new QProgressBar(place);
    m_pProgress->setGeometry(0, 0, place->width(), place->height());
    m_pProgress->setTextVisible(false);
    // A range of 0 to 0 makes Qt show a busy indicator; Poll sets real limits once the range is
    // known.
    m_pProgress->setRange(0, 0);
    m_pProgress->show();
  }
  ui::PostCommand(this, kIdDownloadStart);
  return true;
}

bool CUniDownloadDlg::OnCommand(unsigned id) {
  if (id == unsigned(kIdDownloadStart)) {
    // The shared state doubles as the mark that a transfer was started, so a second start command
    // does nothing, even after a failure.
    if (!m_shared) StartTransfer();
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void CUniDownloadDlg::StartTransfer() {
  m_shared = std::make_shared<Shared>();
  // Set before the thread exists, so that a cancel right after the start already finds a running
  // transfer.
  m_shared->running = true;
  std::shared_ptr<Shared> shared = m_shared;
  const bool secure = m_bSecureMode;
  const std::string server = m_strServer;
  const std::string path = m_strPath;
  const std::string target = m_strTarget;
  const int range = m_nRange;
  m_worker = std::jthread([shared, secure, server, path, target, range] {
    DownloadProgress progress{[shared](int r) { shared->range = r; },
                              [shared](int p) { shared->position = p; }};
    // The transfer writes beside the target and takes its name only when
    // complete: a failed or cancelled download leaves an earlier file of
    // that name as it was, and a worker still ending after its dialog has
    // gone leaves nothing under the target.
    const std::string part = target + ".part";
    bool ok = secure ? HttpDownloadSecureToFile(server, part, &shared->cancel, &progress)
                     : HttpDownloadToFile(server, path, part, &progress, range, &shared->cancel);
    // The transfer counts as successful only once the file bears its final name; if the renaming
    // fails, the partial file is removed.
    if (ok && std::rename(part.c_str(), target.c_str()) != 0) {
      std::remove(part.c_str());
      ok = false;
    }
    // The result is stored before `done`, because Poll reads it as soon as it sees `done`.
    shared->succeeded = ok;
    shared->done = true;
    shared->running = false;
  });
  m_poll.start();
}

void CUniDownloadDlg::Poll() {
  if (!m_shared) return;
  if (m_pProgress) {
    const int range = m_shared->range.load();
    if (range > 0) {
      m_pProgress->setRange(0, range);
      // Held to the range: with a range of 800, a position of 812 shows as 800.
      m_pProgress->setValue(std::min(range, m_shared->position.load()));
    }
  }
  if (!m_shared->done.load()) return;
  m_poll.stop();
  if (m_worker.joinable()) m_worker.join();
  // A cancel wins over a transfer that still managed to finish, so the caller gets Cancel in that
  // case.
  EndDialog(m_shared->succeeded.load() && !m_shared->cancel.load() ? ui::kIdOk : ui::kIdCancel);
}

void CUniDownloadDlg::OnCancel() {
  if (!IsRunning()) {
    EndDialog(ui::kIdCancel);
    return;
  }
  // The dialog stays open here; Poll ends it once the worker has reported.
  m_shared->cancel = true;
  if (QWidget* button = GetDlgItem(ui::kIdCancel)) button->setEnabled(false);
}

UpdateDownloader MakeDialogDownloader(QWidget* parent, const std::string& server,
                                      const std::string& infoText) {
  // Blocks in the modal dialog until the transfer has ended. `parent` is kept as a plain pointer
  // and must outlive the downloader, while the two texts are copied.
  return [parent, server, infoText](const std::string& path, const std::string& target, int size) {
    CUniDownloadDlg dialog(parent);
    dialog.m_strServer = server;
    dialog.m_strPath = path;
    dialog.m_strTarget = target;
    dialog.m_nRange = size;
    dialog.m_strInfoText = infoText;
    return dialog.DoModal() == ui::kIdOk;
  };
}

}  // namespace app
