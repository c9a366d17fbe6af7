/*
 * Builds popup menus on QMenu, paints them flat through a shared proxy style and hands back the
 * pick as a value or a posted command. Entries come from a builder's list or a menu template and
 * become actions carrying a command number and packed item data as properties. Menus that post
 * commands first ask the owner chain for the state of their entries. Track then shows the menu, or
 * lets a registered answerer pick instead, and returns the chosen action, null meaning dismissed.
 * Pictures are made from the item data shortly before showing, because the checked state decides
 * which one appears.
 */
#include "ui/framework/popup_menu.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QVariant>

#include "foundation/resource_dialogs.h"
#include "foundation/text_lookup.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/command_target.h"
#include "ui/framework/frame_menus.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/image_list.h"
#include "ui/framework/look.h"
#include "ui/framework/modal_answerer.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace ui {
namespace {

// Both property names are written when an entry is appended and read back by RebuildIcons and
// CommandOf; an entry without them counts as having no picture and no command.
constexpr const char* kItemDataProperty = "taldorItemData";
constexpr const char* kCommandProperty = "taldorCommand";
// Image shown in place of an item's own picture while the item is checked.
constexpr int kCheckMarkImage = 27;

// The nearest window at or above `owner` that answers command states.
ICommandUpdater* CommandUpdaterOf(QWidget* owner) {
  // The search starts at `owner` itself. A null owner or a chain without an updater gives null,
  // and UpdateCmdUI then leaves the menu as built.
  for (QWidget* w = owner; w; w = w->parentWidget()) {
    if (auto* updater = dynamic_cast<ICommandUpdater*>(w)) return updater;
  }
  return nullptr;
}

// Returns a reference to the static pointer so that TrackingGuard can set and restore it; null
// while no menu is tracked.
CMetroMenu*& Tracked() {
  static CMetroMenu* menu = nullptr;
  return menu;
}

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

// Sets the menu being tracked for the life of the guard.
class TrackingGuard {
 public:
  // Keeping the previous menu lets tracking nest: when an inner menu closes, the outer one is the
  // tracked menu again, whichever way Track returns.
  explicit TrackingGuard(CMetroMenu* menu) : previous_(Tracked()) { Tracked() = menu; }
  ~TrackingGuard() { Tracked() = previous_; }

 private:
  CMetroMenu* previous_;
};

// Draws the items of CMetroMenus flat: image column, highlight rectangle,
// bold default item, shortcuts right-aligned in gray; other widgets are left
// to the application's style.
class MetroMenuStyle : public QProxyStyle {
 public:
  // QWidget::setStyle takes no ownership, so the application object is made the owner. It must
  // exist before the first menu is built.
  MetroMenuStyle() { setParent(qApp); }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_PanelMenu && qobject_cast<const CMetroMenu*>(widget)) {
      painter->fillRect(option->rect, ToQColor(GetSchemeColor(28)));
      painter->setPen(ToQColor(GetSchemeColor(32)));
      // The rectangle is one pixel smaller because drawRect with a one-pixel pen covers one pixel
      // more than the given width and height.
      painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* menu = qobject_cast<const CMetroMenu*>(widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element != CE_MenuItem || !menu || !item) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    // The pen, font and opacity changes below end with the matching restore, which the separator's
    // early return needs too.
    painter->save();
    const QRect r = item->rect;
    const QFontMetrics fm(item->font);
    const int ave = fm.averageCharWidth();
    const QRect imageColumn(r.left(), r.top(), menu->m_nImageWidth + ave, r.height());
    // Without an image set or swatches no column is reserved and the text starts at the left edge,
    // plus the margin.
    const bool hasImages = menu->m_nImageSetId != 0 || menu->m_bSwatchMode;
    QRect textArea(hasImages ? imageColumn.right() + 1 : r.left(), r.top(), 0, r.height());
    // setRight moves just the right edge, which turns the zero width given above into the rest of
    // the row.
    textArea.setRight(r.right());
    textArea.adjust(ave, 0, -ave, 0);

    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
      painter->fillRect(r, ToQColor(GetSchemeColor(28)));
      painter->setPen(ToQColor(GetSchemeColor(2)));
      const int y = r.top() + r.height() / 2;
      painter->drawLine(textArea.left(), y, textArea.right(), y);
      painter->restore();
      return;
    }
    const bool highlighted = item->state & State_Selected;
    const bool grayed = !(item->state & State_Enabled);
    const bool isDefault = item->menuItemType == QStyleOptionMenuItem::DefaultItem;
    const MetroMenuItemColors colors =
        MetroMenuColorsFor(highlighted, grayed, isDefault, GetSchemeColor(28), GetSchemeColor(30),
                           GetSchemeColor(33), GetSchemeColor(32));
    painter->fillRect(r, ToQColor(colors.fill));
    if (colors.framed) {
      painter->setPen(ToQColor(colors.border));
      painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    QFont font = item->font;
    // sizeFromContents measures the default item in bold as well; the two must agree or the text
    // outgrows its row.
    font.setBold(isDefault);
    painter->setFont(font);
    // Without a tab this is -1, and QString::left then returns the whole text.
    const qsizetype tab = item->text.indexOf(QLatin1Char('\t'));
    painter->setPen(ToQColor(colors.text));
    painter->drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                      item->text.left(tab));
    if (tab >= 0) {
      painter->setPen(ToQColor(kMenuShortcutColor));
      // The shortcut shares the text's rectangle and is set against its right edge, so shortcuts
      // line up across the rows.
      painter->drawText(textArea, Qt::AlignRight | Qt::AlignVCenter, item->text.mid(tab + 1));
    }
    if (!item->icon.isNull()) {
      const int size = std::min(menu->m_nImageHeight, r.height());
      const QPixmap image = item->icon.pixmap(size, size);
      // The picture is centred in its column; the lower limit of 0 keeps one larger than the
      // column from starting left of it.
      const int x = imageColumn.left() + std::max(0, (imageColumn.width() - size) / 2);
      const int y = imageColumn.top() + std::max(0, (imageColumn.height() - size) / 2);
      if (highlighted) painter->setOpacity(0.75);
      painter->drawPixmap(x, y, image);
    }
    painter->restore();
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    const auto* menu = qobject_cast<const CMetroMenu*>(widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !menu || !item) {
      return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    QFont font = item->font;
    font.setBold(item->menuItemType == QStyleOptionMenuItem::DefaultItem);
    const QFontMetrics fm(font);
    QString text = item->text;
    // Mnemonic markers are not drawn as characters, so they must not add width. Four blanks stand
    // for the gap between text and shortcut.
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    const MenuItemSize s =
        MeasureMetroMenuItem(item->menuItemType == QStyleOptionMenuItem::Separator,
                             fm.horizontalAdvance(text), fm.averageCharWidth(), fm.height());
    return {s.width, s.height};
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (qobject_cast<const CMetroMenu*>(widget) &&
        (metric == PM_MenuPanelWidth || metric == PM_MenuHMargin || metric == PM_MenuVMargin)) {
      // One pixel leaves just the room for the border that drawPrimitive paints around the panel.
      return 1;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

QStyle* MetroStyle() {
  // The QPointer turns null when the application deletes the style, so a later call builds a new
  // one instead of using a dangling pointer.
  static QPointer<MetroMenuStyle> style;
  if (!style) style = new MetroMenuStyle();
  return style;
}

// Index of the action chosen by the answerer or the user; -1 when dismissed.
QAction* Track(CMetroMenu& menu, QPoint pos, bool alignRight, bool alignBottom = false) {
  TrackingGuard guard(&menu);
  const QList<QAction*> actions = menu.actions();
  // An answerer that accepts decides without the menu appearing; if it declines, the menu is shown
  // to the user as usual.
  if (IModalAnswerer* answerer = GetModalAnswerer()) {
    std::vector<MenuEntryShown> entries;
    for (QAction* action : actions) {
      // Separators are listed too, so that the chosen index matches the position in `actions`.
      entries.push_back({action->isSeparator() ? std::string() : action->text().toStdString(),
                         action->isSeparator(), menu.defaultAction() == action,
                         action->isEnabled(), action->isChecked()});
    }
    int chosen = -1;
    if (answerer->AnswerMenu(entries, chosen)) {
      // An index out of range counts as a dismissal, and so does a separator or a disabled entry,
      // which a user could not pick either.
      if (chosen < 0 || chosen >= actions.size()) return nullptr;
      QAction* action = actions[chosen];
      return action->isSeparator() || !action->isEnabled() ? nullptr : action;
    }
  }
  // The images change the items' size: build them before measuring.
  if (alignRight || alignBottom) menu.RebuildIcons();
  // The given point is the right edge here, and the bottom edge below, so the measured size is
  // taken off to get the top left corner.
  if (alignRight) pos.rx() -= menu.sizeHint().width();
  if (alignBottom) pos.ry() -= menu.sizeHint().height();
  return menu.exec(pos);
}

}  // namespace

CMetroMenu* GetTrackedMetroMenu() { return Tracked(); }

CMetroMenu::CMetroMenu(QWidget* parent) : QMenu(parent) {
  setStyle(MetroStyle());
  // Rebuilding at show time picks up checked states and images set after the entries were
  // appended.
  connect(this, &QMenu::aboutToShow, this, &CMetroMenu::RebuildIcons);
}

CMetroMenu::~CMetroMenu() = default;

void CMetroMenu::SetFontSize(int n) {
  m_nFontSize = MetroMenuFontSize(n);
  m_nImageWidth = m_nImageHeight = MetroMenuImageSize(n);
}

bool CMetroMenu::AppendSeparator() {
  QAction* action = addSeparator();
  if (!action) return false;
  action->setProperty(kItemDataProperty,
                      MakeMenuItemData(kNoItemImage, MenuItemKind::kSeparator, false));
  return true;
}

QAction* CMetroMenu::AppendItem(const std::string& text, unsigned command, int image) {
  // The part after a tab is shown as the shortcut text.
  QAction* action = addAction(ToQt(text));
  action->setProperty(kCommandProperty, command);
  action->setProperty(
      kItemDataProperty,
      MakeMenuItemData(image < 0 ? kNoItemImage : unsigned(image), MenuItemKind::kBuilder, false));
  return action;
}

std::string CMetroMenu::GetItemText(unsigned command) const {
  for (QAction* action : actions()) {
    if (!action->isSeparator() && CommandOf(action) == command) {
      std::string text = action->text().toStdString();
      // The text includes any shortcut part after a tab and is cut to 1023 bytes, not characters.
      // Entries in submenus are not searched.
      if (text.size() > 1023) text.resize(1023);
      return text;
    }
  }
  return {};
}

unsigned CMetroMenu::CommandOf(const QAction* action) {
  // 0 stands for no command: a null action, or one without the property such as a separator.
  return action ? action->property(kCommandProperty).toUInt() : 0;
}

namespace {

// CMetroMenu::UpdateCmdUI: asks `target` for the state of every command item
// of `menu` and of its submenus (enabled, checked, text); items it does not
// answer keep their state, and a null target changes nothing.
void UpdateCmdUI(QMenu& menu, ICommandUpdater* target) {
  if (!target) return;
  for (QAction* action : menu.actions()) {
    // The entry that opens a submenu has no command of its own, so just its children are asked.
    if (QMenu* submenu = action->menu()) {
      UpdateCmdUI(*submenu, target);
      continue;
    }
    const unsigned id = CMetroMenu::CommandOf(action);
    if (id == 0) continue;
    CCmdUI ui(id);
    if (target->OnUpdateCommand(ui)) ApplyCommandState(action, ui);
  }
}

}  // namespace

void CMetroMenu::RebuildIcons() {
  CXFont menuFont;
  // If the font cannot be made, the menu keeps the one it has.
  if (menuFont.CreatePointFontForLanguage(ScaleFontSizeForDpiOption(m_nFontSize),
                                          GetDialogFontName())) {
    setFont(menuFont);
  }
  const int size = std::max(m_nImageHeight, 16);
  CNewImageList images;
  const bool haveImages = !m_bSwatchMode && m_nImageSetId != 0 &&
                          LoadThemedImageList(images, m_nImageSetId, GetSchemeColor(28), size);
  for (QAction* action : actions()) {
    // A submenu entry carries no item data and shows no picture.
    const QVariant itemData = action->property(kItemDataProperty);
    if (action->isSeparator() || !itemData.isValid()) continue;
    const unsigned data = itemData.toUInt();
    // A checked item loses its own picture to the check mark.
    const unsigned image = action->isChecked() ? kCheckMarkImage : MenuItemImage(data);
    if (image == kNoItemImage) continue;
    if (m_bSwatchMode) {
      // In swatch mode the image number is an index into the colours, so numbers beyond the list
      // get no swatch.
      if (image >= m_aColors.size()) continue;
      QPixmap swatch(size, size);
      swatch.fill(Qt::transparent);
      QPainter painter(&swatch);
      // Two pixels stay free on each side: a size of 16 gives a 12 x 12 box, framed in a shade
      // shifted from its own colour.
      const QRect box(2, 2, size - 4, size - 4);
      painter.fillRect(box, ToQColor(m_aColors[image]));
      painter.setPen(ToQColor(platform::ShiftColorForContrast(m_aColors[image], 40)));
      painter.drawRect(box.adjusted(0, 0, -1, -1));
      action->setIcon(QIcon(swatch));
    } else if (haveImages) {
      const QImage picture = images.GetImage(static_cast<int>(image));
      if (!picture.isNull()) action->setIcon(QIcon(QPixmap::fromImage(picture)));
    }
  }
}

int CPopupMenuBuilder::AddItem(unsigned textId, int image, unsigned value) {
  return AddTextItem(foundation::ConstructTranslatedString(textId), image, value);
}

int CPopupMenuBuilder::AddTextItem(const std::string& text, int image, unsigned value) {
  // Images are stored plus one so that 0 can mean none: image 5 is kept as 6, and the tracking
  // methods subtract 1 again.
  items_.push_back({text, value, image < 0 ? 0u : unsigned(image) + 1});
  return static_cast<int>(items_.size()) - 1;
}

int CPopupMenuBuilder::AddColorItem(unsigned textId, COLORREF color, unsigned value) {
  auto it = std::find(colors_.begin(), colors_.end(), color);
  // For a new colour the search ends at the list's size, which is the slot push_back then fills. A
  // repeated colour shares the first one's index.
  const int index = static_cast<int>(it - colors_.begin());
  if (it == colors_.end()) colors_.push_back(color);
  return AddTextItem(foundation::ConstructTranslatedString(textId), index, value);
}

int CPopupMenuBuilder::AddCommand(unsigned commandId) {
  // The command id serves three times: as string id of the text, as key of the image and as the
  // item's value.
  return AddTextItem(CommandMenuText(foundation::ConstructTranslatedString(commandId)),
                     GetCommandImage(commandId), commandId);
}

int CPopupMenuBuilder::AddSeparator() {
  items_.push_back({std::string(), kSeparatorValue, 0});
  return static_cast<int>(items_.size()) - 1;
}

bool CPopupMenuBuilder::TrackForChoice(unsigned& value, QWidget* owner, bool alignRight,
                                       unsigned imageSet, int x, int y) {
  CMetroMenu menu(owner);
  menu.SetFontSize(100);
  // One colour item switches the whole menu to swatches, and `imageSet` is then ignored.
  if (!colors_.empty()) {
    menu.m_nImageSetId = 0;
    menu.m_aColors = colors_;
    menu.m_bSwatchMode = true;
  } else if (imageSet != 0) {
    // 0xFFFF asks for no images, while 0 leaves the set the menu starts with.
    menu.m_nImageSetId = imageSet == 0xFFFF ? 0 : imageSet;
  }
  QAction* defaultAction = nullptr;
  for (const PopupBuilderItem& item : items_) {
    if (item.IsSeparator()) {
      menu.AppendSeparator();
      continue;
    }
    // Command ids are value + 1, so that the value 0 can be chosen.
    QAction* action = menu.AppendItem(item.text, item.value + 1, int(item.image) - 1);
    // When several items share the value, the first becomes the default.
    if (item.value == value && !defaultAction) defaultAction = action;
  }
  if (defaultAction) menu.setDefaultAction(defaultAction);
  QAction* chosen = Track(menu, QPoint(x, y), alignRight, alignBottom_);
  const unsigned command = CMetroMenu::CommandOf(chosen);
  // Dismissal gives command 0 and leaves `value` untouched. The largest unsigned value cannot be
  // chosen, since adding 1 wraps it to 0.
  if (command == 0) return false;
  value = command - 1;
  return true;
}

bool CPopupMenuBuilder::TrackForCommand(QWidget* owner, int x, int y) {
  CMetroMenu menu(owner);
  menu.SetFontSize(100);
  for (const PopupBuilderItem& item : items_) {
    if (item.IsSeparator()) {
      menu.AppendSeparator();
    } else {
      // The value is the command id itself here, without the plus one of TrackForChoice, because
      // it is posted as it stands.
      menu.AppendItem(item.text, item.value, int(item.image) - 1);
    }
  }
  // The states must be settled before tracking, since a disabled entry cannot be chosen.
  UpdateCmdUI(menu, CommandUpdaterOf(owner));
  QAction* chosen = Track(menu, QPoint(x, y), false);
  if (chosen) PostCommand(owner, CMetroMenu::CommandOf(chosen));
  // True also when the menu was dismissed, so the result does not tell whether a command was
  // posted.
  return true;
}

namespace {

void AppendMenuItems(CMetroMenu& menu, QMenu& into,
                     const std::vector<foundation::MenuItem>& items) {
  for (const foundation::MenuItem& item : items) {
    if (item.separator) {
      into.addSeparator();
    } else if (item.popup) {
      QMenu* sub = into.addMenu(ToQt(foundation::TranslateText(item.text)));
      // Nested popups are filled by recursion to whatever depth the template has.
      AppendMenuItems(menu, *sub, item.children);
    } else {
      const std::string text = RemoveAmpersands(foundation::TranslateText(item.text));
      QAction* action = into.addAction(ToQt(text));
      action->setProperty(kCommandProperty, item.id);
      const int image = GetCommandImage(item.id);
      action->setProperty(kItemDataProperty,
                          MakeMenuItemData(image < 0 ? kNoItemImage : unsigned(image),
                                           MenuItemKind::kCommand, false));
      // The template's grayed and checked flags are a starting state; UpdateCmdUI overrides it for
      // commands the updater answers.
      action->setEnabled(!(item.flags & foundation::kMenuGrayed));
      if (item.flags & foundation::kMenuChecked) {
        // An action has to be checkable before it can be checked.
        action->setCheckable(true);
        action->setChecked(true);
      }
    }
  }
}

}  // namespace

namespace {

bool TrackResource(unsigned menuId, QWidget* owner, QPoint pos, bool alignRight, int fontSize,
                   bool withImages = true) {
  const foundation::MenuTemplate* resource = foundation::FindMenuTemplate(menuId);
  // The template's first top-level entry must be a popup. Its children form the menu shown; its
  // own title and further top-level entries are not used.
  if (!resource || resource->items.empty() || !resource->items[0].popup) return false;
  CMetroMenu menu(owner);
  menu.SetFontSize(fontSize);
  // Clearing the set stops RebuildIcons from loading pictures and removes the image column from
  // the rows.
  if (!withImages) menu.m_nImageSetId = 0;
  AppendMenuItems(menu, menu, resource->items[0].children);
  UpdateCmdUI(menu, CommandUpdaterOf(owner));
  QAction* chosen = Track(menu, pos, alignRight);
  if (chosen) PostCommand(owner, CMetroMenu::CommandOf(chosen));
  // False is kept for an unusable template; a dismissed menu still gives true.
  return true;
}

}  // namespace

bool TrackMetroMenuResource(unsigned menuId, QWidget* owner, int x, int y) {
  return TrackResource(menuId, owner, QPoint(x, y), false, 100);
}

bool TrackListMenuResource(unsigned menuId, QWidget* owner, int x, int y) {
  return TrackResource(menuId, owner, QPoint(x, y), false, 90, false);
}

void InstallMetroLinkMenus() {
  // The handler captures nothing, so it can outlive this call. It drops TrackResource's result,
  // and a link naming an unknown menu therefore does nothing.
  SetLinkMenuHandler([](unsigned menuId, QWidget* target, QPoint pos, bool alignRight) {
    TrackResource(menuId, target, pos, alignRight, 9);
  });
}

}  // namespace ui
