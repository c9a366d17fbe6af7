#include "ui/framework/popup_menu.h"

#include <QPainter>
#include <QPixmap>

#include "foundation/resource_dialogs.h"
#include "foundation/text_lookup.h"
#include "ui/framework/command_target.h"
#include "ui/framework/image_list.h"
#include "ui/framework/look.h"
#include "ui/framework/modal_answerer.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {

constexpr const char* kItemDataProperty = "taldorItemData";
constexpr const char* kCommandProperty = "taldorCommand";
constexpr int kCheckMarkImage = 27;

CMetroMenu*& Tracked() {
  static CMetroMenu* menu = nullptr;
  return menu;
}

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

// Sets the menu being tracked for the life of the guard.
class TrackingGuard {
 public:
  explicit TrackingGuard(CMetroMenu* menu) : previous_(Tracked()) { Tracked() = menu; }
  ~TrackingGuard() { Tracked() = previous_; }

 private:
  CMetroMenu* previous_;
};

QString StyleSheet() {
  auto hex = [](COLORREF c) { return ToQColor(c).name(); };
  return QStringLiteral(
             "QMenu { background: %1; color: %2; border: 1px solid %3; }"
             "QMenu::item { padding: 4px 24px 4px 8px; background: transparent; }"
             "QMenu::item:selected { background: %4; border: 1px solid %5; color: %6; }"
             "QMenu::item:disabled { color: #a0a0a0; }"
             "QMenu::item:disabled:selected { color: #d2d2d2; }"
             "QMenu::separator { height: 1px; background: %7; margin: 3px 6px; }")
      .arg(hex(GetSchemeColor(28)), hex(GetSchemeColor(30)), hex(GetSchemeColor(32)),
           hex(GetSchemeColor(33)), hex(GetSchemeColor(32)),
           hex(platform::GetContrastTextColor(GetSchemeColor(33))), hex(GetSchemeColor(2)));
}

// Index of the action chosen by the answerer or the user; -1 when dismissed.
QAction* Track(CMetroMenu& menu, QPoint pos, bool alignRight) {
  TrackingGuard guard(&menu);
  const QList<QAction*> actions = menu.actions();
  if (IModalAnswerer* answerer = GetModalAnswerer()) {
    std::vector<MenuEntryShown> entries;
    for (QAction* action : actions) {
      entries.push_back({action->isSeparator() ? std::string() : action->text().toStdString(),
                         action->isSeparator(), menu.defaultAction() == action});
    }
    int chosen = -1;
    if (answerer->AnswerMenu(entries, chosen)) {
      if (chosen < 0 || chosen >= actions.size()) return nullptr;
      QAction* action = actions[chosen];
      return action->isSeparator() || !action->isEnabled() ? nullptr : action;
    }
  }
  if (alignRight) pos.rx() -= menu.sizeHint().width();
  return menu.exec(pos);
}

}  // namespace

CMetroMenu* GetTrackedMetroMenu() { return Tracked(); }

CMetroMenu::CMetroMenu(QWidget* parent) : QMenu(parent) {
  setStyleSheet(StyleSheet());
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
  const std::string::size_type tab = text.find('\t');
  QAction* action = addAction(ToQt(text.substr(0, tab)));
  if (tab != std::string::npos) action->setShortcut(QKeySequence(ToQt(text.substr(tab + 1))));
  action->setShortcutVisibleInContextMenu(true);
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
      if (text.size() > 1023) text.resize(1023);
      return text;
    }
  }
  return {};
}

unsigned CMetroMenu::CommandOf(const QAction* action) {
  return action ? action->property(kCommandProperty).toUInt() : 0;
}

void CMetroMenu::RebuildIcons() {
  QFont menuFont = font();
  menuFont.setPointSizeF(ScaleFontSizeForDpiOption(m_nFontSize) / 10.0);
  setFont(menuFont);
  const int size = std::max(m_nImageHeight, 16);
  CNewImageList images;
  const bool haveImages = !m_bSwatchMode && m_nImageSetId != 0 &&
                          LoadThemedImageList(images, m_nImageSetId, GetSchemeColor(28), size);
  for (QAction* action : actions()) {
    if (action->isSeparator()) continue;
    const unsigned data = action->property(kItemDataProperty).toUInt();
    const unsigned image = action->isChecked() ? kCheckMarkImage : MenuItemImage(data);
    if (image == kNoItemImage) continue;
    if (m_bSwatchMode) {
      if (image >= m_aColors.size()) continue;
      QPixmap swatch(size, size);
      swatch.fill(Qt::transparent);
      QPainter painter(&swatch);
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
  items_.push_back({text, value, image < 0 ? 0u : unsigned(image) + 1});
  return static_cast<int>(items_.size()) - 1;
}

int CPopupMenuBuilder::AddColorItem(unsigned textId, COLORREF color, unsigned value) {
  auto it = std::find(colors_.begin(), colors_.end(), color);
  const int index = static_cast<int>(it - colors_.begin());
  if (it == colors_.end()) colors_.push_back(color);
  return AddTextItem(foundation::ConstructTranslatedString(textId), index, value);
}

int CPopupMenuBuilder::AddCommand(unsigned commandId) {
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
  if (!colors_.empty()) {
    menu.m_nImageSetId = 0;
    menu.m_aColors = colors_;
    menu.m_bSwatchMode = true;
  } else if (imageSet != 0) {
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
    if (item.value == value && !defaultAction) defaultAction = action;
  }
  if (defaultAction) menu.setDefaultAction(defaultAction);
  QAction* chosen = Track(menu, QPoint(x, y), alignRight);
  const unsigned command = CMetroMenu::CommandOf(chosen);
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
      menu.AppendItem(item.text, item.value, int(item.image) - 1);
    }
  }
  QAction* chosen = Track(menu, QPoint(x, y), false);
  if (chosen) PostCommand(owner, CMetroMenu::CommandOf(chosen));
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
      AppendMenuItems(menu, *sub, item.children);
    } else {
      const std::string text = RemoveAmpersands(foundation::TranslateText(item.text));
      const std::string::size_type tab = text.find('\t');
      QAction* action = into.addAction(ToQt(text.substr(0, tab)));
      if (tab != std::string::npos) action->setShortcut(QKeySequence(ToQt(text.substr(tab + 1))));
      action->setShortcutVisibleInContextMenu(true);
      action->setProperty(kCommandProperty, item.id);
      const int image = GetCommandImage(item.id);
      action->setProperty(kItemDataProperty,
                          MakeMenuItemData(image < 0 ? kNoItemImage : unsigned(image),
                                           MenuItemKind::kCommand, false));
      action->setEnabled(!(item.flags & foundation::kMenuGrayed));
      if (item.flags & foundation::kMenuChecked) {
        action->setCheckable(true);
        action->setChecked(true);
      }
    }
  }
}

}  // namespace

bool TrackMetroMenuResource(unsigned menuId, QWidget* owner, int x, int y) {
  const foundation::MenuTemplate* resource = foundation::FindMenuTemplate(menuId);
  if (!resource || resource->items.empty() || !resource->items[0].popup) return false;
  CMetroMenu menu(owner);
  menu.SetFontSize(100);
  AppendMenuItems(menu, menu, resource->items[0].children);
  QAction* chosen = Track(menu, QPoint(x, y), false);
  if (chosen) PostCommand(owner, CMetroMenu::CommandOf(chosen));
  return true;
}

}  // namespace ui
