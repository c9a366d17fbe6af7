#include "data/booking_documents.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_lock.h"
#include "data/booking_text.h"
#include "data/document_folder.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/settings_hold.h"
#include "data/store_write_check.h"
#include "foundation/file_helpers.h"
#include "foundation/message_box_flags.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/unicase.h"

namespace data {

bool IsPlainDocumentName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
}

std::optional<std::vector<std::string>> DocumentsNamedByBookings() {
  std::set<std::string> names;
  CBuchung booking;
  while (booking.ReadNext()) {
    if (IsPlainDocumentName(booking.m_documentName)) names.insert(booking.m_documentName);
  }
  if (!WalkWasWhole(booking)) return std::nullopt;
  return std::vector<std::string>(names.begin(), names.end());
}

int DeleteDocumentIfUnused(const CBuchung& booking, const std::string& name) {
  if (!IsPlainDocumentName(name)) return 0;
  CBuchung other;
  while (other.ReadNext()) {
    if (other.GetRecordId() != booking.GetRecordId() &&
        platform::EqualsNoCase(other.m_documentName, name)) {
      other.ReleaseStore();
      return 1;
    }
  }
  // A walk that ended early may have missed the booking that names it: the
  // file stays (the user was told).
  if (!WalkWasWhole(other)) return 1;
  return RemoveDocument(name) ? 1 : 0;
}

int Delete(CBuchung& booking) {
  SettingsHold settings(SettingsHold::kToDecide);
  if (!settings.Held() || (booking.GetRecordId() != 0 && IsLocked(booking))) return 0;
  if (booking.GetRecordId() == 0) {
    if (!booking.m_documentName.empty()) DeleteDocumentIfUnused(booking, booking.m_documentName);
    SetBookChanged();
    return 0;
  }
  // The document goes only once the store has taken the delete: a refused
  // delete keeps the booking and so must keep its document.
  booking.SetInUse(false);
  if (!CheckStoreWrite(booking.GetStore().UpdateRecord(booking), booking.GetStore())) {
    booking.SetInUse(true);
    return 0;
  }
  SetBookChanged();
  if (!booking.m_documentName.empty()) DeleteDocumentIfUnused(booking, booking.m_documentName);
  return 1;
}

std::vector<int32_t> AskAndDeleteBookings(const foundation::CMyDWordArray& ids) {
  constexpr unsigned kDeleteQuestion = 164;
  constexpr int kAnswerOk = 1;
  std::optional<std::vector<CBuchung>> bookings = LoadBookingsToDelete(ids);
  if (!bookings || bookings->empty() || AnyLocked(*bookings)) return {};
  if (foundation::UserInterface().ShowMessage(
          foundation::ConstructTranslatedString(kDeleteQuestion),
          foundation::kMbOkCancel | foundation::kMbIconWarning | foundation::kMbDefaultButton2) !=
      kAnswerOk) {
    return {};
  }
  return DeleteLoadedBookings(*bookings);
}

int DeleteBookingsById(const foundation::CMyDWordArray& ids) {
  std::optional<std::vector<CBuchung>> bookings = LoadBookingsToDelete(ids);
  if (!bookings || AnyLocked(*bookings)) return 0;
  DeleteLoadedBookings(*bookings);
  return 1;
}

std::optional<std::vector<CBuchung>> LoadBookingsToDelete(const foundation::CMyDWordArray& ids) {
  // Up to this many are loaded by their ids; more in one walk.
  constexpr int kLoadOneByOneLimit = 10;
  std::vector<CBuchung> bookings;
  if (ids.GetCount() <= kLoadOneByOneLimit) {
    CVarBase& store = GetBookStore();
    for (uint32_t id : ids) {
      CBuchung booking;
      if (id != 0 && store.LoadRecord(booking, static_cast<int32_t>(id))) {
        bookings.push_back(booking);
      } else if (store.LastError() != CVarBase::Error::kNone) {
        // Not readable now (another program holds the book): the question
        // would offer part of the marked bookings as all of them.
        ShowCutWalk(store, store.LastError() == CVarBase::Error::kLockBusy);
        return std::nullopt;
      }
    }
    return bookings;
  }
  CBuchung booking;
  while (booking.ReadNext()) {
    if (ids.Find(static_cast<uint32_t>(booking.GetRecordId())) >= 0) bookings.push_back(booking);
  }
  if (!WalkWasWhole(booking)) return std::nullopt;
  return bookings;
}

std::vector<int32_t> DeleteLoadedBookings(std::vector<CBuchung>& bookings) {
  std::vector<int32_t> gone;
  std::vector<std::string> candidates;
  {
    // The lock as the book holds it now, held while the bookings go: one
    // another program switched on since they were loaded (while the user
    // was asked, say) keeps them all.
    SettingsHold settings(SettingsHold::kToDecide);
    if (!settings.Held() || AnyLocked(bookings)) return {};
    UnchangedRecords refused(true);
    StoreOperation operation(GetBookStore());
    for (CBuchung& booking : bookings) {
      const ChangeOutcome outcome = DeleteSeenRecord(booking);
      if (!refused.Check(outcome, [&] { return DescribeBooking(booking); })) continue;
      gone.push_back(booking.GetRecordId());
      if (outcome == ChangeOutcome::kWritten && IsPlainDocumentName(booking.m_documentName))
        candidates.push_back(booking.m_documentName);
    }
  }
  if (!gone.empty()) SetBookChanged();
  if (candidates.empty()) return gone;
  // A document goes only when no booking left in the book names it; a walk
  // cut short may have missed one that does, so then every file stays.
  const std::optional<std::vector<std::string>> named = DocumentsNamedByBookings();
  if (!named) return gone;
  std::vector<std::string> deleted;
  for (const std::string& name : candidates) {
    auto same = [&](const std::string& other) { return platform::EqualsNoCase(other, name); };
    if (std::any_of(named->begin(), named->end(), same)) continue;
    if (std::any_of(deleted.begin(), deleted.end(), same)) continue;
    RemoveDocument(name);
    deleted.push_back(name);
  }
  return gone;
}

}  // namespace data
