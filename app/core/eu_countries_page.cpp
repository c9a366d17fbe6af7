#include "app/core/eu_countries_page.h"

#include "data/eu_country.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"

namespace app {

std::string FormatRate(int32_t hundredths) { return foundation::FormatAmount(hundredths, "%"); }

EuCountryRow BuildEuCountryRow(int id) {
  const data::EuItem& item = data::GetEuLandArray().GetById(id);
  EuCountryRow row;
  row.id = item.m_nId;
  row.name = item.name;
  row.code = item.code;
  row.normalRate = FormatRate(item.normalRate);
  row.reducedRate = FormatRate(item.reducedRate);
  return row;
}

std::vector<EuCountryRow> BuildEuCountryRows() {
  data::EuLandArray& list = data::GetEuLandArray();
  std::vector<EuCountryRow> rows;
  for (int i = 0; i < list.GetCount(); ++i) {
    const int id = list.GetAt(i).m_nId;
    if (id == kLeftOutCountry || id < 0) continue;
    rows.push_back(BuildEuCountryRow(id));
  }
  return rows;
}

bool EditEuCountry(int id) {
  data::EuLandArray& list = data::GetEuLandArray();
  if (list.FindIndexById(id) < 0) return false;
  data::EuItem& item = list.GetById(id);
  data::EuLand record;
  data::CVarBase& store = data::GetBookStore();
  if (item.recordId != 0 && !store.LoadRecord(record, item.recordId)) {
    // Held by another program or unreadable: the record is there, and a new
    // one beside it would give the country two rates.
    if (store.LastError() != data::CVarBase::Error::kNone) {
      data::ShowStoreWriteFailure(store);
      return false;
    }
    record.Reset();  // another program deleted it: a new record takes its place
  }
  if (record.GetRecordId() == 0) {
    record.m_countryIndex = item.m_nId;
    record.m_normalRate = item.normalRate;
    record.m_reducedRate = item.reducedRate;
  }
  if (!record.RunEditDialog()) return false;
  if (record.GetRecordId() == 0) {
    // Another program may have stored the country's rates while the dialog
    // was open: they are told as its change, not doubled by a second record.
    data::EuLand stored;
    while (stored.ReadNext()) {
      if (stored.m_countryIndex != record.m_countryIndex) continue;
      item.recordId = stored.GetRecordId();
      item.normalRate = stored.m_normalRate;
      item.reducedRate = stored.m_reducedRate;
      data::ShowStoreWriteMessage(data::kStoreWriteConflictMessage);
      return true;
    }
    if (!data::WalkWasWhole(stored)) return false;
  }
  const bool stored = record.GetRecordId() != 0
                          ? data::CheckRecordWrite(store.UpdateRecord(record), record, store)
                          : data::CheckStoreWrite(store.InsertRecord(record), store);
  if (!stored) return false;
  item.recordId = record.GetRecordId();
  item.normalRate = record.m_normalRate;
  item.reducedRate = record.m_reducedRate;
  return true;
}

}  // namespace app
