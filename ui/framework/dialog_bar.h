#pragma once
// `CNewDialogBar`: a bar docked at an edge of the main window, built from a
// dialog template. Its children are skinned like a dialog's; it paints rounded
// boxes, a bottom band, an optional top band, a right edge line and a logo
// that acts as a button, and holds a button group (CGroupCtrl2) on the
// template's "<group>" button. Clicks on its buttons go to the nearest
// command target above it (the frame).

#include <QRect>
#include <QWidget>
#include <vector>

#include "platform/colorref.h"
#include "ui/framework/cmd_ui.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/command_target.h"
#include "ui/framework/group_ctrl2.h"
#include "ui/framework/new_bitmap.h"
#include "ui/framework/skinning.h"
#include "ui/framework/template_controls.h"

namespace ui {

using platform::COLORREF;

// Template controls with a role in the bar.
inline constexpr int kIdBarFrameBox = 20480;
inline constexpr int kIdBarFrameBox2 = 49201;
inline constexpr int kIdBarTopBand = 49320;
// Command of a click on the logo when the resource-id table names none.

// The application's edition number (0 for the standard edition), which picks
// the edition's logo. Stand-in until the application information lands.
int& DialogBarEditionNumber();

class CNewDialogBar : public QWidget, public IStaticPainter {
  Q_OBJECT
 public:
  explicit CNewDialogBar(QWidget* parent = nullptr);
  ~CNewDialogBar() override;

  // Builds the bar from dialog template `templateId` on `parent` with the
  // bar id `id` and initialises it (OnInitDialog). False when the template
  // does not exist.
  bool Create(QWidget* parent, unsigned templateId, int id);
  // Finds the group, frame boxes and top band among the children, places
  // the button group and skins the children.
  virtual bool OnInitDialog();
  // The child with dialog id `id`; null when there is none.
  QWidget* GetDlgItem(int id) const { return ui::GetDlgItem(this, id); }
  // Asks `target` for the state of the bar's command controls; controls it
  // does not know keep their state.
  virtual void OnUpdateCmdUI(ICommandUpdater* target);
  // Builds the button group from menu `menuId` (group number as in
  // CGroupCtrl2::LoadFromMenu); false without a button group.
  bool LoadGroupMenu(unsigned menuId, int group);
  // Paints the background into `painter`; an empty `clip` means all.
  virtual void PaintBackground(QPainter& painter, const QRect& clip);
  // Bars that show texts reload them here; nothing by default.
  virtual void OnLanguageChanged() {}
  void DrawStatic(QPainter& painter, QWidget* control) override;

  COLORREF m_crBoxesBack;
  COLORREF m_crBottomBand;
  COLORREF m_crTopBand;
  COLORREF m_crPlainBack;
  COLORREF m_crLine;
  std::vector<QRect> m_aFrameBoxes;
  int m_nGroupCtrlId = 0;
  unsigned m_nGroupMenuId = 0;
  QRect m_rcLogo;
  bool m_bBottomBand = true;
  bool m_bRightEdgeLine = true;
  int m_nTopBandHeight = 0;
  int m_nLogoBottomMargin = 15;
  int m_nLogoAlignment = 1;
  QRect m_rcGroup;
  CGroupCtrl2 m_wndGroup;
  CNewBitmapX m_bmpLogo;
  bool m_bLogoLoaded = false;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void LoadLogo();
};

}  // namespace ui
