#pragma once
// The scanned pages of a scan dialog: where a page file lies, where its
// image is placed on the A4 page, the scan loop that asks for more pages,
// and the PDF made of the page files. No Qt.

#include <functional>
#include <string>
#include <vector>

#include "printing/core/print_item.h"

namespace printing {

class CPrintDocument;

inline constexpr int kMaxScanResolutions = 100;
inline constexpr int kA4Width = 2100;   // tenths of a millimetre
inline constexpr int kA4Height = 2970;  // tenths of a millimetre

// The page file of 0-based page `index`: `folder`, a "/" when it does not
// end in one, "scan", index + 1 and ".jpg".
std::string ScanPageFilePath(const std::string& folder, int index);

// Places an image of `pixelWidth` x `pixelHeight` scanned at the given
// resolutions (0 counts as 100 dpi) at its true size, centred on the A4
// page, shrunk by a whole factor when it is larger than the page. An empty
// rectangle for an image without pixels.
PrintRectT PlaceScannedPage(int pixelWidth, int pixelHeight, int xResolution, int yResolution);

// The scan loop: `scanPages(first)` scans into pages first.. and returns how
// many it delivered; after exactly one page `askMore()` decides whether
// another pass follows. Returns the page count after the last pass, or -1
// when no pass delivered a page (the earlier pages stay).
int RunScanLoop(const std::function<int(int first)>& scanPages,
                const std::function<bool()>& askMore);

// Fills `doc` with one page per page file (page 0 .. count - 1 in `folder`),
// each image placed with its page's resolution (`resolutions[i]`, or
// `fallback` beyond the list). Page files that do not load stay empty pages.
void BuildScanDocument(CPrintDocument& doc, const std::string& folder, int count,
                       const std::vector<int>& resolutions, int fallback);

// Adds the picture of page file `path` to `doc` as an item placed for
// `resolution`; false when the file cannot be loaded.
bool AddScannedPicture(CPrintDocument& doc, const std::string& path, int resolution);

}  // namespace printing
