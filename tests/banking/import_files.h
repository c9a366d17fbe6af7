#pragma once
// Helpers of the file-import tests: a bank file written into the test's
// home folder, and how many transactions the book holds for an account.

#include <cstdlib>
#include <fstream>
#include <string>

#include "banking/banking_account.h"
#include "banking/banking_item.h"

namespace banking::test {

// Writes `text` as the file `name` in the test's home folder; its path.
inline std::string WriteImportFile(const std::string& name, const std::string& text) {
  const std::string path = std::string(std::getenv("TALDOR_HOME")) + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The transactions the book holds for `account`.
inline size_t StoredCountOf(const CBankingKonto& account) {
  size_t count = 0;
  CBankingItem item;
  while (item.ReadNext()) count += item.m_bankAccountId == account.GetRecordId() ? 1 : 0;
  return count;
}

}  // namespace banking::test
