#include "app/core/eu_countries_page.h"

#include <optional>

#include "data/eu_country.h"
#include "data/field_merge.h"
#include "data/record_changes.h"
#include "data/record_store.h"
#include "data/store_write_check.h"
#include "foundation/amounts.h"
#include "foundation/text_lookup.h"

namespace app {
namespace {

constexpr unsigned kTextRatesChangedByBoth = 33292;
constexpr unsigned kTextNormalRate = 4496;
constexpr unsigned kTextReducedRate = 4497;

// The rates of a country by the names the user knows them by.
enum RateField { kNormalRate, kReducedRate };

// Calls `visit` (field, t's rate, a's rate, b's rate) for both rates.
template <class Visit>
void VisitRates(data::EuLand& t, const data::EuLand& a, const data::EuLand& b, Visit&& visit) {
  visit(kNormalRate, t.m_normalRate, a.m_normalRate, b.m_normalRate);
  visit(kReducedRate, t.m_reducedRate, a.m_reducedRate, b.m_reducedRate);
}

// The id of the record of country `index` as the book holds it now: the
// first stored where it has two (as EuLandArray::Load takes it); 0 when it
// has none, none when the records could not all be read (the user was
// told).
std::optional<int32_t> CountryRecordIdNow(int32_t index) {
  int32_t found = 0;
  data::EuLand record;
  while (record.ReadNext()) {
    if (record.m_countryIndex != index) continue;
    if (found == 0 || record.GetRecordId() < found) found = record.GetRecordId();
  }
  if (!data::WalkWasWhole(record)) return std::nullopt;
  return found;
}

// Tells that the rates `conflicts` of the country were changed by another
// program as well, naming what the book holds now (`stored`).
void TellRatesChangedByBoth(const data::EuItem& item, const data::EuLand& stored,
                            const std::vector<int>& conflicts) {
  std::vector<std::string> lines;
  for (int field : conflicts) {
    const bool normal = field == kNormalRate;
    lines.push_back(data::ChangedFieldLine(
        foundation::ConstructTranslatedString(normal ? kTextNormalRate : kTextReducedRate),
        FormatRate(normal ? stored.m_normalRate : stored.m_reducedRate)));
  }
  data::TellChangedByBoth(kTextRatesChangedByBoth, item.name, lines);
}

// The list takes the country's rates as `record` holds them.
void TakeIntoList(data::EuItem& item, const data::EuLand& record) {
  item.recordId = record.GetRecordId();
  item.normalRate = record.m_normalRate;
  item.reducedRate = record.m_reducedRate;
}

// Stores the rates the user changed (`edited` against `seen`, as the dialog
// showed them) into the country's record as the book holds it now, or into
// a new one when it has none. A rate another program changed meanwhile
// stays unless the user changed it too; a rate both changed is told, and
// nothing is stored: `seen` then takes what the book holds in it, so that
// another OK stores the entry over it. Of two programs that give a country
// its first record at once, the one that stored second finds the other's
// record when it looks again after its insert, takes its own away and
// stores into that one, so the country keeps one record. The list item
// takes what the book holds; false when nothing was stored (the user was
// told why).
bool StoreCountryRates(data::EuLand& seen, const data::EuLand& edited, data::EuItem& item) {
  data::CVarBase& store = data::GetBookStore();
  for (int attempt = 1; attempt <= data::kChangeTries; ++attempt) {
    const std::optional<int32_t> id = CountryRecordIdNow(edited.m_countryIndex);
    if (!id) return false;
    data::EuLand record;
    if (*id == 0) {
      record.m_countryIndex = edited.m_countryIndex;
      record.m_normalRate = edited.m_normalRate;
      record.m_reducedRate = edited.m_reducedRate;
      if (!data::CheckStoreWrite(store.InsertRecord(record), store)) return false;
      // Looked at again: another program's record stored just before this
      // one is the country's, and this one goes.
      const std::optional<int32_t> first = CountryRecordIdNow(edited.m_countryIndex);
      if (!first || *first == record.GetRecordId()) {
        TakeIntoList(item, record);
        return first.has_value();
      }
      if (data::DeleteSeenRecord(record) == data::ChangeOutcome::kFailed) {
        // Left beside the first, it counts for nothing (EuLandArray::Load):
        // the entry goes into the first all the same.
        data::ShowStoreWriteFailure(store);
      }
      continue;
    }
    if (!store.LoadRecord(record, *id)) {
      if (store.LastError() == data::CVarBase::Error::kNone) continue;  // deleted meanwhile
      data::ShowStoreWriteFailure(store);
      return false;
    }
    std::vector<int> conflicts;
    const data::ChangeOutcome outcome = data::ChangeRecord(record, [&](data::EuLand& now) {
      return data::MergeInto(
          now,
          [&](data::EuLand& merged, data::FieldMerge& merge) {
            VisitRates(merged, seen, edited, merge);
          },
          conflicts);
    });
    if (!conflicts.empty()) {
      TellRatesChangedByBoth(item, record, conflicts);
      VisitRates(seen, record, edited, data::TakeStoredWhereBothChanged{});
      // The list shows what the book holds meanwhile.
      TakeIntoList(item, record);
      return false;
    }
    if (outcome == data::ChangeOutcome::kGone) continue;
    if (outcome == data::ChangeOutcome::kFailed) {
      data::ShowStoreWriteFailure(store);
      return false;
    }
    TakeIntoList(item, record);
    return true;
  }
  // Another program kept storing the country meanwhile.
  data::ShowStoreWriteMessage(data::kStoreWriteConflictMessage);
  return false;
}

}  // namespace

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
  const data::EuItem before = item;
  // The dialog shows the rates as the book holds them now. A record the
  // book holds but cannot give (another program holds it) opens no dialog:
  // a new one beside it would give the country two rates.
  const std::optional<int32_t> recordId = CountryRecordIdNow(id);
  if (!recordId) return false;
  data::CVarBase& store = data::GetBookStore();
  data::EuLand seen;
  seen.m_countryIndex = id;
  seen.m_normalRate = data::BuiltInNormalRate(id);
  seen.m_reducedRate = data::BuiltInReducedRate(id);
  data::EuLand record;
  if (*recordId != 0 && store.LoadRecord(record, *recordId)) {
    seen = record;
    TakeIntoList(item, seen);
  } else if (*recordId != 0 && store.LastError() != data::CVarBase::Error::kNone) {
    data::ShowStoreWriteFailure(store);
    return false;
  }
  data::EuLand entry = seen;
  bool stored = false;
  entry.RunEditDialog([&](int32_t normal, int32_t reduced) {
    data::EuLand edited = seen;
    edited.m_normalRate = normal;
    edited.m_reducedRate = reduced;
    stored = StoreCountryRates(seen, edited, item);
    return stored;
  });
  return stored || item.recordId != before.recordId || item.normalRate != before.normalRate ||
         item.reducedRate != before.reducedRate;
}

}  // namespace app
