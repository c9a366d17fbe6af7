#pragma once
// Rows of a list as lines of text for a spreadsheet: a quoted CSV form
// (every field in double quotes, nothing escaped) and a plain form (the
// separator inside a text becomes a blank, no quotes). The caller passes
// the column titles first and then the rows in the order the user sees.

#include <string>
#include <vector>

namespace controls {

// The fields in double quotes, separated by `separator`.
std::string JoinQuotedRow(const std::vector<std::string>& fields, const std::string& separator);
// The fields joined by `separator`, each occurrence of it inside a field
// replaced by one blank.
std::string JoinPlainRow(const std::vector<std::string>& fields, const std::string& separator);

// One line per entry of `rows` in the chosen form.
std::vector<std::string> BuildListTextLines(const std::vector<std::vector<std::string>>& rows,
                                            const std::string& separator, bool quoted);

}  // namespace controls
