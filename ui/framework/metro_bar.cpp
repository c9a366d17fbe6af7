/*
 * Draws a bar of command buttons and turns mouse input into posted commands or drop-down menus.
 * Mouse events go to the model, whose MetroMouseResult is carried out by Apply: repaint, post a
 * command, open a menu. Changes that affect widths run Layout, which stores the button rectangles
 * used for painting and hit tests and then refreshes the tool tips copied from them. Button states
 * come from a command target through UpdateCmdUI. The tip texts run parallel to the model's
 * buttons, so both lists must be filled and cleared together.
 */
#include "ui/framework/metro_bar.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>

#include "foundation/resource_dialogs.h"
#include "foundation/text_lookup.h"
#include "ui/framework/command_target.h"
#include "ui/framework/look.h"
#include "ui/framework/main_child_dlg.h"
#include "ui/framework/new_bitmap.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/popup_menu_items.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace ui {
namespace {

constexpr unsigned kBmpBarArrow = 24675;
constexpr int kBarFontTenths = 90;

// Height of the 9-point dialog font times 4/3, computed once.
int BarTextHeight() {
  static const int height = GetFontTextMetrics(kBarFontTenths, GetDialogFontName()).height * 4 / 3;
  return height;
}

// `found` keeps a missing text apart from an empty one; AddButton passes null to the model for a
// missing text.
std::string CommandString(unsigned command, bool& found) {
  std::string text;
  found = foundation::LoadTranslatedString(text, command);
  return text;
}

// Width of the Metro menu that shows submenu 0 of menu resource `menuId`;
// 0 when there is no such menu.
int MetroMenuResourceWidth(unsigned menuId) {
  const foundation::MenuTemplate* resource = foundation::FindMenuTemplate(menuId);
  if (!resource || resource->items.empty() || !resource->items[0].popup) return 0;
  // A throwaway menu is filled like the real one just to ask for its width, so the caller can
  // place a right-aligned menu before it opens. Submenus are added by title alone, since their own
  // items do not widen this level.
  CMetroMenu menu;
  menu.SetFontSize(100);
  for (const foundation::MenuItem& item : resource->items[0].children) {
    const std::string text = RemoveAmpersands(foundation::TranslateText(item.text));
    if (item.separator) {
      menu.AppendSeparator();
    } else if (item.popup) {
      menu.addMenu(QString::fromStdString(text));
    } else {
      menu.AppendItem(text, item.id, GetCommandImage(item.id));
    }
  }
  return menu.sizeHint().width();
}

QRect ToQRect(const BarRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

CMetroBarCtrl::CMetroBarCtrl(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt sends move events only while a mouse button is held, and highlighting
  // under the mouse would not work.
  setMouseTracking(true);
  // Tells Qt not to erase the background first; this holds because every paint covers the whole
  // widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_font.CreatePointFontForLanguage(kBarFontTenths, GetDialogFontName());
  const TextMetric tm = GetTextMetric(m_font);
  // The metrics come from the font's measurements, so the font has to be created before them.
  m_metrics =
      MakeMetroBarMetrics(tm.aveCharWidth, tm.height, ScaleForHighDpi(20), ScaleForHighDpi(20));
  SetColors(GetSchemeColor(35));
}

// Only direct children are searched, and nothing has changed yet when false is returned. The
// placeholder control is deleted after its state has been copied, and the images are built here
// rather than in the constructor.
bool CMetroBarCtrl::SubclassBar(int id, QWidget* parent) {
  QWidget* plain = nullptr;
  if (parent) {
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (child != this && GetDlgCtrlID(child) == id) {
        plain = child;
        break;
      }
    }
  }
  if (!plain) return false;
  setParent(parent);
  CopyTemplateState(plain, this);
  SetDlgCtrlID(this, id);
  delete plain;
  BuildArrowImages();
  RebuildImages();
  RebuildTips();
  return true;
}

void CMetroBarCtrl::SetImageSize(int size) {
  m_metrics.imageWidth = m_metrics.imageHeight = size;
  // Zero marks the height as unknown; the next Layout or GetIdealSize computes it again from the
  // new image size.
  m_nBarHeight = 0;
  RebuildImages();
}

void CMetroBarCtrl::SetColors(COLORREF bar) {
  m_colors = ComputeMetroBarColors(bar, GetSchemeColor(2));
  m_nImageSet = MetroBarImageSet(bar);
  // Before the images have been built there is nothing to recolour, so the constructor's call sets
  // just the colours and the image set.
  if (m_imagesNormal.Exists()) RebuildImages();
  update();
}

// Builds one list per look from the same image set: normal on the bar colour, hot on the highlight
// colour, disabled in the disabled text colour. If the disabled bitmap cannot be made or scaled,
// that list stays empty.
void CMetroBarCtrl::RebuildImages() {
  const int size = m_metrics.imageHeight;
  LoadThemedImageList(m_imagesNormal, m_nImageSet, m_colors.bar, size);
  LoadThemedImageList(m_imagesHot, m_nImageSet, m_colors.hot, size);
  m_imagesDisabled.DeleteImageList();
  CNewBitmapX bitmap;
  if (bitmap.CreateThemedBitmap(m_nImageSet, m_colors.bar, m_colors.disabledText)) {
    if (bitmap.GetSize().height() == size || bitmap.ScaleTo(m_colors.bar, -1, size)) {
      m_imagesDisabled.Create(m_metrics.imageWidth, size);
      m_imagesDisabled.AddMasked(bitmap.Image(), platform::kKeyColor);
    }
  }
}

void CMetroBarCtrl::BuildArrowImages() {
  m_imagesArrow.DeleteImageList();
  CNewBitmapX bitmap;
  if (!bitmap.LoadBitmap(kBmpBarArrow)) return;  // drawn as a triangle instead
  bitmap.Colorize(m_colors.bar, 0xFFFFFF);
  const QSize s = bitmap.GetSize();
  // The strip is cut into cells 16 pixels wide before scaling. A 64 x 16 strip at double size has
  // 4 cells, becomes 128 x 32, and each cell is then 32 wide. The lower bound of 1 avoids a
  // division by zero for a strip narrower than 16.
  const int count = std::max(1, s.width() / 16);
  const int height = ScaleForHighDpi(s.height());
  const int width = s.height() > 0 ? s.width() * height / s.height() : s.width();
  bitmap.StretchTo(width, height);
  m_imagesArrow.Create(std::max(1, width / count), height);
  m_imagesArrow.AddMasked(bitmap.Image(), m_colors.bar);
}

int CMetroBarCtrl::AddButton(unsigned command, unsigned style, bool textless) {
  bool found = false;
  const std::string text = CommandString(command, found);
  const int image = command != 0 ? GetCommandImage(command) : -1;
  m_model.Buttons().push_back(
      MakeMetroBarButton(command, style, textless, found ? &text : nullptr, image));
  // A separator gets an empty tip text so that both lists keep the same length and index. The new
  // button has no place until the caller runs Layout.
  m_aTipTexts.push_back(command != 0 ? MetroButtonTip(found ? &text : nullptr, textless)
                                     : std::string());
  return static_cast<int>(m_model.Buttons().size()) - 1;
}

void CMetroBarCtrl::SetButtons(const std::vector<unsigned>& commands,
                               const std::vector<unsigned>& styles,
                               const std::vector<unsigned>& textless) {
  std::vector<MetroBarEntry> entries;
  for (size_t i = 0; i < commands.size(); ++i) {
    // Missing list entries count as 0, and menu 0 means no drop-down. Menus can be attached later
    // through SetButtonMenu.
    entries.push_back(
        {commands[i], i < styles.size() ? styles[i] : 0, i < textless.size() ? textless[i] : 0, 0});
  }
  SetButtonsFromList(entries);
}

void CMetroBarCtrl::SetButtonsFromList(const std::vector<MetroBarEntry>& entries) {
  m_model.Clear();
  m_aTipTexts.clear();
  for (const MetroBarEntry& e : entries) {
    const int index = AddButton(e.command, e.style, e.textless == 1);
    if (e.menu != 0) m_model.Buttons()[index].menu = e.menu;
  }
  // States are fetched before the layout because a handler may change a button's text and with it
  // the width. Layout also makes sure the bar height is known before it is stored as the preferred
  // height.
  UpdateCmdUI(nullptr);
  m_nPreferredWidth = Layout();
  m_nPreferredHeight = m_nBarHeight;
  update();
}

void CMetroBarCtrl::SetButtonMenu(unsigned command, unsigned menu) {
  m_model.SetButtonMenu(command, menu);
}

void CMetroBarCtrl::SetButtonVisible(unsigned command, int visible) {
  if (!m_model.SetButtonVisible(command, visible)) return;
  // Hiding or showing a button moves its neighbours, so a layout is needed here; enabling and
  // checking change the look alone and just repaint.
  Layout();
  update();
}

void CMetroBarCtrl::SetButtonEnabled(unsigned command, int enabled) {
  if (m_model.SetButtonEnabled(command, enabled)) update();
}

void CMetroBarCtrl::SetButtonChecked(unsigned command, int checked) {
  if (m_model.SetButtonChecked(command, checked)) update();
}

void CMetroBarCtrl::SetButtonText(unsigned command, const std::string& text) {
  if (!m_model.SetButtonText(command, text)) return;
  Layout();
  update();
}

void CMetroBarCtrl::RefreshButtonImage(unsigned command) {
  const int i = m_model.Find(command);
  // A button made without an image does not gain one here.
  if (i < 0 || m_model.Buttons()[i].image < 0) return;
  const int image = GetCommandImage(command);
  if (image != m_model.Buttons()[i].image) {
    m_model.Buttons()[i].image = image;
    update();
  }
}

void CMetroBarCtrl::UpdateCmdUI(ICommandUpdater* target) {
  if (!target) target = GetMainFrame();
  if (!target) return;
  // Copies of the ids: an update handler may replace the buttons.
  std::vector<unsigned> ids;
  for (const MetroBarButton& b : m_model.Buttons()) {
    // Separators are left out, as are ids 0 and 0xFFFF and above, which are not asked about.
    if (b.kind == 1 && b.command >= 1 && b.command <= 0xFFFE) ids.push_back(b.command);
  }
  for (unsigned id : ids) {
    CCmdUI ui(id);
    if (target->OnUpdateCommand(ui)) ApplyCmdUI(ui);
  }
}

// Applies just the parts the handler has set, so an answer about the check mark leaves enabling
// and text as they were.
void CMetroBarCtrl::ApplyCmdUI(const CCmdUI& ui) {
  if (ui.m_bEnableSet) {
    SetButtonEnabled(ui.m_nID, ui.m_bEnabled ? 1 : 0);
    // The map holds a reason only while the command is disabled with one; enabling it, or
    // disabling it without a reason, removes the old text so TipAt cannot show it.
    if (ui.m_bEnabled || ui.m_strReason.empty()) {
      m_disabledReasons.erase(ui.m_nID);
    } else {
      m_disabledReasons[ui.m_nID] = ui.m_strReason;
    }
  }
  if (ui.m_bCheckSet) SetButtonChecked(ui.m_nID, ui.m_nCheck);
  if (ui.m_bTextSet) {
    RefreshButtonImage(ui.m_nID);
    SetButtonText(ui.m_nID, ui.m_strText);
  }
}

// Before any buttons have been set the preferred width is 0 and the height falls back to the
// computed bar height.
QSize CMetroBarCtrl::GetIdealSize() {
  if (m_nBarHeight == 0) m_nBarHeight = MetroBarHeight(m_metrics, BarTextHeight());
  return QSize(m_nPreferredWidth, m_nPreferredHeight ? m_nPreferredHeight : m_nBarHeight);
}

int CMetroBarCtrl::Layout() {
  if (m_nBarHeight == 0) m_nBarHeight = MetroBarHeight(m_metrics, BarTextHeight());
  const QFontMetrics fm(m_font);
  // Text measuring is handed in as a function, which keeps the layout arithmetic free of fonts and
  // Qt.
  const int width = LayoutMetroBar(m_model.Buttons(), m_metrics, this->width(), m_nBarHeight,
                                   [&fm](const std::string& text) {
                                     return fm.horizontalAdvance(QString::fromStdString(text));
                                   });
  // Tips hold copies of the button rectangles, so they must be rebuilt after every layout or they
  // would answer for old positions.
  RebuildTips();
  return width;
}

void CMetroBarCtrl::RebuildTips() {
  m_aTips.clear();
  int id = 1;
  const auto& buttons = m_model.Buttons();
  for (size_t i = 0; i < buttons.size() && i < m_aTipTexts.size(); ++i) {
    if (buttons[i].kind != 1) continue;
    // The number is used up even when a button has no tip: for A, a separator, B without a tip,
    // and C, the tips get ids 1 and 3.
    const int toolId = id++;
    if (!m_aTipTexts[i].empty()) m_aTips.push_back({toolId, buttons[i].rect, m_aTipTexts[i]});
  }
}

std::string CMetroBarCtrl::TipAt(int x, int y) const {
  std::string tip;
  for (const Tip& t : m_aTips) {
    if (t.rect.Contains(x, y)) {
      tip = t.text;
      break;
    }
  }
  // A disabled button adds why it is disabled.
  for (const MetroBarButton& b : m_model.Buttons()) {
    // Reasons are looked up through the buttons and not the tips, so a disabled button without a
    // tip of its own still shows why. With a tip, the reason goes on a second line.
    if (b.kind != 1 || b.enabled || !b.rect.Contains(x, y)) continue;
    const auto reason = m_disabledReasons.find(b.command);
    if (reason == m_disabledReasons.end()) continue;
    tip = tip.empty() ? reason->second : tip + "\n" + reason->second;
  }
  return tip;
}

void CMetroBarCtrl::DropDown(unsigned command, QWidget* owner) {
  const int index = m_model.Find(command);
  if (index < 0) return;
  // A copy, because the menu or page may replace the buttons while it is open, and the rectangle
  // and menu are still needed afterwards.
  const MetroBarButton button = m_model.Buttons()[index];
  if (button.menu == 0) return;
  // The open state is set and a repaint requested before the menu is shown, so the bar can show it
  // meanwhile.
  m_model.BeginDropDown(command);
  update();
  const bool right = button.group == static_cast<int>(kBarGroupRight);
  const QPoint corner =
      mapToGlobal(QPoint(right ? button.rect.right : button.rect.left, button.rect.bottom));
  // The bar may be destroyed while the menu is open; the check after the menu stops before any
  // member is touched.
  QPointer<CMetroBarCtrl> self(this);
  if (button.menu == ui::kPageBuiltMenu) {
    CNewFrame* frame = GetMainFrame();
    if (CMainChildDlg* page = frame ? frame->CurrentFramePage() : nullptr) {
      // Set before the call because the page reads it through CurrentPageButton() to learn which
      // button is meant.
      m_nPageButton = command;
      page->OnBarButtonDropDown(corner.x(), corner.y(), owner, this);
    }
  } else {
    // A menu of the right-hand group ends at the button's right edge.
    const int x = right ? corner.x() - MetroMenuResourceWidth(button.menu) : corner.x();
    TrackMetroMenuResource(button.menu, owner, x, corner.y());
  }
  if (!self) return;
  // Only a press on the button itself closed the menu with the open mark
  // kept; a menu closed by a key or a choice leaves the next click alone.
  const QPoint cursor = mapFromGlobal(QCursor::pos());
  const bool pressedOnButton = (QGuiApplication::mouseButtons() & Qt::LeftButton) &&
                               button.rect.Contains(cursor.x(), cursor.y());
  m_model.EndDropDown(command, pressedOnButton);
  update();
}

// The drop-down comes last because it can run a menu and the bar may be gone afterwards; nothing
// here uses the bar after it.
void CMetroBarCtrl::Apply(const MetroMouseResult& r) {
  if (r.repaint) update();
  if (r.postCommand != 0) {
    if (m_pTarget) {
      PostCommand(m_pTarget, r.postCommand);
    } else {
      PostCommandToParent(this, r.postCommand);
    }
  }
  if (r.dropDown != 0) {
    CNewFrame* frame = GetMainFrame();
    // The main bar leaves the drop-down to the frame; other bars, or a main bar without a frame,
    // open it themselves.
    if (GetDlgCtrlID(this) == kIdMetroBarMain && frame) {
      frame->OnMetroBarDropDown(r.dropDown);
    } else {
      // The menu's commands go to the main window; without one to the
      // nearest command target above the bar.
      QWidget* owner =
          frame ? static_cast<QWidget*>(frame) : dynamic_cast<QWidget*>(FindCommandTarget(this));
      DropDown(r.dropDown, owner);
    }
  }
}

void CMetroBarCtrl::resizeEvent(QResizeEvent*) {
  // Buttons grouped at the right edge depend on the bar's width, so a new width needs a new
  // layout.
  Layout();
  update();
}

void CMetroBarCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  Apply(m_model.OnMouseMove(p.x(), p.y()));
}

void CMetroBarCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  Apply(m_model.OnLButtonDown(p.x(), p.y()));
}

void CMetroBarCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  QPointer<CMetroBarCtrl> self(this);
  Apply(m_model.OnLButtonUp(p.x(), p.y()));
  // The signal follows every release of the left button that the bar receives, whether or not a
  // command was posted, provided the bar still exists.
  if (self) emit clicked(GetDlgCtrlID(this));
}

void CMetroBarCtrl::leaveEvent(QEvent*) {
  // Qt reports the mouse leaving without a capture; it counts as a move to
  // a point outside every button.
  Apply(m_model.OnMouseMove(-1, -1));
}

bool CMetroBarCtrl::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    // The event's position is relative to the widget, like the button rectangles, so it needs no
    // conversion.
    const std::string tip = TipAt(help->pos().x(), help->pos().y());
    if (tip.empty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), QString::fromStdString(tip), this);
    }
    // The event counts as handled even without a tip, so it does not go on to the parent.
    return true;
  }
  return QWidget::event(event);
}

void CMetroBarCtrl::paintEvent(QPaintEvent*) {
  // The image starts with undefined pixels, so Paint must fill all of it, which its background
  // gradient does. Drawing the finished image in one step avoids flicker.
  QImage buffer(size(), QImage::Format_RGB32);
  {
    // The inner block ends this painter before the image is drawn on the widget.
    QPainter painter(&buffer);
    Paint(painter);
  }
  QPainter(this).drawImage(0, 0, buffer);
}

void CMetroBarCtrl::Paint(QPainter& painter) {
  FillGradientRect(painter, m_colors.bar, 1, 0, 0, width(), height());
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setFont(m_font);
  const MetroBarMetrics& m = m_metrics;
  const auto& buttons = m_model.Buttons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    const MetroBarButton& b = buttons[i];
    if (!b.visible) continue;
    const BarRect& r = b.rect;
    if (b.kind == 0) {
      // A separator is a one-pixel line through the middle of its rectangle: from 100 to 110 it
      // stands at 105.
      const int x = r.left + (r.right - r.left) / 2;
      painter.setPen(ToQColor(m_colors.line));
      painter.drawLine(x, r.top + m.insetY + 1, x, r.bottom - m.insetY - 1);
      continue;
    }
    const int index = static_cast<int>(i);
    // While one button is pressed no other is highlighted, even if the mouse is over it. A checked
    // button takes the pressed look.
    const bool hot = m_model.m_nPressed < 0 && m_model.m_nHot == index;
    const bool down = m_model.m_nPressed == index || b.checked;
    const COLORREF fill = hot || down ? m_colors.hot : m_colors.bar;
    const QRect shape = ToQRect(r).adjusted(m.innerMarginX, m.insetY, -m.innerMarginX, -m.insetY);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (down) {
      painter.setPen(ToQColor(m_colors.pressedBorder));
      painter.setBrush(ToQColor(fill));
      // The filled shape is shifted by one pixel and the outline is then drawn unshifted without a
      // brush, so the fill's border shows as an edge at the lower right.
      painter.drawRoundedRect(shape.translated(1, 1), 2.5, 2.5);
      painter.setPen(ToQColor(m_colors.line));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(shape, 2.5, 2.5);
    } else if (hot) {
      painter.setPen(ToQColor(m_colors.line));
      painter.setBrush(ToQColor(m_colors.hot));
      painter.drawRoundedRect(shape, 2.5, 2.5);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // x is the running left edge for image and then text; in the pressed look all content shifts
    // right by one pixel.
    int x = r.left + m.innerMarginX + m.outerMarginX + (down ? 1 : 0);
    if (b.image >= 0 || b.pageDrawsImage) {
      // Centres the image: from top 0 to bottom 60 with a height of 20, y is 20. An image taller
      // than the button starts at its top.
      const int y = r.top + std::max(0, (r.bottom - m.imageHeight - r.top) / 2);
      bool drawn = false;
      if (b.pageDrawsImage) {
        CNewFrame* frame = GetMainFrame();
        if (CMainChildDlg* page = frame ? frame->CurrentFramePage() : nullptr) {
          m_nPageButton = b.command;
          drawn =
              page->OnDrawBarButton(painter, QRect(x, y, m.imageWidth, m.imageHeight), fill, this);
        }
      }
      // The bar's own image steps in when there is no page or the page reports that it drew
      // nothing.
      if (!drawn && b.image >= 0) {
        const CNewImageList& list =
            (hot || down) ? m_imagesHot : (b.enabled ? m_imagesNormal : m_imagesDisabled);
        list.Draw(painter, b.image, x, y);
      }
      // The space is used up even if nothing was drawn, so the text does not jump when a page
      // skips its image.
      x += m.imageGap + m.imageWidth;
    }
    if (m.showTexts && !b.text.empty()) {
      painter.setPen(ToQColor(b.enabled ? m_colors.text : m_colors.disabledText));
      // The width is held at 0 or more, since in a narrow button x can lie beyond the right edge.
      painter.drawText(QRect(x, r.top, std::max(0, r.right - x), r.bottom - r.top),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       QString::fromStdString(b.text));
    }
    if (b.arrow) {
      // Measured back from the right edge, so the arrow's place does not depend on the text.
      // Unscaled, with right edge 200 and margins 4 and 2, it starts at 200 - 16 - 4 - 2 = 178, or
      // 179 in the pressed look.
      const int ax =
          r.right + (down ? 1 : 0) - ScaleForHighDpi(16) - m.innerMarginX - m.outerMarginX;
      const int ay = r.top + m.insetY + m.marginY + ScaleForHighDpi(7);
      if (m_imagesArrow.GetImageCount() > 0) {
        m_imagesArrow.Draw(painter, 0, ax, ay);
      } else {
        // A small downward triangle when the arrow picture is missing.
        const int s = ScaleForHighDpi(8);
        QPainterPath path;
        path.moveTo(ax, ay);
        path.lineTo(ax + s, ay);
        path.lineTo(ax + s / 2.0, ay + s / 2.0);
        path.closeSubpath();
        painter.fillPath(path, ToQColor(b.enabled ? m_colors.text : m_colors.disabledText));
      }
    }
  }
}

}  // namespace ui
