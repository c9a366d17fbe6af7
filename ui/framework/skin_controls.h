#pragma once
// The controls the skinning creates in place of a dialog's plain controls.
// Each takes its settings through ISkinnable, the one interface the skinning
// speaks to; the classes here are plain Qt widgets that show their caption,
// colours and lines simply. The control library derives its owner-drawn
// controls from the `...Base` classes here (the settings stay where the
// skinning and the framework set them) and makes them through
// SetSkinControlFactory without the skinning changing.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/colorref.h"
#include "ui/framework/skin_rules.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/xfont.h"

namespace ui {

using platform::COLORREF;

// Everything the skinning hands a control, resolved from the rules, the
// context and the look tables.
struct SkinSettings {
  SkinDecision decision;
  bool hasBack = false;
  COLORREF back = 0xFFFFFF;
  bool hasText = false;
  COLORREF text = 0x141414;
  LogFont font;
  COLORREF frameLineColor = 0xA0A0A0;  // the context's line colour
  bool page = false;
  unsigned imageStripId = 0;   // resolved bitmap id of the image strip (0 = none)
  int image = -1;              // image buttons: the command image of the id
  int imageSizePx = 0;         // image buttons: the size after high-DPI scaling
  COLORREF highlightBack = 0;  // "<colored>"
  COLORREF highlightSecond = 0;
};

// A control the skinning creates. The control deletes itself with its window
// (Qt's parent ownership), so `m_bAutoDelete` is informational.
class ISkinnable {
 public:
  virtual ~ISkinnable() = default;
  virtual void ApplySkin(const SkinSettings& settings) = 0;
  bool m_bAutoDelete = false;
};

// Creates the control of `kind` (the replacement of `plain`) on `parent`;
// null when the kind has no control here.
using SkinControlFactory = std::function<QWidget*(SkinKind kind, QWidget* plain, QWidget* parent)>;
// Adds a factory of the control library in front of those installed before,
// so each control family installs its own and all of them serve: the newest
// factory that answers a kind wins, the plain controls answer the rest.
// Null removes every installed factory.
void SetSkinControlFactory(SkinControlFactory factory);
QWidget* CreateSkinControl(SkinKind kind, QWidget* plain, QWidget* parent);

// Draws `text` with its leading tags "<big>" (10 point), "<b>" (bold), "<c>"
// (centred) and "<r>" (right-aligned) into `rect`: on one line when it has
// no line feed and fits, else word-wrapped; `defaultFormat` (draw-text
// flags) and `leftInset` apply without "<c>" and "<r>". Fills the
// background unless it is 0x010101 (then the parent shows through). A font
// without face name means 9 points of the dialog face.
void DrawMarkupText(QPainter& painter, const std::string& text, const QRect& rect, COLORREF back,
                    COLORREF textColor, const LogFont* font, int leftInset, int defaultFormat = 0);
// The height DrawMarkupText needs for `text` in `width` pixels (`dpi` sizes
// "<big>").
int MarkupTextHeight(const std::string& text, int width, const LogFont* font, int dpi);

// A painted control with a caption, background and text colour: the base of
// the stand-ins below.
class CSkinPanel : public QWidget, public ISkinnable, public IWindowText {
  Q_OBJECT
 public:
  explicit CSkinPanel(QWidget* parent);
  void ApplySkin(const SkinSettings& settings) override;
  void SetCaptionText(const std::string& text) override;
  const std::string& Caption() const { return m_strCaption; }

  COLORREF m_crBack = 0xC0FFFF;
  COLORREF m_crText = 0x141414;
  LogFont m_lf;
  int m_nLeftInset = 0;
  bool m_bBold = false;

 protected:
  void paintEvent(QPaintEvent* event) override;
  std::string m_strCaption;
};

// `CNewTextCtrl`: its caption through DrawMarkupText, by default centred
// vertically; the first paint fills an empty font with 9 points of the
// dialog face.
class CNewTextCtrl : public CSkinPanel {
  Q_OBJECT
 public:
  using CSkinPanel::CSkinPanel;
  int m_nDefaultFormat = 4;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CNewGroupListBase : public CSkinPanel {
  Q_OBJECT
 public:
  using CSkinPanel::CSkinPanel;
};

class COptionCtrl : public CSkinPanel {
  Q_OBJECT
 public:
  using CSkinPanel::CSkinPanel;
  void ApplySkin(const SkinSettings& settings) override;
  unsigned m_nBitmapId = 0;
};

class CColumnWnd : public CSkinPanel {
  Q_OBJECT
 public:
  using CSkinPanel::CSkinPanel;
  // Moves the panel directly below `list`, as wide as it, keeping its height.
  void AttachBelowList(QWidget* list);
};

class CTextWndBase : public CSkinPanel {
  Q_OBJECT
 public:
  using CSkinPanel::CSkinPanel;
  void ApplySkin(const SkinSettings& settings) override;
  unsigned m_nImageListId = 0;
  bool m_bBorder = false;
};

class CNewSpinCtrl : public CSkinPanel {
  Q_OBJECT
 public:
  using CSkinPanel::CSkinPanel;
};

// A horizontal line through the vertical middle.
class CLineCtrlBase : public CSkinPanel {
  Q_OBJECT
 public:
  explicit CLineCtrlBase(QWidget* parent);
  void ApplySkin(const SkinSettings& settings) override;
  COLORREF m_crLine;
  int m_nLineWidth;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A button that shows one image of an image strip.
class CImagelistButtonBase : public CSkinPanel {
  Q_OBJECT
 public:
  using CSkinPanel::CSkinPanel;
  void ApplySkin(const SkinSettings& settings) override;
  virtual void SetImageSize(int size);
  virtual void SetImageIndex(int index);
  unsigned m_nBitmapId = 0;
  int m_nImage = -1;
  int m_nImageSize = 0;
  bool m_bHandCursor = false;
  int m_nVAlign = 0;  // 4 centred, 8 bottom

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// Shows image `image` (-1: none) of bitmap strip `bitmapId` in the "<img>"
// picture `control`; call it before the picture is first painted when the
// strip differs from the one the skinning gave it. False when `control` is
// no such picture.
bool ShowStripImage(QWidget* control, unsigned bitmapId, int image);

class CNewCheckBox : public QCheckBox, public ISkinnable {
  Q_OBJECT
 public:
  using QCheckBox::QCheckBox;
  void ApplySkin(const SkinSettings& settings) override;
  bool m_bThreeState = false;
  COLORREF m_crText = 0x282828;
  COLORREF m_crBack = 0xFFFFFF;
};

class CColoredButtonBase : public QPushButton, public ISkinnable {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;
  void ApplySkin(const SkinSettings& settings) override;
  // Takes the colour tags out of the caption: the last one found (in the
  // order blue, green, red, yellow, orange) sets the light and strong
  // highlight colours; the cleaned caption is set when a tag was found.
  void ApplyColorTags();
  COLORREF m_crBack = 0xF0F0F0;
  COLORREF m_crSecond = 0xF0F0F0;
  COLORREF m_crThird = 0x141414;
};

class CNewButtonCtrl2Base : public QPushButton, public ISkinnable {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;
  void ApplySkin(const SkinSettings&) override {}
};

class CGroupButtonCtrlBase : public QGroupBox, public ISkinnable {
  Q_OBJECT
 public:
  using QGroupBox::QGroupBox;
  void ApplySkin(const SkinSettings& settings) override;
  COLORREF m_crTitle = 0;
  LogFont m_lf;
};

class CBitmapList : public QListWidget, public ISkinnable {
  Q_OBJECT
 public:
  using QListWidget::QListWidget;
  void ApplySkin(const SkinSettings& settings) override;
  unsigned m_nBitmapId = 0;
};

class CBitmapCombo : public QComboBox, public ISkinnable {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  void ApplySkin(const SkinSettings& settings) override;
  unsigned m_nBitmapId = 0;
};

// The skinned list views; `m_pColumnWnd` is the panel shown below.
class CNewListCtrl : public QTreeWidget, public ISkinnable {
  Q_OBJECT
 public:
  explicit CNewListCtrl(QWidget* parent);
  void ApplySkin(const SkinSettings& settings) override;
  bool m_bPage = false;
  CColumnWnd* m_pColumnWnd = nullptr;
  unsigned m_nSmallImagesId = 0;
  int m_nStyle = 3;  // 3, 5 or 6: which of the list kinds it stands for
};

}  // namespace ui
