/*
 * Drives a SANE device through one complete scan and turns its frames into 8-bit pages. Acquire
 * opens a session, takes the first device and reads its resolution and source, then for each page
 * starts a frame, gathers the raw bytes up to the end of the frame and hands them over for
 * checking and conversion. The session object closes the device and shuts SANE down on every
 * return path. The choice of backend is process-wide state behind a mutex, which is not held while
 * a scan runs.
 */
#include "platform/scanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

constexpr int kStatusFromDevice = 1;
constexpr int kStatusProcessing = 2;
constexpr SANE_Int kDefaultResolution = 100;

// A function-local static is built on first use, so the mutex is ready even when a backend is
// installed during static initialisation.
std::mutex& BackendMutex() {
  static std::mutex mutex;
  return mutex;
}

// Returns the pointer by reference so that the setter can assign through it. Callers hold
// BackendMutex.
IScannerBackend*& InstalledBackend() {
  static IScannerBackend* backend = nullptr;
  return backend;
}

// SANE is initialised for each scan and shut down after it, so nothing is
// kept open between scans.
class SaneSession {
 public:
  SaneSession() { m_ok = sane_init(nullptr, nullptr) == SANE_STATUS_GOOD; }
  // The device must be closed before sane_exit, which ends the use of all handles. The handle
  // stays null until sane_open fills it, and a failed sane_init is not paired with an exit.
  ~SaneSession() {
    if (m_handle) sane_close(m_handle);
    if (m_ok) sane_exit();
  }
  SaneSession(const SaneSession&) = delete;
  SaneSession& operator=(const SaneSession&) = delete;
  bool ok() const { return m_ok; }
  SANE_Handle& handle() { return m_handle; }

 private:
  bool m_ok = false;
  SANE_Handle m_handle = nullptr;
};

// The resolution option's value, or 100 when the device has none.
int ReadResolution(SANE_Handle handle) {
  SANE_Int count = 0;
  // Option 0 holds the number of options, itself included, so the real ones are 1 to count - 1.
  if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) {
    return kDefaultResolution;
  }
  for (SANE_Int i = 1; i < count; ++i) {
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, i);
    if (!option || !option->name || std::strcmp(option->name, SANE_NAME_SCAN_RESOLUTION) != 0) {
      continue;
    }
    if (option->size < static_cast<SANE_Int>(sizeof(SANE_Word))) break;
    // The driver writes option->size bytes, which may be several words, so the buffer follows that
    // size, rounded up. Only the first word is used.
    std::vector<SANE_Word> value(static_cast<size_t>(option->size) / sizeof(SANE_Word) + 1);
    if (sane_control_option(handle, i, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
        SANE_STATUS_GOOD) {
      break;
    }
    // A fixed-point value carries a fraction; adding 0.5 rounds it, so 299.99 gives 300 and not
    // 299.
    const int dpi = option->type == SANE_TYPE_FIXED ? static_cast<int>(SANE_UNFIX(value[0]) + 0.5)
                                                    : static_cast<int>(value[0]);
    return dpi > 0 ? dpi : kDefaultResolution;
  }
  return kDefaultResolution;
}

// True when the source option names a document feeder.
bool UsesFeeder(SANE_Handle handle) {
  // The answer decides whether Acquire goes on after the first page. Any failure here counts as
  // "no feeder", which limits the scan to one page.
  SANE_Int count = 0;
  if (sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) {
    return false;
  }
  for (SANE_Int i = 1; i < count; ++i) {
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, i);
    if (!option || !option->name || std::strcmp(option->name, SANE_NAME_SCAN_SOURCE) != 0 ||
        option->type != SANE_TYPE_STRING || option->size <= 0) {
      continue;
    }
    // The extra zero byte ends the text even when the driver fills the whole option size.
    std::string value(static_cast<size_t>(option->size) + 1, '\0');
    if (sane_control_option(handle, i, SANE_ACTION_GET_VALUE, value.data(), nullptr) !=
        SANE_STATUS_GOOD) {
      return false;
    }
    value.resize(std::strlen(value.c_str()));
    return value.find("ADF") != std::string::npos || value.find("Feeder") != std::string::npos ||
           value.find("feeder") != std::string::npos;
  }
  return false;
}

// Converts one frame as SANE delivers it.
bool ConvertFrame(const SANE_Parameters& params, const std::vector<uint8_t>& raw, int lines,
                  ScannedPage& page) {
  ScanFrameLayout layout;
  if (params.format == SANE_FRAME_GRAY) {
    layout.channels = 1;
  } else if (params.format == SANE_FRAME_RGB) {
    layout.channels = 3;
  } else {
    return false;  // separate colour frames are not supported
  }
  layout.depth = params.depth;
  layout.pixelsPerLine = params.pixels_per_line;
  layout.bytesPerLine = params.bytes_per_line;
  return ConvertScanFrame(layout, raw, lines, page);
}

}  // namespace

// Lineart (1 bit, 1 = black) and 16-bit samples (big or native endian: the
// high byte is taken after a native read) are narrowed to 8 bits.
bool ConvertScanFrame(const ScanFrameLayout& layout, const std::vector<uint8_t>& raw, int lines,
                      ScannedPage& page) {
  const int channels = layout.channels;
  const int width = layout.pixelsPerLine;
  // All checks come before the first write to `page`, which is what leaves it untouched on
  // failure.
  if ((channels != 1 && channels != 3) || width <= 0 || lines <= 0 || layout.bytesPerLine <= 0) {
    return false;
  }
  if (layout.depth != 1 && layout.depth != 8 && layout.depth != 16) return false;
  // The bytes one row reads must lie inside the row the driver announced,
  // and every row inside the buffer.
  const uint64_t samples = static_cast<uint64_t>(width) * static_cast<uint64_t>(channels);
  // Ten grey lineart pixels need (10 + 7) / 8 = 2 bytes; 100 RGB pixels of 16 bits need 300 * 2 =
  // 600. The 64-bit types keep these products from overflowing int.
  const uint64_t needed = layout.depth == 1 ? (samples + 7) / 8 : samples * (layout.depth / 8);
  const uint64_t rowBytes = static_cast<uint64_t>(layout.bytesPerLine);
  if (needed > rowBytes) return false;
  if (rowBytes * static_cast<uint64_t>(lines) > raw.size()) return false;
  if (samples * static_cast<uint64_t>(lines) > kMaxScanFrameBytes) return false;
  page.width = width;
  page.height = lines;
  page.channels = channels;
  page.pixels.assign(static_cast<size_t>(samples) * lines, 0);
  for (int y = 0; y < lines; ++y) {
    // Input rows advance by the announced row size, output rows by the sample count, so padding at
    // the end of a driver's row is skipped.
    const uint8_t* row = raw.data() + rowBytes * static_cast<uint64_t>(y);
    uint8_t* outRow = page.pixels.data() + static_cast<size_t>(samples) * y;
    for (size_t x = 0; x < samples; ++x) {
      uint8_t v = 0;
      if (layout.depth == 1) {
        // The leftmost pixel is the highest bit: x = 9 reads byte 1, shifted right by 6.
        const bool black = (row[x / 8] >> (7 - x % 8)) & 1;
        v = black ? 0 : 255;
      } else if (layout.depth == 16) {
        uint16_t sample = 0;
        std::memcpy(&sample, row + 2 * x, 2);
        v = static_cast<uint8_t>(sample >> 8);
      } else {
        v = row[x];
      }
      outRow[x] = v;
    }
  }
  return true;
}

int ScanTransferPercent(uint64_t received, int lines, int bytesPerLine) {
  if (lines <= 0 || bytesPerLine <= 0) return 0;
  const uint64_t total = static_cast<uint64_t>(lines) * static_cast<uint64_t>(bytesPerLine);
  // Also covers drivers that deliver more than they announced. Below the total the result is cut,
  // not rounded: 999 of 1000 bytes give 99, so 100 means complete.
  if (received >= total) return 100;
  return static_cast<int>(static_cast<double>(received) * 100.0 / static_cast<double>(total));
}

ScanResult SaneScannerBackend::Acquire(const ScanProgress& progress,
                                       const std::atomic<int>& cancel) {
  ScanResult result;
  SaneSession session;
  if (!session.ok()) {
    result.status = ScanStatus::kNoScanner;
    return result;
  }
  const SANE_Device** devices = nullptr;
  if (sane_get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices || !devices[0]) {
    result.status = ScanStatus::kNoScanner;
    return result;
  }
  // The handle is stored inside the session, so its destructor closes the device however this
  // method ends.
  if (sane_open(devices[0]->name, &session.handle()) != SANE_STATUS_GOOD) {
    result.status = ScanStatus::kNoScanner;
    return result;
  }
  SANE_Handle handle = session.handle();
  const int dpi = ReadResolution(handle);
  const bool feeder = UsesFeeder(handle);

  std::vector<uint8_t> buffer(64 * 1024);
  for (;;) {
    SANE_Status status = sane_start(handle);
    // An empty feeder is the normal end once a page has been taken; before that it falls through
    // and is reported as a failure.
    if (status == SANE_STATUS_NO_DOCS && !result.pages.empty()) break;
    if (status != SANE_STATUS_GOOD) {
      result.status =
          status == SANE_STATUS_CANCELLED ? ScanStatus::kCancelled : ScanStatus::kFailed;
      result.message = sane_strstatus(status);
      break;
    }
    // Asked after sane_start, because SANE's values are only estimates before a frame has begun.
    SANE_Parameters params{};
    if (sane_get_parameters(handle, &params) != SANE_STATUS_GOOD) {
      sane_cancel(handle);
      result.status = ScanStatus::kFailed;
      break;
    }
    std::vector<uint8_t> raw;
    const uint64_t announced =
        params.lines > 0 && params.bytes_per_line > 0
            ? static_cast<uint64_t>(params.lines) * static_cast<uint64_t>(params.bytes_per_line)
            : 0;
    // The size is just a hint to avoid regrowth. An unknown line count or one beyond the limit
    // reserves nothing, and the read loop enforces the limit itself.
    if (announced > 0 && announced <= kMaxScanFrameBytes) raw.reserve(announced);
    for (;;) {
      // Checked before each read of at most 64 KiB, so a cancel takes effect once the current read
      // returns. Pages finished earlier stay in the result.
      if (cancel.load() != 0) {
        sane_cancel(handle);
        result.status = ScanStatus::kCancelled;
        return result;
      }
      SANE_Int length = 0;
      status = sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length);
      if (status != SANE_STATUS_GOOD) break;
      // A driver that reports more than it was given room for, or a frame
      // beyond the limit, ends the scan as failed.
      if (length < 0 || static_cast<size_t>(length) > buffer.size() ||
          raw.size() + static_cast<size_t>(length) > kMaxScanFrameBytes) {
        // Any status other than good or end of frame would do; this one leads to the failure
        // branch below and supplies its message.
        status = SANE_STATUS_NO_MEM;
        break;
      }
      raw.insert(raw.end(), buffer.begin(), buffer.begin() + length);
      if (progress && params.lines > 0) {
        progress(kStatusFromDevice,
                 ScanTransferPercent(raw.size(), params.lines, params.bytes_per_line));
      }
    }
    if (status != SANE_STATUS_EOF) {
      sane_cancel(handle);
      result.status =
          status == SANE_STATUS_CANCELLED ? ScanStatus::kCancelled : ScanStatus::kFailed;
      result.message = sane_strstatus(status);
      break;
    }
    if (progress) progress(kStatusProcessing, 100);
    ScannedPage page;
    page.xResolution = dpi;
    page.yResolution = dpi;
    // Rows are counted from the bytes received, since the announced count may be unknown: 2550
    // bytes at 100 per line give 25 rows, and the incomplete last one is dropped. The max avoids a
    // division by zero.
    const int lines = static_cast<int>(raw.size() / std::max(1, params.bytes_per_line));
    if (ConvertFrame(params, raw, lines, page)) result.pages.push_back(std::move(page));
    // Without a feeder, another sane_start would scan the same sheet again, so the loop has to end
    // here.
    if (!feeder) {
      sane_cancel(handle);
      break;
    }
  }
  return result;
}

IScannerBackend& ScannerBackend() {
  static SaneScannerBackend sane;
  std::lock_guard lock(BackendMutex());
  // The lock covers only the choice. The caller uses the reference after it is released, so an
  // installed backend must outlive any scan running on it.
  return InstalledBackend() ? *InstalledBackend() : sane;
}

void SetScannerBackend(IScannerBackend* backend) {
  std::lock_guard lock(BackendMutex());
  // A scan already running keeps the backend it was given; the change applies from the next
  // ScannerBackend call.
  InstalledBackend() = backend;
}

}  // namespace platform
