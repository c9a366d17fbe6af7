#pragma once
// The building blocks of a print document: drawing items placed on a page in tenths
// of a millimetre, and the pictures that picture items refer to.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/colorref.h"

namespace printing {

using platform::COLORREF;

// What an item draws.
enum PrintItemKind : int {
  kItemNone = 0,
  kItemLine = 1,        // from the rectangle's top-left to its bottom-right corner
  kItemFrame = 2,       // rectangle outline
  kItemFill = 3,        // filled rectangle without outline
  kItemFramedFill = 4,  // filled rectangle with a black outline
  kItemText = 5,
  kItemPicture = 6,
  kItemPageBreak = 7,
  kItemPdfPage = 8,  // one page of an external PDF file with an optional caption
  kItemEllipse = 9,
  kItemFilledEllipse = 10,
  kItemMatrixCode = 11,
  kItemPie = 12,
  kItemRoundFrame = 13,
};

// Where an item is shown.
enum PrintVisibility : int {
  kVisibleEverywhere = 0,
  kVisiblePrinterOnly = 1,
  kVisibleScreenAndPdf = 2,
  kVisibleScreenAndPrinter = 3,
};

// Items in this colour are guides: light grey on screen, never printed, and
// not written to PDF as lines or outlines.
inline constexpr COLORREF kScreenOnlyColor = 0x010101;
inline constexpr COLORREF kGuidePreviewColor = 0xE0E0E0;
inline constexpr uint32_t kRopSrcCopy = 0x00CC0020;

// Windows DrawText flags understood by the engine.
inline constexpr unsigned kDtCenter = 0x1;
inline constexpr unsigned kDtRight = 0x2;
inline constexpr unsigned kDtVCenter = 0x4;
inline constexpr unsigned kDtBottom = 0x8;
inline constexpr unsigned kDtWordBreak = 0x10;
inline constexpr unsigned kDtSingleLine = 0x20;
inline constexpr unsigned kDtCalcRect = 0x400;
inline constexpr unsigned kDtNoPrefix = 0x800;
inline constexpr unsigned kDtEndEllipsis = 0x8000;

struct PrintRectT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const PrintRectT&) const = default;
};

struct PrintPoint {
  int x = 0;
  int y = 0;
  bool operator==(const PrintPoint&) const = default;
};

struct PrintSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const PrintSize&) const = default;
};

struct CPrintItem {
  int m_nKind = kItemNone;
  PrintRectT m_rect;
  PrintPoint m_pt1;  // end point of a pie slice
  PrintPoint m_pt2;  // start point of a pie slice
  COLORREF m_crColor = 0;
  std::string m_strText;
  std::string m_strFont = "Arial";
  int m_nSize = 10;
  int m_bBold = 0;
  int m_nLineStyle = 0;  // 1 underlined, 3 struck out
  int m_nRotation = 0;   // degrees, counter-clockwise
  unsigned m_nFormat = 0;
  int m_nPictureId = 0;
  int m_nPenWidth = 1;
  uint32_t m_dwRop = kRopSrcCopy;
  std::string m_strFile;
  int m_nPage = 0;
  int m_nLinkPage = -1;
  std::string m_strLink;
  int m_nVisibility = kVisibleEverywhere;
  // Matrix code: element 0 is the cells per side n, every further element
  // the index row * n + column of one dark cell.
  std::vector<int> m_cells;
};

// A decoded picture. Indexed pictures (8 bits per pixel) hold one index byte
// per pixel and a palette of RGB colours (0x00RRGGBB); all others hold three
// bytes red, green, blue per pixel. Rows run from the top.
struct PrintImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> pixels;
  bool IsLoaded() const { return width > 0 && height > 0 && !pixels.empty(); }
};

struct CPrintPicture {
  int m_nId = 0;
  int m_nPdfImage = 0;  // the image's reference in the PDF being written
  std::string m_strPath;
  PrintImage m_image;
};

}  // namespace printing
