#include "banking/csv_column_detection.h"

#include "banking/csv_line_parser.h"
#include "foundation/date.h"
#include "platform/unicase.h"

namespace banking {
namespace {

bool Contains(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

// The header words that name a column (lower case, a substring of the
// lower-cased title is enough), in the order they are tested.
void ReadHeaderWords(const std::vector<std::string>& header, CCsvColumnFormat& format) {
  auto& columns = format.m_columns;
  for (size_t j = 0; j < header.size(); ++j) {
    const int column = static_cast<int>(j);
    const std::string title = platform::ToLowerUtf8(header[j]);
    if (columns[kCsvPurpose] < 0 &&
        (Contains(title, "verwendung") || Contains(title, "buchungshinweis") ||
         Contains(title, "mededelingen"))) {
      columns[kCsvPurpose] = column;
      continue;
    }
    if (columns[kCsvPayerName] < 0 &&
        (Contains(title, "auftraggeber") || Contains(title, "naam"))) {
      columns[kCsvPayerName] = column;
      continue;
    }
    if (columns[kCsvAmount] < 0 && (Contains(title, "betrag") || Contains(title, "bedrag"))) {
      columns[kCsvAmount] = column;
      continue;
    }
    std::string squeezed;
    for (char c : title) {
      if (c != ' ' && c != ',' && c != '/') squeezed += c;
    }
    if (columns[kCsvDebitCreditMarker] < 0 && squeezed == "afbij") {
      columns[kCsvDebitCreditMarker] = column;
      format.m_debitMarker = "Af";
      format.m_creditMarker = "Bij";
    }
  }
}

}  // namespace

std::string MakeSampleCopyName(const std::string& fileName, std::string& title) {
  title = fileName.substr(0, fileName.find('.'));
  return title + ".def";
}

bool DetectCsvColumns(const std::vector<std::string>& lines, CCsvImportSettings& settings) {
  CCsvColumnFormat& format = settings.m_format;
  if (settings.m_separator.empty() || settings.m_columnCount <= 0) return false;
  const int first = settings.m_firstDataLine;
  if (first < 0 || static_cast<size_t>(first) >= lines.size()) return false;
  bool assigned = false;
  const std::vector<std::string> fields =
      SplitCsvLine(lines[static_cast<size_t>(first)], settings.m_separator);
  for (int i = 0; i < settings.m_columnCount; ++i) {
    const std::string field = static_cast<size_t>(i) < fields.size() ? fields[i] : std::string();
    foundation::CDate date;
    int32_t dateFormat = 0;
    if (format.m_columns[kCsvDate] < 0 && DetectDateFormat(field, date, dateFormat)) {
      format.m_columns[kCsvDate] = i;
      format.m_dateFormat = dateFormat;
      assigned = true;
    }
    if (format.m_columns[kCsvCurrency] < 0 &&
        (platform::EqualsNoCase(field, "EUR") || platform::EqualsNoCase(field, "CHF") ||
         platform::EqualsNoCase(field, "USD"))) {
      format.m_columns[kCsvCurrency] = i;
      assigned = true;
    }
  }
  const int dateColumn = format.m_columns[kCsvDate];
  if (dateColumn < 0 || first == 0) return assigned;
  const std::vector<std::string> above =
      SplitCsvLine(lines[static_cast<size_t>(first - 1)], settings.m_separator);
  const std::string cell =
      static_cast<size_t>(dateColumn) < above.size() ? above[dateColumn] : std::string();
  if (cell.empty()) return assigned;
  if (cell[0] >= '0' && cell[0] <= '9') {
    settings.m_firstDataLine = first - 1;
    return assigned;
  }
  const CCsvColumnFormat before = format;
  ReadHeaderWords(above, format);
  return assigned || before.m_columns != format.m_columns;
}

bool HasRequiredCsvFields(const CCsvColumnFormat& format) {
  const auto& c = format.m_columns;
  const bool amount = c[kCsvAmount] >= 0 || c[kCsvDebitAmount] >= 0 || c[kCsvCreditAmount] >= 0 ||
                      c[kCsvAmountWithMarker] >= 0;
  return c[kCsvDate] >= 0 && amount && (c[kCsvPurpose] >= 0 || c[kCsvPayerName] >= 0);
}

int GetFieldOfColumn(const CCsvColumnFormat& format, int column) {
  if (column < 0) return -1;
  for (int field = kCsvFieldCount - 1; field >= 0; --field) {
    if (format.m_columns[static_cast<size_t>(field)] == column) return field;
  }
  return -1;
}

void AssignFieldToColumn(CCsvColumnFormat& format, int column, int field) {
  for (int32_t& mapped : format.m_columns) {
    if (mapped == column) mapped = -1;
  }
  if (field >= 0 && field < kCsvFieldCount) format.m_columns[static_cast<size_t>(field)] = column;
}

int GetCsvFieldKind(int field) {
  switch (field) {
    case kCsvPurpose:
    case kCsvPayerName:
    case kCsvPayerAccount:
    case kCsvPayerBank:
    case kCsvBookingText:
      return 1;
    case kCsvAmount:
    case kCsvCreditAmount:
    case kCsvAmountWithMarker:
    case kCsvCurrency:
    case kCsvDebitCreditMarker:
      return 2;
    case kCsvDate:
      return 3;
    case kCsvDebitAmount:
    case kCsvFees:
      return 4;
    case kCsvBalance:
      return 5;
    default:
      return 0;
  }
}

}  // namespace banking
