#pragma once
// The program-wide cache of the open book's accounts, so that lists,
// dialogs and reports find an account's name, kind or VAT rate by number,
// plus the formatting of account numbers to a common width.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/var_data.h"

namespace data {

class CKonto;

// One account in the cache.
struct CAccountCacheEntry {
  int32_t recordId = 0;
  int32_t kind = 0;
  int32_t number = 0;
  int32_t symbol = 0;
  std::string name;
  int32_t openingBalance = 0;
  std::string standardText;
  int32_t vatRate = 0;
  int32_t taxFreeEu = 0;
  int32_t isPrivate = 0;
  int32_t euCountryVat = 0;
  int32_t euRateChoice = 0;
  std::string groupName;

  void SetFromAccount(const CKonto& account);
  // Zero numbers, empty texts.
  void Clear() { *this = CAccountCacheEntry(); }
};

class CAccountCache {
 public:
  // Appends an entry built from `account` and widens the number width to
  // the length of its number in decimal when that is longer.
  bool AddAccount(const CKonto& account);
  // Index of the first entry with that number / record id, or -1.
  int FindByNumber(int32_t number) const;
  int FindByRecordId(int32_t id) const;
  // The entry; for a number not in the cache the fallback entry, cleared and
  // carrying that number. The fallback is shared: copy what you keep.
  CAccountCacheEntry& GetByNumber(int32_t number);
  // The entry, or the cleared fallback entry.
  CAccountCacheEntry& GetByRecordId(int32_t id);
  // The entry, or the fallback entry unchanged for an index outside the list.
  CAccountCacheEntry& GetAt(int index);
  int GetCount() const { return static_cast<int>(entries_.size()); }
  // Deletes all entries; the number width goes back to 3.
  void RemoveAll();
  // Orders the entries by ascending number (each position in turn takes the
  // smallest number of the rest).
  void SortByNumber();
  // RemoveAll, then every account of the book store read with the cursor
  // (or from `next`), then SortByNumber.
  void Load(const RecordSource& next = ReadNextRecord);
  // Characters of the widest number added; 3 when empty.
  int GetNumberWidth() const { return numberWidth_; }

 private:
  // FindByNumber without the recent hits.
  int LookUpNumber(int32_t number) const;

  std::vector<std::unique_ptr<CAccountCacheEntry>> entries_;
  // The first index of each number, built on first use after a change of
  // the list (every booking of a list or a sum looks up its accounts).
  mutable std::unordered_map<int32_t, int> indexByNumber_;
  mutable bool indexValid_ = false;
  // The last numbers found and their indexes: a walk looks up the same few
  // accounts again and again. Checked against the entry before use.
  struct RecentHit {
    int32_t number = 0;
    int index = -1;
  };
  mutable std::array<RecentHit, 4> recent_{};
  mutable size_t nextRecent_ = 0;
  CAccountCacheEntry fallback_;
  int numberWidth_ = 3;
};

// The program-wide cache, created on first use.
CAccountCache& GetAccountCache();

// Every stored account of the book store in store order; none when the
// walk was cut short (the user was told why).
std::optional<std::vector<CKonto>> ReadStoredAccounts();
// Empties the program-wide cache and fills it from every stored account,
// sorted by number; returns the accounts in store order. None, the cache
// kept as it was, when the accounts could not all be read (the user was
// told why).
std::optional<std::vector<CKonto>> ReloadAccountCache();

// `number` in decimal, zero-padded to the cache's number width clamped to
// 3..6 (so 70 reads "0070" with four-digit accounts).
std::string FormatAccountNumber(int32_t number);
// FormatAccountNumber and, where the account cache knows the account, its
// name ("1200 Bank").
std::string FormatAccountWithName(int32_t number);

// For each entry in order, every later entry whose account has the same
// non-empty group name (ignoring case) is removed from both lists and its
// amount added to the earlier entry's. Accounts without a group stay.
void MergeAccountsByGroup(std::vector<int32_t>& accounts, std::vector<int64_t>& amounts);

}  // namespace data
