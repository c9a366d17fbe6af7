#pragma once
// `CMetroBarCtrl`: a flat command bar of big buttons (image, text or both,
// an optional drop-down arrow), some grouped at the right edge. The button
// under the mouse is highlighted, a pressed or checked one drawn as a raised
// rounded shape; a click posts the button's command, a button with a menu
// opens it. States follow the command routing at idle time (UpdateCmdUI).
// A page that draws a button's image or builds its drop-down is handed the
// bar; CurrentPageButton() tells which button it is about.
// The arithmetic and the mouse state live in metro_bar_model.h.

#include <QPointer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "ui/framework/cmd_ui.h"
#include "ui/framework/image_list.h"
#include "ui/framework/metro_bar_model.h"
#include "ui/framework/xfont.h"

namespace ui {

// Control ids of the main window's top bar.
inline constexpr int kIdMetroBarMain = 49353;
inline constexpr int kIdMetroBarRight = 49354;

// One entry of SetButtonsFromList.
struct MetroBarEntry {
  unsigned command = 0;
  unsigned style = 0;
  unsigned textless = 0;
  unsigned menu = 0;
};

class CMetroBarCtrl : public QWidget {
  Q_OBJECT
 public:
  explicit CMetroBarCtrl(QWidget* parent = nullptr);

  // Takes the place of the parent's control `id` (geometry, id, visibility)
  // and builds the images and tool tips. False when the parent has no such
  // control.
  bool SubclassBar(int id, QWidget* parent);
  // Sets the colours from the bar colour and rebuilds the images.
  void SetColors(COLORREF bar);
  // Appends a button (command 0 = separator); returns its index.
  int AddButton(unsigned command, unsigned style, bool textless);
  // Replaces all buttons; shorter style and text-less lists count as 0; a
  // button is text-less only when its flag is exactly 1. Updates the states,
  // lays the bar out and stores the preferred size.
  void SetButtons(const std::vector<unsigned>& commands, const std::vector<unsigned>& styles,
                  const std::vector<unsigned>& textless);
  void SetButtonsFromList(const std::vector<MetroBarEntry>& entries);
  void SetButtonMenu(unsigned command, unsigned menu);
  // 1 shows the button, any other value hides it (with the separator behind).
  void SetButtonVisible(unsigned command, int visible);
  void SetButtonEnabled(unsigned command, int enabled);
  void SetButtonChecked(unsigned command, int checked);
  void SetButtonText(unsigned command, const std::string& text);
  // A button with an image takes the command's current image number.
  void RefreshButtonImage(unsigned command);
  // Asks `target` (null: the main frame, through its whole routing) for the
  // state of every button and applies what it answers; buttons it does not
  // know keep their state.
  void UpdateCmdUI(ICommandUpdater* target);
  // Applies an answered state to the button of `ui.m_nID` (enabled,
  // checked; a new text takes the command's current image first).
  void ApplyCmdUI(const CCmdUI& ui);
  // The command of the button the page is asked to draw or drop down for
  // (read by the page through the bar it is handed).
  unsigned CurrentPageButton() const { return m_nPageButton; }
  // Preferred width (left-aligned buttons) and height.
  QSize GetIdealSize();
  // Opens the drop-down of `command` for `owner`.
  void DropDown(unsigned command, QWidget* owner);

  // Where clicks are posted (a command target widget); null: the nearest
  // command target above the bar.
  void SetCommandTarget(QWidget* target) { m_pTarget = target; }
  // Image size (before the images are built); the right-hand bar uses 16.
  void SetImageSize(int size);
  void SetShowTexts(bool show) { m_metrics.showTexts = show; }

  const CMetroBarModel& Model() const { return m_model; }
  const MetroBarColors& Colors() const { return m_colors; }
  unsigned ImageSet() const { return m_nImageSet; }
  // The tool tip of the button at (x, y); "" when none.
  std::string TipAt(int x, int y) const;
  // Lays the buttons out for the current width; returns the preferred width.
  int Layout();

 signals:
  // A click ended on the control (after the command was posted).
  void clicked(int controlId);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Apply(const MetroMouseResult& r);
  void RebuildImages();
  void BuildArrowImages();
  void Paint(QPainter& painter);
  void RebuildTips();

  CMetroBarModel m_model;
  MetroBarMetrics m_metrics;
  MetroBarColors m_colors;
  CXFont m_font;
  int m_nBarHeight = 0;
  int m_nPreferredWidth = 0;
  int m_nPreferredHeight = 0;
  unsigned m_nImageSet = 0xFFF0;
  CNewImageList m_imagesNormal, m_imagesHot, m_imagesDisabled, m_imagesArrow;
  struct Tip {
    int id;
    BarRect rect;
    std::string text;
  };
  std::vector<Tip> m_aTips;
  std::vector<std::string> m_aTipTexts;  // per button, parallel to the buttons
  std::map<unsigned, std::string> m_disabledReasons;  // by command, while disabled
  QPointer<QWidget> m_pTarget;
  unsigned m_nPageButton = 0;
};

}  // namespace ui
