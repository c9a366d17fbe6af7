#pragma once
// Rows of named text fields (`CSqlItem`) and tables of such rows
// (`CSqlItemTable`), for tabular data that leaves or enters the program by
// column name: export tables for tax audits, cached tables of a cloud drive.
// A row keeps beside each text the number or date parsed from it, once asked.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/containers_dword.h"
#include "foundation/date.h"
#include "foundation/date_time.h"
#include "foundation/uni_class_array.h"

namespace foundation {

class CSqlItem {
 public:
  // The cached number of a field whose text has not been parsed yet.
  static constexpr int32_t kNotParsed = -3;

  CSqlItem() = default;
  // Copies all fields with their cached numbers.
  CSqlItem(const CSqlItem& other) = default;
  CSqlItem& operator=(const CSqlItem& other) = default;
  virtual ~CSqlItem() = default;

  // Removes all fields.
  virtual void Clear() { fields_.clear(); }

  int GetFieldCount() const { return static_cast<int>(fields_.size()); }
  // Field names compare byte by byte, so "Id" and "id" are different fields.
  bool HasField(std::string_view name) const { return fields_.find(name) != fields_.end(); }

  // The field's text; the empty text when the row has no such field.
  const std::string& GetText(std::string_view name) const;
  // Creates or replaces the field; its number is parsed when first asked.
  void SetText(std::string_view name, std::string_view text);
  // The field's text becomes the decimal `value`, its cached number `value`.
  void SetInt(std::string_view name, int value);
  // 0 for a missing field; otherwise the leading decimal integer of the text
  // (0 when it has none, limited to the 32-bit range), parsed once and cached.
  int GetInt(std::string_view name) const;
  // The field "Id" with the decimal `id`.
  void SetId(unsigned long id);
  // GetInt of the field "id" (lower case; SetId writes "Id").
  unsigned GetRowId() const;
  // "yyyy-mm-dd" with the valid day, "0000-00-00" for the empty date; the
  // cached number is the date packed as day | month << 5 | year << 9.
  void SetDate(std::string_view name, const CDate& date);
  // The empty date for a missing field; otherwise the cached packed date, or
  // the text read by CDate::ParseSqlText and then cached. The day of the
  // result is limited to the month's length.
  CDate GetDate(std::string_view name) const;

  // Empties `names` and appends every field name in byte order.
  void GetFieldNames(std::vector<std::string>& names) const;

  // Loading (the archive's direction decides) clears the row and reads one
  // text per name of `names`, in order. Storing writes the texts of all
  // fields in name order when the row has exactly as many fields as `names`
  // has, else the text of each name of `names` in order (a missing field is
  // created empty). `Archive` offers IsStoring() and SerializeString(text&).
  template <class Archive>
  void Serialize(const std::vector<std::string>& names, Archive& archive);

 private:
  struct Field {
    std::string text;
    mutable int32_t number = kNotParsed;
  };

  static int32_t PackDate(const CDate& date);
  static CDate UnpackDate(int32_t packed);

  std::map<std::string, Field, std::less<>> fields_;
};

template <class Archive>
void CSqlItem::Serialize(const std::vector<std::string>& names, Archive& archive) {
  if (!archive.IsStoring()) {
    Clear();
    for (const std::string& name : names) {
      Field& field = fields_[name];
      field.number = kNotParsed;
      archive.SerializeString(field.text);
    }
    return;
  }
  if (fields_.size() == names.size()) {
    for (auto& [name, field] : fields_) archive.SerializeString(field.text);
    return;
  }
  for (const std::string& name : names) archive.SerializeString(fields_[name].text);
}

// The rows of one table in the order they were added, optionally indexed by
// their "id" so that a newer row replaces the older one with the same id.
class CSqlItemTable {
 public:
  explicit CSqlItemTable(bool indexById) : indexById_(indexById) {}
  CSqlItemTable(const CSqlItemTable&) = delete;
  CSqlItemTable& operator=(const CSqlItemTable&) = delete;

  bool IsIndexedById() const { return indexById_; }
  int GetRowCount() const { return rows_.GetCount(); }
  // The row at `index`, or the table's empty default row.
  CSqlItem& GetRow(int index) { return rows_.GetAt(index); }
  const CDateTime& GetTimestamp() const { return timestamp_; }
  void SetTimestamp(const CDateTime& timestamp) { timestamp_ = timestamp; }

  // Appends `row` (ownership passes, not null) without looking at the id
  // index; returns the index of the new last row. On a table indexed by id,
  // add rows through AddRow, which keeps the index in step with the rows.
  int AppendRow(std::unique_ptr<CSqlItem> row);
  // Without the id index: AppendRow. With it: the row replaces (and
  // deletes) the row with the same GetRowId, or is appended with its id
  // indexed. Returns the row's index; -1 for a null row.
  int AddRow(std::unique_ptr<CSqlItem> row);
  // AddRow of a copy of `row`; -1 (table unchanged) when memory runs out.
  int AddCopy(const CSqlItem& row);

 private:
  bool indexById_;
  CMyDWordArray idIndex_;
  CDateTime timestamp_;
  Uni::BasicClassArrayT<CSqlItem> rows_;
};

}  // namespace foundation
