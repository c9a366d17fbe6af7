#pragma once
// What the bookings page needs to print: the two program-wide print
// documents (portrait and landscape) and the print page that shows them.
// By default these are the print engine's two program-wide documents and
// the main frame's print page; tests install a recorder.

#include <string>
#include <vector>

class QWidget;

namespace controls {
class IPrintTarget;
}
namespace data {
class IPrintDocument;
}

namespace bookings {

class IBookingsPrintOutput {
 public:
  virtual ~IBookingsPrintOutput() = default;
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
  // Shows the print page, not printing at once, in landscape when `landscape`
  // (the portrait layout had to narrow text columns), else in portrait.
  virtual void ShowPrintPage(QWidget* page, bool landscape) = 0;
};

// The installed output; never null.
IBookingsPrintOutput* GetBookingsPrintOutput();
// Installs `output` (not owned; must outlive its use); null restores the
// print engine's documents.
void SetBookingsPrintOutput(IBookingsPrintOutput* output);

}  // namespace bookings
