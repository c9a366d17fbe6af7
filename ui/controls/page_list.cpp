/*
 * Gives list pages a common way to set up an owner-data list and its totals band, read or change
 * the selection by row or record id, export rows as CSV and remember column widths. SetUpPageList
 * comes first; the list and band it returns are what the other helpers are given. The selection
 * helpers keep nothing between calls and ask the list afresh, whereas MovePeriodToMonthOf alters
 * the one shared period. PageColumnWidths does hold state: Load must precede SetWidth and Keep,
 * which rely on its mapping from shown columns to stored column types.
 */
#include "ui/controls/page_list.h"

#include <algorithm>
#include <cerrno>

#include "foundation/message_box_flags.h"
#include "foundation/period.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "ui/controls/column_wnd.h"
#include "ui/controls/list_ctrl.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/template_controls.h"

namespace controls {
namespace {

constexpr unsigned kTextCsvWritten = 138;

}  // namespace

PageList SetUpPageList(QWidget* page, int listId, int bandId, unsigned menuId) {
  PageList result;
  result.list = dynamic_cast<ui::CNewListCtrl6*>(ui::GetDlgItem(page, listId));
  if (!result.list) {
    // The template's list was not replaced by the skinning: the owner-data
    // list takes its place here.
    result.list = new ui::CNewListCtrl6(page);
    // If the template has no control to take over, the list is initialised directly. Either way
    // the page is its Qt parent and therefore deletes it.
    if (!result.list->SubclassDlgItem(listId, page)) result.list->InitList(false);
  }
  // A band the list already has wins; `bandId` is tried only when there is none.
  result.band = dynamic_cast<CColumnWnd*>(result.list->m_pColumnWnd);
  if (!result.band && bandId != 0) {
    result.band = dynamic_cast<CColumnWnd*>(ui::GetDlgItem(page, bandId));
    if (result.band) {
      result.list->m_pColumnWnd = result.band;
      result.band->AttachBelowList(result.list);
    }
  }
  result.list->m_bColorTags = true;
  result.list->m_nMenuId = menuId;
  result.list->m_bMenusThroughFrame = true;
  // Command keys of the list are posted to the page if it implements ICommandTarget, otherwise to
  // the list's parent.
  result.list->m_pCommandTarget = page;
  return result;
}

std::vector<int> SelectedRows(const ui::CNewListCtrl6* list) {
  std::vector<int> rows;
  if (!list) return rows;
  for (int row = 0; row < list->GetItemCount(); ++row) {
    if (list->IsRowSelected(row)) rows.push_back(row);
  }
  return rows;
}

std::vector<uint32_t> ListedIds(const ui::CNewListCtrl6* list) {
  std::vector<uint32_t> ids;
  if (!list) return ids;
  ids.reserve(static_cast<size_t>(list->GetItemCount()));
  for (int row = 0; row < list->GetItemCount(); ++row) ids.push_back(list->GetItemData(row));
  return ids;
}

std::vector<uint32_t> SelectedIds(const ui::CNewListCtrl6* list) {
  std::vector<uint32_t> ids;
  // A null list is covered by SelectedRows, which returns no rows, so GetItemData is not reached.
  for (int row : SelectedRows(list)) ids.push_back(list->GetItemData(row));
  return ids;
}

int FirstSelectedRow(const ui::CNewListCtrl6* list) {
  if (!list) return -1;
  for (int row = 0; row < list->GetItemCount(); ++row) {
    if (list->IsRowSelected(row)) return row;
  }
  return -1;
}

void SelectOnly(ui::CNewListCtrl6* list, int row) {
  if (!list) return;
  // The other rows are cleared first, and only those actually selected are touched. `row` itself
  // is passed on without a range check, so it must be an existing row.
  for (int r = 0; r < list->GetItemCount(); ++r) {
    if (r != row && list->IsRowSelected(r)) list->SetRowSelected(r, false);
  }
  list->EnsureRowVisible(row, true);
  list->SetRowSelected(row, true);
}

int SelectIds(ui::CNewListCtrl6* list, const std::vector<uint32_t>& ids) {
  if (!list) return -1;
  int first = -1;
  for (int row = 0; row < list->GetItemCount(); ++row) {
    const uint32_t id = list->GetItemData(row);
    // Rows sharing an id are all selected, and an empty `ids` clears the selection and returns -1.
    // The search is linear for each row, so the cost is rows times ids.
    const bool selected = std::find(ids.begin(), ids.end(), id) != ids.end();
    list->SetRowSelected(row, selected);
    if (selected && first < 0) first = row;
  }
  if (first >= 0) list->EnsureRowVisible(first, false);
  return first;
}

void DeleteRowsOfIds(ui::CNewListCtrl6* list, const std::vector<int32_t>& ids) {
  if (!list) return;
  // Runs from the end because a deletion moves the later rows up: after deleting row 3 the old row
  // 4 is row 3, and a forward loop would skip it.
  for (int row = list->GetItemCount() - 1; row >= 0; --row) {
    const auto id = static_cast<int32_t>(list->GetItemData(row));
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) list->DeleteRow(row);
  }
}

bool MovePeriodToMonthOf(const foundation::CDate& date) {
  foundation::CPeriod& period = foundation::GetSharedPeriod();
  if (date.IsEmpty() || period.Contains(date)) return false;
  foundation::CDate from = date;
  // The day is set to 1 before copying, and the end comes from the month's length: the 17th of a
  // 30-day month gives the 1st to the 30th.
  from.SetDay(1);
  foundation::CDate to = from;
  to.SetDay(from.GetDaysInMonth());
  period.m_dateFrom = from;
  period.SetTo(to);
  return true;
}

void ShowTotals(CColumnWnd* band, const std::vector<std::string>& texts) {
  if (!band) return;
  // Cells beyond the end of `texts` keep their former text.
  for (size_t i = 0; i < texts.size(); ++i) band->SetText(static_cast<int>(i), texts[i]);
  band->repaint();
}

bool ExportListAsCsv(ui::CNewListCtrl6& list, const std::string& fileName, bool confirmSuccess) {
  const std::string path = foundation::AskCsvExportFileName(fileName, "");
  // An empty path means the user cancelled, so this ends without a message.
  if (path.empty()) return false;
  const std::string separator = foundation::CStammdaten().GetCsvSeparator();
  // The callback captures locals by reference, which holds because ExportCsvAndReport runs it
  // before returning and does not keep it.
  return ExportCsvAndReport(
      path, [&] { return list.ExportQuotedText(path.c_str(), 0, separator.c_str()); },
      confirmSuccess);
}

bool ExportCsvAndReport(const std::string& path, const std::function<bool()>& write,
                        bool confirmSuccess) {
  // Successful calls do not reset errno, so without this an older error could be reported as the
  // reason for this failure.
  errno = 0;
  if (!write()) {
    // Saved before the message is built, since the calls behind it may change errno.
    const int error = errno != 0 ? errno : EIO;
    foundation::UserInterface().ShowFileError(path, error);
    return false;
  }
  if (confirmSuccess) {
    foundation::UserInterface().ShowMessage(foundation::ConstructTranslatedString(kTextCsvWritten),
                                            foundation::kMbIconInformation);
  }
  return true;
}

void PageColumnWidths::Load(int listNumber, const std::vector<int>& defaults,
                            const std::vector<int>& shown) {
  list_ = listNumber;
  foundation::CStammdaten().GetListColumnWidths(listNumber, stored_, defaults);
  // Forces one entry per column type, whatever number was stored; added entries are 0.
  stored_.resize(defaults.size());
  shownTypes_ = shown;
  shown_.clear();
  for (int type : shown) {
    const auto index = static_cast<size_t>(type);
    // Picks by type, in page order: stored widths 10, 20, 30 with shown types 2, 0 give 30, 10. A
    // type outside the table gets 0; a negative one becomes a huge index and fails the same test.
    shown_.push_back(index < stored_.size() ? stored_[index] : 0);
  }
}

// Changes memory only; the settings are written when Keep next stores the widths. Unknown types
// are ignored.
void PageColumnWidths::SetWidth(int type, int width) {
  const auto index = static_cast<size_t>(type);
  if (index < stored_.size()) stored_[index] = width;
  for (size_t i = 0; i < shownTypes_.size(); ++i) {
    if (shownTypes_[i] == type) shown_[i] = width;
  }
}

bool PageColumnWidths::Keep(ui::CNewListCtrl6& list) {
  // Scaling works on a converted copy, so shown_ stays untouched. False means either that no user
  // resize was found or that storing failed.
  std::vector<uint32_t> counts(shown_.begin(), shown_.end());
  if (!list.ScaleCharWidthsByUserResize(0, &counts)) return false;
  return Store(std::vector<int>(counts.begin(), counts.end()));
}

bool PageColumnWidths::Keep(CNewListCtrl2& list) {
  std::vector<int> counts = shown_;
  if (!list.ScaleCharWidthsByUserResize(0, counts)) return false;
  return Store(counts);
}

bool PageColumnWidths::Store(const std::vector<int>& counts) {
  // Maps page order back to column types: shown types 2, 0 with counts 35, 12 set entry 2 to 35
  // and entry 0 to 12. Types the page does not show keep their widths, and the whole table is
  // written back.
  for (size_t i = 0; i < shownTypes_.size() && i < counts.size(); ++i) {
    const auto index = static_cast<size_t>(shownTypes_[i]);
    if (index < stored_.size()) stored_[index] = counts[i];
  }
  return foundation::CStammdaten().PutListColumnWidths(list_, stored_);
}

}  // namespace controls
