#include "data/booking_book_link.h"

#include "data/record_store.h"

namespace data {
namespace {

// stand-in until the book-life functions land: the flag lives here.
int g_bookChanged = 0;

}  // namespace

void MarkBookChanged() { g_bookChanged = 1; }
bool IsBookMarkedChanged() { return g_bookChanged != 0; }
void ClearBookChangedMark() { g_bookChanged = 0; }

std::string GetBookingDocumentFolder() { return GetBookStore().GetFileName() + ".files/"; }

std::string GetBookingDocumentPath(const std::string& name) {
  return GetBookingDocumentFolder() + name;
}

}  // namespace data
