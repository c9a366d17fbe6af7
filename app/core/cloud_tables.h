#pragma once
// The tables the cloud drive keeps in step with the program: their column
// definitions, rows and the local cache file "<name>v2.cache" in the data
// folder, and the program-wide set that holds the built-in "files" table.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/date_time.h"

namespace foundation {
class CBufferedFileWriter;
}

namespace app {

// One row: field name -> text, in ascending byte order of the names.
using CloudRow = std::map<std::string, std::string>;

class CloudTable {
 public:
  // Column type codes.
  static constexpr int kNumber = 0;
  static constexpr int kText = 1;
  static constexpr int kDateTime = 4;
  // A row record of this many bytes or more is not written to the cache.
  static constexpr size_t kMaxRecordBytes = 60000;

  // Empties the column lists and the bookkeeping values; rows and stamp stay.
  void Clear();
  // Clear, then the definition of `other` (name, columns, bookkeeping);
  // rows, stamp and filters are not copied.
  void CopyFrom(const CloudTable& other);
  // Appends a column unless one of that name exists.
  void AddColumn(const std::string& name, int type, int size, const std::string& def);

  // Writes the cache "<name>v2.cache" in the data folder (deleting an older
  // "<name>.cache"). Without rows the cache is deleted. Rows with another
  // field count than the first leave the cache as it is. The file's time
  // becomes the stamp when it is set. False when the file cannot be written.
  bool WriteCache() const;

  std::string m_strName;
  std::vector<std::string> m_aColumnNames;
  std::vector<int> m_aColumnTypes;
  std::vector<int> m_aColumnSizes;
  std::vector<std::string> m_aColumnDefaults;
  std::vector<std::string> m_aExtra;
  foundation::CDateTime m_stamp;
  foundation::CDateTime m_synced;
  foundation::CDateTime m_checked;
  int m_nLastIndex = -1;
  int m_nInserted = 0;
  int m_nChanged = 0;
  std::vector<uint32_t> m_aIds;
  int m_nCounters[4] = {0, 0, 0, 0};
  int m_nClean = 1;
  std::vector<CloudRow> m_rows;

 private:
  // Writes the cache's head, column block and row records through `writer`
  // and flushes it; false when a write failed.
  bool WriteCacheImage(foundation::CBufferedFileWriter& writer) const;
};

class CloudTableSet {
 public:
  // A set with the built-in "files" table when `withFiles` is true.
  explicit CloudTableSet(bool withFiles = true);

  bool HasTable(const std::string& name) const;
  // Stores the definition of `table` (CopyFrom) under its name; a table
  // without a name or with a name already present is ignored.
  void AddTable(const CloudTable& table);
  // The tables in name order (exact byte order); returns their count.
  int GetTables(std::vector<CloudTable*>& tables) const;
  CloudTable* Find(const std::string& name) const;
  void RemoveAll() { tables_.clear(); }

 private:
  void AddFilesTable();
  std::map<std::string, std::unique_ptr<CloudTable>> tables_;
};

// The program-wide set with the "files" table.
CloudTableSet& GetCloudTableSet();

}  // namespace app
