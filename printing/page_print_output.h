#pragma once
// What a page needs to print: the two program-wide print documents
// (portrait and landscape) and the print page that shows them. By default
// these are the print engine's two documents and the main frame's print
// page; tests install a recorder. Every list page prints through this one
// interface.

#include <cstdint>
#include <string>
#include <vector>

#include "data/option_cache.h"

class QWidget;

namespace controls {
class CNewListCtrl3;
class IPrintTarget;
}  // namespace controls
namespace data {
class IPrintDocument;
}
namespace ui {
class CMultiListCtrl;
class CNewListCtrl6;
}  // namespace ui

namespace printing {

class IPagePrintOutput {
 public:
  virtual ~IPagePrintOutput() = default;
  // Empties both documents.
  virtual void Clear() = 0;
  // The document a list lays itself out into (landscape or portrait).
  virtual controls::IPrintTarget* Target(bool landscape) = 0;
  // The same document as the place a booking's document is appended to.
  virtual data::IPrintDocument* Documents(bool landscape) = 0;
  // Page-break items in the portrait document so far.
  virtual int PortraitPageBreaks() = 0;
  // Replaces the bookmark lists of the portrait document.
  virtual void SetBookmarks(const std::vector<std::string>& titles,
                            const std::vector<int>& pages) = 0;
  // Shows the print page, not printing at once, with the landscape document
  // when `landscape`, else with the portrait one.
  virtual void ShowPrintPage(QWidget* page, bool landscape) = 0;
};

// The installed output; never null.
IPagePrintOutput* GetPagePrintOutput();
// Installs `output` (not owned; must outlive its use); null restores the
// print engine's documents.
void SetPagePrintOutput(IPagePrintOutput* output);

// The book's print margins as the long lists read them: missing parts are 10.
data::PrintMargins ListPrintMargins();

// Empties both documents of `output` and lays `list` out into each under
// `title` (column `stretchColumn` takes the width left) within `margins`.
void LayOutListForPrint(IPagePrintOutput& output, ui::CNewListCtrl6& list, const std::string& title,
                        int stretchColumn, const data::PrintMargins& margins);

// A list page's plain printout: `list` laid out under `title` into both
// documents with the book's print margins (and, for the tagged list, its
// minimum print font size and rule colour), shown on the print page with
// the portrait document, not printed at once.
void PrintPageList(QWidget* page, ui::CMultiListCtrl& list, const std::string& title);
void PrintPageList(QWidget* page, controls::CNewListCtrl3& list, const std::string& title);

// Appends the document of each booking of `ids` (record ids; 0 and bookings
// without a document are passed over) to both documents of `output`, with a
// bookmark "Beleg <number or file name>" at the portrait page it starts on.
// With `onceEach` a document several bookings share is appended once.
void AddBookingDocuments(IPagePrintOutput& output, const std::vector<uint32_t>& ids, bool onceEach);

}  // namespace printing
