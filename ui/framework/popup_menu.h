#pragma once
// The program's flat popup menus. `CMetroMenu` is the menu with the
// framework's look (light background, a highlighted item under the mouse,
// images from a command image set or colour swatches, the default item in
// bold, shortcuts right-aligned in gray). `CPopupMenuBuilder` collects items
// in code and shows them, returning the chosen value or sending the chosen
// command; TrackMetroMenuResource shows a menu resource the same way.

#include <QMenu>
#include <QPoint>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/colorref.h"
#include "ui/framework/popup_menu_items.h"

namespace ui {

using platform::COLORREF;

class CMetroMenu : public QMenu {
  Q_OBJECT
 public:
  explicit CMetroMenu(QWidget* parent = nullptr);
  ~CMetroMenu() override;

  // Font size and image size by MetroMenuFontSize / MetroMenuImageSize; the
  // images are rebuilt on the next show.
  void SetFontSize(int n);
  // Appends a separator; false when the menu refuses it.
  bool AppendSeparator();
  // Appends an item with `text` (a "\t" part is the shortcut), command id
  // `command` and image `image` (-1 none).
  QAction* AppendItem(const std::string& text, unsigned command, int image);
  // The text of the item with command id `command`; "" when there is none.
  std::string GetItemText(unsigned command) const;
  // The command id of `action` (0 for separators and submenus).
  static unsigned CommandOf(const QAction* action);

  unsigned m_nImageSetId = 0xFFF0;
  int m_nImageWidth = 20;
  int m_nImageHeight = 20;
  int m_nFontSize = 100;
  bool m_bSwatchMode = false;
  std::vector<COLORREF> m_aColors;

  // Builds the items' images for the current image set (done when the
  // menu is about to show; call it to measure the menu before).
  void RebuildIcons();
};

// The CMetroMenu being tracked, null when none; tracking sets it for its
// duration and restores the previous one afterwards.
CMetroMenu* GetTrackedMetroMenu();

class CPopupMenuBuilder {
 public:
  // Appends an item with the translated string `textId`; returns its index.
  int AddItem(unsigned textId, int image, unsigned value);
  // Appends an item with `text` as it stands.
  int AddTextItem(const std::string& text, int image, unsigned value);
  // Appends an item with a colour swatch; the colour joins the colour list
  // unless it is there already. Returns the item's index.
  int AddColorItem(unsigned textId, COLORREF color, unsigned value);
  // Appends command `commandId` with its menu text and command image.
  int AddCommand(unsigned commandId);
  int AddSeparator();

  // Shows the items at (x, y) for `owner`; the item whose value equals
  // `value` is the default. True with the chosen value in `value`; false
  // (value unchanged) when dismissed. `imageSet` 0 keeps the default image
  // set, 0xFFFF shows no images. `alignRight` puts the menu's right edge at x.
  bool TrackForChoice(unsigned& value, QWidget* owner, bool alignRight, unsigned imageSet, int x,
                      int y);
  // Shows the items; the chosen item's value is posted to `owner` (a command
  // target) as a command. Returns true.
  bool TrackForCommand(QWidget* owner, int x, int y);

  // TrackForChoice puts the menu's bottom edge at the given y (the menu
  // opens above the point).
  void SetAlignBottom(bool bottom) { alignBottom_ = bottom; }
  const std::vector<PopupBuilderItem>& Items() const { return items_; }
  const std::vector<COLORREF>& Colors() const { return colors_; }

 private:
  std::vector<PopupBuilderItem> items_;
  std::vector<COLORREF> colors_;
  bool alignBottom_ = false;
};

// Shows submenu 0 of menu resource `menuId` at (x, y); the chosen command is
// posted to `owner`. False when the menu resource does not exist.
bool TrackMetroMenuResource(unsigned menuId, QWidget* owner, int x, int y);

// The context menu of a list: submenu 0 of menu resource `menuId` at (x, y)
// with the 9-point font, 16 x 16 image cells and no images; the chosen
// command is posted to `owner`. False when the menu resource does not exist.
bool TrackListMenuResource(unsigned menuId, QWidget* owner, int x, int y);

// Makes the link menus of the rich-text labels flat menus of this kind
// (9-point font), tracked until a choice is made.
void InstallMetroLinkMenus();

}  // namespace ui
