#pragma once
// The program-wide cache of the open book's settings (records of type 12),
// filled when a book is loaded and written through at once when a setting
// changes. All typed access parses or formats the value texts.

#include <cstdint>
#include <string>
#include <vector>

#include "data/book_password.h"
#include "data/var_data.h"
#include "foundation/date.h"

namespace data {

struct PrintMargins {
  int32_t left = 10;
  int32_t top = 10;
  int32_t right = 10;
  int32_t bottom = 10;
};

// The widest print margin in mm: four of them still leave 110 mm of an A4
// page either way for the printout.
inline constexpr int32_t kMaxPrintMarginMm = 50;

class COptionCache {
 public:
  // Empties the cache and reads every setting record of the book store
  // (from `next`, the cursor unless given); of two records with one key the
  // one read later wins.
  void Load(const RecordSource& next = ReadNextRecord);
  // Reads the settings the book holds now (another program may have
  // changed them since the cache was filled) in one walk, and loads the
  // cache from them. False when they could not all be read (the user was
  // told why): the cache stays as it was, and nothing may be decided from
  // it that the book decides. Without `tell` a walk cut short is not told
  // (the caller tells it as its own failure; the store's LastError() says
  // why).
  bool Reload(bool tell = true);

  // The value of `key`, or `defaultValue` when the key is absent.
  std::string GetString(int32_t key, const std::string& defaultValue = "") const;
  // The value's leading decimal integer (0 when it has none), or the default
  // when the key is absent.
  int32_t GetInt(int32_t key, int32_t defaultValue) const;
  // The list stored under `key` read over a copy of `defaults`: part i of
  // the stored text replaces element i or is appended.
  std::vector<int32_t> GetIntList(int32_t key, const std::vector<int32_t>& defaults = {}) const;
  // Key 2: exactly four parts give left, top, right, bottom; anything else
  // gives `defaults`.
  PrintMargins GetPrintMargins(const PrintMargins& defaults = PrintMargins()) const;

  // Writes `value` under `key`: rewrites the key's record, or inserts one
  // when the key is new to the book (after reloading the cache, as another
  // process may have added it). The cache takes the value even when the book
  // cannot be written; the result tells whether it was, and the user is told
  // why (once for a run of failed writes: a dialog that stores twenty
  // settings into a locked book shows one message). A value whose record
  // would be too large to store is refused: false, nothing changes. A value
  // for key 1 that is not already a password hash is hashed first.
  bool SetString(int32_t key, const std::string& value);
  // Writes `value` under `key` when it differs from the cached one, as
  // SetString but without telling a failed write: for a value the program
  // keeps on its own (the folder of the last export), which is no change
  // the user made. The cache takes the value all the same, for this run.
  bool RememberString(int32_t key, const std::string& value);
  bool SetInt(int32_t key, int32_t value);
  bool SetUInt(int32_t key, uint32_t value);
  bool SetIntList(int32_t key, const std::vector<int32_t>& values);
  bool SetPrintMargins(int32_t left, int32_t top, int32_t right, int32_t bottom);

  // The defaults of the currency and the decimal separator, from the
  // regional settings ("EUR" and "," until they are known).
  void SetRegionalDefaults(const std::string& currency, const std::string& decimalSeparator);
  std::string GetCurrency() const;
  // Key 22; any value other than "," and "." gives ",".
  std::string GetDecimalSeparator() const;
  // Key 27 as a packed date; the empty date when absent or 0.
  foundation::CDate GetLockedUntilDate() const;
  // Key 42 (yyyymmdd); when absent or not a date of 2015..2100, today is
  // stored under key 42 and returned.
  foundation::CDate GetCreationDate();
  std::string GetPrintHeaderLine() const;
  // Keys 19 and 21 with the data folder as default; key 20.
  std::string GetDatevExportFolder() const;
  std::string GetMailRecipient() const;
  std::string GetTextExportFolder() const;
  // The date through which a booking on these accounts is locked: the lock
  // date (key 27) while the lock mode (26) is on; for bookings touching the
  // cash account (key 4) while the daily cash lock runs (keys 46, 47), the
  // later of that and key 47.
  foundation::CDate GetLockDateForAccounts(int32_t financeAccount, int32_t bookingAccount) const;

  // The book password (key 1).
  bool HasBookPassword() const { return !GetString(1).empty(); }
  // Stores the salted hash of `password` ("" removes the password).
  bool SetBookPassword(const std::string& password);
  BookPasswordCheck CheckPassword(const std::string& entered) const;

  int GetCount() const { return static_cast<int>(keys_.size()); }
  // The record id of the setting `key` (0 when the book has none).
  int32_t RecordIdOf(int32_t key) const {
    const int i = Find(key);
    return i >= 0 ? recordIds_[static_cast<size_t>(i)] : 0;
  }

 private:
  int Find(int32_t key) const;
  bool WriteRecord(int index, const std::string& value);
  // Shows the first failure of a run of failed writes; a write that
  // succeeds ends the run.
  bool ReportWrite(bool written, const CVarBase& store);

  std::vector<int32_t> recordIds_;
  std::vector<int32_t> keys_;
  std::vector<std::string> values_;
  std::string regionalCurrency_ = "EUR";
  std::string regionalSeparator_ = ",";
  bool failureShown_ = false;
  bool quiet_ = false;  // RememberString: a failed write is not told
};

// The program-wide cache, created on first use.
COptionCache& GetOptionCache();

// The value's leading decimal integer, with an optional sign; 0 when there
// is none. Values beyond the 32-bit range are clamped.
int32_t ParseLeadingInt(const std::string& text);

}  // namespace data
