#pragma once
// Deleting bookings together with the document files that no other booking
// names any more.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/containers_dword.h"

namespace data {

class CBuchung;

// Deletes the document file `name` unless another booking (another record
// id than `booking`'s) names it, ignoring case. 1 when the file was kept for
// that reason (or because the walk over the bookings was cut short, which
// the user is told), else whether
// the file was deleted. A name that is not a plain file name is never
// deleted (0).
int DeleteDocumentIfUnused(const CBuchung& booking, const std::string& name);

// Deletes `booking` from the book and marks the book changed; then its
// document (unless another booking names it). A booking in a locked period
// is refused (message 355, 0). 0 for a booking that was never stored (its
// document is still given up), else the result of the store update; when
// the store refuses, the booking and its document stay and the refusal is
// shown (store_write_check.h).
int Delete(CBuchung& booking);

// Deletes every booking of `ids` as DeleteLoadedBookings does, loaded
// here. 0, after message 355, when one of them lies in a locked period (or
// they could not all be read); else 1.
int DeleteBookingsById(const foundation::CMyDWordArray& ids);

// The bookings of `ids` as the book holds them now, for a delete the user
// is asked about: loaded before the question, so that what is deleted is
// what the user saw. A few are loaded one by one, more in one walk; one
// that another program deleted is left out. None when they could not all
// be read (the user was told why).
[[nodiscard]] std::optional<std::vector<CBuchung>> LoadBookingsToDelete(
    const foundation::CMyDWordArray& ids);

// Deletes `bookings` in the versions they were loaded as. One that another
// program saved since keeps that program's version, and so does one the
// store refuses: they are named in one message with the reason. Then the
// document files that the deleted bookings named and that no booking left
// in the book names (ignoring case) are deleted; a walk cut short keeps
// them all (the user is told). Marks the book changed. Returns the record
// ids of the bookings no longer in the book (deleted here or by another
// program meanwhile). None, after message 355, when one of them lies in a
// period locked as the book holds the lock now (another program may have
// switched it on since they were loaded).
std::vector<int32_t> DeleteLoadedBookings(std::vector<CBuchung>& bookings);

// The delete command of the booking lists: loads the bookings of `ids`
// (LoadBookingsToDelete; none locked, else message 355), asks "Wollen Sie
// die markierten Buchungen löschen?" and deletes them as loaded
// (DeleteLoadedBookings). The record ids no longer in the book; none when
// nothing was asked or the user cancelled.
std::vector<int32_t> AskAndDeleteBookings(const foundation::CMyDWordArray& ids);

// True for a document name that stays inside the document folder: not
// empty, no "/" or "\", not "." or "..".
bool IsPlainDocumentName(const std::string& name);

// The plain document names the bookings of the open book name, each once,
// sorted: every receipt a booking carries, whatever kind of file it is.
// None when the bookings could not all be read (the user was told why): a
// copy of the book would miss documents.
[[nodiscard]] std::optional<std::vector<std::string>> DocumentsNamedByBookings();

}  // namespace data
