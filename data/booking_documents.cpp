#include "data/booking_documents.h"

#include <set>
#include <vector>

#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_lock.h"
#include "data/record_store.h"
#include "foundation/file_helpers.h"
#include "platform/unicase.h"

namespace data {

bool IsPlainDocumentName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos;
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
  return foundation::TryDeleteFile(GetDocumentFilePath(name)) ? 1 : 0;
}

int Delete(CBuchung& booking) {
  if (booking.GetRecordId() != 0 && IsLocked(booking)) return 0;
  if (!booking.m_documentName.empty()) DeleteDocumentIfUnused(booking, booking.m_documentName);
  SetBookChanged();
  if (booking.GetRecordId() == 0) return 0;
  booking.SetInUse(false);
  return booking.GetStore().UpdateRecord(booking) ? 1 : 0;
}

int DeleteBookingsById(const foundation::CMyDWordArray& ids) {
  if (CheckBookingsLocked(ids)) return 0;
  std::vector<std::string> candidates;
  std::set<std::string> stillUsed;
  CBuchung booking;
  while (booking.ReadNext()) {
    if (ids.Find(static_cast<uint32_t>(booking.GetRecordId())) >= 0) {
      const std::string name = booking.m_documentName;
      booking.SetInUse(false);
      booking.GetStore().UpdateRecord(booking);
      if (!name.empty()) candidates.push_back(name);
    } else if (!booking.m_documentName.empty()) {
      stillUsed.insert(booking.m_documentName);
    }
  }
  SetBookChanged();
  std::set<std::string> deleted;
  for (const std::string& name : candidates) {
    if (stillUsed.count(name) || !deleted.insert(name).second) continue;
    if (IsPlainDocumentName(name)) foundation::TryDeleteFile(GetDocumentFilePath(name));
  }
  return 1;
}

}  // namespace data
