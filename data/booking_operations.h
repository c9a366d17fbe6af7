#pragma once
// What the pages do with one booking or with bookings given by their record
// ids: run the booking dialog around a booking and take its result back,
// show a booking read-only, show or print its document, copy a booking as
// the template of a new one and edit several bookings at once. The booking
// that EditWithDialog returns is stored by the calling page with
// StoreEditedBooking, which settles its document change: a replaced document
// is deleted only after the booking was stored, a new copy only when the
// write failed. Deleting bookings and their documents: booking_documents.h;
// document numbers: booking_numbers.h.

#include <cstdint>
#include <functional>
#include <string>

#include "data/settings_hold.h"
#include "foundation/containers_dword.h"

namespace data {

class CBuchung;
class IPrintDocument;

// Stores a booking that the user confirmed (StoreEditedBooking, or what a
// page's road adds around it): false when the write was refused, after the
// user was told why.
using StoreBookingFunction = std::function<bool(CBuchung&)>;

// Runs the booking dialog on `booking` seen from `viewAccount` (0 = its own
// orientation). A stored booking in a locked period is refused (message 355)
// without a dialog. On OK the booking takes the entered values, its
// document is copied into the document folder (the old one given up and
// the lock dates follow once the booking is stored, SettleDocumentChange),
// and a change sets the change date and marks the book changed. True on OK.
// With `store` (StoreEditedBooking) the dialog stores the booking itself on
// OK: a write `store` refuses (it has said why) keeps the dialog open with
// what was typed, so the user can try again; true once stored.
bool EditWithDialog(CBuchung& booking, void* parent, int32_t viewAccount,
                    const StoreBookingFunction& store = {});

// Shows the read-only booking card; a marking changed there is taken over,
// and when the user asks to edit, EditWithDialog runs (view account 0) with
// `store`. True when anything of the booking changed. With `store` the
// change is stored here: the edit's refused write keeps the booking dialog
// open with what was typed, a marking changed on the card alone (or before
// a cancelled edit) is stored once the card or the dialog closed; true once
// stored.
bool ShowWithDialog(CBuchung& booking, void* parent, int32_t viewAccount,
                    const StoreBookingFunction& store = {});

// Shows the booking's document in the preview, when it has one. Always 0.
int ShowDocument(const CBuchung& booking, void* parent);

// Appends the booking's document to `document` with the document number as
// caption (setting 32), the caption colour of setting 24 and the caption
// size of setting 33. 0 when the booking has no document, else 1.
int AddDocumentToPrintout(const CBuchung& booking, IPrintDocument& document);

// Copies date, both accounts, document number, amount, VAT rate, text,
// marking, EU country and document name from `source`; the rest of
// `target` stays.
void CopyAsTemplate(CBuchung& target, const CBuchung& source);

// Runs the multi-edit dialog on the bookings of `ids` and, on its OK,
// writes the fields the user changed into each booking as the book holds it
// then, settling each one's document change after its write. A field that
// another program changed in one of the bookings since the dialog opened,
// and that the entry would set to another value, is told (the bookings,
// the fields and what they hold now) before anything is written, and the
// dialog stays open with the entry: another OK writes it over what was
// told. Bookings another program deleted meanwhile, and refused writes,
// are named once. False for no ids, locked bookings, bookings that could
// not all be read (the user is told) or Cancel; true when at least one
// booking was rewritten.
bool EditSeveralBookings(const foundation::CMyDWordArray& ids, void* parent);

// Lets `booking` name the document at `path` ("" or a path without a plain
// file name: none) and notes the change in `m_documentChange`. A file in the
// document folder is named as it is; another is copied in under its file
// name, made free (MakeUniqueFileName) when taken, never over a file. Nothing
// is deleted here. False, after the file error was shown, when the copy
// failed: the booking keeps its document. True when it changed or nothing
// had to change.
bool ChangeDocument(CBuchung& booking, const std::string& path);

// Ends the noted changes of `booking` after its write: when `written`, the
// daily cash lock moves and the period lock starts as EditWithDialog noted,
// and the document a stored booking gave up is deleted unless another
// booking names it; otherwise both locks stay, the copy made for the change
// is deleted and the booking names its old document again. Nothing happens
// without a noted change.
void SettleDocumentChange(CBuchung& booking, bool written);

// True when settling the write of `booking` (SettleDocumentChange) moves a
// lock date, as the program's copy of the settings has them: a write that
// does changes the settings and holds them alone (data::SettingsHold).
bool SettlingMovesALock(const CBuchung& booking);
// How a write of `booking` holds the settings at first: alone when its
// settling moves a lock date, else shared (SettingsUseForWriteOf); and,
// once held and read anew, alone when it turns out to move one
// (HoldSettingsForWriteOf, false when the hold failed: told).
SettingsHold::Use SettingsUseForWriteOf(const CBuchung& booking);
bool HoldSettingsForWriteOf(SettingsHold& settings, const CBuchung& booking);

// Stores a booking that EditWithDialog, ShowWithDialog or ChangeDocument
// changed: inserts it (new record id) when it has none, else rewrites it;
// then settles its document change and shows a refused write. True when it
// was stored.
bool StoreEditedBooking(CBuchung& booking);

// The caption colour (0x00BBGGRR) of printed documents for setting 24.
uint32_t GetDocumentCaptionColor(int32_t index);

}  // namespace data
