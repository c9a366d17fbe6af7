/*
 * Lays the VAT rates stored in the book over a built-in table and keeps the result in one shared
 * list. Load makes an item for each table row, with the row index as its id, and then lets the
 * records overwrite the rates found by that id. FormatEuCountryName loads the list only while it
 * is empty, so it does not pick up later record changes by itself. EuSummeArray keys its entries
 * by country too, but creates them on demand.
 */
#include "data/eu_country.h"

#include <cstdio>
#include <memory>

#include "data/block_layout.h"
#include "data/record_archive.h"
#include "foundation/text_lookup.h"

namespace data {
namespace {

constexpr unsigned kFirstCountryText = 4400;
constexpr unsigned kNoEuCountryText = 437;

struct Rates {
  int32_t normal;
  int32_t reduced;
};

// Normal and reduced rate of the built-in countries, in the order of texts
// 4400..4427.
constexpr Rates kRates[kEuCountryCount] = {
    {2100, 600},  {2000, 900},  {2500, 2500}, {1900, 700},  {2000, 900},  {2400, 1400},
    {2000, 550},  {2300, 1300}, {2300, 1350}, {2200, 1000}, {2500, 1300}, {2100, 1200},
    {2100, 900},  {1700, 800},  {1800, 500},  {2100, 600},  {2000, 1000}, {2300, 800},
    {2300, 1300}, {2000, 900},  {2500, 1200}, {2000, 1000}, {2200, 950},  {2100, 1000},
    {2100, 1500}, {2700, 1800}, {2000, 500},  {1900, 1900},
};

}  // namespace

EuLand::EuLand() : CVarData(kTypeEuCountry) {}

// Index 0 is a valid country, so after a reset the index alone does not tell an unset record from
// one of the first country.
void EuLand::Reset() {
  CVarData::Reset();
  m_countryIndex = 0;
  m_normalRate = 0;
  m_reducedRate = 0;
}

// The order of these calls is the stored layout: changing it would make existing records load
// wrongly.
void EuLand::Serialize(CRecordArchive& ar) {
  int32_t marker = 1;  // written on store, skipped on load
  ar.SerializeInt(marker);
  ar.SerializeInt(m_countryIndex);
  ar.SerializeInt(m_normalRate);
  ar.SerializeInt(m_reducedRate);
}

// Region 0 gives 3, whose built-in rates are 1900 and 700; region 4 has no entry and gives -1.
int EuCountryOfRegion(int countryIndex) {
  // Regional country index → list index (texts 4400 + index).
  static constexpr struct {
    int region;
    int eu;
  } kMap[] = {{0, 3},   {1, 2},  {2, 0},  {3, 15},  {9, 8},   {17, 26}, {19, 6}, {20, 13},
              {22, 16}, {24, 7}, {25, 9}, {27, 17}, {28, 5},  {29, 23}, {30, 20}};
  for (const auto& entry : kMap) {
    if (entry.region == countryIndex) return entry.eu;
  }
  return -1;
}

// The range check comes before the table access, so the -1 of EuCountryOfRegion yields 0.
int32_t BuiltInNormalRate(int index) {
  return index >= 0 && index < kEuCountryCount ? kRates[index].normal : 0;
}

int32_t BuiltInReducedRate(int index) {
  return index >= 0 && index < kEuCountryCount ? kRates[index].reduced : 0;
}

void EuLandArray::Load(const RecordSource& next) {
  RemoveAll();
  for (int i = 0; i < kEuCountryCount; ++i) {
    auto item = std::make_unique<EuItem>();
    item->m_nId = i;
    const std::string text = foundation::ConstructTranslatedString(kFirstCountryText + i);
    const size_t eq = text.find('=');
    // Without a "=" the whole text becomes the name and the code stays empty.
    item->name = text.substr(0, eq);
    item->code = eq == std::string::npos ? std::string() : text.substr(eq + 1);
    item->normalRate = kRates[i].normal;
    item->reducedRate = kRates[i].reduced;
    item->listPosition = i;
    item->recordId = 0;
    Add(std::move(item));
  }
  EuLand record;
  while (next(record)) {
    EuItem& item = GetById(record.m_countryIndex);
    // Of two records of one country (stored by two programs at once, or by
    // an earlier version) the first stored counts: the one every edit
    // writes into (and the one that stays when two edits meet).
    if (item.recordId > 0 && item.recordId < record.GetRecordId()) continue;
    // The lowest id wins in either reading order: record 5 overwrites an earlier 7, while 7 after
    // 5 is skipped above.
    item.recordId = record.GetRecordId();
    item.normalRate = record.m_normalRate;
    item.reducedRate = record.m_reducedRate;
    if (item.code == "GR") item.code = "EL";
  }
}

EuLandArray& GetEuLandArray() {
  static EuLandArray list;
  return list;
}

std::string FormatEuCountryName(int index) {
  if (index < 0 || index >= kEuCountryCount)
    return foundation::ConstructTranslatedString(kNoEuCountryText);
  EuLandArray& list = GetEuLandArray();
  if (list.IsEmpty()) list.Load();
  const EuItem& item = list.GetById(index);
  return item.name + " (" + item.code + ")";
}

void EuSummeArray::AddCountrySums(int32_t countryIndex, int32_t key, int32_t firstAmount,
                                  int32_t secondAmount) {
  int i = FindIndexById(countryIndex);
  if (i < 0) {
    auto entry = std::make_unique<EuSumme>();
    entry->m_nId = countryIndex;
    i = Add(std::move(entry));
  }
  // Looked up by index only now, so a found and a newly added entry take the same path.
  EuSumme& entry = GetAt(i);
  entry.first.AddToValue(key, firstAmount);
  entry.second.AddToValue(key, secondAmount);
}

}  // namespace data
