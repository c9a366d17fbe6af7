#pragma once
// The frames' menus: a page's menu resource becomes the main window's menu
// bar, every item drawn by the frame (image column with the command's icon
// or the check mark, text with its shortcut right-aligned after a tab,
// thin separators) in the colours of the palette. Item states follow the
// command routing each time a menu opens.

#include <QMenuBar>
#include <QProxyStyle>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/framework/cmd_ui.h"
#include "ui/framework/image_list.h"

namespace ui {

// Bitmaps of the menu images: command icons and the check mark.
inline constexpr unsigned kBmpMenuIcons = 24605;
inline constexpr unsigned kBmpMenuCheck = 24577;

// Builds a menu from menu resource `menuId` (texts as written) whose items
// are the resource's top-level items; a chosen item calls `onCommand` with
// its id. Null when the resource does not exist.
QMenu* LoadFrameMenu(unsigned menuId, QWidget* parent, std::function<void(unsigned)> onCommand);
// A menu bar holding the items of `menu` (which it takes over).
QMenuBar* MakeFrameMenuBar(QMenu* menu);

// Makes every item of `menu` (a QMenuBar or QMenu) and of its submenus drawn
// by the frame: sets the item data (image, kind, top-level flag) and
// translates the texts when another language is chosen.
void MakeMenuOwnerDraw(QWidget* menu, bool topLevel);

// The text of the item with command `id` in `menu` or its submenus; "" when
// there is none.
std::string GetMenuItemText(const QWidget* menu, unsigned id);

// The command id of a menu action (0 for separators and submenus).
unsigned FrameMenuCommand(const QAction* action);
// The item data MakeMenuOwnerDraw gave `action` (0 before).
uint32_t FrameMenuItemData(const QAction* action);
// Gives every command item of `menu` and its submenus the prompt
// `prompt(id)` as its status-bar text.
void SetMenuStatusTips(QWidget* menu, const std::function<std::string(unsigned)>& prompt);

// Asks `target` for the state of the items of every submenu of `menu`
// whenever the submenu opens; items it does not know keep their state.
void ConnectMenuUpdates(QWidget* menu, ICommandUpdater* target);
// Updates the items of `menu` once (what opening it does).
void UpdateMenuItems(QMenu* menu, ICommandUpdater& target);
// Applies a command's answered state to its menu item: enabled (a disabled
// item with a reason shows it as tool tip), checked, text.
void ApplyCommandState(QAction* action, const CCmdUI& ui);

// The style that draws and measures the frames' menu items.
class CFrameMenuStyle : public QProxyStyle {
  Q_OBJECT
 public:
  CFrameMenuStyle();
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override;

  CNewImageList m_commandIcons;  // 16 x 16, by command image number
  CNewImageList m_checkMark;     // image 0: the check mark
};

// The program-wide menu style (created on first use, owned by the
// application object).
CFrameMenuStyle* GetFrameMenuStyle();

}  // namespace ui
