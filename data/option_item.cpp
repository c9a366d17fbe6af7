#include "data/option_item.h"

#include <utility>

#include "data/block_layout.h"
#include "data/record_archive.h"
#include "data/record_store.h"

namespace data {

COptionItem::COptionItem() : CVarData(kTypeOption) {}

COptionItem::COptionItem(int32_t key, std::string value)
    : CVarData(kTypeOption), m_key(key), m_value(std::move(value)) {}

void COptionItem::Reset() {
  CVarData::Reset();
  m_key = 0;
  m_value.clear();
}

void COptionItem::Serialize(CRecordArchive& ar) {
  ar.SerializeInt(m_key);
  // Every value is a plain text; the password (key 1) is kept as a salted
  // hash, which needs no scrambling, and a scrambled value of an earlier
  // version is kept exactly as it was stored.
  ar.SerializeString(m_value);
}

CVarBase& COptionItemExtern::GetStore() const { return GetSecondStore(); }

}  // namespace data
