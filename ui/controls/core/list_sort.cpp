/*
 * Sorts rows by arranging their indexes, never the cells themselves. SortListRows runs a merge
 * sort over the indexes and asks CompareListCells for each pair; that function picks a comparison
 * by sort type, and the comparison parses both cells into keys. Nothing is cached, so a cell is
 * parsed again in each comparison it takes part in. Directions are built into the comparisons, so
 * the result is not reversed afterwards.
 */
#include "ui/controls/core/list_sort.h"

#include <limits>

#include "foundation/date.h"
#include "foundation/date_time.h"
#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "foundation/text_token_list.h"
#include "platform/unicase.h"

namespace controls {

namespace {

int Sign(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int TieBreak(int indexA, int indexB, bool tieBreak, bool descending) {
  if (!tieBreak) return 0;
  // The indexes are widened to 64 bits first, so the difference cannot overflow.
  return descending ? Sign(int64_t{indexB} - indexA) : Sign(int64_t{indexA} - indexB);
}

std::string TextKey(std::string_view text) {
  std::string key(text);
  foundation::TransliterateAccents(key);
  return key;
}

uint32_t DateKey(std::string_view text) {
  foundation::CDate date;
  date.ParseByDateFormat(text);
  return static_cast<uint32_t>(date.GetYmdValue());
}

foundation::CTimeOfDay TimeKey(std::string_view text) {
  foundation::CTimeOfDay time;
  time.ParseText(text);
  return time;
}

int CompareTimes(std::string_view a, std::string_view b, int indexA, int indexB, bool tieBreak,
                 bool descending) {
  const foundation::CTimeOfDay ta = TimeKey(a);
  const foundation::CTimeOfDay tb = TimeKey(b);
  // Times with the same hour and minute are equal here, before the full comparison is asked.
  if (ta.GetHour() == tb.GetHour() && ta.GetMinute() == tb.GetMinute())
    return TieBreak(indexA, indexB, tieBreak, descending);
  const int order = ta < tb ? -1 : 1;
  return descending ? -order : order;
}

int CompareDayOfYear(std::string_view a, std::string_view b, int indexA, int indexB,
                     bool tieBreak) {
  foundation::CDate da;
  foundation::CDate db;
  da.ParseText(a);
  db.ParseText(b);
  // The year is left out: 31 December 1990 goes after 1 January 2005.
  if (da.GetMonth() != db.GetMonth()) return da.GetMonth() < db.GetMonth() ? -1 : 1;
  if (da.GetValidDay() != db.GetValidDay()) return da.GetValidDay() < db.GetValidDay() ? -1 : 1;
  return TieBreak(indexA, indexB, tieBreak, false);
}

int CompareTrailingNumbers(std::string_view a, std::string_view b, bool descending) {
  const int na = foundation::ParseTrailingNumber(a);
  const int nb = foundation::ParseTrailingNumber(b);
  // Comparing with "!= descending" flips the answer: for 3 and 7 it gives -1 ascending and 1
  // descending. The amount and date types use the same form.
  if (na != nb) return (na < nb) != descending ? -1 : 1;
  // Equal numbers fall back to the bytes of the whole text, ascending in both directions.
  const int bytes = a.compare(b);
  return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

int CompareDateTimes(std::string_view a, std::string_view b, bool descending) {
  // An empty first text decides alone: last ascending, first descending.
  if (a.empty()) return descending ? -1 : 1;
  const foundation::CTokenList partsA(a, " ");
  const foundation::CTokenList partsB(b, " ");
  // A text with fewer than two parts, such as a date without a time, equals whatever nonempty text
  // it is compared with. It can thus equal two rows that differ from each other, which is why this
  // is not a strict order.
  if (partsA.GetCount() < 2 || partsB.GetCount() < 2) return 0;
  foundation::CDate da;
  foundation::CDate db;
  da.ParseText(partsA.GetAt(0));
  db.ParseText(partsB.GetAt(0));
  int order = 0;
  if (da < db) {
    order = -1;
  } else if (!(da == db)) {
    order = 1;
  } else {
    const foundation::CTimeOfDay ta = TimeKey(partsA.GetAt(1));
    const foundation::CTimeOfDay tb = TimeKey(partsB.GetAt(1));
    if (ta < tb) {
      order = -1;
    } else if (ta > tb) {
      order = 1;
    }
  }
  return descending ? -order : order;
}

}  // namespace

// Dropping the separators makes "1.234,50" into 123450. Cells of one column therefore need the
// same number of decimals: "12" gives 12 and sorts below "11,50", which gives 1150.
int64_t ReadListAmountKey(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (char c : text) {
    if (c != ',' && c != '.') digits.push_back(c);
  }
  size_t i = 0;
  while (i < digits.size() && (digits[i] == ' ' || (digits[i] >= '\t' && digits[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == '-' || digits[i] == '+')) negative = digits[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  for (; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    const int d = digits[i] - '0';
    // Tested before multiplying, because signed overflow is undefined. The limit is exact:
    // 9223372036854775807 is still read digit by digit, one more saturates.
    if (value > (kMax - d) / 10) return negative ? std::numeric_limits<int64_t>::min() : kMax;
    value = value * 10 + d;
  }
  return negative ? -value : value;
}

int CompareListCells(int sortType, std::string_view a, std::string_view b, int indexA, int indexB,
                     bool tieBreak) {
  switch (sortType) {
    case 0: {
      // Equal texts return 0 even with tieBreak set; the stable sort then keeps their order.
      const int order = platform::CompareNoCase(TextKey(a), TextKey(b));
      return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    case 1:
    case 5: {
      const bool descending = sortType == 5;
      const int64_t ka = ReadListAmountKey(a);
      const int64_t kb = ReadListAmountKey(b);
      if (ka == kb) return TieBreak(indexA, indexB, tieBreak, descending);
      return (ka < kb) != descending ? -1 : 1;
    }
    case 2:
    case 6: {
      const bool descending = sortType == 6;
      const uint32_t ka = DateKey(a);
      const uint32_t kb = DateKey(b);
      if (ka == kb) return TieBreak(indexA, indexB, tieBreak, descending);
      return (ka < kb) != descending ? -1 : 1;
    }
    case 3:
    case 11:
      return CompareTimes(a, b, indexA, indexB, tieBreak, sortType == 11);
    case 4:
      return CompareDayOfYear(a, b, indexA, indexB, tieBreak);
    case 7:
    case 8:
      return CompareTrailingNumbers(a, b, sortType == 8);
    case 9:
    case 10:
      return CompareDateTimes(a, b, sortType == 10);
    default:
      return 0;
  }
}

std::vector<int> SortListRows(const std::vector<std::string>& cells, int sortType,
                              bool columnsSetUp, bool tieBreak) {
  const int n = static_cast<int>(cells.size());
  std::vector<int> order(static_cast<size_t>(n));
  // Entry k of the result is the old index of the row that moves to place k: "b", "a" sorted as
  // text gives 1, 0.
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  auto before = [&](int x, int y) {
    if (!columnsSetUp) return platform::CompareNoCase(cells[x], cells[y]) < 0;
    return CompareListCells(sortType, cells[x], cells[y], x, y, tieBreak) < 0;
  };
  // Bottom-up merge sort: stable, and bounded even when the comparisons of a
  // type are not a strict order (the date-and-time types are not).
  std::vector<int> buffer(order.size());
  for (int width = 1; width < n; width *= 2) {
    for (int low = 0; low < n; low += 2 * width) {
      // Both ends are cut to n, so a short last run is merged or copied as it is. With 5 rows and
      // width 2, the run at 4 has no partner and passes through.
      const int mid = std::min(low + width, n);
      const int high = std::min(low + 2 * width, n);
      int i = low;
      int j = mid;
      int k = low;
      while (i < mid && j < high) {
        // The right run wins only when strictly before the left one; taking it on a tie would
        // break the stable order.
        buffer[k++] = before(order[j], order[i]) ? order[j++] : order[i++];
      }
      while (i < mid) buffer[k++] = order[i++];
      while (j < high) buffer[k++] = order[j++];
    }
    // The merged runs become the input of the next pass, so order holds the result when the loop
    // ends, also for 0 or 1 rows, where no pass runs.
    order.swap(buffer);
  }
  return order;
}

}  // namespace controls
