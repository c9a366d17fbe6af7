#include "evaluations/journal_output.h"

#include "printing/core/print_documents.h"
#include "printing/core/print_item.h"
#include "printing/print_page.h"
#include "ui/framework/new_frame.h"

namespace evaluations {
namespace {

// The program-wide print documents and the main frame's print page.
class ProgramPrintOutput final : public IJournalPrintOutput {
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
      if (item && item->m_nKind == printing::kItemPageBreak) ++breaks;
    }
    return breaks;
  }
  void SetBookmarks(const std::vector<std::string>& titles,
                    const std::vector<int>& pages) override {
    printing::CPrintDocument& document = printing::GetPortraitPrintDocument();
    document.m_bookmarkTitles = titles;
    document.m_bookmarkPages.assign(pages.begin(), pages.end());
  }
  void ShowPrintPage(QWidget*) override {
    printing::PrintPageState& state = printing::GetPrintPageState();
    state.landscape = 0;
    state.printAtOnce = 0;
    if (ui::CNewFrame* frame = ui::GetMainFrame()) frame->ShowPrintPage();
  }

 private:
  static printing::CPrintDocument& Document(bool landscape) {
    return landscape ? printing::GetLandscapePrintDocument() : printing::GetPortraitPrintDocument();
  }
};

ProgramPrintOutput g_programOutput;
IJournalPrintOutput* g_output = &g_programOutput;

}  // namespace

IJournalPrintOutput* GetJournalPrintOutput() { return g_output; }

void SetJournalPrintOutput(IJournalPrintOutput* output) {
  g_output = output ? output : &g_programOutput;
}

JournalExportDialogs& GetJournalExportDialogs() {
  static JournalExportDialogs dialogs;
  return dialogs;
}

}  // namespace evaluations
