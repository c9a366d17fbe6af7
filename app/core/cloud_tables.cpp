/*
 * Keeps table definitions and rows in memory and writes a table's rows to a binary cache file. The
 * set owns its tables, keyed by name, and hands out plain pointers to them. WriteCache settles
 * whether there is anything to write and looks after the file, while WriteCacheImage lays out the
 * bytes: stamp, column block, then one record per row. Numbers in the file are four bytes, lowest
 * byte first.
 */
#include "app/core/cloud_tables.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "foundation/folders.h"
#include "foundation/text_file_buffered_writer.h"
#include "platform/zip_archive.h"

namespace app {
namespace {

void AppendInt(std::string& out, uint32_t value) {
  // Shifting fixes the byte order whatever the machine: 0x07E8030F is written as 0F 03 E8 07.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void SetFileTime(const std::string& path, const foundation::CDateTime& stamp) {
  std::tm local{};
  // The C library counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. The
  // stamp is taken as local time, and -1 for tm_isdst leaves it to mktime to find out whether
  // summer time applied.
  local.tm_year = stamp.m_year - 1900;
  local.tm_mon = stamp.m_month - 1;
  local.tm_mday = stamp.m_day;
  local.tm_hour = stamp.m_hour;
  local.tm_min = stamp.m_minute;
  local.tm_sec = stamp.m_second;
  local.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return;
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void RemoveFile(const std::string& path) {
  std::error_code error;
  // The error_code form doesn't throw, and a file that is already gone is no error here.
  std::filesystem::remove(path, error);
}

}  // namespace

void CloudTable::Clear() {
  m_aColumnNames.clear();
  m_aColumnTypes.clear();
  m_aColumnSizes.clear();
  m_aColumnDefaults.clear();
  m_aExtra.clear();
  m_aIds.clear();
  m_synced.Clear();
  m_checked.Clear();
  m_nLastIndex = -1;
  m_nInserted = 0;
  m_nChanged = 0;
  for (int& counter : m_nCounters) counter = 0;
  m_nClean = 1;
}

// The first step empties this table, so `other` must be a different one. Counters 0 and 1 aren't
// carried over and stay at the 0 that Clear gave them.
void CloudTable::CopyFrom(const CloudTable& other) {
  Clear();
  m_strName = other.m_strName;
  m_nCounters[2] = other.m_nCounters[2];
  m_nCounters[3] = other.m_nCounters[3];
  m_nClean = other.m_nClean;
  m_synced = other.m_synced;
  m_aExtra = other.m_aExtra;
  m_aIds = other.m_aIds;
  m_aColumnNames = other.m_aColumnNames;
  m_aColumnTypes = other.m_aColumnTypes;
  m_aColumnSizes = other.m_aColumnSizes;
  m_aColumnDefaults = other.m_aColumnDefaults;
  m_checked = other.m_checked;
  m_nLastIndex = other.m_nLastIndex;
  m_nInserted = other.m_nInserted;
  m_nChanged = other.m_nChanged;
}

void CloudTable::AddColumn(const std::string& name, int type, int size, const std::string& def) {
  for (const std::string& column : m_aColumnNames) {
    if (column == name) return;
  }
  // The four lists run in parallel: one index means the same column in each, so they have to grow
  // together.
  m_aColumnNames.push_back(name);
  m_aColumnTypes.push_back(type);
  m_aColumnSizes.push_back(size);
  m_aColumnDefaults.push_back(def);
}

bool CloudTable::WriteCacheImage(foundation::CBufferedFileWriter& writer) const {
  std::string head;
  const bool stamped = !m_stamp.IsEmpty();
  // Packs the date into one number: 15 March 2024 is 2024 * 65536 + 3 * 256 + 15 = 0x07E8030F. The
  // time below has the second on top and the hour in the lowest byte. An empty stamp writes two
  // zeros.
  AppendInt(head, stamped ? static_cast<uint32_t>(m_stamp.m_year * 65536 + m_stamp.m_month * 256 +
                                                  m_stamp.m_day)
                          : 0);
  AppendInt(head, stamped ? static_cast<uint32_t>(m_stamp.m_second * 65536 +
                                                  m_stamp.m_minute * 256 + m_stamp.m_hour)
                          : 0);
  std::string columns;
  if (!m_rows.empty()) {
    // The first row supplies the column names, not m_aColumnNames. For fields "id" and "name" the
    // block is 4 + 3 + 5 = 12 bytes, the count and each name with its zero byte, and that 12 is
    // written ahead of it.
    AppendInt(columns, static_cast<uint32_t>(m_rows.front().size()));
    for (const auto& field : m_rows.front()) columns += field.first + '\0';
  } else {
    AppendInt(columns, 0);
  }
  AppendInt(head, static_cast<uint32_t>(columns.size()));
  head += columns;
  if (!writer.Write(head.data(), head.size())) return false;
  // Each row goes to the writer as its own small record; the writer hands
  // them to the file in large blocks.
  std::string record;
  for (const CloudRow& row : m_rows) {
    // Reserves the four length bytes, which are filled in once the fields are appended. The length
    // leaves itself out: values "7" and "ab" give 2 + 3 = 5 in a record of 9 bytes.
    record.assign(4, '\0');
    for (const auto& field : row) {
      record += field.second;
      record += '\0';
    }
    const size_t size = record.size() - 4;
    // An oversized row is left out without making the write fail; the remaining rows still follow.
    if (size >= kMaxRecordBytes) continue;
    for (int i = 0; i < 4; ++i)
      record[static_cast<size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    if (!writer.Write(record.data(), record.size())) return false;
  }
  return writer.Flush();
}

bool CloudTable::WriteCache() const {
  // The name becomes part of a path, so it is checked before any file is removed or opened.
  if (!platform::IsPlainFileName(m_strName + "v2.cache")) return false;
  RemoveFile(foundation::GetDataFilePath(m_strName + ".cache"));
  const std::string path = foundation::GetDataFilePath(m_strName + "v2.cache");
  if (m_rows.empty()) {
    RemoveFile(path);
    return true;
  }
  for (const CloudRow& row : m_rows) {
    // The column block describes the first row alone, so a row with another field count could not
    // be matched to it. This is checked before O_TRUNC empties the existing cache.
    if (row.size() != m_rows.front().size()) return true;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool written = false;
  {
    // The inner block ends the writer and its sink before the descriptor they use is closed.
    foundation::FdByteSink sink(fd);
    foundation::CBufferedFileWriter writer(&sink);
    written = WriteCacheImage(writer);
  }
  // close can report a write error that came late, so its result counts as much as the writer's.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    // A cache cut short would be read back as a table with rows missing.
    RemoveFile(path);
    return false;
  }
  // Comes after the last write, which would otherwise set the file's time to now.
  if (m_stamp.m_day != 0) SetFileTime(path, m_stamp);
  return true;
}

CloudTableSet::CloudTableSet(bool withFiles) {
  if (withFiles) AddFilesTable();
}

void CloudTableSet::AddFilesTable() {
  CloudTable* files = Find("files");
  if (!files) {
    auto table = std::make_unique<CloudTable>();
    table->m_strName = "files";
    // The plain pointer is taken before the move; it stays good because the map holds the table by
    // unique_ptr.
    files = table.get();
    tables_.emplace("files", std::move(table));
  }
  files->AddColumn("id", CloudTable::kNumber, 0, "");
  files->AddColumn("stamp", CloudTable::kDateTime, 0, "0000-00-00 00:00:00");
  files->AddColumn("name", CloudTable::kText, 100, "");
  files->AddColumn("prgid", CloudTable::kNumber, 0, "0");
  files->AddColumn("size", CloudTable::kNumber, 0, "0");
  files->AddColumn("tmpname", CloudTable::kText, 40, "");
}

bool CloudTableSet::HasTable(const std::string& name) const { return tables_.count(name) > 0; }

// The set keeps ownership; the pointer is good until RemoveAll or the end of the set.
CloudTable* CloudTableSet::Find(const std::string& name) const {
  const auto it = tables_.find(name);
  return it == tables_.end() ? nullptr : it->second.get();
}

void CloudTableSet::AddTable(const CloudTable& table) {
  if (table.m_strName.empty() || HasTable(table.m_strName)) return;
  auto copy = std::make_unique<CloudTable>();
  copy->CopyFrom(table);
  tables_.emplace(table.m_strName, std::move(copy));
}

int CloudTableSet::GetTables(std::vector<CloudTable*>& tables) const {
  tables.clear();
  for (const auto& entry : tables_) tables.push_back(entry.second.get());
  return static_cast<int>(tables.size());
}

CloudTableSet& GetCloudTableSet() {
  static CloudTableSet set;
  return set;
}

}  // namespace app
