/*
 * Keeps the open book's options in memory as text and writes changes through to the book store.
 * Load() fills three parallel vectors (record id, key, value) that share one index; getters read
 * just these vectors and convert the text on each call. The integer, list and margin setters build
 * a text and pass it to SetString(), which updates an existing record or inserts a new one. Cached
 * values change even when the store refuses a write, so the running program goes on with the new
 * setting.
 */
#include "data/option_cache.h"

#include <climits>
#include <cstdio>

#include "data/block_layout.h"
#include "data/option_item.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/folders.h"
#include "platform/codepage.h"

namespace data {
namespace {

// Yields one part more than there are commas, empty ones included: "1,,3" gives three parts and an
// empty text gives one empty part.
std::vector<std::string> SplitAtComma(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    parts.push_back(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// A date from "yyyymmdd"; the empty date when it is none.
foundation::CDate DateFromYmd(const std::string& text) {
  const int32_t ymd = ParseLeadingInt(text);
  foundation::CDate date;
  // Splits the number by its decimal digits: 20240315 gives day 15, month 3 and year 2024.
  if (ymd > 0) date.Set(ymd % 100, ymd / 100 % 100, ymd / 10000);
  if (date.GetYear() < 100) date.Clear();  // Set widens short years
  return date;
}

}  // namespace

// Reads an optional sign and the digits after it and stops at the first other character: "12abc"
// gives 12, while "abc" and " 5" give 0. Numbers out of range are held at the nearest 32-bit
// limit.
int32_t ParseLeadingInt(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capped after each digit so that a long run of digits cannot overflow the 64-bit value. The
    // cap is one above INT32_MAX because -2147483648 is valid; a positive value is lowered at the
    // end.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

int COptionCache::Find(int32_t key) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return static_cast<int>(i);
  return -1;
}

void COptionCache::Load(const RecordSource& next) {
  recordIds_.clear();
  keys_.clear();
  values_.clear();
  COptionItem item;
  while (next(item)) {
    // When a key occurs in several records the last one read wins, with its record id, so later
    // writes go to that same record.
    const int i = Find(item.GetKey());
    if (i >= 0) {
      recordIds_[static_cast<size_t>(i)] = item.GetRecordId();
      values_[static_cast<size_t>(i)] = item.GetValue();
    } else {
      recordIds_.push_back(item.GetRecordId());
      keys_.push_back(item.GetKey());
      values_.push_back(item.GetValue());
    }
  }
}

bool COptionCache::Reload(bool tell) {
  // The settings are a few records among many: loaded by their ids, so that
  // another program's hold of other records does not stop the read.
  CVarBase& store = GetBookStore();
  StoreOperation open(store);
  std::vector<int32_t> ids;
  std::vector<COptionItem> items;
  bool whole = store.RecordIdsOfType(COptionItem().GetRecordType(), ids);
  for (size_t i = 0; whole && i < ids.size(); ++i) {
    COptionItem item;
    if (store.LoadRecord(item, ids[i])) {
      items.push_back(item);
    } else if (store.LastError() != CVarBase::Error::kNone) {
      whole = false;
    }
    // A record another program deleted since the tables were read is gone.
  }
  // Checked before Load() empties the vectors, so a reading cut short leaves the previous options
  // in place.
  if (!whole) {
    if (tell) ShowCutWalk(store, store.LastError() == CVarBase::Error::kLockBusy);
    return false;
  }
  size_t next = 0;
  Load([&items, &next](CVarData& record) {
    if (next == items.size()) return false;
    // The cast relies on Load() passing a COptionItem to its source.
    static_cast<COptionItem&>(record) = items[next++];
    return true;
  });
  return true;
}

std::string COptionCache::GetString(int32_t key, const std::string& defaultValue) const {
  const int i = Find(key);
  return i >= 0 ? values_[static_cast<size_t>(i)] : defaultValue;
}

int32_t COptionCache::GetInt(int32_t key, int32_t defaultValue) const {
  const int i = Find(key);
  // The default applies to a missing key; a stored text without leading digits gives 0.
  return i >= 0 ? ParseLeadingInt(values_[static_cast<size_t>(i)]) : defaultValue;
}

std::vector<int32_t> COptionCache::GetIntList(int32_t key,
                                              const std::vector<int32_t>& defaults) const {
  // Stored numbers replace the defaults position by position and extra ones are appended: with
  // defaults 1,2,3 the text "7,8" gives 7,8,3 and "7,8,9,10" gives all four stored numbers.
  std::vector<int32_t> list = defaults;
  const int i = Find(key);
  if (i < 0 || values_[static_cast<size_t>(i)].empty()) return list;
  const auto parts = SplitAtComma(values_[static_cast<size_t>(i)]);
  for (size_t k = 0; k < parts.size(); ++k) {
    const int32_t v = ParseLeadingInt(parts[k]);
    if (k < list.size()) {
      list[k] = v;
    } else {
      list.push_back(v);
    }
  }
  return list;
}

PrintMargins COptionCache::GetPrintMargins(const PrintMargins& defaults) const {
  const int i = Find(kOptPrintMargins);
  if (i < 0) return defaults;
  const auto parts = SplitAtComma(values_[static_cast<size_t>(i)]);
  if (parts.size() != 4) return defaults;
  return {ParseLeadingInt(parts[0]), ParseLeadingInt(parts[1]), ParseLeadingInt(parts[2]),
          ParseLeadingInt(parts[3])};
}

// Needs an index whose record id is not 0. The record is loaded anew before it is changed, and a
// failed load counts as a failed write.
bool COptionCache::WriteRecord(int index, const std::string& value) {
  const auto i = static_cast<size_t>(index);
  COptionItem item;
  CVarBase& store = item.GetStore();
  bool written = false;
  if (store.LoadRecord(item, recordIds_[i])) {
    item.SetValue(value);
    written = store.UpdateRecord(item);
  }
  values_[i] = value;
  return ReportWrite(written, store);
}

bool COptionCache::ReportWrite(bool written, const CVarBase& store) {
  if (written) {
    // A success re-arms the message, so a series of failures is shown once. A quiet failure does
    // not count as shown, and the next ordinary one is still reported.
    failureShown_ = false;
  } else if (!failureShown_ && !quiet_) {
    failureShown_ = true;
    ShowStoreWriteFailure(store);
  }
  return written;
}

bool COptionCache::SetString(int32_t key, const std::string& value) {
  std::string stored = value;
  // The password never reaches the book in clear.
  if (key == kOptPassword && !stored.empty() && !IsBookPasswordHash(stored)) {
    stored = MakeBookPasswordValue(value);
    if (stored.empty()) return false;
  }
  // A record holds the key (4 bytes) and the stored text with its NUL.
  if (4 + platform::EncodeStoredText(stored).size() + 1 > kMaxImageSize) return false;
  int i = Find(key);
  if (i < 0) {
    Load();  // another process may have added the key
    i = Find(key);
  }
  // Record id 0 marks an option that is cached but has no record in the store, so there is nothing
  // to update.
  if (i >= 0 && recordIds_[static_cast<size_t>(i)] != 0) return WriteRecord(i, stored);
  // A new key, or one whose first insert failed: insert it (again).
  COptionItem item(key, stored);
  const bool written = item.GetStore().InsertRecord(item);
  // A refused insert may have taken an id all the same; no record has it,
  // so the next write of the key inserts again.
  const int32_t id = written ? item.GetRecordId() : 0;
  // The three vectors must grow together, as one index is used for all of them.
  if (i < 0) {
    recordIds_.push_back(id);
    keys_.push_back(key);
    values_.push_back(stored);
  } else {
    recordIds_[static_cast<size_t>(i)] = id;
    values_[static_cast<size_t>(i)] = stored;
  }
  return ReportWrite(written, item.GetStore());
}

bool COptionCache::RememberString(int32_t key, const std::string& value) {
  const int i = Find(key);
  // An unchanged value costs no store write.
  if (i >= 0 && values_[static_cast<size_t>(i)] == value) return true;
  quiet_ = true;
  const bool written = SetString(key, value);
  quiet_ = false;
  return written;
}

bool COptionCache::SetInt(int32_t key, int32_t value) {
  return SetString(key, std::to_string(value));
}

bool COptionCache::SetUInt(int32_t key, uint32_t value) {
  return SetString(key, std::to_string(value));
}

bool COptionCache::SetIntList(int32_t key, const std::vector<int32_t>& values) {
  // An empty list is stored as an empty text, which GetIntList() answers with its defaults.
  std::string text;
  for (size_t k = 0; k < values.size(); ++k) {
    if (k) text += ',';
    text += std::to_string(values[k]);
  }
  return SetString(key, text);
}

bool COptionCache::SetPrintMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Four 32-bit numbers of up to 11 characters, three commas and the NUL need at most 48 bytes.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", left, top, right, bottom);
  return SetString(kOptPrintMargins, buffer);
}

void COptionCache::SetRegionalDefaults(const std::string& currency,
                                       const std::string& decimalSeparator) {
  regionalCurrency_ = currency;
  regionalSeparator_ = decimalSeparator;
}

std::string COptionCache::GetCurrency() const { return GetString(kOptCurrency, regionalCurrency_); }

std::string COptionCache::GetDecimalSeparator() const {
  const std::string value = GetString(kOptDecimalSeparator, regionalSeparator_);
  // Anything but a point counts as a comma, including an empty or unknown value.
  return value == "." ? "." : ",";
}

foundation::CDate COptionCache::GetLockedUntilDate() const {
  foundation::CDate date;
  const int32_t packed = GetInt(kOptLockedUntil, 0);
  if (packed != 0) date.SetPacked(static_cast<uint32_t>(packed));
  return date;
}

foundation::CDate COptionCache::GetCreationDate() {
  foundation::CDate date = DateFromYmd(GetString(kOptCreationDate));
  // A missing, unreadable or implausible date is replaced by today and stored, which is why this
  // getter is not const.
  if (date.IsEmpty() || date.GetYear() < 2015 || date.GetYear() > 2100) {
    date.SetToday();
    SetUInt(kOptCreationDate, static_cast<uint32_t>(date.GetYmdValue()));
  }
  return date;
}

std::string COptionCache::GetPrintHeaderLine() const { return GetString(kOptPrintHeaderLine); }

std::string COptionCache::GetDatevExportFolder() const {
  const int i = Find(kOptDatevFolder);
  // The data folder stands in when the option is missing; a stored empty text is returned as it
  // is.
  return i >= 0 ? values_[static_cast<size_t>(i)] : foundation::GetDataFilePath("");
}

std::string COptionCache::GetMailRecipient() const { return GetString(kOptMailRecipient); }

std::string COptionCache::GetTextExportFolder() const {
  const int i = Find(kOptTextExportFolder);
  return i >= 0 ? values_[static_cast<size_t>(i)] : foundation::GetDataFilePath("");
}

// Gives the later of the general lock and the cash lock, the latter just for bookings that touch
// the cash account. With a general lock to 31 March and a cash lock to 30 April, a booking on the
// cash account gets 30 April, another 31 March. An empty date means no lock.
foundation::CDate COptionCache::GetLockDateForAccounts(int32_t financeAccount,
                                                       int32_t bookingAccount) const {
  foundation::CDate locked;
  if (GetInt(kOptLockMode, 0) != 0) locked = GetLockedUntilDate();
  const int32_t cash = GetInt(kOptCashAccount, 0);
  if (cash == 0 || (financeAccount != cash && bookingAccount != cash)) return locked;
  // The cash lock counts when its start date is set and valid; the end date alone has no effect.
  if (DateFromYmd(GetString(kOptCashLockStart)).IsEmpty()) return locked;
  const foundation::CDate cashLocked = DateFromYmd(GetString(kOptCashLockedUntil));
  if (cashLocked.IsEmpty()) return locked;
  if (locked.IsEmpty() || cashLocked > locked) return cashLocked;
  return locked;
}

bool COptionCache::SetBookPassword(const std::string& password) {
  if (password.empty()) return SetString(kOptPassword, "");
  const std::string hash = MakeBookPasswordValue(password);
  // A failed hash must not reach SetString(): its empty text would clear the password.
  return !hash.empty() && SetString(kOptPassword, hash);
}

BookPasswordCheck COptionCache::CheckPassword(const std::string& entered) const {
  return CheckBookPassword(GetString(kOptPassword), entered);
}

COptionCache& GetOptionCache() {
  // Built on the first call and shared by the whole process. The language makes this
  // initialisation thread-safe, but the methods take no lock of their own.
  static COptionCache cache;
  return cache;
}

}  // namespace data
