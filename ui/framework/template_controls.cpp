/*
 * Builds Qt widgets from dialog template items and lets the rest of the program treat them like
 * Win32 controls, found by id and read or written by caption. CreateTemplateControl picks the
 * widget by class and style, then stores class, styles and caption as dynamic properties on it,
 * which the getters, GetDlgItem and GetItemLabel read back. The style has to be stored before the
 * caption, because SetWindowCaption consults it to tell a picture static from a text one.
 * CopyTemplateState hands this state to a control that replaces a template one.
 */
#include "ui/framework/template_controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVariant>
#include <algorithm>

#include "platform/unicase.h"
#include "ui/framework/command_target.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/image_table.h"
#include "ui/framework/new_bitmap.h"
#include "ui/framework/new_html_ctrl.h"

namespace ui {
namespace {

// Dynamic properties can be attached to any QWidget, so plain Qt classes carry the template data
// without being subclassed. The class property also marks a widget as a template control for
// GetDlgItem.
constexpr const char* kClassProperty = "taldorClass";
constexpr const char* kStyleProperty = "taldorStyle";
constexpr const char* kExStyleProperty = "taldorExStyle";
constexpr const char* kCaptionProperty = "taldorCaption";

bool Is(const std::string& className, const char* name) {
  return platform::CompareNoCase(className, name) == 0;
}

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), int(text.size())); }

QWidget* CreateButton(QWidget* parent, uint32_t style) {
  // The low four bits hold the button type and the rest are flags: a style of 0x50010003 gives
  // type 3, a check box. Types not listed become push buttons.
  switch (style & 0x0F) {
    case 2:
    case 3:
      return new QCheckBox(parent);
    case 5:
    case 6: {
      auto* box = new QCheckBox(parent);
      box->setTristate(true);
      return box;
    }
    case win::kBsRadioButton:
    case win::kBsAutoRadioButton:
      return new QRadioButton(parent);
    case 7:
      return new QGroupBox(parent);
    default: {
      auto* button = new QPushButton(parent);
      // Qt makes push buttons in a dialog auto-default, so the focused one would take Return away
      // from the template's default button.
      button->setAutoDefault(false);
      if ((style & 0x0F) == win::kBsDefPushButton) button->setDefault(true);
      return button;
    }
  }
}

// A multi-line edit of a dialog: Tab moves to the next field, and reaching
// the field by Tab selects its text, so typing replaces it.
class DialogTextEdit : public QPlainTextEdit {
 public:
  explicit DialogTextEdit(QWidget* parent) : QPlainTextEdit(parent) { setTabChangesFocus(true); }

 protected:
  // Focus gained by a click or from code leaves the caret and selection as they are.
  void focusInEvent(QFocusEvent* event) override {
    QPlainTextEdit::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
      selectAll();
    }
  }
};

// A bitmap static whose caption names a bitmap resource ("#<id>") shows
// that picture fitted into its rectangle, its key colour transparent.
void ShowStaticBitmap(QLabel* label, const std::string& caption, const QSize& size) {
  // A caption without "#" and at least one more character leaves the label untouched. "#120" loads
  // bitmap 120; if the number does not parse or the bitmap is missing, the picture shown before
  // stays.
  if (caption.size() < 2 || caption[0] != '#') return;
  bool ok = false;
  const unsigned id = QString::fromStdString(caption.substr(1)).toUInt(&ok);
  const QImage bitmap = ok ? LoadBitmapResource(id) : QImage();
  // The template's rectangle bounds every picture shown later as well.
  if (!label->property("taldorPictureBox").isValid()) label->setProperty("taldorPictureBox", size);
  // The recorded box is used rather than `size`, because the resize below gives the label the
  // picture's own size. Measured against that, each later picture could only get smaller.
  const QSize box = label->property("taldorPictureBox").toSize();
  if (bitmap.isNull() || box.isEmpty()) return;
  // The key colour is removed before scaling, since smooth scaling blends it into neighbouring
  // pixels, which would then no longer match it.
  const QImage picture = KeyedToAlpha(bitmap, platform::kKeyColor);
  // A picture static takes the size of its picture at its top-left corner,
  // as the template's rectangle is only a place holder: stretched to it, the
  // picture would run over the controls beside it. A picture larger than
  // the rectangle is shrunk into it.
  const QImage shown = picture.width() > box.width() || picture.height() > box.height()
                           ? picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                           : picture;
  label->setPixmap(QPixmap::fromImage(shown));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->resize(shown.size());
}

QWidget* CreatePlain(QWidget* parent, const foundation::DialogControl& item) {
  const std::string& cls = item.className;
  if (Is(cls, "Button")) return CreateButton(parent, item.style);
  if (Is(cls, "Edit")) {
    if (item.style & win::kEsMultiline) {
      auto* edit = new DialogTextEdit(parent);
      edit->setReadOnly(item.style & win::kEsReadOnly);
      return edit;
    }
    auto* edit = new QLineEdit(parent);
    if (item.style & win::kEsPassword) edit->setEchoMode(QLineEdit::Password);
    edit->setReadOnly(item.style & win::kEsReadOnly);
    return edit;
  }
  if (Is(cls, "Static")) return new QLabel(parent);
  if (Is(cls, "ComboBox")) {
    auto* combo = new QComboBox(parent);
    // The simple and drop-down types accept typed text; the remaining type offers only its list.
    // GetWindowCaption relies on this to choose between the typed text and the stored caption.
    const uint32_t type = item.style & 0x03;
    combo->setEditable(type == win::kCbsSimple || type == win::kCbsDropDown);
    return combo;
  }
  if (Is(cls, "ListBox")) return new QListWidget(parent);
  if (Is(cls, "SysListView32")) {
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    return list;
  }
  // An unknown class still yields a widget, so the caller can store id, caption and geometry on it
  // without a null check.
  return new QWidget(parent);
}

}  // namespace

// The parent owns the returned control through Qt, and the result is not null. Steps that depend
// on the concrete widget type follow the common ones, and visibility is set last, when geometry
// and focus policy are in place.
QWidget* CreateTemplateControl(QWidget* parent, const foundation::DialogControl& item,
                               const QRect& pixelRect) {
  QWidget* control = CreatePlain(parent, item);
  SetWindowClassName(control, item.className);
  SetWindowStyle(control, item.style);
  SetWindowExStyle(control, item.exStyle);
  SetDlgCtrlID(control, item.id);
  control->setObjectName(QString::number(item.id));
  SetWindowCaption(control, item.caption);
  control->setGeometry(pixelRect);
  if (auto* label = qobject_cast<QLabel*>(control);
      label && (item.style & win::kSsTypeMask) == win::kSsBitmap) {
    ShowStaticBitmap(label, item.caption, pixelRect.size());
  }
  // A drop-down combo box's template height is the height of its opened
  // list; the closed box is as high as its font needs.
  if (auto* combo = qobject_cast<QComboBox*>(control);
      combo && (item.style & 0x3) != win::kCbsSimple) {
    // A template height of 120 with a size hint of 24 gives a box 24 high, while a template height
    // of 20 stays 20.
    control->setGeometry(pixelRect.x(), pixelRect.y(), pixelRect.width(),
                         std::min(pixelRect.height(), combo->sizeHint().height()));
  }
  control->setEnabled(!(item.style & win::kWsDisabled));
  if (Is(item.className, "Static")) {
    control->setFocusPolicy(Qt::NoFocus);
  } else {
    // Without the tab-stop style a control is left out of the Tab order but still takes focus when
    // clicked. Statics take none, so a click on a label leaves the focus where it was.
    control->setFocusPolicy((item.style & win::kWsTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
  }
  // Hiding explicitly matters: Qt shows a dialog's children along with it, except those hidden by
  // their own call.
  control->setVisible(item.style & win::kWsVisible);
  return control;
}

// A null control and one without the property both give an empty name.
std::string GetWindowClassName(const QWidget* control) {
  return control ? control->property(kClassProperty).toString().toStdString() : std::string();
}

void SetWindowClassName(QWidget* control, const std::string& className) {
  if (control) control->setProperty(kClassProperty, ToQt(className));
}

// A missing property converts to 0, so a widget that never got a style reads as having no style
// bits.
uint32_t GetWindowStyle(const QWidget* control) {
  return control ? control->property(kStyleProperty).toUInt() : 0;
}

// Records the number only; enabled state, visibility and edit mode do not follow it here.
void SetWindowStyle(QWidget* control, uint32_t style) {
  if (control) control->setProperty(kStyleProperty, style);
}

uint32_t GetWindowExStyle(const QWidget* control) {
  return control ? control->property(kExStyleProperty).toUInt() : 0;
}

void SetWindowExStyle(QWidget* control, uint32_t exStyle) {
  if (control) control->setProperty(kExStyleProperty, exStyle);
}

// Edits and editable combo boxes are asked for their live text, because typing does not update the
// stored caption. Everything else returns the caption last set, so a combo box that only offers
// its list does not report its selected entry.
std::string GetWindowCaption(const QWidget* control) {
  if (!control) return {};
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text().toStdString();
  if (auto* edit = qobject_cast<const QPlainTextEdit*>(control)) {
    return edit->toPlainText().toStdString();
  }
  if (auto* combo = qobject_cast<const QComboBox*>(control); combo && combo->isEditable()) {
    return combo->currentText().toStdString();
  }
  return control->property(kCaptionProperty).toString().toStdString();
}

void SetWindowCaption(QWidget* control, const std::string& caption) {
  if (!control) return;
  control->setProperty(kCaptionProperty, ToQt(caption));
  // The first match wins. IWindowText comes first so that a control with its own caption handling
  // keeps it even if it also derives from a Qt class tested further down.
  if (auto* target = dynamic_cast<IWindowText*>(control)) {
    target->SetCaptionText(caption);
  } else if (auto* html = qobject_cast<CHtmlTextCtrl*>(control)) {
    html->SetWindowText(caption);
  } else if (auto* view = qobject_cast<CNewHtmlCtrl*>(control)) {
    view->SetWindowText(caption);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(ToQt(caption));
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    // A picture static's caption names its bitmap ("#id"); it is no text.
    if ((GetWindowStyle(control) & win::kSsTypeMask) == win::kSsBitmap) {
      ShowStaticBitmap(label, caption, label->size());
    } else {
      label->setText(ToQt(caption));
    }
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(ToQt(caption));
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(control)) {
    edit->setPlainText(ToQt(caption));
  } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
    box->setTitle(ToQt(caption));
  } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable()) {
    combo->setEditText(ToQt(caption));
  }
  control->update();
}

void SetStaticBitmap(QWidget* control, unsigned bitmapId) {
  // Going through the caption keeps GetWindowCaption in step with the picture. The label needs the
  // bitmap style; any other label would show "#120" as text.
  if (qobject_cast<QLabel*>(control)) SetWindowCaption(control, "#" + std::to_string(bitmapId));
}

// Searches direct children only and skips separate windows. If ids repeat, the first in child
// order wins. Id 0 also requires the class property, so that a helper widget without template data
// is not mistaken for a control.
QWidget* GetDlgItem(const QWidget* parent, int id) {
  if (!parent) return nullptr;
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && !widget->isWindow() && GetDlgCtrlID(widget) == id &&
        (id != 0 || widget->property(kClassProperty).isValid())) {
      return widget;
    }
  }
  return nullptr;
}

// An id that is not found is ignored, as in the other item helpers below.
void SetItemText(const QWidget& parent, int id, const std::string& text) {
  if (QWidget* control = GetDlgItem(&parent, id)) {
    SetWindowCaption(control, text);
    control->update();
  }
}

// An unknown id and an empty caption both give an empty string, so the result cannot tell them
// apart.
std::string GetItemText(const QWidget& parent, int id) {
  QWidget* control = GetDlgItem(&parent, id);
  return control ? GetWindowCaption(control) : std::string();
}

void ShowItem(const QWidget& parent, int id, bool show) {
  if (QWidget* control = GetDlgItem(&parent, id)) control->setVisible(show);
}

void EnableItem(const QWidget& parent, int id, bool enable) {
  if (QWidget* control = GetDlgItem(&parent, id)) control->setEnabled(enable);
}

void FocusItem(const QWidget& parent, int id) {
  QWidget* control = GetDlgItem(&parent, id);
  if (!control) return;
  control->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // Only an editable combo box has a line edit; for the others the focus is all there is to set.
    if (combo->lineEdit()) combo->lineEdit()->selectAll();
  }
}

// Gives the screen position under the control's bottom-left corner: a control 22 high with a gap
// of 2 gives its local point (0, 24). If the id is missing, the parent's top-left corner is used.
QPoint PointBelowItem(const QWidget& parent, int id, int gap) {
  QWidget* control = GetDlgItem(&parent, id);
  if (!control) return parent.mapToGlobal(QPoint(0, 0));
  return control->mapToGlobal(QPoint(0, control->height() + gap));
}

std::string GetItemLabel(const QWidget& parent, int id) {
  const QWidget* field = GetDlgItem(&parent, id);
  if (!field) return {};
  const QWidget* label = nullptr;
  const QRect row = field->geometry();
  // Candidates are statics that end left of the field and share at least one pixel row with it.
  // isHidden() tests the explicit hidden state, so labels are found even before the dialog is
  // shown.
  for (const QWidget* child :
       parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QRect r = child->geometry();
    if (child == field || child->isHidden() || r.right() >= row.left() || r.bottom() < row.top() ||
        r.top() > row.bottom() || !platform::EqualsNoCase(GetWindowClassName(child), "Static"))
      continue;
    // The label ending closest to the field wins: for a field starting at 120, one ending at 112
    // beats one ending at 60.
    if (!label || r.right() > label->geometry().right()) label = child;
  }
  std::string text = label ? GetWindowCaption(label) : std::string();
  while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
  return text;
}

// The caption is not copied; the caller sets it, after this call if it depends on the style. Both
// controls then share one id, so GetDlgItem can return either until `from` is gone.
void CopyTemplateState(const QWidget* from, QWidget* to) {
  if (!from || !to) return;
  SetWindowClassName(to, GetWindowClassName(from));
  SetWindowStyle(to, GetWindowStyle(from));
  SetWindowExStyle(to, GetWindowExStyle(from));
  SetDlgCtrlID(to, GetDlgCtrlID(from));
  to->setObjectName(from->objectName());
  to->setGeometry(from->geometry());
  to->setEnabled(from->isEnabled());
  to->setFocusPolicy(from->focusPolicy());
  // isVisible() would be false for every child while the dialog itself is not yet shown, and the
  // replacement would then stay hidden.
  to->setVisible(!from->isHidden());
  // The template's default button stays the one Return presses and the
  // one that takes the focus when the dialog starts on its buttons.
  if (const auto* plain = qobject_cast<const QPushButton*>(from)) {
    if (auto* push = qobject_cast<QPushButton*>(to)) {
      push->setAutoDefault(false);
      push->setDefault(plain->isDefault());
    }
  }
  // The replacement takes the template control's place in the Tab order.
  if (to->parentWidget() && to->parentWidget() == from->parentWidget()) {
    // This puts `to` directly behind `from`, so `from` must still be alive here; once it is
    // deleted, `to` holds its position.
    QWidget::setTabOrder(const_cast<QWidget*>(from), to);
  }
}

}  // namespace ui
