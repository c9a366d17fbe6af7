#pragma once
// The main window's page numbers and its "Zurück" history, without Qt. A
// page switch notes the page it leaves once the new page is shown; the back
// command takes the most recent entry off and shows it without noting
// anything.

#include <vector>

namespace ui {

// Page numbers the frame knows itself.
inline constexpr int kOptionsPage = 100;
inline constexpr int kPrintPage = 101;

class CPageHistory {
 public:
  // The page shown (0 at start).
  int CurrentPage() const { return m_nCurrent; }

  // Records a switch to `page` that has been shown: the page left is appended
  // to the history when it differs from `page` and `noHistory` is false; then
  // `page` becomes the current page.
  void CommitSwitch(int page, bool noHistory);
  // Resets the current page to 0 without touching the history (the frame's
  // page was removed).
  void ResetCurrent() { m_nCurrent = 0; }

  bool IsEmpty() const { return m_aEntries.empty(); }
  // Removes the most recent entry into `page`; false when the history is
  // empty. The entry is gone whatever the caller then manages to show.
  bool TakeBack(int& page);
  const std::vector<int>& Entries() const { return m_aEntries; }

 private:
  int m_nCurrent = 0;
  std::vector<int> m_aEntries;  // most recent last, unbounded
};

}  // namespace ui
