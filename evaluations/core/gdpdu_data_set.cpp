/*
 * Describes tables as XML for an index file and writes their rows as CSV. Callers fill a GdpuTable
 * with columns, write its data with WriteCsvFile, and add a copy to a GdpduDataSet, whose
 * BuildIndexXml lets each table append its own element. The column vectors drive both outputs: the
 * CSV has no heading row, so the column order and types in the index are what tells a reader how
 * to take the cells. Columns must therefore not change between writing the CSV and adding the
 * table. Both kinds of file go out through WriteWholeFile.
 */
#include "evaluations/core/gdpdu_data_set.h"

#include <memory>

#include "evaluations/core/export_file.h"
#include "foundation/amounts.h"
#include "foundation/folders.h"
#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "platform/codepage.h"

namespace evaluations {

namespace {

constexpr unsigned kTextLocation = 29232;
constexpr size_t kEscapedTextBytes = 250;

// A text inside an XML comment must not hold "--"; it is spread to "- -".
std::string CommentSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Checking the output instead of the input also handles longer runs: "---" becomes "- - -".
    if (c == '-' && !out.empty() && out.back() == '-') out.push_back(' ');
    out.push_back(c);
  }
  // A hyphen at the end could join up with the hyphens that close the comment.
  if (!out.empty() && out.back() == '-') out.push_back(' ');
  return out;
}

// Inserts the text as it is; callers have to escape it first.
std::string Element(std::string_view tag, std::string_view escapedText) {
  std::string line = "<";
  line.append(tag).append(">").append(escapedText).append("</").append(tag).append(">");
  return line;
}

// The last line gets its CR LF too.
std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out.append(line).append("\r\n");
  return out;
}

}  // namespace

std::string GetGdpduTypeElement(int type) {
  switch (type) {
    // A primary key has the same type element as a number; WriteXmlTable marks it as a key through
    // the enclosing tag.
    case kGdpduPrimaryKey:
    case kGdpduNumeric:
      return "<Numeric/>";
    case kGdpduAlphaNumeric:
      return "<AlphaNumeric/>";
    case kGdpduDate:
      return "<Date><Format>YYYY-MM-DD</Format></Date>";
    case kGdpduAmount:
      return "<Numeric><Accuracy>2</Accuracy></Numeric>";
    default:
      return "";
  }
}

namespace {

// Removes line breaks, applies `replace` to every other character, converts
// the ANSI result to UTF-8 and keeps at most 250 bytes of it, cut before the
// character that would cross the limit.
template <typename Replace>
std::string PrepareGdpduText(std::string_view text, Replace replace) {
  std::string prepared;
  prepared.reserve(text.size());
  for (char c : text) {
    // Dropped without a space in its place, so words parted only by a line break run together.
    if (c == '\r' || c == '\n') continue;
    replace(prepared, c);
  }
  // The replacements come before the conversion, while each character is still one byte. The limit
  // below therefore counts bytes after both steps: an ampersand written as an entity takes 5 of
  // the 250.
  prepared = foundation::ConvertAnsiToUtf8(prepared);
  if (prepared.size() > kEscapedTextBytes) {
    size_t cut = 0;
    while (cut < prepared.size()) {
      char32_t cp;
      const size_t length = platform::DecodeUtf8At(prepared, cut, cp);
      // After 249 plain bytes a two-byte umlaut would reach 251, so the text ends at 249. Only the
      // length of the decoded character is used here.
      if (cut + length > kEscapedTextBytes) break;
      cut += length;
    }
    prepared.resize(cut);
  }
  return prepared;
}

}  // namespace

std::string EscapeGdpduText(std::string_view text) {
  return PrepareGdpduText(text, [](std::string& out, char c) {
    switch (c) {
      case '&':
        out.append("&amp;");
        break;
      case '"':
        out.append("&quot;");
        break;
      case '>':
        out.append("&gt;");
        break;
      case '<':
        out.append("&lt;");
        break;
      default:
        out.push_back(c);
    }
  });
}

std::string GdpduCsvText(std::string_view text) {
  // The data files are plain text: no markup entities; a double quote inside
  // the quoted cell is doubled, as the text encapsulator requires.
  // The audit software reads the cells as they are, so no formula guard here.
  return PrepareGdpduText(text, [](std::string& out, char c) {
    // The quote itself is copied first and then repeated, so a"b becomes a""b; the doubled quotes
    // count towards the 250 bytes.
    out.push_back(c);
    if (c == '"') out.push_back('"');
  });
}

GdpuTable::GdpuTable() { Reset(); }

void GdpuTable::Reset() {
  m_name.clear();
  m_description.clear();
  m_columnNames.clear();
  m_columnTypes.clear();
  m_columnDescriptions.clear();
  m_columnReferences.clear();
  m_validity.m_dateFrom.Clear();
  m_validity.m_dateTo.Clear();
  m_validity.m_bOpenEnd = 0;
}

void GdpuTable::AddColumn(const std::string& name, int type, const std::string& description,
                          const std::string& reference) {
  // The four vectors run in parallel, one entry per column, and must grow together.
  m_columnNames.push_back(name);
  m_columnTypes.push_back(type);
  m_columnDescriptions.push_back(description);
  m_columnReferences.push_back(reference);
}

int GdpuTable::WriteXmlTable(std::vector<std::string>& lines) const {
  const size_t count = m_columnNames.size();
  if (count == 0) return 0;
  // The vectors are public and may be filled without AddColumn, so a missing entry reads as empty.
  // The number of names decides how many columns there are.
  auto at = [](const std::vector<std::string>& list, size_t i) {
    return i < list.size() ? list[i] : std::string();
  };

  lines.push_back("<Table>");
  // The index refers to the data file as the table name plus ".csv". WriteCsvFile takes its path
  // from the caller, who has to use that same name.
  lines.push_back(Element("URL", EscapeGdpduText(m_name + ".csv")));
  lines.push_back(Element("Name", EscapeGdpduText(m_name)));
  lines.push_back(Element("Description", EscapeGdpduText(m_description)));
  lines.push_back("<!-- " + CommentSafe(m_validity.Format()) + " -->");
  lines.push_back("<Validity>");
  lines.push_back("<Range>");
  lines.push_back(Element("From", m_validity.m_dateFrom.FormatIso()));
  lines.push_back(Element("To", m_validity.m_dateTo.FormatIso()));
  lines.push_back("</Range>");
  lines.push_back("<Format>YYYY-MM-DD</Format>");
  lines.push_back("</Validity>");
  // The CSV files are written in UTF-8; without this element a reader
  // takes them as ANSI and misreads every umlaut.
  lines.push_back("<UTF8/>");
  const std::string separator = foundation::GetGlobalDecimalSeparator();
  lines.push_back(Element("DecimalSymbol", EscapeGdpduText(separator)));
  // The grouping symbol must differ from the decimal symbol: a decimal comma gives a point,
  // anything else a comma.
  lines.push_back(Element("DigitGroupingSymbol", separator == "," ? "." : ","));
  lines.push_back("<VariableLength>");
  for (size_t i = 0; i < count; ++i) {
    // A column without a type counts as text. BuildCsv uses the same fallback, and the two have to
    // agree, or the index would describe a quoted cell wrongly.
    const int type = i < m_columnTypes.size() ? m_columnTypes[i] : kGdpduAlphaNumeric;
    const char* tag = type == kGdpduPrimaryKey ? "VariablePrimaryKey" : "VariableColumn";
    lines.push_back(std::string("<") + tag + ">");
    lines.push_back(Element("Name", EscapeGdpduText(m_columnNames[i])));
    lines.push_back(GetGdpduTypeElement(type));
    const std::string description = at(m_columnDescriptions, i);
    if (!description.empty()) {
      lines.push_back("<!-- " + CommentSafe(EscapeGdpduText(description)) + " -->");
    }
    lines.push_back(std::string("</") + tag + ">");
  }
  // A second pass, because the foreign keys follow after all the columns of the block.
  for (size_t i = 0; i < count; ++i) {
    const std::string reference = at(m_columnReferences, i);
    if (reference.empty()) continue;
    lines.push_back("<ForeignKey>");
    lines.push_back(Element("Name", EscapeGdpduText(m_columnNames[i])));
    lines.push_back(Element("References", EscapeGdpduText(reference)));
    lines.push_back("</ForeignKey>");
  }
  lines.push_back("</VariableLength>");
  lines.push_back("</Table>");
  return 1;
}

std::string GdpuTable::BuildCsv(foundation::CSqlItemTable& rows) const {
  std::string out;
  for (int r = 0; r < rows.GetRowCount(); ++r) {
    const foundation::CSqlItem& row = rows.GetRow(r);
    for (size_t c = 0; c < m_columnNames.size(); ++c) {
      if (c > 0) out.push_back(';');
      // The column name is also the field name looked up in the row, so a query must deliver its
      // fields under exactly these names.
      const std::string& name = m_columnNames[c];
      const int type = c < m_columnTypes.size() ? m_columnTypes[c] : kGdpduAlphaNumeric;
      switch (type) {
        case kGdpduAlphaNumeric:
          out.append("\"").append(GdpduCsvText(row.GetText(name))).append("\"");
          break;
        case kGdpduDate:
          out.append(row.GetDate(name).FormatIso());
          break;
        case kGdpduAmount:
          // The field holds whole cents, matching the accuracy of 2 that the index states for
          // amounts.
          out.append(foundation::FormatAmount(row.GetInt(name)));
          break;
        // Keys and numbers are written without quotes or escaping, so their fields must not
        // contain a semicolon or a line break.
        default:
          out.append(row.GetText(name));
      }
    }
    out.append("\r\n");
  }
  return out;
}

bool GdpuTable::WriteCsvFile(const std::string& path, foundation::CSqlItemTable& rows) const {
  int error = 0;
  // The whole file is built in memory before the target is touched.
  if (!WriteWholeFile(path, BuildCsv(rows), &error)) {
    foundation::ShowFileError(path, error);
    return false;
  }
  return true;
}

GdpduDataSet::GdpduDataSet() { Reset(); }

void GdpduDataSet::Reset() {
  m_mediaNumber = 1;
  m_supplierName.clear();
  m_supplierLocation = foundation::ConstructTranslatedString(kTextLocation);
  m_comment = "GDPDU-Export";
  m_spareTable.Reset();
}

int GdpduDataSet::AddTable(const GdpuTable& table) {
  // The data set owns its own copy; later changes to the caller's table do not reach the index.
  return Add(std::make_unique<GdpuTable>(table));
}

GdpuTable& GdpduDataSet::GetAt(int index) {
  if (IsValidIndex(index)) return *Items()[static_cast<size_t>(index)];
  // Emptied on each bad index, so that nothing an earlier caller wrote into it shows up again.
  GdpuTable& spare = GetDefaultItem();
  spare.Reset();
  return spare;
}

const GdpuTable& GdpduDataSet::FindTable(const std::string& name) const {
  for (const auto& table : Items()) {
    if (table && table->m_name == name) return *table;
  }
  // Callers can recognise a miss by the empty name or a column count of 0. The spare table is
  // handed out as const and so stays empty.
  return m_spareTable;
}

std::vector<std::string> GdpduDataSet::BuildIndexXml() const {
  std::vector<std::string> lines = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
      "<!DOCTYPE DataSet SYSTEM \"gdpdu-01-08-2002.dtd\">",
      "<DataSet>",
      "<Version>1.0</Version>",
      "<DataSupplier>",
      Element("Name", EscapeGdpduText(m_supplierName)),
      Element("Location", EscapeGdpduText(m_supplierLocation)),
      Element("Comment", EscapeGdpduText(m_comment)),
      "</DataSupplier>",
      "<Media>",
      "<Name>Datei " + std::to_string(m_mediaNumber) + "</Name>",
  };
  // All tables go into the one Media element in the order they were added; a table without columns
  // leaves no trace.
  for (const auto& table : Items()) {
    if (table) table->WriteXmlTable(lines);
  }
  lines.push_back("</Media>");
  lines.push_back("</DataSet>");
  return lines;
}

bool GdpduDataSet::WriteIndexXml(const std::string& path, int* errorNumber) const {
  // Shows no message, unlike WriteCsvFile, so the caller has to report the failure.
  return WriteWholeFile(path, JoinCrLf(BuildIndexXml()), errorNumber);
}

}  // namespace evaluations
