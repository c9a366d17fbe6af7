/*
 * Lays scanned page files out on A4 pages in tenths of a millimetre. RunScanLoop runs the scan
 * passes through its two callbacks and yields a page count; BuildScanDocument takes a count, names
 * the page files and has AddScannedPicture load each one. PlaceScannedPage needs the image's pixel
 * size, so a picture is loaded before it is placed.
 */
#include "printing/core/scan_pages.h"

#include <algorithm>
#include <cstdint>

#include "printing/core/print_document.h"

namespace printing {

std::string ScanPageFilePath(const std::string& folder, int index) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  return path + "scan" + std::to_string(index + 1) + ".jpg";
}

PrintRectT PlaceScannedPage(int pixelWidth, int pixelHeight, int xResolution, int yResolution) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return {};
  const int64_t xRes = xResolution > 0 ? xResolution : 100;
  const int64_t yRes = yResolution > 0 ? yResolution : 100;
  // One inch is 254 tenths of a millimetre: 2550 pixels at 300 dpi give 2159. The 64-bit product
  // cannot overflow for an int pixel count.
  int64_t width = int64_t{pixelWidth} * 254 / xRes;
  int64_t height = int64_t{pixelHeight} * 254 / yRes;
  if (width > kA4Width || height > kA4Height) {
    // The larger ratio rules both edges, so the proportions stay: 2159 x 2794 is too wide, the
    // factor is 2159 / 2100, and the height becomes 2717.
    const double factor =
        std::max(static_cast<double>(width) / kA4Width, static_cast<double>(height) / kA4Height);
    width = static_cast<int64_t>(static_cast<double>(width) / factor);
    height = static_cast<int64_t>(static_cast<double>(height) / factor);
  }
  const int64_t left = std::max<int64_t>(0, (kA4Width - width) / 2);
  const int64_t top = std::max<int64_t>(0, (kA4Height - height) / 2);
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(left + width),
          static_cast<int>(top + height)};
}

int RunScanLoop(const std::function<int(int first)>& scanPages,
                const std::function<bool()>& askMore) {
  int first = 0;
  int count = -1;
  for (;;) {
    const int delivered = scanPages(first);
    // A later pass that delivers nothing keeps the earlier total: one page, then 0, returns 1;
    // one, then 3, returns 4.
    if (delivered > 0) count = first + delivered;
    if (delivered != 1 || !askMore()) break;
    first += delivered;
  }
  return count;
}

bool AddScannedPicture(CPrintDocument& doc, const std::string& path, int resolution) {
  const int id = doc.AddPicture(path);
  if (id <= 0) return false;
  const PrintImage& image = doc.FindPicture(id).m_image;
  const PrintRectT rect = PlaceScannedPage(image.width, image.height, resolution, resolution);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return false;
  doc.AddPictureItem(id, rect);
  return true;
}

void BuildScanDocument(CPrintDocument& doc, const std::string& folder, int count,
                       const std::vector<int>& resolutions, int fallback) {
  for (int i = 0; i < count; ++i) {
    // The break comes before the load, so a file that fails still holds its page and later ones
    // keep their position.
    if (i > 0) doc.AddPageBreak();
    const int resolution = i < static_cast<int>(resolutions.size()) ? resolutions[i] : fallback;
    AddScannedPicture(doc, ScanPageFilePath(folder, i), resolution);
  }
}

}  // namespace printing
