/*
 * Keeps a row as a map from field name to text, with a number beside each text that caches its
 * integer or its packed date. The setters write text and cache together or mark the cache as
 * unparsed; GetInt and GetDate fill it on first demand, even on a const row. The table holds its
 * rows in order and, when indexed, a parallel list of ids whose positions match the rows.
 */
#include "foundation/named_fields.h"

#include <cstdio>
#include <new>

#include "foundation/text_helpers.h"

namespace foundation {

const std::string& CSqlItem::GetText(std::string_view name) const {
  static const std::string kEmpty;
  const auto it = fields_.find(name);
  return it == fields_.end() ? kEmpty : it->second.text;
}

void CSqlItem::SetText(std::string_view name, std::string_view text) {
  Field& field = fields_[std::string(name)];
  field.text = text;
  field.number = kNotParsed;
}

void CSqlItem::SetInt(std::string_view name, int value) {
  Field& field = fields_[std::string(name)];
  field.text = std::to_string(value);
  field.number = value;
}

int CSqlItem::GetInt(std::string_view name) const {
  const auto it = fields_.find(name);
  if (it == fields_.end()) return 0;
  const Field& field = it->second;
  // One cache slot serves both kinds: once GetInt has parsed a text, GetDate unpacks that integer
  // as a date, so a field is to be read as one kind. The text "-3" equals the marker and is simply
  // parsed anew on each call, with the same result.
  if (field.number == kNotParsed) field.number = ReadLeadingInt(field.text);
  return field.number;
}

void CSqlItem::SetId(unsigned long id) {
  Field& field = fields_["Id"];
  field.text = std::to_string(id);
  field.number = static_cast<int32_t>(id);
}

unsigned CSqlItem::GetRowId() const { return static_cast<unsigned>(GetInt("id")); }

// The day takes 5 bits, the month 4 and the year the rest: 15 March 2016 gives 15 + 96 + 1032192 =
// 1032303. The empty date is 0.
int32_t CSqlItem::PackDate(const CDate& date) {
  if (date.IsEmpty()) return 0;
  return date.GetValidDay() | date.GetMonth() << 5 | date.GetYear() << 9;
}

CDate CSqlItem::UnpackDate(int32_t packed) {
  CDate date;
  date.SetChecked(packed & 31, (packed >> 5) & 15, packed >> 9);
  if (!date.IsEmpty()) date.SetDay(date.GetStoredDay());
  return date;
}

void CSqlItem::SetDate(std::string_view name, const CDate& date) {
  Field& field = fields_[std::string(name)];
  if (date.IsEmpty()) {
    field.text = "0000-00-00";
  } else {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(),
                  date.GetValidDay());
    field.text = buffer;
  }
  field.number = PackDate(date);
}

CDate CSqlItem::GetDate(std::string_view name) const {
  const auto it = fields_.find(name);
  if (it == fields_.end()) return CDate();
  const Field& field = it->second;
  if (field.number == kNotParsed) {
    CDate parsed;
    parsed.ParseSqlText(field.text);
    field.number = PackDate(parsed);
  }
  return UnpackDate(field.number);
}

void CSqlItem::GetFieldNames(std::vector<std::string>& names) const {
  names.clear();
  for (const auto& [name, field] : fields_) names.push_back(name);
}

int CSqlItemTable::AppendRow(std::unique_ptr<CSqlItem> row) { return rows_.Add(std::move(row)); }

int CSqlItemTable::AddRow(std::unique_ptr<CSqlItem> row) {
  if (!row) return -1;
  if (!indexById_) return AppendRow(std::move(row));
  const uint32_t id = row->GetRowId();
  // The position of the id doubles as the row index, so both lists must grow in step. Replacing a
  // row ends the life of the old one and of references to it taken from GetRow.
  const int index = idIndex_.Find(id);
  if (index >= 0 && index < rows_.GetCount()) {
    rows_.Items()[static_cast<size_t>(index)] = std::move(row);
    return index;
  }
  // Room for the id first, so that running out of memory changes nothing.
  idIndex_.reserve(idIndex_.size() + 1);
  const int added = AppendRow(std::move(row));
  idIndex_.Add(id);
  return added;
}

int CSqlItemTable::AddCopy(const CSqlItem& row) {
  try {
    return AddRow(std::make_unique<CSqlItem>(row));
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

}  // namespace foundation
