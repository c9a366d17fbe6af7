/*
 * Runs the modal message box from caller's text to answer. The entry points prepare text and
 * captions and hand them to RunBox, which fills a CUniBoxDlg on the stack and returns what DoModal
 * gives back. OnInitDialog turns the style flags into results, captions and an icon, then sizes
 * the box; its steps build on each other, so their order matters. A countdown ends by posting the
 * default button's id, so a timed answer and a click both finish in OnCommand.
 */
#include "ui/framework/message_box.h"

#include <QApplication>
#include <QFontMetrics>

#include "foundation/text_lookup.h"
#include "ui/framework/dimming_overlay.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/look.h"
#include "ui/framework/new_html_ctrl.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace ui {
namespace {

constexpr unsigned kIconStripPlain = 24676;
constexpr unsigned kIconStripColoured = 24671;
// The position in this list is also the index into m_aResults and m_aCaptions, so the three must
// keep the same order.
constexpr std::array<int, 3> kButtonIds = {kIdButton1, kIdButton2, kIdButton3};

// An open modal dialog comes first, so that a box raised from it is owned by it and not by the
// window beneath.
QWidget* MessageOwner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return GetOverlayMainWindow();
}

int RunBox(const std::string& text, const std::array<std::string, 3>& captions, unsigned flags,
           int countdown) {
  CUniBoxDlg box(MessageOwner());
  // OnInitDialog reads these fields, so they are filled before DoModal.
  box.m_strText = text;
  box.m_nStyle = flags;
  box.m_aCaptions = captions;
  box.m_nCountdown = countdown;
  return box.DoModal();
}

}  // namespace

CUniBoxDlg::CUniBoxDlg(QWidget* parent) : CNewDialog(kMessageBoxTemplate, parent) {
  m_timer.setInterval(1000);
  connect(&m_timer, &QTimer::timeout, this, &CUniBoxDlg::CountdownTick);
}

QWidget* CUniBoxDlg::Button(int index) const { return GetDlgItem(kButtonIds[size_t(index)]); }

bool CUniBoxDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  const MessageBoxLayout layout = LayoutForStyle(m_nStyle);
  m_aResults = layout.results;
  // Captions from the layout go in first; the caller's captions below then replace them. Id 0
  // leaves the template's caption.
  for (int i = 0; i < 3; ++i) {
    if (layout.captionIds[i] != 0) {
      SetWindowCaption(Button(i), foundation::ConstructTranslatedString(layout.captionIds[i]));
    }
  }

  const QFontMetrics fm(font());
  for (int i = 0; i < 3; ++i) {
    QWidget* button = Button(i);
    if (!button || m_aCaptions[i].empty()) continue;
    SetWindowCaption(button, m_aCaptions[i]);
    // The padding is 12 horizontal dialog units, a unit being a quarter of the base width: with a
    // base of 8 it is 12 * 8 / 4 = 24 pixels. Buttons are widened, not narrowed.
    const int needed = fm.horizontalAdvance(QString::fromStdString(m_aCaptions[i])) +
                       (m_nBaseUnitX != 0 ? 12 * m_nBaseUnitX / 4 : 12);
    if (button->width() < needed) button->resize(needed, button->height());
  }
  for (int i = 1; i < 3; ++i) {
    if (QWidget* button = Button(i)) button->setVisible(m_aResults[i] != 0);
  }

  // The visible buttons in a right-aligned row.
  int rowWidth = 0;
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    QWidget* button = Button(i);
    if (!button || (i > 0 && m_aResults[i] == 0)) continue;
    rowWidth += (count++ ? 10 : 0) + button->width();
  }
  // In a box 400 wide, buttons of 80 and 90 give a row of 180, so x starts at 210 and the second
  // button ends at 390, 10 from the edge.
  int x = width() - 10 - rowWidth;
  if (x < 0) x = 0;
  for (int i = 0; i < 3; ++i) {
    QWidget* button = Button(i);
    if (!button || (i > 0 && m_aResults[i] == 0)) continue;
    button->move(x, button->y());
    x += button->width() + 10;
  }

  if (auto* view = qobject_cast<CNewHtmlCtrl*>(GetDlgItem(kIdMessageView))) {
    const bool metro2 = GetUiStyle(6) == 2;
    if (GetUiStyle(6) < 1 || (m_crInnerBack & 0xFFFFFF) == 0xFFFFFF) {
      view->LoadImages(metro2 ? unsigned(GetUiResourceId(17)) : kIconStripPlain);
    } else {
      view->LoadThemedImages(metro2 ? unsigned(GetUiResourceId(19)) : kIconStripColoured);
    }
    view->SetWindowText(BuildMessageViewText(layout.image, m_strText));
  }
  // Needs the view's text for measuring, and must precede the countdown line, which is placed
  // under the buttons' final position.
  FitToText();
  if (m_nCountdown > 0) ShowCountdown();

  const int defaultId = kButtonIds[size_t(layout.defaultButton)];
  SetDefID(defaultId);
  if (QWidget* button = GetDlgItem(defaultId)) button->setFocus();
  return false;
}

void CUniBoxDlg::FitToText() {
  auto* view = qobject_cast<CNewHtmlCtrl*>(GetDlgItem(kIdMessageView));
  if (!view) return;
  const TextMetric tm = GetFontTextMetrics(90, QString());
  const int needed = std::max(ScaleForHighDpi(40), view->CalcWindowTextHeight() + tm.height / 2);
  const int have = view->viewport()->height();
  if (have >= needed) return;
  // Growth is capped at a scaled 250; view, box, inner frame and buttons all move by the same
  // amount to keep their spacing.
  const int grow = std::min(needed - have, ScaleForHighDpi(250));
  view->resize(view->width(), view->height() + grow);
  setFixedSize(width(), height() + grow);
  if (!m_rcInnerFrame.isEmpty()) m_rcInnerFrame.setBottom(m_rcInnerFrame.bottom() + grow);
  for (int i = 0; i < 3; ++i) {
    if (QWidget* button = Button(i)) button->move(button->x(), button->y() + grow);
  }
}

void CUniBoxDlg::ShowCountdown() {
  QWidget* line = GetDlgItem(kIdCountdownLine);
  QWidget* first = Button(0);
  if (!line || !first) return;
  SetWindowCaption(line, CountdownLineText(m_nCountdown));
  // The box gains the line's height, and the line moves in by 45 while losing 45 in width, so its
  // right edge stays put.
  setFixedSize(width(), height() + line->height());
  line->setGeometry(line->x() + 45, first->geometry().bottom() + 1, std::max(0, line->width() - 45),
                    line->height());
  line->show();
  m_timer.start();
}

void CUniBoxDlg::CountdownTick() {
  // From 3 the line shows 2, then 1, and the third tick posts the default command.
  --m_nCountdown;
  if (m_nCountdown > 0) {
    SetWindowCaption(GetDlgItem(kIdCountdownLine), CountdownLineText(m_nCountdown));
    return;
  }
  m_timer.stop();
  PostCommand(this, static_cast<unsigned>(GetDefID()));
}

// Button 1 is accepted even with result 0; the others need a result, so a hidden button's id
// cannot close the box here. The countdown line's id cancels the countdown and leaves the box
// open.
bool CUniBoxDlg::OnCommand(unsigned id) {
  for (int i = 0; i < 3; ++i) {
    if (id == unsigned(kButtonIds[size_t(i)]) && (i == 0 || m_aResults[i] != 0)) {
      m_timer.stop();
      EndDialog(m_aResults[i]);
      return true;
    }
  }
  if (id == unsigned(kIdCountdownLine)) {
    m_timer.stop();
    if (QWidget* line = GetDlgItem(kIdCountdownLine)) line->hide();
    return true;
  }
  if (id == unsigned(kIdCancel)) m_timer.stop();
  return CNewDialog::OnCommand(id);
}

int ShowMessageById(unsigned id, unsigned flags, int countdown) {
  return ShowMessageText(foundation::ConstructTranslatedString(id), flags, countdown);
}

int ShowMessageText(const std::string& text, unsigned flags, int countdown) {
  return RunBox(PrepareMessageText(text), {}, flags, countdown);
}

int ShowMessageWithButtons(const std::string& text, const std::string& captions, unsigned flags,
                           int countdown) {
  // Unlike ShowMessageText, this passes the text on without turning a bold first line into a
  // heading.
  return RunBox(text, SplitButtonCaptions(captions), flags, countdown);
}

}  // namespace ui
