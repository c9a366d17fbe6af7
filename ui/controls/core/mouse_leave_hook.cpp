/*
 * Keeps an inside flag per registered entry and compares it with the window's rectangle on each
 * new cursor point, reporting the entries whose flag drops. Rectangles are asked for at every
 * examined move, so windows may move between calls.
 */
#include "ui/controls/core/mouse_leave_hook.h"

#include <algorithm>

namespace ui {

// Starts as outside, so a window is reported as left only after a move inside it was seen.
void CMouseLeaveTracker::Register(WindowId window) { m_entries.push_back(Entry{window, 0}); }

bool CMouseLeaveTracker::Unregister(WindowId window) {
  const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [window](const Entry& e) { return e.window == window; });
  // A window registered twice needs two calls.
  if (it == m_entries.end()) return false;
  m_entries.erase(it);
  return true;
}

int CMouseLeaveTracker::CountOf(WindowId window) const {
  return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                        [window](const Entry& e) { return e.window == window; }));
}

bool CMouseLeaveTracker::IsInside(WindowId window) const {
  for (const Entry& e : m_entries) {
    if (e.window == window) return e.inside != 0;
  }
  return false;
}

std::vector<CMouseLeaveTracker::WindowId> CMouseLeaveTracker::OnMouseMove(
    int x, int y, const std::function<LeaveRect(WindowId)>& rectOf) {
  std::vector<WindowId> left;
  if (x == m_lastX && y == m_lastY) return left;
  m_lastX = x;
  m_lastY = y;
  const size_t count = m_entries.size();
  for (size_t i = 0; i < count && i < m_entries.size(); ++i) {
    Entry& e = m_entries[i];
    // Without rectOf the rectangle is empty and contains no point, so all flagged entries are
    // reported as left.
    const LeaveRect r = rectOf ? rectOf(e.window) : LeaveRect{};
    if (r.Contains(x, y)) {
      e.inside = 1;
    } else if (e.inside == 1) {
      e.inside = 0;
      left.push_back(e.window);
    }
  }
  return left;
}

}  // namespace ui
