#pragma once
// `CUniScanDlg`: scans pages through the installed scanner backend, shows
// them one at a time, turns or whitens a page, and writes all pages as a
// portrait PDF on OK. The pages live as JPEG files "scan<n>.jpg" in the
// program's tmp folder. The scan itself runs on a worker thread while a
// small progress dialog stays responsive; the worker never touches a widget.

#include <string>
#include <vector>

#include "printing/core/print_document.h"
#include "ui/framework/new_dialog.h"

class QProgressBar;

namespace printing {

class CNewDCPreview;

inline constexpr unsigned kDlgScan = 24625;
inline constexpr unsigned kDlgScanProgress = 24631;
inline constexpr int kIdScanCaption = 49170;
inline constexpr int kIdScanUpDown = 49227;
inline constexpr int kIdScanPreview = 49229;
inline constexpr unsigned kCmdScanTurn = 49230;
inline constexpr unsigned kCmdScanImprove = 49231;
inline constexpr unsigned kCmdScanAgain = 49232;
inline constexpr int kIdScanNoScanner = 49233;
inline constexpr int kIdScanProgressText = 49176;
inline constexpr int kIdScanProgressBar = 49175;
inline constexpr unsigned kIdsScanPageOf = 29000;
inline constexpr unsigned kIdsScanAnother = 29069;
inline constexpr unsigned kIdsScanCancel = 29070;
inline constexpr unsigned kIdsScanFromDevice = 29071;
inline constexpr unsigned kIdsScanProcessing = 29072;
inline constexpr unsigned kIdsScanToProgram = 29073;

class CUniScanDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  // Writes the PDF to `pdfPath` on OK; the page files go to the tmp folder.
  explicit CUniScanDlg(const std::string& pdfPath, QWidget* parent = nullptr);
  ~CUniScanDlg() override;
  // Sets up the preview, shows the (empty) page display and posts the first
  // scan, so scanning starts once the dialog is on screen.
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  // Writes the pages as a portrait PDF and ends with OK; without a page it
  // does nothing (Return sends OK even while the button is disabled).
  void OnOK() override;

  // Scans from page 1, asking for another page after each single page.
  void OnScan();
  // One pass: scans into pages first.. and returns how many arrived.
  int ScanPages(int first);
  // Shows the previous (`delta` > 0) or the next (`delta` < 0) page.
  void OnPageStep(int delta);
  // Turns the shown page by 180 degrees.
  void OnTurn();
  // Whitens the background of the shown page (24-bit colour pages only).
  void OnImprove();
  void UpdatePageDisplay();
  void UpdateControls();

  std::string m_strPdfPath;
  std::string m_strFolder;
  int m_nPageCount = 0;
  int m_nShownPage = 0;
  bool m_bNoScanner = false;
  int m_resolution = 100;
  std::vector<int> m_aResolutions;
  CPrintDocument m_printDoc;
  CNewDCPreview* m_preview = nullptr;

 private:
  bool m_bScanning = false;
};

// Runs the scan dialog with the tmp folder as page folder and, as PDF path,
// "<computer name>_tmp.pdf" in the tmp folder. The PDF's path after OK, else
// an empty text.
std::string ScanDocumentToPdf(QWidget* parent);

// The progress of one scan: a text line, a bar and "Abbrechen", which only
// counts cancel requests (the dialog stays until the scan ends).
class CScanProgressDlg : public ui::CNewDialog {
  Q_OBJECT
 public:
  explicit CScanProgressDlg(QWidget* parent);
  bool OnInitDialog() override;
  bool OnCommand(unsigned id) override;
  // Shows `status` (1, 2 or 4) with `percent`; other states change nothing.
  void ShowProgress(int status, int percent);
  int CancelCount() const { return m_nCancel; }

 private:
  QProgressBar* m_pBar = nullptr;
  int m_nCancel = 0;
};

}  // namespace printing
