/*
 * Reads two text files line by line, one to find a bank's row and one to choose a help text for a
 * server address. ReadTextLine delivers each line as UTF-8 and SplitAll cuts it at the separator.
 * The bank search takes column positions from the title line and stops at the first fitting row.
 * The help search reads to the end, since a later match replaces an earlier one. Each call opens
 * its file anew, and nothing is kept between calls.
 */
#include "banking/fints_bank_list.h"

#include <fstream>
#include <vector>

#include "platform/codepage.h"
#include "platform/unicase.h"

namespace banking {
namespace {

// Empty pieces are kept so that positions stay in step with the title line: "a;;b" gives three
// parts, an empty line one empty part.
std::vector<std::string> SplitAll(const std::string& line, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = line.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(line.substr(start));
      return parts;
    }
    parts.push_back(line.substr(start, at - start));
    start = at + 1;
  }
}

// A line of the single-byte file as program text, without its line end.
bool ReadTextLine(std::ifstream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // Decided line by line; converting a line that is already UTF-8 would garble its umlauts.
  if (!platform::IsValidUtf8(line)) line = platform::Cp1252ToUtf8(line);
  return true;
}

// A column of -1 (title not found) or a row shorter than the title line gives "", which lets the
// name column be optional.
std::string Field(const std::vector<std::string>& fields, int column) {
  if (column < 0 || static_cast<size_t>(column) >= fields.size()) return {};
  return fields[static_cast<size_t>(column)];
}

}  // namespace

bool FindFinTsInstitute(const std::string& path, const std::string& bankCode,
                        CBankListEntry& entry) {
  entry = CBankListEntry{};
  // An empty code would equal the empty BLZ field of an incomplete row.
  if (bankCode.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!in || !ReadTextLine(in, line)) return false;
  const std::vector<std::string> titles = SplitAll(line, ';');
  if (titles.size() < 3) return false;
  int codeColumn = -1;
  int nameColumn = -1;
  int addressColumn = -1;
  int versionColumn = -1;
  for (size_t i = 0; i < titles.size(); ++i) {
    const int column = static_cast<int>(i);
    if (platform::EqualsNoCase(titles[i], "BLZ")) codeColumn = column;
    if (platform::EqualsNoCase(titles[i], "Institut")) nameColumn = column;
    if (platform::EqualsNoCase(titles[i], "PIN/TAN-Zugang URL")) addressColumn = column;
    if (platform::EqualsNoCase(titles[i], "VERSION")) versionColumn = column;
  }
  if (codeColumn < 0 || addressColumn < 0 || versionColumn < 0) return false;
  while (ReadTextLine(in, line)) {
    // A hit may lie in another column or inside a longer number, so the BLZ field itself is
    // compared next.
    if (line.find(bankCode) == std::string::npos) continue;
    const std::vector<std::string> fields = SplitAll(line, ';');
    if (!platform::EqualsNoCase(Field(fields, codeColumn), bankCode)) continue;
    entry.bankCode = Field(fields, codeColumn);
    entry.instituteName = Field(fields, nameColumn);
    entry.serverAddress = Field(fields, addressColumn);
    entry.hbciVersion = Field(fields, versionColumn).find("3.0") != std::string::npos ? 300 : 220;
    return true;
  }
  return false;
}

std::string LoadFinTsHelpText(const std::string& path, const std::string& serverAddress,
                              const std::string& instituteName) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string fallback;
  std::string text;
  bool matched = false;
  std::string line;
  while (ReadTextLine(in, line)) {
    const std::vector<std::string> fields = SplitAll(line, '=');
    if (fields.size() >= 2 && fields[0] == "*") fallback = fields[1];
    // An empty key would occur in every address.
    if (fields.size() == 2 && !fields[0].empty() &&
        serverAddress.find(fields[0]) != std::string::npos) {
      text = fields[1];
      matched = true;
    }
  }
  // The flag, not an empty text, decides: a matching "key=" line gives "" instead of the fallback.
  if (!matched) return fallback;
  const size_t open = text.find("<h1>");
  const size_t close = text.find("</h1>");
  // In "<h1>Bank</h1>" the tags stand at 0 and 8, so four characters from 4 are replaced; an empty
  // heading (0 and 4) stays as it is.
  if (!instituteName.empty() && open != std::string::npos && close != std::string::npos &&
      close > open + 4) {
    text.replace(open + 4, close - open - 4, instituteName);
  }
  return text;
}

}  // namespace banking
