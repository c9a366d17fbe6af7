#pragma once
// PdfWriter: turns the drawing calls of the print engine's PDF output into a
// PDF-1.4 file of its own making: lines, rectangles with square or rounded
// corners, text in Helvetica or Helvetica-Bold (WinAnsiEncoding), images
// (JPEG passed through, other pictures as ASCII85 pixels), QR codes, links
// to pages and to web addresses, bookmarks, and the pages of other PDF
// files (imported through qpdf when the document ends).
// Coordinates are integer points with the origin at the top left.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printing/core/print_item.h"

namespace printing {

class PdfWriter {
 public:
  // Starts a document of pages `width` x `height` points, dropping all that
  // was written before. Returns true.
  bool NewDocument(int width, int height);
  // Shortens single lines to their rectangle and limits wrapped lines to
  // the rectangle's height.
  void SetFitText(bool fit) { m_bFitText = fit; }
  // Content streams ASCII85-encoded (the default) or plain.
  void SetAscii85(bool ascii85) { m_bAscii85 = ascii85; }
  // Whether an external PDF library does the writing; never here (the own
  // writer has every operation itself).
  bool UsesLibrary() const { return false; }

  // Registers an image file; returns its 1-based image number.
  int AddImage(const std::string& path);
  // Registers a font; true (the writer always has Helvetica).
  bool AddFont(const std::string& face, bool bold) { return true; }
  // Selects Helvetica-Bold when `bold`, else Helvetica, at `size` points.
  bool SetFont(const std::string& face, bool bold, int size);
  bool SelectFontIndex(int slot, int size);
  void SetTextColor(COLORREF color);
  void SetLineColor(COLORREF color);
  void DrawLine(int x1, int y1, int x2, int y2);
  void DrawBox(int left, int top, int right, int bottom);
  // A rectangle outline with corners rounded by 5 points.
  void DrawRoundedBox(int left, int top, int right, int bottom);
  // Fills the rectangle with `color`, then restores the text colour.
  void FillBox(COLORREF color, int left, int top, int right, int bottom);
  // Draws UTF-8 `text` into `rect` with the DrawText flags kDtCenter,
  // kDtRight, kDtVCenter, kDtWordBreak, kDtSingleLine and kDtCalcRect
  // (measures only and sets rect.right). Returns the height used: the font
  // size for single lines, lines times line height otherwise.
  int DrawTextBlock(const std::string& text, PrintRectT& rect, unsigned flags, int linkPage);
  // Width in points of UTF-8 `text` in the current font size.
  int GetTextWidth(const std::string& text) const;
  void DrawImage(int image, int x, int y, int width, int height);
  // Makes the area a link to the web address `target` (UTF-8) on the page
  // being drawn. False for an empty target.
  bool AddWebLink(const std::string& target, int x, int y, int width, int height);
  // Draws `text` (UTF-8) as a black QR code of `side` points with its
  // top-left corner at (x, y); nothing when the text is too long for one.
  void DrawQRCode(int side, const std::string& text, int x, int y);
  // Ends the page being drawn and appends every page of the PDF at `path`;
  // `first` is the 1-based number of its first page in the output and
  // `count` their number. False (nothing appended, the reason in
  // LastError) when the file cannot be read.
  bool MergePdfFile(const std::string& path, int& first, int& count);
  // Draws on the finished page `page` (1-based) from now on, over what it
  // holds; 0 returns to the page being built.
  void SelectPage(int page);
  // Top-level bookmarks: title i (UTF-8) opens page i (1-based; a page
  // outside the document is skipped).
  void AddOutlines(const std::vector<std::string>& titles, const std::vector<uint32_t>& pages);
  // Ends the page being drawn; a page without content is dropped.
  void NewPage();
  // Why the last merge or EndDocument failed; empty otherwise.
  const std::string& LastError() const { return m_strError; }
  // Assembles the file in memory. False (with a message naming the file)
  // when an image cannot be loaded; the output then stops there.
  bool EndDocument();
  // Writes the assembled file to `path`, replacing it only when the whole
  // file was written; false when it cannot be written.
  bool SaveToFile(const std::string& path) const;

  // The assembled file.
  const std::string& Output() const { return m_output; }
  // Splits Windows-1252 `text` into lines no wider than `width` points at
  // `size` when `wrap` is set (words are never broken); returns the count.
  static int SplitLines(std::string_view text, int width, int size, std::vector<std::string>& lines,
                        bool wrap, bool bold = false);
  // Width in points of Windows-1252 bytes at `size` in Helvetica (or
  // Helvetica-Bold when `bold`).
  static int BytesWidth(std::string_view bytes, int size, bool bold = false);
  // "r g b" of a colour, each component c as c/256 with two decimals.
  static std::string ColorText(COLORREF color);

 private:
  void DrawTextLine(std::string text, int left, int baseline, int right, unsigned flags,
                    int linkPage);
  // Content of the page being drawn on: the selected finished page, else
  // the page being built.
  std::string& Out();
  void AddLink(int left, int bottom, int right, int top, int page, const std::string& uri);

  // A link area in PDF coordinates to a 1-based page or a web address.
  struct Link {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    int page = 0;
    std::string uri;
  };
  struct Page {
    std::string content;
    std::vector<Link> links;
    std::string importFile;  // the external PDF this page shows, or ""
    int importPage = 0;      // its 1-based page
  };

  bool m_bFitText = false;
  bool m_bAscii85 = true;
  std::string m_strPage;
  std::vector<Link> m_pageLinks;  // links of the page being built
  std::vector<Page> m_pages;
  int m_nSelected = 0;  // 1-based finished page drawn on, 0 = the page being built
  std::vector<std::string> m_outlineTitles;
  std::vector<uint32_t> m_outlinePages;
  std::string m_strError;
  std::vector<std::string> m_imageFiles;
  COLORREF m_crTextColor = 0;
  int m_nFont = 0;
  int m_nFontSize = 10;
  int m_nPageWidth = 595;
  int m_nPageHeight = 842;
  std::string m_output;
};

}  // namespace printing
