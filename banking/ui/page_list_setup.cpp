/*
 * Joins a page's list control with the band below it, preferring controls that already exist over
 * new ones.
 */
#include "banking/ui/page_list_setup.h"

#include "ui/controls/column_wnd.h"
#include "ui/controls/owner_data_list.h"
#include "ui/framework/template_controls.h"

namespace banking {

PageList SetUpPageList(QWidget* page, int listId, int bandId, unsigned menuId) {
  PageList result;
  result.list = dynamic_cast<ui::CNewListCtrl6*>(ui::GetDlgItem(page, listId));
  if (!result.list) {
    result.list = new ui::CNewListCtrl6(page);
    // InitList sets up the fresh list itself when there is no template control to take over.
    if (!result.list->SubclassDlgItem(listId, page)) result.list->InitList(false);
  }
  result.band = dynamic_cast<controls::CColumnWnd*>(result.list->m_pColumnWnd);
  // dynamic_cast yields null for a missing or foreign control, so the band may stay null.
  if (!result.band) {
    result.band = dynamic_cast<controls::CColumnWnd*>(ui::GetDlgItem(page, bandId));
    if (result.band) {
      result.list->m_pColumnWnd = result.band;
      result.band->AttachBelowList(result.list);
    }
  }
  result.list->m_bColorTags = true;
  result.list->m_nMenuId = menuId;
  result.list->m_bMenusThroughFrame = true;
  result.list->m_pCommandTarget = page;
  return result;
}

}  // namespace banking
