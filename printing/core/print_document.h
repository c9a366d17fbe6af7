#pragma once
// CPrintDocument: the one page description through which the program prints.
// Layout code places items on A4 pages in tenths of a millimetre; the same
// document is then drawn on screen, printed or written as PDF. The list
// controls lay themselves out through IPrintTarget, the booking operations
// append documents through data::IPrintDocument; both are served here.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "data/booking_dialogs.h"
#include "printing/core/print_item.h"
#include "ui/controls/core/print_target.h"

namespace printing {

class PdfWriter;

// Reads the page count and the first page's size in points of a PDF file;
// false when the file cannot be opened. The user interface installs one.
using PdfInfoReader =
    std::function<bool(const std::string& path, int& pageCount, double& width, double& height)>;
void SetPdfInfoReader(PdfInfoReader reader);
// The installed reader's answer; false without a reader.
bool ReadPdfInfo(const std::string& path, int& pageCount, double& width, double& height);

// Loads a picture file into a PrintImage; installed by the user interface.
using ImageLoader = std::function<bool(const std::string& path, PrintImage& image)>;
void SetImageLoader(ImageLoader loader);
// The installed loader's answer; false without a loader.
bool LoadImageFile(const std::string& path, PrintImage& image);

// An external PDF held open while consecutive pages of it are drawn. The
// renderer derives its own holder from it.
class PdfDocumentHandle {
 public:
  virtual ~PdfDocumentHandle() = default;
  std::string path;
};

// Alignment flags of FitToRect.
inline constexpr int kFitCenterH = 1;
inline constexpr int kFitRight = 2;
inline constexpr int kFitCenterV = 4;
inline constexpr int kFitBottom = 8;

class CPrintDocument : public controls::IPrintTarget, public data::IPrintDocument {
 public:
  CPrintDocument();
  ~CPrintDocument() override;
  CPrintDocument(const CPrintDocument&) = delete;
  CPrintDocument& operator=(const CPrintDocument&) = delete;

  // Deletes all items, pictures and bookmarks and resets the settings; keeps
  // the printer name and the last PDF folder.
  void Clear();

  // Appends an item with default fields and returns it for the caller to fill.
  CPrintItem& NewItem();

  // Appends a text item with the document's font, text colour and
  // visibility; carriage returns are removed. An empty text adds nothing.
  void AddText(const std::string& text, const PrintRectT& rect, unsigned format, int size,
               int bold);

  // Registers a picture file and returns its id: 0 when the file does not
  // exist, the known id for a path registered before (exact comparison). The
  // id is returned even when the image cannot be loaded.
  int AddPicture(const std::string& path);
  // The picture with `id`, or a spare picture without image.
  CPrintPicture& FindPicture(int id);
  // Appends a picture item with the document's visibility.
  void AddPictureItem(int pictureId, const PrintRectT& rect);

  // Appends every page of an external PDF, each on its own page, fitted into
  // the page rectangle and captioned with `caption`; false (and nothing
  // added) when the file is missing or unreadable or has no pages.
  bool AppendPdfFile(const std::string& path, const std::string& caption, int captionSize) override;

  // Page breaks + 1 (an empty document has one page).
  int GetPageCount() const;
  // Index of the first item of the 0-based `page`; the item count when the
  // document has fewer pages.
  int GetFirstItemOfPage(int page) const;
  PrintSize GetPageSize() const;
  // Width of an average character (the width of "A..Z0..9" / 36) in the
  // document's font at `size`, and the line height.
  PrintSize GetAverageCharWidth(int size) const;

  // Clears the document and lays out text with the tags <h1>, <big>, <b>,
  // <br> and the colour tags on A4 pages within the margins in mm.
  void LayoutRichText(const std::string& tagged, int leftMm, int topMm, int rightMm, int bottomMm);

  // Sets m_dScale and m_rcOutput so that the page fits the device
  // rectangle, placed by the kFit* flags.
  void FitToRect(int flags, int left, int top, int right, int bottom);
  // Page coordinates (0.1 mm) to device coordinates with the last fitting.
  PrintPoint MapPoint(int x, int y) const;
  PrintRectT MapRect(const PrintRectT& rect) const;

  // Writes the items into `writer`: page size, pictures, fonts, then the
  // pages. Returns true.
  bool WritePdf(PdfWriter& writer, bool landscape, bool encode);
  // Writes one item into the writer's current page.
  void WriteItemToPdf(PdfWriter& writer, const CPrintItem& item);
  // Produces a PDF file at `path` (asks for it when `ask` is set or the path
  // is empty). A document made only of the pages of one external PDF is
  // saved as a copy of that file. False on cancel or failure; a failed save
  // leaves an existing target unchanged. On success `written` (when given)
  // receives the path of the file.
  bool SavePdf(bool landscape, const std::string& path, bool ask, std::string* written = nullptr);
  // Produces a portrait PDF file, always rendered; asks only for an empty
  // path. False on cancel or failure.
  bool SavePdfFile(const std::string& path);

  // controls::IPrintTarget.
  void SetPageRect(const controls::PrintRect& page) override;
  void SetTextClipping(bool clip) override;
  void SetFontName(const std::string& face) override;
  void SetLineColor(COLORREF color) override;
  void SetLineWidth(int width) override;
  int MeasureTextWidth(const std::string& text, int pointSize, bool bold) override;
  int EstimateTextBlock(const std::string& text, int pointSize, bool bold, int width) override;
  void AddLine(int x1, int y1, int x2, int y2, COLORREF color) override;
  void AddFilledRect(const controls::PrintRect& rect, COLORREF color) override;
  void AddText(const controls::PrintRect& rect, const std::string& text, unsigned format,
               int pointSize, bool bold, COLORREF color) override;
  void AddPageBreak() override;

  // data::IPrintDocument.
  void SetCaptionColor(uint32_t color) override { m_crLine = color; }

  const std::list<std::unique_ptr<CPrintItem>>& Items() const { return m_items; }
  const std::list<std::unique_ptr<CPrintPicture>>& Pictures() const { return m_pictures; }
  // The item at `index` in drawing order, or null.
  const CPrintItem* ItemAt(int index) const;

  COLORREF m_crBorder = 0;
  COLORREF m_crBackground = 0xFFFFFF;
  std::string m_strPrinter;
  PrintRectT m_rcPage{0, 0, 2100, 2970};
  double m_dScale = 1.0;
  PrintRectT m_rcOutput;
  COLORREF m_crText = 0;
  COLORREF m_crLine = 0;
  int m_bClipLines = 0;
  int m_bPageRange = 0;
  int m_nLineWidth = 1;
  int m_bPrinting = 0;
  std::string m_strFont = "Arial";
  std::unique_ptr<PdfDocumentHandle> m_pdfDoc;
  int m_nVisibility = kVisibleEverywhere;
  std::vector<std::string> m_bookmarkTitles;
  std::vector<uint32_t> m_bookmarkPages;
  std::string m_strLastPdfFolder;

 private:
  CPrintPicture& NewPicture();

  CPrintItem m_spareItem;
  CPrintPicture m_sparePicture;
  std::list<std::unique_ptr<CPrintItem>> m_items;
  std::list<std::unique_ptr<CPrintPicture>> m_pictures;
};

// The caption box that an external PDF page shows in the top-right corner of
// the page: a white fill, an outline and the centred caption, as three items.
std::vector<CPrintItem> MakeCaptionItems(const CPrintDocument& doc, const CPrintItem& pdfPage);

}  // namespace printing
