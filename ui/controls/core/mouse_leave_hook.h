#pragma once
// The bookkeeping behind the mouse-leave hook: a list of hover windows, each
// with the flag whether the cursor was inside its screen rectangle at the
// last examined move. A move to a point outside a window that had the
// cursor inside asks for one synthetic mouse move to that window, so its
// own move handler can clear the hover state. Plain C++; the Qt side feeds
// it the cursor moves and posts the messages.

#include <cstdint>
#include <functional>
#include <vector>

namespace ui {

// A screen rectangle; left and top inclusive, right and bottom exclusive.
struct LeaveRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class CMouseLeaveTracker {
 public:
  using WindowId = std::uintptr_t;

  // Appends an entry {window, outside}; the same window may be listed twice.
  void Register(WindowId window);
  // Removes the first entry of `window`; later entries move up. False when
  // the window is not listed.
  bool Unregister(WindowId window);
  // Removes every entry.
  void Clear() { m_entries.clear(); }
  int Count() const { return static_cast<int>(m_entries.size()); }
  int CountOf(WindowId window) const;
  // Whether the first entry of `window` has the cursor inside.
  bool IsInside(WindowId window) const;

  // Examines a cursor move to screen point (x, y). A point equal to the
  // last examined one changes nothing. Otherwise every entry is compared
  // with its window's rectangle (`rectOf`): inside sets its flag; outside
  // with the flag set clears it and lists the window in the result (in list
  // order, once per entry).
  std::vector<WindowId> OnMouseMove(int x, int y, const std::function<LeaveRect(WindowId)>& rectOf);

 private:
  struct Entry {
    WindowId window = 0;
    int inside = 0;
  };
  std::vector<Entry> m_entries;
  int m_lastX = 0;
  int m_lastY = 0;
};

}  // namespace ui
