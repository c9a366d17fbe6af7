// Feeds arbitrary text to the CSV separator and date detection and to the
// line parser with a column profile that assigns every field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "banking/csv_line_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size() && lines.size() < 64) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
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
  return 0;
}
