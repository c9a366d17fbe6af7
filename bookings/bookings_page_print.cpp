/*
 * Connects the bookings page's printing to the program-wide portrait and landscape print documents
 * and to the main frame's print page. Both kinds of target come from the same document, chosen by
 * orientation, so list layout and added documents land in one place. A replaceable pointer decides
 * which output callers get, with the built-in one as its starting value.
 */
#include "bookings/bookings_page_print.h"

#include "printing/core/print_documents.h"
#include "printing/core/print_item.h"
#include "printing/print_page.h"
#include "ui/framework/new_frame.h"

namespace bookings {
namespace {

// The program-wide print documents and the main frame's print page.
class ProgramPrintOutput final : public IBookingsPrintOutput {
 public:
  void Clear() override {
    printing::GetPortraitPrintDocument().Clear();
    printing::GetLandscapePrintDocument().Clear();
  }
  controls::IPrintTarget* Target(bool landscape) override { return &Document(landscape); }
  data::IPrintDocument* Documents(bool landscape) override { return &Document(landscape); }
  int PortraitPageBreaks() override {
    int breaks = 0;
    for (const auto& item : printing::GetPortraitPrintDocument().Items()) {
      // Empty item pointers are passed over; two page breaks among the portrait items give 2.
      if (item && item->m_nKind == printing::kItemPageBreak) ++breaks;
    }
    return breaks;
  }
  void SetBookmarks(const std::vector<std::string>& titles,
                    const std::vector<int>& pages) override {
    // Bookmarks go to the portrait document only, the same one whose page breaks are counted
    // above.
    printing::CPrintDocument& document = printing::GetPortraitPrintDocument();
    document.m_bookmarkTitles = titles;
    document.m_bookmarkPages.assign(pages.begin(), pages.end());
  }
  void ShowPrintPage(QWidget*, bool landscape) override {
    // The orientation is stored before the frame is asked to show the page; without a main frame
    // only this flag changes.
    printing::GetPrintPageState().landscape = landscape ? 1 : 0;
    if (ui::CNewFrame* frame = ui::GetMainFrame()) frame->ShowPrintPage();
  }

 private:
  static printing::CPrintDocument& Document(bool landscape) {
    return landscape ? printing::GetLandscapePrintDocument() : printing::GetPortraitPrintDocument();
  }
};

ProgramPrintOutput g_programOutput;
IBookingsPrintOutput* g_output = &g_programOutput;

}  // namespace

IBookingsPrintOutput* GetBookingsPrintOutput() { return g_output; }

void SetBookingsPrintOutput(IBookingsPrintOutput* output) {
  g_output = output ? output : &g_programOutput;
}

}  // namespace bookings
