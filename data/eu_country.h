#pragma once
// EU countries: the 28 countries of the built-in list with a normal and a
// reduced VAT rate each. A country whose rates the user changed is stored
// in the book as an EuLand record (type 14); EuLandArray joins both.
// EuSummeArray collects amounts per country for the EU reports.

#include <cstdint>
#include <functional>
#include <string>

#include "data/var_data.h"
#include "foundation/containers_small.h"
#include "foundation/uni_class_array.h"

namespace data {

inline constexpr int kEuCountryCount = 28;

// One country of the list; the fallback item has index -1.
struct EuItem {
  int32_t m_nId = -1;  // index in the built-in list, 0..27
  int32_t normalRate = 0;
  int32_t reducedRate = 0;
  int32_t listPosition = -1;
  int32_t recordId = 0;  // the country's EuLand record; 0 = built-in rates
  std::string name;
  std::string code;

  int32_t GetIndex() const { return m_nId; }
};

class EuLand : public CVarData {
 public:
  EuLand();
  void Reset() override;
  // The constant 1, then index, normal and reduced rate (32-bit integers).
  void Serialize(CRecordArchive& ar) override;
  // Runs the country dialog with the index and both rates; on OK takes the
  // edited rates back and returns true. The caller stores the record, or
  // gives `store`, which OK calls with the edited rates (a refused save
  // keeps the dialog open with the entry).
  bool RunEditDialog(const std::function<bool(int32_t, int32_t)>& store = {});

  int32_t m_countryIndex = 0;
  int32_t m_normalRate = 0;
  int32_t m_reducedRate = 0;
};

class EuLandArray : public Uni::ClassArrayT<EuItem> {
 public:
  // The 28 built-in countries (names and codes from the translated strings
  // 4400..4427, "name=code"), then the rates of every EuLand record of the
  // book store (or of `next`), the one with the lowest id where a country
  // has two; a stored Greece shows the code "EL".
  void Load(const RecordSource& next = ReadNextRecord);
  // The fallback item, reset.
  EuItem& GetEmptyItem() { return GetDefaultItem(); }
};

// The program-wide list (empty until Load).
EuLandArray& GetEuLandArray();

// "Name (CODE)" for an index 0..27 (the list is loaded when empty); the
// translated text 437 "Kein EU-Land" for any other index.
std::string FormatEuCountryName(int index);

// The list index of the EU country of the regional settings' country
// (`countryIndex`, the numbering of foundation/regional_defaults.cpp); -1
// for a country outside the list.
int EuCountryOfRegion(int countryIndex);

// Built-in normal and reduced rate of country `index` (0 for others).
int32_t BuiltInNormalRate(int index);
int32_t BuiltInReducedRate(int index);

// Sums per country: two maps from a key to a summed amount.
struct EuSumme {
  int32_t m_nId = -1;  // country index; -1 when new
  foundation::CIdValueMap first;
  foundation::CIdValueMap second;
};

class EuSummeArray : public Uni::ClassArrayT<EuSumme> {
 public:
  // Adds `firstAmount` under `key` to the country's first map and
  // `secondAmount` to its second map, creating the country's entry first
  // when it has none.
  void AddCountrySums(int32_t countryIndex, int32_t key, int32_t firstAmount, int32_t secondAmount);
};

}  // namespace data
