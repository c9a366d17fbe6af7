/*
 * Works as a stack; TakeBack leaves the current page alone, so the caller's CommitSwitch needs
 * noHistory, or the page left is pushed again.
 */
#include "ui/framework/page_history.h"

namespace ui {

void CPageHistory::CommitSwitch(int page, bool noHistory) {
  if (page != m_nCurrent && !noHistory) m_aEntries.push_back(m_nCurrent);
  m_nCurrent = page;
}

bool CPageHistory::TakeBack(int& page) {
  if (m_aEntries.empty()) return false;
  page = m_aEntries.back();
  m_aEntries.pop_back();
  return true;
}

}  // namespace ui
