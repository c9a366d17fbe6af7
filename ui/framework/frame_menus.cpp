/*
 * Turns menu resources into Qt menus whose items one shared style measures and paints.
 * LoadFrameMenu builds the actions, MakeFrameMenuBar puts them on a bar, MakeMenuOwnerDraw
 * attaches the style and item data, and ConnectMenuUpdates refreshes item states as submenus open.
 * The steps are tied together by dynamic properties on the actions: the command id has to be there
 * before MakeMenuOwnerDraw runs, because the icon is looked up by it, and the style reads the item
 * data back while painting.
 */
#include "ui/framework/frame_menus.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

#include "foundation/resource_dialogs.h"
#include "foundation/text_lookup.h"
#include "ui/framework/frame_menu_items.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/popup_menu_items.h"
#include "ui/framework/qt_color.h"

namespace ui {
namespace {

constexpr const char* kCommandProperty = "taldorMenuCommand";
constexpr const char* kItemDataProperty = "taldorMenuItemData";
constexpr const char* kTopLevelProperty = "taldorMenuTopLevel";
constexpr int kIconSize = 16;

// Calls itself for popups, so commands at any depth carry their id and report to the same
// callback. Separators get no id, and FrameMenuCommand answers 0 for them.
void AddItems(QMenu* menu, const std::vector<foundation::MenuItem>& items,
              const std::function<void(unsigned)>& onCommand) {
  for (const foundation::MenuItem& item : items) {
    if (item.separator) {
      menu->addSeparator();
      continue;
    }
    const QString text = QString::fromStdString(item.text);
    if (item.popup) {
      AddItems(menu->addMenu(text), item.children, onCommand);
      continue;
    }
    QAction* action = menu->addAction(text);
    action->setProperty(kCommandProperty, item.id);
    action->setEnabled(!(item.flags & (foundation::kMenuGrayed | foundation::kMenuInactive)));
    if (item.flags & foundation::kMenuChecked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    const unsigned command = item.id;
    // The lambda holds its own copies of the callback and the id, since it runs long after this
    // loop has ended. Passing `menu` as the context ends the connection when the menu is
    // destroyed.
    QObject::connect(action, &QAction::triggered, menu, [onCommand, command] {
      if (onCommand) onCommand(command);
    });
  }
}

// A null menu gives an empty list, so the loops over it simply do nothing.
QList<QAction*> ActionsOf(const QWidget* menu) {
  return menu ? menu->actions() : QList<QAction*>();
}

// QRect::right() and bottom() name the last pixel inside, while BarRect ends one past it: a QRect
// at 0 with width 100 has right() 99 and becomes right = 100. ToQRect reverses this by taking the
// width as right - left.
BarRect ToBarRect(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
QRect ToQRect(const BarRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

COLORREF MenuColor() { return ToColorRef(QApplication::palette().color(QPalette::Window)); }

// A check mark drawn with two strokes when the check-mark picture is missing.
void DrawCheckGlyph(QPainter* painter, int x, int y, COLORREF color) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(QPen(ToQColor(color), 2));
  painter->drawLine(QPointF(x + 3, y + 8), QPointF(x + 6.5, y + 11.5));
  painter->drawLine(QPointF(x + 6.5, y + 11.5), QPointF(x + 13, y + 4));
  painter->restore();
}

}  // namespace

QMenu* LoadFrameMenu(unsigned menuId, QWidget* parent, std::function<void(unsigned)> onCommand) {
  const foundation::MenuTemplate* resource = foundation::FindMenuTemplate(menuId);
  if (!resource) return nullptr;
  auto* menu = new QMenu(parent);
  AddItems(menu, resource->items, onCommand);
  return menu;
}

QMenuBar* MakeFrameMenuBar(QMenu* menu) {
  auto* bar = new QMenuBar();
  if (!menu) return bar;
  // The actions and submenus belong to `menu`, so it has to live as long as the bar shows them; as
  // a child of the bar it does. The window flags are passed along because setParent without them
  // would reset them and the menu would stop being a popup window.
  menu->setParent(bar, menu->windowFlags());
  bar->addActions(menu->actions());
  // setStyle does not take ownership, so the style must outlive the bar as well as the menu.
  bar->setStyle(menu->style());
  bar->setProperty(kTopLevelProperty, true);
  return bar;
}

// Handles one level and calls itself for each submenu with `topLevel` false, so only the items of
// the outermost menu can be marked as top-level.
void MakeMenuOwnerDraw(QWidget* menu, bool topLevel) {
  if (!menu) return;
  menu->setStyle(GetFrameMenuStyle());
  menu->setProperty(kTopLevelProperty, topLevel);
  for (QAction* action : ActionsOf(menu)) {
    MenuItemKind kind = MenuItemKind::kCommand;
    unsigned id = FrameMenuCommand(action);
    if (action->menu()) {
      kind = MenuItemKind::kSubmenu;
    } else if (action->isSeparator()) {
      kind = MenuItemKind::kSeparator;
      id = 0;
    }
    // Only commands have an icon. A negative answer means there is none and is stored as
    // kNoItemImage, because the item data is unsigned.
    const int image = kind == MenuItemKind::kCommand ? GetCommandImage(id) : -1;
    action->setProperty(
        kItemDataProperty,
        MakeMenuItemData(image < 0 ? kNoItemImage : static_cast<unsigned>(image), kind, topLevel));
    if (!action->isSeparator()) {
      // At most 200 characters of the text are looked up and kept. The text still holds its "&"
      // and its tab here.
      const std::string text = action->text().left(200).toStdString();
      action->setText(QString::fromStdString(foundation::TranslateText(text)));
    }
    if (QMenu* sub = action->menu()) MakeMenuOwnerDraw(sub, false);
  }
}

// Searches depth first in menu order, and the first match with a text wins. The result is the raw
// item text, including "&" and the shortcut after the tab.
std::string GetMenuItemText(const QWidget* menu, unsigned id) {
  for (QAction* action : ActionsOf(menu)) {
    if (QMenu* sub = action->menu()) {
      std::string text = GetMenuItemText(sub, id);
      if (!text.empty()) return text;
    } else if (!action->isSeparator() && FrameMenuCommand(action) == id) {
      return action->text().toStdString();
    }
  }
  return {};
}

unsigned FrameMenuCommand(const QAction* action) {
  if (!action || action->isSeparator() || action->menu()) return 0;
  // An action without the property yields an invalid QVariant, which toUInt turns into 0, the same
  // answer as for a separator.
  return action->property(kCommandProperty).toUInt();
}

uint32_t FrameMenuItemData(const QAction* action) {
  return action ? action->property(kItemDataProperty).toUInt() : 0;
}

// `prompt` must hold a function: calling an empty std::function throws. Items with id 0 are passed
// over.
void SetMenuStatusTips(QWidget* menu, const std::function<std::string(unsigned)>& prompt) {
  for (QAction* action : ActionsOf(menu)) {
    if (QMenu* sub = action->menu()) {
      SetMenuStatusTips(sub, prompt);
    } else if (const unsigned id = FrameMenuCommand(action)) {
      action->setStatusTip(QString::fromStdString(prompt(id)));
    }
  }
}

// Covers this level only; a submenu is refreshed when it opens itself. `menu` must not be null.
void UpdateMenuItems(QMenu* menu, ICommandUpdater& target) {
  for (QAction* action : menu->actions()) {
    const unsigned id = FrameMenuCommand(action);
    if (id == 0) continue;
    CCmdUI ui(id);
    if (!target.OnUpdateCommand(ui)) continue;
    ApplyCommandState(action, ui);
  }
}

// Each part of the state has its own "set" flag, and a part the command did not answer leaves the
// action as it was.
void ApplyCommandState(QAction* action, const CCmdUI& ui) {
  if (ui.m_bEnableSet) {
    action->setEnabled(ui.m_bEnabled);
    // A disabled item tells why in its tool tip.
    const QString reason = ui.m_bEnabled ? QString() : QString::fromStdString(ui.m_strReason);
    // Without a reason the tip goes back to the item text, which also clears a reason left from an
    // earlier update.
    action->setToolTip(reason.isEmpty() ? action->text() : reason);
    // QMenu shows no tool tips by default, so they are switched on once an item has a reason to
    // show. They stay on afterwards.
    if (auto* menu = qobject_cast<QMenu*>(action->parent()); menu && !reason.isEmpty())
      menu->setToolTipsVisible(true);
  }
  if (ui.m_bCheckSet) {
    // A check mark needs a checkable action. An item that was never checked is not made checkable
    // just to be told it is unchecked.
    if (ui.m_nCheck != 0) action->setCheckable(true);
    action->setChecked(ui.m_nCheck != 0);
  }
  if (ui.m_bTextSet) action->setText(QString::fromStdString(ui.m_strText));
}

// Commands lying directly in `menu` are skipped, as only submenus announce that they open. The raw
// `target` pointer is kept in the connections, so it must outlive the submenus. Calling this twice
// would connect, and so update, twice.
void ConnectMenuUpdates(QWidget* menu, ICommandUpdater* target) {
  if (!menu || !target) return;
  for (QAction* action : ActionsOf(menu)) {
    QMenu* sub = action->menu();
    if (!sub) continue;
    QPointer<QMenu> guard(sub);
    QObject::connect(sub, &QMenu::aboutToShow, sub, [guard, target] {
      if (guard) UpdateMenuItems(guard, *target);
    });
    ConnectMenuUpdates(sub, target);
  }
}

CFrameMenuStyle::CFrameMenuStyle() {
  // Command icons from the menu icon bitmap, else from the command images
  // drawn for a light background; the check mark from its bitmap, else
  // drawn as strokes.
  if (!LoadBitmapResource(kBmpMenuIcons).isNull()) {
    LoadImageListFromBitmap(m_commandIcons, kBmpMenuIcons, 0xFFFFFF, 0, kIconSize);
  } else {
    LoadThemedImageList(m_commandIcons, 0xFFF0, 0xFFFFFF, kIconSize);
  }
  const QImage check = LoadBitmapResource(kBmpMenuCheck);
  // When the bitmap is missing the list stays empty, and drawControl goes by its image count.
  if (!check.isNull()) {
    m_checkMark.Create(kIconSize, kIconSize);
    m_checkMark.AddMasked(check.scaledToHeight(kIconSize), platform::kKeyColor);
  }
}

// Paints in layers: background or selection first, then either the separator line or the text, and
// last the check mark or icon. Elements other than menu items and the empty part of the bar go to
// the base style.
void CFrameMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  const bool menuItem = element == CE_MenuItem || element == CE_MenuBarItem;
  if (element == CE_MenuBarEmptyArea) {
    painter->fillRect(
        option->rect,
        ToQColor(ComputeFrameMenuColors(false, MenuColor(), GetSchemeColor).topLevelFill));
    return;
  }
  if (!menuItem || !item) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  const bool topLevel = element == CE_MenuBarItem;
  const bool grayed = !(option->state & State_Enabled);
  // A menu bar item whose menu is open is reported as sunken, so that counts as selected too.
  const bool selected =
      (option->state & State_Selected) || (topLevel && (option->state & State_Sunken));
  const FrameMenuColors colors = ComputeFrameMenuColors(grayed, MenuColor(), GetSchemeColor);
  const FrameMenuItemGeometry g = ComputeFrameMenuItem(ToBarRect(option->rect), topLevel);

  painter->save();
  if (selected && item->menuItemType != QStyleOptionMenuItem::Separator) {
    painter->setPen(ToQColor(colors.selectionBorder));
    painter->setBrush(ToQColor(colors.selectionFill));
    // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so the
    // rectangle is shrunk by one to keep the border inside the item.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
  } else if (topLevel) {
    painter->fillRect(option->rect, ToQColor(colors.topLevelFill));
  } else {
    painter->fillRect(ToQRect(g.imageColumn), ToQColor(colors.imageColumn));
    painter->fillRect(ToQRect(g.textArea), ToQColor(colors.textArea));
  }
  if (item->menuItemType == QStyleOptionMenuItem::Separator) {
    painter->setPen(ToQColor(colors.separator));
    // drawLine includes its end point, hence the - 1. In a popup item from 0 to 200 the text area
    // runs from 32 to 192 and the line from 32 to 191.
    painter->drawLine(g.textRect.left, g.separatorY, g.textRect.right - 1, g.separatorY);
    // This early exit needs its own restore to match the save above.
    painter->restore();
    return;
  }
  // "&Save\tCtrl+S" gives "&Save" for the left and "Ctrl+S" for the right. Only the left part is
  // drawn with mnemonics, so its "&" underlines the S instead of showing.
  const MenuTextParts parts = SplitMenuText(item->text.toStdString());
  QRect textRect = ToQRect(g.textRect);
  painter->setPen(ToQColor(colors.text));
  painter->setFont(item->font);
  if (!parts.right.empty()) {
    painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                      QString::fromStdString(parts.right));
  }
  painter->drawText(textRect,
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                    QString::fromStdString(parts.left));
  if (!topLevel) {
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    // The style option does not say which action it describes, so the action is found again by the
    // centre of its rectangle.
    const QAction* action = nullptr;
    if (const auto* menu = qobject_cast<const QMenu*>(widget))
      action = menu->actionAt(option->rect.center());
    // With no action found, the no-image value goes into the upper 16 bits, so that no icon is
    // drawn.
    const uint32_t data = action ? FrameMenuItemData(action) : kNoItemImage << 16;
    const unsigned image = MenuItemImage(data);
    // The check mark takes the place of the icon; a checked item does not show both.
    if (checked) {
      if (m_checkMark.GetImageCount() > 0) {
        m_checkMark.Draw(*painter, 0, g.iconX, g.iconY);
      } else {
        DrawCheckGlyph(painter, g.iconX, g.iconY, colors.text);
      }
    } else if (image != kNoItemImage) {
      m_commandIcons.Draw(*painter, static_cast<int>(image), g.iconX, g.iconY);
    }
  }
  painter->restore();
}

// Measures menu items from their text and ignores the `size` Qt proposes, which is used only when
// the call goes on to the base style.
QSize CFrameMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                        const QSize& size, const QWidget* widget) const {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if ((type != CT_MenuItem && type != CT_MenuBarItem) || !item) {
    return QProxyStyle::sizeFromContents(type, option, size, widget);
  }
  const bool topLevel = type == CT_MenuBarItem;
  const QFontMetrics fm(item->font);
  if (item->menuItemType == QStyleOptionMenuItem::Separator) {
    return QSize(fm.horizontalAdvance(QLatin1Char(' ')), FrameMenuItemHeight(true, 0));
  }
  QString text = item->text;
  // The tab counts as four blanks, which keeps a gap between text and shortcut, and "&" is dropped
  // because it takes no room when drawn.
  text.replace(QLatin1Char('\t'), QLatin1String("    "));
  text.remove(QLatin1Char('&'));
  const int blank = fm.horizontalAdvance(QLatin1Char(' '));
  // With a text 50 wide and a blank of 4, a popup item gets 50 + 40 - 4 + 15 = 101. A top-level
  // item gets 50 - 4 + 16 + 4 = 66, the added blank undoing the one FrameMenuItemWidth takes off.
  const int width = FrameMenuItemWidth(fm.horizontalAdvance(text), blank, topLevel) +
                    (topLevel ? kMenuBarItemAllowance + blank : kMenuCheckAllowance);
  // The system menu height is taken as font height plus 6: a font 13 high gives 19, which is
  // raised to the minimum of 20.
  return QSize(width, FrameMenuItemHeight(false, fm.height() + 6));
}

// Zero margins let the items fill the menu from edge to edge, inside a panel frame one pixel wide.
int CFrameMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                 const QWidget* widget) const {
  switch (metric) {
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarHMargin:
    case PM_MenuBarVMargin:
    case PM_MenuBarItemSpacing:
    case PM_MenuBarPanelWidth:
      return 0;
    case PM_MenuPanelWidth:
      return 1;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

// The application object must exist, as it becomes the owner. The QPointer turns null when the
// style is destroyed with it, so a later call makes a new style and does not return a dangling
// pointer.
CFrameMenuStyle* GetFrameMenuStyle() {
  static QPointer<CFrameMenuStyle> style;
  if (!style) {
    style = new CFrameMenuStyle();
    style->setParent(qApp);
  }
  return style;
}

}  // namespace ui
