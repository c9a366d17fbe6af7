/*
 * Runs a modal scan dialog whose pages pass from the scanner backend into JPEG files and from
 * there into the preview or the final PDF. OnInitDialog posts the first scan; OnScan then calls
 * ScanPages for each pass, which runs the backend on a worker thread while an event loop keeps the
 * progress dialog alive. The page files are the working copy: turning and whitening rewrite a
 * file, and UpdatePageDisplay then loads it again. Page indexes count from 0, and the resolution
 * noted for each page travels beside its file to the preview and the PDF.
 */
#include "printing/scan_dlg.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

#include "data/book_dialogs.h"
#include "foundation/file_helpers.h"
#include "foundation/folders.h"
#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "platform/scanner.h"
#include "printing/core/scan_pages.h"
#include "printing/preview_ctrl.h"
#include "printing/print_page.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_results.h"
#include "ui/framework/message_box.h"
#include "ui/framework/template_controls.h"

namespace printing {

namespace {

constexpr COLORREF kPageBorder = 0xA0A0A0;
constexpr int kProgressPollMs = 50;
constexpr COLORREF kWhite = 0xFFFFFF;
// Yes and No, No the default, question icon.
constexpr unsigned kAskAnotherFlags = 0x4 | 0x20 | 0x100;

// What the scan worker and the user-interface thread share; only atomics
// cross, and the result is read after the worker has been joined.
struct ScanShared {
  // The user-interface thread sets cancel; the worker writes the others. Status and percent are
  // stored separately, so one poll may pair a new status with an old percent, which affects the
  // display only.
  std::atomic<int> cancel{0};
  std::atomic<int> status{0};
  std::atomic<int> percent{0};
  std::atomic<int> done{0};
  platform::ScanResult result;
};

bool SavePageImage(const platform::ScannedPage& page, const std::string& path) {
  if (page.width <= 0 || page.height <= 0 || (page.channels != 1 && page.channels != 3)) {
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(page.width) * page.channels;
  if (page.pixels.size() < rowBytes * page.height) return false;
  // The QImage borrows the page's buffer instead of copying it, so the page must outlive the save.
  // The row length is passed because these rows are packed, while QImage would otherwise expect
  // 4-byte alignment.
  const QImage image(page.pixels.data(), page.width, page.height, static_cast<qsizetype>(rowBytes),
                     page.channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  return image.save(QString::fromStdString(path), "JPG", 90);
}

void ShowItem(QWidget* dialog, int id, bool show) {
  if (QWidget* item = static_cast<ui::CNewDialog*>(dialog)->GetDlgItem(id)) item->setVisible(show);
}

void EnableItem(QWidget* dialog, int id, bool enable) {
  if (QWidget* item = static_cast<ui::CNewDialog*>(dialog)->GetDlgItem(id)) {
    item->setEnabled(enable);
  }
}

// A folder of the dialog's own for its page images; the tmp folder itself
// when none can be made.
std::string ScanPageFolder() {
  const std::string folder = foundation::MakeTmpWorkFolder("scan-");
  return folder.empty() ? foundation::GetTmpFilePath("") : folder;
}

}  // namespace

CUniScanDlg::CUniScanDlg(const std::string& pdfPath, QWidget* parent)
    : CNewDialog(kDlgScan, parent),
      m_strPdfPath(pdfPath),
      m_strFolder(ScanPageFolder()),
      m_aResolutions(kMaxScanResolutions, 100) {}

// The page images live in a folder of this dialog only; they are not needed
// once the dialog has built its PDF (or was cancelled).
CUniScanDlg::~CUniScanDlg() { foundation::RemoveTmpFolder(m_strFolder); }

bool CUniScanDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  m_preview = new CNewDCPreview(this);
  if (!m_preview->Subclass(kIdScanPreview, this)) {
    // Without a placeholder control to take over, the preview fills the whole dialog and gets the
    // control id itself.
    m_preview->setGeometry(rect());
    ui::SetDlgCtrlID(m_preview, kIdScanPreview);
  }
  m_preview->m_pDocument = &m_printDoc;
  m_preview->m_crBack = kWhite;
  m_preview->m_bZoom = false;
  m_preview->SetVerticalScrollStyle(true);
  // The up-down control: the left arrow shows the previous page, the right
  // one the next.
  if (QWidget* place = GetDlgItem(kIdScanUpDown)) {
    const int half = std::max(1, place->width() / 2);
    const struct {
      Qt::ArrowType arrow;
      int delta;
      int x;
    } arrows[] = {{Qt::LeftArrow, 1, 0}, {Qt::RightArrow, -1, half}};
    for (const auto& a : arrows) {
      auto* button = new QToolButton(place);
      button->setArrowType(a.arrow);
      button->setGeometry(a.x, 0, half, place->height());
      connect(button, &QToolButton::clicked, this, [this, delta = a.delta] { OnPageStep(delta); });
    }
  }
  UpdatePageDisplay();
  UpdateControls();
  ui::PostCommand(this, kCmdScanAgain);
  return true;
}

bool CUniScanDlg::OnCommand(unsigned id) {
  switch (id) {
    case kCmdScanAgain:
      // A scan posted while another runs (its progress loop dispatches
      // events) is dropped.
      if (!m_bScanning) OnScan();
      return true;
    case kCmdScanTurn:
      OnTurn();
      return true;
    case kCmdScanImprove:
      OnImprove();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

// m_bScanning stays set through all passes and the question between them, since both dispatch
// events that could bring in another scan command. When no page arrives, the earlier count and
// shown page stay. The controls are updated either way, because a pass may have changed
// m_bNoScanner.
void CUniScanDlg::OnScan() {
  m_bScanning = true;
  const int count = RunScanLoop(
      [this](int first) { return ScanPages(first); },
      [] { return ui::ShowMessageById(kIdsScanAnother, kAskAnotherFlags) == ui::kIdYes; });
  if (count > 0) {
    m_nPageCount = count;
    m_nShownPage = 0;
    UpdatePageDisplay();
  }
  UpdateControls();
  m_bScanning = false;
}

int CUniScanDlg::ScanPages(int first) {
  auto shared = std::make_shared<ScanShared>();
  platform::IScannerBackend& backend = platform::ScannerBackend();
  CScanProgressDlg progress(this);
  progress.Create();
  progress.show();
  // Keeps the user from turning, whitening or confirming pages in this dialog while the scan is
  // under way.
  setEnabled(false);
  {
    // The user-interface thread waits in an event loop, not in a sleep: the
    // worker's end quits it through a queued call, and a timer carries the
    // progress and the cancel requests across meanwhile.
    QEventLoop loop;
    // The queued quit may be delivered after this block has ended; the QPointer is then null and
    // the call does nothing. The declaration order matters too: the timer goes first, then the
    // jthread joins the worker, and only then does the loop die. After the block the result can
    // therefore be read without a lock.
    QPointer<QEventLoop> waiting(&loop);
    std::jthread worker([shared, &backend, waiting] {
      shared->result = backend.Acquire(
          [shared](int status, int percent) {
            shared->status = status;
            shared->percent = percent;
          },
          shared->cancel);
      shared->done = 1;
      if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app,
            [waiting] {
              if (waiting) waiting->quit();
            },
            Qt::QueuedConnection);
      }
    });
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
      if (progress.CancelCount() > 0) shared->cancel = 1;
      progress.ShowProgress(shared->status.load(), shared->percent.load());
    });
    poll.start(kProgressPollMs);
    // A worker that has already finished needs no loop. If it finishes between this check and
    // exec, its quit is still queued for this thread and ends the loop once it runs.
    if (!shared->done.load()) loop.exec();
  }
  setEnabled(true);
  progress.hide();

  const platform::ScanResult& result = shared->result;
  m_bNoScanner = result.status == platform::ScanStatus::kNoScanner;
  // Any other status counts as no pages, and nothing is written to the page folder.
  if (result.status != platform::ScanStatus::kOk) return 0;
  const int count = static_cast<int>(result.pages.size());
  for (int k = 0; k < count; ++k) {
    const platform::ScannedPage& page = result.pages[k];
    // Continues the numbering of earlier passes: with first = 2, three pages become 2, 3 and 4.
    // Pages beyond the resolution table have no entry of their own and later use m_resolution, the
    // value of the page scanned last.
    const int index = first + k;
    SavePageImage(page, ScanPageFilePath(m_strFolder, index));
    m_resolution = page.xResolution > 0 ? page.xResolution : 100;
    if (index < kMaxScanResolutions) m_aResolutions[index] = m_resolution;
  }
  return count;
}

// Stops at both ends without wrapping: with 3 pages, -1 leads from page 0 to 1, while +1 on page 0
// changes nothing and skips the reload.
void CUniScanDlg::OnPageStep(int delta) {
  const int before = m_nShownPage;
  if (delta > 0 && m_nShownPage > 0) --m_nShownPage;
  if (delta < 0 && m_nShownPage < m_nPageCount - 1) ++m_nShownPage;
  if (m_nShownPage != before) UpdatePageDisplay();
}

void CUniScanDlg::OnTurn() {
  if (m_nPageCount <= 0) return;
  const QString path = QString::fromStdString(ScanPageFilePath(m_strFolder, m_nShownPage));
  QImage image;
  if (!image.load(path)) return;
  // Mirroring along both axes equals a turn by 180 degrees and keeps the page size.
  const QImage turned = image.mirrored(true, true);
  if (turned.save(path, "JPG", 90)) UpdatePageDisplay();
}

void CUniScanDlg::OnImprove() {
  if (m_nPageCount <= 0) return;
  const QString path = QString::fromStdString(ScanPageFilePath(m_strFolder, m_nShownPage));
  QImage image;
  // Only colour pages: a grey or palette page file is left alone.
  if (!image.load(path) || image.depth() <= 8) return;
  image = image.convertToFormat(QImage::Format_RGB888);
  const uchar* first = image.constBits();
  // The paper colour comes from the top left pixel if all its channels are at least 170; a darker
  // corner is not taken for paper, and 210 is used. The values are copied because the loop below
  // may overwrite that pixel.
  int ref[3] = {210, 210, 210};
  if (first[0] >= 170 && first[1] >= 170 && first[2] >= 170) {
    for (int c = 0; c < 3; ++c) ref[c] = first[c];
  }
  for (int y = 0; y < image.height(); ++y) {
    uchar* row = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      uchar* px = row + 3 * x;
      // A pixel turns white if every channel lies within 39 of the paper colour, or if none is
      // darker than it. With 210 as reference, (180, 175, 200) is near and (255, 215, 211) is
      // above, so both turn white; (160, 200, 200) is neither and stays.
      bool near = true;
      bool above = true;
      for (int c = 0; c < 3; ++c) {
        near = near && std::abs(px[c] - ref[c]) < 40;
        above = above && px[c] >= ref[c];
      }
      if (near || above) px[0] = px[1] = px[2] = 255;
    }
  }
  if (image.save(path, "JPG", 90)) UpdatePageDisplay();
}

// Rebuilds the preview document with the shown page alone, read afresh from its file. That is why
// the preview's own page number is always 0, whatever m_nShownPage says.
void CUniScanDlg::UpdatePageDisplay() {
  if (m_nPageCount > 0 && m_nShownPage >= m_nPageCount) m_nShownPage = 0;
  std::string caption;
  foundation::FormatTranslatedString(caption, kIdsScanPageOf, m_nShownPage + 1, m_nPageCount);
  if (QWidget* item = GetDlgItem(kIdScanCaption)) ui::SetWindowCaption(item, caption);
  m_printDoc.Clear();
  if (m_nPageCount > 0) {
    const int resolution =
        m_nShownPage < kMaxScanResolutions ? m_aResolutions[m_nShownPage] : m_resolution;
    AddScannedPicture(m_printDoc, ScanPageFilePath(m_strFolder, m_nShownPage), resolution);
  }
  m_printDoc.m_crBorder = kPageBorder;
  if (m_preview) {
    m_preview->m_nCurPage = 0;
    m_preview->update();
  }
}

// Must follow each change of m_nPageCount or m_bNoScanner. The command ids serve as the ids of
// their buttons here.
void CUniScanDlg::UpdateControls() {
  const bool pages = m_nPageCount > 0;
  EnableItem(this, ui::kIdOk, pages);
  EnableItem(this, static_cast<int>(kCmdScanImprove), pages);
  EnableItem(this, static_cast<int>(kCmdScanTurn), pages);
  EnableItem(this, static_cast<int>(kCmdScanAgain), !m_bNoScanner);
  ShowItem(this, kIdScanNoScanner, m_bNoScanner);
  ShowItem(this, kIdScanCaption, pages);
  ShowItem(this, kIdScanUpDown, pages);
}

void CUniScanDlg::OnOK() {
  // Without a page OK is disabled, but Return still sends it: a PDF that
  // was never written would be attached.
  if (m_nPageCount <= 0) return;
  // A separate document, since m_printDoc holds no more than the page on display.
  CPrintDocument doc;
  BuildScanDocument(doc, m_strFolder, m_nPageCount, m_aResolutions, m_resolution);
  // A PDF that could not be written must not be attached: the dialog
  // stays open with the pages, so the user can try again or cancel.
  if (!doc.SavePdfFile(m_strPdfPath)) {
    ui::ShowMessageById(kIdsPdfCreateFailed, data::kMbIconInformation);
    return;
  }
  EndDialog(ui::kIdOk);
}

std::string ScanDocumentToPdf(QWidget* parent) {
  const std::string name =
      foundation::MakeAsciiFileName(foundation::GetComputerNameText()) + "_tmp.pdf";
  CUniScanDlg dialog(foundation::MakeUniquePath(foundation::GetTmpFilePath(name)), parent);
  // OnOK ends the dialog with kIdOk only after the PDF was saved, so a returned path stands for a
  // written file.
  if (dialog.DoModal() != ui::kIdOk) return {};
  return dialog.m_strPdfPath;
}

CScanProgressDlg::CScanProgressDlg(QWidget* parent) : CNewDialog(kDlgScanProgress, parent) {}

bool CScanProgressDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  if (QWidget* place = GetDlgItem(kIdScanProgressBar)) {
    m_pBar = new QProgressBar(place);
    m_pBar->setGeometry(0, 0, place->width(), place->height());
    m_pBar->setTextVisible(false);
    m_pBar->setRange(0, 100);
    m_pBar->show();
  }
  if (QWidget* cancel = GetDlgItem(ui::kIdCancel)) {
    ui::SetWindowCaption(cancel, foundation::ConstructTranslatedString(kIdsScanCancel));
  }
  return true;
}

// Cancel is not passed on to the base class, so the dialog stays open. ScanPages polls the count
// and forwards it to the backend as a request.
bool CScanProgressDlg::OnCommand(unsigned id) {
  if (id == static_cast<unsigned>(ui::kIdCancel)) {
    ++m_nCancel;
    return true;
  }
  return CNewDialog::OnCommand(id);
}

void CScanProgressDlg::ShowProgress(int status, int percent) {
  unsigned textId = 0;
  if (status == 1) textId = kIdsScanFromDevice;
  if (status == 2) textId = kIdsScanProcessing;
  if (status == 4) textId = kIdsScanToProgram;
  // Covers the initial status 0 as well, so text and bar stay untouched until the backend reports
  // a known state.
  if (textId == 0) return;
  percent = std::clamp(percent, 0, 100);
  std::string text;
  foundation::FormatTranslatedString(text, textId, percent);
  if (QWidget* line = GetDlgItem(kIdScanProgressText)) ui::SetWindowCaption(line, text);
  if (m_pBar) m_pBar->setValue(percent);
}

}  // namespace printing
