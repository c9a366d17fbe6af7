#pragma once
// What the booking operations need of the open book's life: the program-wide
// book-changed flag and the document folder beside the book file. Until the
// book-life functions exist these keep the flag here and derive the folder
// from the book store's file ("<book>.files/").

#include <string>

namespace data {

// Sets the program-wide book-changed flag.
void MarkBookChanged();
// The flag's state; ClearBookChangedMark clears it.
bool IsBookMarkedChanged();
void ClearBookChangedMark();

// The open book's document folder, ending in "/".
std::string GetBookingDocumentFolder();
// The folder followed by `name` (the folder alone for "").
std::string GetBookingDocumentPath(const std::string& name);

}  // namespace data
