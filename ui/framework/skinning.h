#pragma once
// The skinning: one walk over the direct children of a dialog, page or bar
// right after they were created, turning each plain template control into
// the framework control its class, style and caption tag ask for
// (skin_rules.h), with colours by where it lies.

#include <QPainter>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/colorref.h"
#include "ui/framework/xfont.h"

namespace ui {

using platform::COLORREF;

// The parameters of one skinning run, filled by the caller.
struct CSkinContext {
  // Sets the defaults (what a new context holds as well).
  void Init() { *this = CSkinContext(); }

  std::vector<QRect> frameRects;  // parent client coordinates
  COLORREF innerBack = 0xFFFFFF;
  COLORREF innerText = 0x141414;
  COLORREF outerBack = 0xFFFFFF;
  COLORREF outerText = 0x141414;
  COLORREF headingBack = 0xFFFFFF;
  COLORREF headingText = 0x141414;
  COLORREF lineColor = 0xA0A0A0;
  bool skinPlainButtons = true;
  bool skinLists = false;
  bool skinOwnerDrawCombos = false;
  bool page = false;
  int* listIdOut = nullptr;       // receives the id of each skinned list view
  const LogFont* font = nullptr;  // none: a 9-point font of the dialog face
};

// Skins every direct child of `parent`. False when a button's control could
// not be created (the walk stops there; what was skinned stays skinned).
// After the walk the installed finishers run on `parent`.
bool SkinChildControls(QWidget* parent, const CSkinContext& context);

// A step the control library adds to every skinning walk, for controls the
// walk itself makes as plain stand-ins (the list views): it replaces them in
// `parent` with the library's controls. Null removes every finisher.
using SkinFinisher = std::function<void(QWidget* parent)>;
void AddSkinFinisher(SkinFinisher finisher);

// Thin one-pixel border (with `border`) or none, in place of a 3-D edge.
void SetFlatBorder(QWidget* window, bool border);

// A parent that draws its owner-drawn statics (the dialog base).
class IStaticPainter {
 public:
  virtual ~IStaticPainter() = default;
  virtual void DrawStatic(QPainter& painter, QWidget* control) = 0;
};

// An owner-drawn static: its parent draws its caption with markup.
class COwnerDrawStatic : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
