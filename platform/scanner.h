#pragma once
// Acquiring scanned pages. The scan dialog talks to an IScannerBackend; the
// program's backend drives SANE, tests install one that delivers made-up
// pages. A backend runs on a worker thread and never touches a window.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One scanned page: 8-bit grey (1 channel) or RGB (3 channels) pixels, rows
// top-down without padding, and the resolution in dots per inch.
struct ScannedPage {
  int width = 0;
  int height = 0;
  int channels = 3;
  int xResolution = 100;
  int yResolution = 100;
  std::vector<uint8_t> pixels;
};

// One frame as the scanner driver describes it.
struct ScanFrameLayout {
  int channels = 1;  // 1 grey, 3 RGB
  int depth = 8;     // bits per sample: 1, 8 or 16
  int pixelsPerLine = 0;
  int bytesPerLine = 0;
};

// The largest frame taken from a driver (raw bytes and converted pixels).
inline constexpr size_t kMaxScanFrameBytes = size_t{512} * 1024 * 1024;

// Converts `lines` rows of `raw` into 8-bit pixels in `page` (lineart and
// 16-bit samples narrowed). False, with `page` untouched, when the driver's
// sizes do not fit together: a row needs more bytes than bytesPerLine, the
// buffer holds fewer than lines rows, or the frame is beyond the limit.
bool ConvertScanFrame(const ScanFrameLayout& layout, const std::vector<uint8_t>& raw, int lines,
                      ScannedPage& page);

// The percentage of a frame of `lines` rows of `bytesPerLine` bytes that
// `received` bytes make, at most 100; 0 when the driver gave no usable size
// (a driver may report 0 or -1 for either while it does not know it yet).
int ScanTransferPercent(uint64_t received, int lines, int bytesPerLine);

enum class ScanStatus {
  kOk,         // zero or more pages delivered
  kNoScanner,  // no device was found
  kCancelled,  // the user cancelled the transfer
  kFailed,     // the device reported an error
};

struct ScanResult {
  ScanStatus status = ScanStatus::kOk;
  std::vector<ScannedPage> pages;
  std::string message;  // the device's error text for kFailed
};

// Progress reports: `status` 1 transfer from the device, 2 processing,
// 4 transfer to the program; `percent` 0..100.
using ScanProgress = std::function<void(int status, int percent)>;

class IScannerBackend {
 public:
  virtual ~IScannerBackend() = default;
  // Scans: a flatbed gives one page, a document feeder all its pages.
  // Stops with kCancelled soon after `cancel` becomes non-zero. Called on a
  // worker thread; `progress` is called on that thread.
  virtual ScanResult Acquire(const ScanProgress& progress, const std::atomic<int>& cancel) = 0;
};

// The backend on SANE: the first device found (local devices only).
class SaneScannerBackend : public IScannerBackend {
 public:
  ScanResult Acquire(const ScanProgress& progress, const std::atomic<int>& cancel) override;
};

// The backend the scan dialog uses; the SANE backend unless one was set.
IScannerBackend& ScannerBackend();
// Installs `backend` (not owned); null restores the SANE backend.
void SetScannerBackend(IScannerBackend* backend);

}  // namespace platform
