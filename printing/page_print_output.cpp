/*
 * Lays lists and booking documents into a portrait and a landscape print document and opens the
 * print page. The free functions reach both documents through IPagePrintOutput; the built-in
 * implementation forwards to the program-wide pair, and SetPagePrintOutput can swap it. A list
 * printout clears both documents, fills them one after the other and then shows the page.
 * AddBookingDocuments appends without clearing, so it belongs after a list layout, which would
 * otherwise wipe what it added.
 */
#include "printing/page_print_output.h"

#include <algorithm>

#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_operations.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "foundation/text_lookup.h"
#include "platform/unicase.h"
#include "printing/core/print_documents.h"
#include "printing/core/print_item.h"
#include "printing/print_page.h"
#include "ui/controls/list_tagged_ctrl.h"
#include "ui/controls/multiline_list.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/new_frame.h"

namespace printing {
namespace {

// The program-wide print documents and the main frame's print page.
class ProgramPrintOutput final : public IPagePrintOutput {
 public:
  void Clear() override {
    GetPortraitPrintDocument().Clear();
    GetLandscapePrintDocument().Clear();
  }
  controls::IPrintTarget* Target(bool landscape) override { return &Document(landscape); }
  data::IPrintDocument* Documents(bool landscape) override { return &Document(landscape); }
  int PortraitPageBreaks() override {
    int breaks = 0;
    for (const auto& item : GetPortraitPrintDocument().Items()) {
      if (item && item->m_nKind == kItemPageBreak) ++breaks;
    }
    return breaks;
  }
  void SetBookmarks(const std::vector<std::string>& titles,
                    const std::vector<int>& pages) override {
    CPrintDocument& document = GetPortraitPrintDocument();
    document.m_bookmarkTitles = titles;
    document.m_bookmarkPages.assign(pages.begin(), pages.end());
  }
  void ShowPrintPage(QWidget*, bool landscape) override {
    PrintPageState& state = GetPrintPageState();
    // The state outlives this call, so both fields are set before the page opens; a leftover
    // printAtOnce would otherwise still stand. Without a main frame the state changes but no page
    // appears.
    state.landscape = landscape ? 1 : 0;
    state.printAtOnce = 0;
    if (ui::CNewFrame* frame = ui::GetMainFrame()) frame->ShowPrintPage();
  }

 private:
  static CPrintDocument& Document(bool landscape) {
    return landscape ? GetLandscapePrintDocument() : GetPortraitPrintDocument();
  }
};

ProgramPrintOutput g_programOutput;
// Starts at the built-in output, and SetPagePrintOutput swaps null for it, so the pointer is never
// null.
IPagePrintOutput* g_output = &g_programOutput;

}  // namespace

IPagePrintOutput* GetPagePrintOutput() { return g_output; }

void SetPagePrintOutput(IPagePrintOutput* output) { g_output = output ? output : &g_programOutput; }

void AddBookingDocuments(IPagePrintOutput& output, const std::vector<uint32_t>& ids,
                         bool onceEach) {
  constexpr unsigned kIdsDocumentCaption = 428;
  std::vector<std::string> titles;
  std::vector<int> pages;
  std::vector<std::string> taken;
  for (uint32_t id : ids) {
    data::CBuchung booking;
    // Id 0 is passed over before the store is asked; a record that fails to load is skipped too,
    // and the remaining ids are still handled.
    if (id == 0 || !data::GetBookStore().LoadRecord(booking, static_cast<int32_t>(id))) continue;
    if (booking.m_documentName.empty()) continue;
    if (onceEach) {
      // Names are compared without regard to case, so "Bill.pdf" and "BILL.PDF" count as one
      // document and the first booking supplies the caption.
      const bool seen = std::any_of(taken.begin(), taken.end(), [&](const std::string& name) {
        return platform::EqualsNoCase(name, booking.m_documentName);
      });
      if (seen) continue;
      taken.push_back(booking.m_documentName);
    }
    std::string caption;
    foundation::FormatTranslatedString(caption, kIdsDocumentCaption,
                                       booking.m_documentNumber != 0
                                           ? std::to_string(booking.m_documentNumber)
                                           : booking.m_documentName);
    titles.push_back(caption);
    // Read before the append below can add breaks. Three breaks so far mean four pages, so the
    // bookmark points at page 5, the one after them.
    pages.push_back(output.PortraitPageBreaks() + 2);
    for (bool landscape : {false, true}) {
      if (data::IPrintDocument* document = output.Documents(landscape))
        data::AddDocumentToPrintout(booking, *document);
    }
  }
  // SetBookmarks replaces the lists, so with nothing to add the document's present bookmarks are
  // left alone.
  if (!titles.empty()) output.SetBookmarks(titles, pages);
}

data::PrintMargins ListPrintMargins() {
  std::vector<int32_t> margins =
      data::GetOptionCache().GetIntList(data::kOptPrintMargins, {10, 10, 10, 10});
  // The indexing below needs four values: a stored 5, 7 becomes 5, 7, 10, 10, and a longer list is
  // cut.
  margins.resize(4, 10);
  return {margins[0], margins[1], margins[2], margins[3]};
}

void LayOutListForPrint(IPagePrintOutput& output, ui::CNewListCtrl6& list, const std::string& title,
                        int stretchColumn, const data::PrintMargins& margins) {
  // Clear empties both documents, so it stands before the loop; inside it, the landscape turn
  // would wipe the portrait layout.
  output.Clear();
  for (bool landscape : {false, true}) {
    if (controls::IPrintTarget* target = output.Target(landscape))
      list.PrintToDocument(target, title.c_str(), 0, 0, stretchColumn, landscape, margins.left,
                           margins.top, margins.right, margins.bottom);
  }
}

void PrintPageList(QWidget* page, ui::CMultiListCtrl& list, const std::string& title) {
  IPagePrintOutput& output = *GetPagePrintOutput();
  const data::PrintMargins margins = ListPrintMargins();
  output.Clear();
  for (bool landscape : {false, true}) {
    list.PrintToDocument(output.Target(landscape), title.c_str(), landscape, margins.left,
                         margins.top, margins.right, margins.bottom);
  }
  // Both orientations have been through the layout by now; false picks portrait as the one shown.
  output.ShowPrintPage(page, false);
}

void PrintPageList(QWidget* page, controls::CNewListCtrl3& list, const std::string& title) {
  IPagePrintOutput& output = *GetPagePrintOutput();
  const data::PrintMargins margins = ListPrintMargins();
  const data::BookPrintValues& values = data::GetBookPrintValues();
  output.Clear();
  for (bool landscape : {false, true}) {
    if (controls::IPrintTarget* target = output.Target(landscape)) {
      list.PrintToDocument(*target, title, 0, 0, 0, landscape, margins.left, margins.top,
                           margins.right, margins.bottom, values.minFontSize, values.lineColour);
    }
  }
  output.ShowPrintPage(page, false);
}

}  // namespace printing
