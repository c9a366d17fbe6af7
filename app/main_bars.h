#pragma once
// The two bars of the main window: the file bar on the left (the open
// book's name as a link, or the book's logo, above the group list of the
// program's pages) and the navigation bar at the bottom (a tab strip of
// page commands).

#include <QLabel>
#include <vector>

#include "ui/framework/command_ids.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_bar.h"

namespace app {

inline constexpr unsigned kDlgFileBar = 133;
inline constexpr unsigned kMenuPageGroups = 132;
inline constexpr int kIdFileBar = 59397;
inline constexpr int kIdLogo = 1366;
inline constexpr int kIdBookHeading = 1141;
inline constexpr int kIdBookName = 1059;
inline constexpr unsigned kIdsCurrentBook = 429;
inline constexpr unsigned kBmpBarPicture = 24615;

inline constexpr unsigned kDlgNavigationBar = 247;
inline constexpr int kIdNavigationBar = 59422;
inline constexpr int kIdNavigationTabs = 33018;

// Command of the main frame that opens a book.

class CMyDlgBar : public ui::CNewDialogBar, public ui::ICommandTarget {
  Q_OBJECT
 public:
  // Colours: line = scheme colour 2 now, fills white.
  explicit CMyDlgBar(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  // The language changed: the bar is refreshed.
  void OnLanguageChanged() override { Refresh(); }
  // The click on the book name posts the open command to the main frame;
  // other commands go on to the frame.
  bool OnCommand(unsigned id) override;

  // Rebuilds the group list and the heading, then the book name.
  void Refresh();
  // Shows the open book's name (cut after 18 characters) or its logo.
  void RefreshBookName();

  // The shown texts (for the frame's tests).
  std::string BookNameText() const;
  bool IsLogoShown() const;

 private:
  QLabel* m_pLogo = nullptr;
};

class NavDlgBar : public ui::CNewDialogBar, public ui::ICommandTarget {
  Q_OBJECT
 public:
  explicit NavDlgBar(QWidget* parent = nullptr);

  // Skins the tab strip and labels its tabs from the commands' prompts.
  bool OnInitDialog() override;
  // A chosen tab posts its command to the main frame; other commands go on.
  bool OnCommand(unsigned id) override;

  // The labels of the commands, joined by "|".
  std::string TabText() const;

  int m_nMargin = 20;
  std::vector<unsigned> m_aCommands;
  platform::COLORREF m_crBackground = 0xFFFFFF;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
};

}  // namespace app
