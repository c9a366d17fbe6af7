// Writes arbitrary bytes to a file and reads it the way a bank's CSV export
// is read: through the file reader (byte-order marks, UTF-16, UTF-8 or
// Windows-1252, quoted records over several lines) in both character-set
// settings, then the separator and date detection and the line parser with
// a column profile that assigns every field.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "banking/csv_line_parser.h"

namespace {

std::string FilePath() {
  static const std::string path = "/tmp/csv_import_fuzz_" + std::to_string(getpid()) + ".csv";
  return path;
}

void ParseLines(const std::vector<std::string>& read, size_t size) {
  std::vector<std::string> lines(read.begin(),
                                 read.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(read.size(), 64)));
  banking::CsvSeparatorGuess guess;
  banking::DetectCsvSeparator(lines, guess);
  banking::CCsvColumnFormat format;
  for (int i = 0; i < banking::kCsvFieldCount; ++i) format.m_columns[i] = i % 7;
  format.m_dateFormat = static_cast<int32_t>(size % 3);
  for (const std::string& line : lines) {
    const std::vector<std::string> fields = banking::SplitCsvLine(line, guess.separator);
    banking::CBankingItem item;
    banking::ParseCsvLine(format, fields, item);
    int32_t cents = 0;
    std::string currency;
    banking::ParseCsvBalance(format, fields, cents, currency);
    foundation::CDate date;
    int32_t dateFormat = 0;
    if (!fields.empty()) banking::DetectDateFormat(fields[0], date, dateFormat);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = FilePath();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  // Character set 0 lets the reader decide by mark and content, 1 takes
  // UTF-8 unless the file is marked UTF-16.
  for (int characterSet : {0, 1}) {
    std::vector<std::string> lines;
    if (banking::LoadTextLines(lines, path, characterSet)) ParseLines(lines, size);
  }
  std::remove(path.c_str());
  return 0;
}
