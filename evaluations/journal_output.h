#pragma once
// What the journal's printouts and exports need from the rest of the
// program: the two program-wide print documents with the print page, and
// the month-lock dialog of the DATEV export. By default the print output is
// the print engine's documents and the main frame's print page; tests
// install recorders. The month-lock dialog is installed by its owner.

#include <functional>
#include <string>
#include <vector>

#include "foundation/date.h"

class QWidget;

namespace controls {
class IPrintTarget;
}
namespace data {
class IPrintDocument;
}

namespace evaluations {

class IJournalPrintOutput {
 public:
  virtual ~IJournalPrintOutput() = default;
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
  // Shows the print page in portrait orientation, not printing at once.
  virtual void ShowPrintPage(QWidget* page) = 0;
};

// The installed output; never null.
IJournalPrintOutput* GetJournalPrintOutput();
// Installs `output` (not owned); null restores the print engine's documents.
void SetJournalPrintOutput(IJournalPrintOutput* output);

// The dialog the DATEV export's month lock opens; empty: no lock is offered.
struct JournalExportDialogs {
  // The month-lock dialog proposing `date`; true on OK with the chosen date.
  std::function<bool(QWidget* parent, foundation::CDate& date)> monthLock;
};

JournalExportDialogs& GetJournalExportDialogs();

}  // namespace evaluations
