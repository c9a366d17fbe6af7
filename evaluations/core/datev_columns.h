#pragma once
// The 116 columns of a DATEV booking batch line in file order: the title
// written in the column line, and whether the cell is a text cell (quoted
// empty by default) or a bare number, date or code cell (empty by default).

#include <array>

namespace evaluations {

inline constexpr int kDatevColumnCount = 116;

struct DatevColumn {
  const char* title;
  bool quoted;
};

const std::array<DatevColumn, kDatevColumnCount>& DatevColumns();

}  // namespace evaluations
