#pragma once
// The GDPdU data set for a tax audit: table descriptions (GdpuTable) that
// make up "index.xml" after the GDPdU description standard, and the CSV
// data file of each table written from rows of named fields (CSqlItem).

#include <string>
#include <string_view>
#include <vector>

#include "foundation/named_fields.h"
#include "foundation/period.h"
#include "foundation/uni_class_array.h"

namespace evaluations {

// Type code of a column: 0 primary key (numeric), 1 text, 2 number, 3 date,
// 4 amount in cents with two decimals.
enum GdpduColumnType : int {
  kGdpduPrimaryKey = 0,
  kGdpduAlphaNumeric = 1,
  kGdpduNumeric = 2,
  kGdpduDate = 3,
  kGdpduAmount = 4,
};

// The XML type element of a column type; "" for an unknown code.
std::string GetGdpduTypeElement(int type);

// A text for index.xml: CR and LF removed, "&", '"', ">" and "<" as
// entities, UTF-8, at most 250 bytes (never cutting a character in two).
std::string EscapeGdpduText(std::string_view text);

// A text for a quoted CSV text cell: CR and LF removed, a double quote
// doubled, no entities, UTF-8, at most 250 bytes as above.
std::string GdpduCsvText(std::string_view text);

class GdpuTable {
 public:
  GdpuTable();
  GdpuTable(const GdpuTable&) = default;
  GdpuTable& operator=(const GdpuTable&) = default;

  // Empty name, description and columns; empty validity dates, no open end.
  void Reset();
  // Appends a column; `description` and `reference` may be empty.
  void AddColumn(const std::string& name, int type, const std::string& description = "",
                 const std::string& reference = "");
  int GetColumnCount() const { return static_cast<int>(m_columnNames.size()); }

  // Appends the lines of the table's Table element to `lines`; nothing for a
  // table without columns. Returns 1 when appended, else 0.
  int WriteXmlTable(std::vector<std::string>& lines) const;
  // The CSV lines of `rows` (each ending in CR LF), one cell per column.
  std::string BuildCsv(foundation::CSqlItemTable& rows) const;
  // Writes BuildCsv as the file `path`. False after the file error was
  // shown; an existing file then stays as it was.
  bool WriteCsvFile(const std::string& path, foundation::CSqlItemTable& rows) const;

  std::string m_name;
  std::vector<std::string> m_columnNames;
  std::vector<int> m_columnTypes;
  std::vector<std::string> m_columnDescriptions;
  std::vector<std::string> m_columnReferences;
  std::string m_description;
  foundation::CPeriod m_validity;
};

class GdpduDataSet : public Uni::BasicClassArrayT<GdpuTable> {
 public:
  GdpduDataSet();

  // Media number 1, no supplier name, the location string 29232, the
  // comment "GDPDU-Export"; the tables stay.
  void Reset();
  // Appends a copy of `table`; its index.
  int AddTable(const GdpuTable& table);
  // The table at `index`; for a bad index the default table, emptied first.
  GdpuTable& GetAt(int index);
  // The first table named exactly `name`, else the empty spare table.
  const GdpuTable& FindTable(const std::string& name) const;
  // The lines of index.xml (without line ends).
  std::vector<std::string> BuildIndexXml() const;
  // Writes index.xml as `path` with CR LF line ends. False (no message, the
  // errno value in `errorNumber`) when it cannot be written.
  bool WriteIndexXml(const std::string& path, int* errorNumber = nullptr) const;

  int m_mediaNumber = 1;
  std::string m_supplierName;
  std::string m_supplierLocation;
  std::string m_comment;

 private:
  GdpuTable m_spareTable;
};

}  // namespace evaluations
