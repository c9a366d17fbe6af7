/*
 * Keeps copies of the open book's accounts in memory and uses them to look accounts up, format
 * their numbers and merge amounts by group. Load or ReloadAccountCache fills the list and sorts
 * it; a change of the list clears indexValid_, and the next lookup by number rebuilds the index.
 * Entries are handed out by reference and their number can change from outside, so an index is
 * compared with its entry before it is used. Lookups that miss share one fallback entry.
 */
#include "data/account_cache.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "data/account.h"
#include "data/store_write_check.h"
#include "platform/unicase.h"

namespace data {

void CAccountCacheEntry::SetFromAccount(const CKonto& account) {
  recordId = account.GetRecordId();
  kind = account.m_kind;
  number = account.m_number;
  symbol = account.m_symbol;
  name = account.m_name;
  openingBalance = account.m_openingBalance;
  standardText = account.m_standardText;
  vatRate = account.m_vatRate;
  taxFreeEu = account.m_taxFreeEu;
  isPrivate = account.m_private;
  euCountryVat = account.m_euCountryVat;
  euRateChoice = account.m_euRateChoice;
  groupName = account.m_groupName;
}

bool CAccountCache::AddAccount(const CKonto& account) {
  auto entry = std::make_unique<CAccountCacheEntry>();
  entry->SetFromAccount(account);
  entries_.push_back(std::move(entry));
  indexValid_ = false;
  const int width = static_cast<int>(std::to_string(account.m_number).size());
  numberWidth_ = std::max(numberWidth_, width);
  return true;
}

// The recent hits count only while the index is valid, since a changed list may have moved the
// entries; LookUpNumber empties them when it rebuilds. A miss is not remembered.
int CAccountCache::FindByNumber(int32_t number) const {
  if (indexValid_) {
    for (const RecentHit& hit : recent_)
      if (hit.index >= 0 && hit.number == number &&
          static_cast<size_t>(hit.index) < entries_.size() &&
          entries_[static_cast<size_t>(hit.index)]->number == number)
        return hit.index;
  }
  const int index = LookUpNumber(number);
  if (index >= 0) {
    recent_[nextRecent_] = {number, index};
    nextRecent_ = (nextRecent_ + 1) % recent_.size();
  }
  return index;
}

int CAccountCache::LookUpNumber(int32_t number) const {
  if (!indexValid_) {
    recent_.fill({});
    indexByNumber_.clear();
    // try_emplace keeps the index already there, so of two entries with the same number the first
    // one wins.
    for (size_t i = 0; i < entries_.size(); ++i)
      indexByNumber_.try_emplace(entries_[i]->number, static_cast<int>(i));
    indexValid_ = true;
  }
  // The map still holds the old number after an entry was renumbered through its reference, so a
  // hit is compared with the entry before it is returned.
  const auto it = indexByNumber_.find(number);
  if (it != indexByNumber_.end() && entries_[static_cast<size_t>(it->second)]->number == number)
    return it->second;
  // A number changed through an entry's reference is still found.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->number == number) return static_cast<int>(i);
  return -1;
}

int CAccountCache::FindByRecordId(int32_t id) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->recordId == id) return static_cast<int>(i);
  return -1;
}

CAccountCacheEntry& CAccountCache::GetByNumber(int32_t number) {
  const int i = FindByNumber(number);
  if (i >= 0) return *entries_[static_cast<size_t>(i)];
  fallback_.Clear();
  fallback_.number = number;
  return fallback_;
}

CAccountCacheEntry& CAccountCache::GetByRecordId(int32_t id) {
  const int i = FindByRecordId(id);
  if (i >= 0) return *entries_[static_cast<size_t>(i)];
  fallback_.Clear();
  return fallback_;
}

CAccountCacheEntry& CAccountCache::GetAt(int index) {
  // The fallback is not cleared here and may still carry the number of an earlier miss.
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return fallback_;
  return *entries_[static_cast<size_t>(index)];
}

void CAccountCache::RemoveAll() {
  entries_.clear();
  indexValid_ = false;
  numberWidth_ = 3;
}

void CAccountCache::SortByNumber() {
  for (size_t i = 0; i + 1 < entries_.size(); ++i) {
    size_t smallest = i;
    for (size_t j = i + 1; j < entries_.size(); ++j)
      if (entries_[j]->number < entries_[smallest]->number) smallest = j;
    // Swaps the pointers, so a reference to an entry stays valid and follows its account to the
    // new place.
    if (smallest != i) std::swap(entries_[i], entries_[smallest]);
    indexValid_ = false;
  }
}

void CAccountCache::Load(const RecordSource& next) {
  RemoveAll();
  CKonto account;
  while (next(account)) AddAccount(account);
  SortByNumber();
}

CAccountCache& GetAccountCache() {
  static CAccountCache cache;
  return cache;
}

std::optional<std::vector<CKonto>> ReadStoredAccounts() {
  std::vector<CKonto> accounts;
  CKonto account;
  while (account.ReadNext()) accounts.push_back(account);
  // The loop also ends when the walk was cut short, so its end alone does not prove the list
  // complete.
  if (!WalkWasWhole(account)) return std::nullopt;
  return accounts;
}

std::optional<std::vector<CKonto>> ReloadAccountCache() {
  // A chart made of part of the book would hide accounts that exist.
  std::optional<std::vector<CKonto>> accounts = ReadStoredAccounts();
  if (!accounts) return std::nullopt;
  CAccountCache& cache = GetAccountCache();
  cache.RemoveAll();
  for (const CKonto& account : *accounts) cache.AddAccount(account);
  cache.SortByNumber();
  return accounts;
}

std::string FormatAccountNumber(int32_t number) {
  // The width is a minimum: a seven-digit number is printed in full although the clamp stops at 6.
  const int width = std::clamp(GetAccountCache().GetNumberWidth(), 3, 6);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, number);
  return buffer;
}

std::string FormatAccountWithName(int32_t number) {
  CAccountCache& cache = GetAccountCache();
  const int index = cache.FindByNumber(number);
  const std::string text = FormatAccountNumber(number);
  return index >= 0 ? text + " " + cache.GetAt(index).name : text;
}

// The sum of a group lands on its first account: accounts 10, 20, 30 with the groups "Car", none,
// "car" and the amounts 5, 7, 3 become 10, 20 with 8, 7. An account the cache does not know gets
// the fallback's empty group and is left alone. Surplus elements of the longer list are dropped
// first.
void MergeAccountsByGroup(std::vector<int32_t>& accounts, std::vector<int64_t>& amounts) {
  CAccountCache& cache = GetAccountCache();
  const size_t n = std::min(accounts.size(), amounts.size());
  accounts.resize(n);
  amounts.resize(n);
  for (size_t i = 0; i < accounts.size(); ++i) {
    const std::string group = cache.GetByNumber(accounts[i]).groupName;
    if (group.empty()) continue;
    for (size_t j = i + 1; j < accounts.size();) {
      if (platform::EqualsNoCase(cache.GetByNumber(accounts[j]).groupName, group)) {
        amounts[i] += amounts[j];
        accounts.erase(accounts.begin() + static_cast<std::ptrdiff_t>(j));
        amounts.erase(amounts.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        // Advanced only when nothing was erased, because erasing moves the next entry to position
        // j.
        ++j;
      }
    }
  }
}

}  // namespace data
