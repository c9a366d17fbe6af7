// Opens a book file made of arbitrary bytes and walks it the way the
// program does: every record type with the cursor, loads by id, and an
// insert, a grow, a shrink and a delete. The store must neither crash, hang
// nor loop, whatever the bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/rule.h"
#include "data/account.h"
#include "data/account_cache.h"
#include "data/booking.h"
#include "data/eu_country.h"
#include "data/option_cache.h"
#include "data/option_item.h"
#include "data/record_store.h"

namespace {

std::string BookPath() {
  static const std::string path = "/tmp/book_fuzz_" + std::to_string(getpid()) + ".tdr";
  return path;
}

template <typename Record>
int Walk() {
  Record r;
  int count = 0;
  while (r.ReadNext()) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = BookPath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  data::CVarBase& store = data::GetBookStore();
  store.SetFileName(path);
  Walk<data::CBuchung>();
  Walk<data::CKonto>();
  Walk<data::EuLand>();
  // The bank records: accounts with their scrambled secrets, transactions
  // and rules.
  Walk<banking::CBankingKonto>();
  Walk<banking::CBankingItem>();
  Walk<banking::CRegel>();
  data::GetOptionCache().Load();
  data::GetAccountCache().Load();
  data::GetEuLandArray().Load();

  for (int32_t id = 1; id <= 8; ++id) {
    data::CBuchung b;
    store.LoadRecord(b, id);
    data::CKonto k;
    store.LoadRecord(k, id);
  }

  data::CBuchung b;
  b.m_text = "Fuzz";
  if (store.InsertRecord(b)) {
    b.m_documentName.assign(600, 'd');
    store.UpdateRecord(b);
    b.m_documentName.clear();
    store.UpdateRecord(b);
    data::CBuchung loaded;
    store.LoadRecord(loaded, b.GetRecordId());
    b.SetInUse(false);
    store.UpdateRecord(b);
  }
  Walk<data::CBuchung>();

  store.SetFileName("daten.vdt");
  std::remove(path.c_str());
  return 0;
}
