#include "data/booking_documents.h"

#include <optional>
#include <set>
#include <vector>

#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_lock.h"
#include "data/document_folder.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/file_helpers.h"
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
  if (booking.GetRecordId() != 0 && IsLocked(booking)) return 0;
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

int DeleteBookingsById(const foundation::CMyDWordArray& ids) {
  if (CheckBookingsLocked(ids)) return 0;
  std::vector<std::string> candidates;
  std::set<std::string> stillUsed;
  StoreWriteFailures failures;
  CBuchung booking;
  while (booking.ReadNext()) {
    if (ids.Find(static_cast<uint32_t>(booking.GetRecordId())) >= 0) {
      const std::string name = booking.m_documentName;
      booking.SetInUse(false);
      // A booking the store refused to delete still names its document.
      if (!failures.Check(booking.GetStore().UpdateRecord(booking))) {
        if (!name.empty()) stillUsed.insert(name);
      } else if (!name.empty()) {
        candidates.push_back(name);
      }
    } else if (!booking.m_documentName.empty()) {
      stillUsed.insert(booking.m_documentName);
    }
  }
  SetBookChanged();
  // A walk that ended early may have missed bookings that still name them,
  // and bookings of `ids`: the files stay (the user was told; the page
  // lists what the book holds).
  if (!WalkWasWhole(booking)) return 1;
  std::set<std::string> deleted;
  for (const std::string& name : candidates) {
    if (stillUsed.count(name) || !deleted.insert(name).second) continue;
    if (IsPlainDocumentName(name)) RemoveDocument(name);
  }
  return 1;
}

}  // namespace data
