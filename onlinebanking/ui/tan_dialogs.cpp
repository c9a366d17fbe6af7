/*
 * Implements the dialogs that ask for a TAN, a TAN procedure or a TAN medium, and the one that
 * shows the procedure and medium in use. The caller fills the public members before the dialog
 * runs and reads the choices back from the same members. In the TAN dialog, initialisation
 * measures the template's placeholder, picks a display mode from procedure and challenge, creates
 * the matching control hidden, and queues a command that shows it and starts it. Zoom and the
 * switch between flicker and QR form then pass through one resize step, which lays out the dialog
 * again. The two selection dialogs redraw their link and the OK state after a choice, and check
 * that state again when OK arrives.
 */
#include "onlinebanking/ui/tan_dialogs.h"

#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "foundation/message_box_flags.h"
#include "foundation/text_helpers.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "onlinebanking/tan/flicker_code.h"
#include "onlinebanking/ui/flicker_ctrl.h"
#include "ui/framework/data_exchange.h"
#include "ui/framework/metro_bar.h"
#include "ui/framework/metro_bar_model.h"
#include "ui/framework/new_html_ctrl.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/template_controls.h"

namespace onlinebanking {
namespace {

constexpr unsigned kTextChangeProcedure = 29243;
constexpr unsigned kTextProcedureLabel = 29244;
constexpr unsigned kTextPleaseChoose = 29245;
constexpr unsigned kTextProcedureNumber = 29246;
constexpr unsigned kTextChooseMedium = 29247;
constexpr unsigned kTextPressF = 29249;
constexpr unsigned kTextScanImage = 29252;
using foundation::kMbIconWarning;
using foundation::kMbOkCancel;
constexpr int kFlickerFrequency = 16;
// The menus' mark of the current choice (a check mark).
constexpr int kCurrentChoiceImage = 27;

std::string Text(unsigned id) { return foundation::ConstructTranslatedString(id); }

// A control the template lacks is skipped silently, so callers need not check for it.
void SetText(ui::CNewDialog& dialog, int id, const std::string& text) {
  if (QWidget* control = dialog.GetDlgItem(id)) {
    ui::SetWindowCaption(control, text);
    control->update();
  }
}

// Returns the control's caption with the first "[KONTO]" replaced by the account; the 7 is the
// length of that placeholder. A caption without it comes back unchanged, a missing control gives
// an empty string.
std::string ReplaceAccount(const ui::CNewDialog& dialog, int id, const std::string& account) {
  QWidget* control = dialog.GetDlgItem(id);
  std::string text = control ? ui::GetWindowCaption(control) : std::string();
  const size_t at = text.find("[KONTO]");
  if (at != std::string::npos) text.replace(at, 7, account);
  return text;
}

// Empty means "no such procedure", and callers show the prompt to choose instead. A listed
// procedure without a name gets a text built from its number, so it is not mistaken for a missing
// one.
std::string ProcedureName(const FinTanArray& procedures, int32_t code) {
  const FinTanItem& item = procedures.GetById(code);
  // GetById returns a reference even for an unknown code, so only comparing the item's own code
  // tells a hit from a miss.
  if (code == 0 || item.code != code) return {};
  if (!item.name.empty()) return item.name;
  std::string text;
  foundation::FormatTranslatedString(text, kTextProcedureNumber, code);
  return text;
}

bool ReadPicture(std::string_view bytes, int& width, int& height) {
  // The length is passed to Qt as an int; a larger size would be cut by the cast below.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  const QImage picture = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                          static_cast<int>(bytes.size()));
  width = picture.width();
  height = picture.height();
  return !picture.isNull();
}

}  // namespace

void InstallPhotoTanPictureReader() { SetPictureReader(&ReadPicture); }

// Returns a null image both when the challenge holds no picture and when Qt cannot decode it, so
// callers need only test isNull().
QImage LoadPhotoTanImage(const CTanChallenge& challenge) {
  CPhotoTanImage image;
  if (!GetPhotoTanImage(challenge, image)) return {};
  QImage picture;
  picture.loadFromData(reinterpret_cast<const uchar*>(image.image.data()),
                       static_cast<int>(image.image.size()));
  return picture;
}

void PhotoTanView::SetImage(const QImage& image) {
  image_ = image;
  update();
}

// Stretches the picture over the whole widget without regard to its proportions; these hold only
// because CalcDisplaySize gives the widget the shape of the picture. Until SetImage has delivered
// one, the widget is plain white.
void PhotoTanView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (image_.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), image_);
}

// --- UniTanDlg ---------------------------------------------------------------

UniTanDlg::UniTanDlg(QWidget* parent) : CNewDialog(kTanDialog, parent) {
  // The display mode depends on whether the challenge's picture loads.
  InstallPhotoTanPictureReader();
}

UniTanDlg::~UniTanDlg() {
  // Set only if SetupDisplay chose the flicker mode. The base class destructor, which deletes
  // child widgets, runs after this body, so the pointer is still valid here.
  if (flicker_) flicker_->Stop();
}

// Converts dialog units to pixels: a quarter of the base unit across, an eighth down. With base
// units of 8 and 16, DuX(10) and DuY(10) both give 20 pixels. Without a base unit the number is
// taken as pixels.
int UniTanDlg::DuX(int units) const { return m_nBaseUnitX > 0 ? units * m_nBaseUnitX / 4 : units; }
int UniTanDlg::DuY(int units) const { return m_nBaseUnitY > 0 ? units * m_nBaseUnitY / 8 : units; }

// The order matters: the placeholder is measured first, because SetupDisplay sizes the display and
// the zoom limit from displayRect_ and displayArea_, and the challenge is fitted last, once the
// mode is known.
bool UniTanDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetText(*this, kIdTanChallenge, m_challenge.text);
  SetText(*this, kIdTanHeading, ReplaceAccount(*this, kIdTanHeading, m_accountName));
  if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdTanEdit))) {
    // The field takes at least 12 characters even if the caller's limit is lower: 6 gives 12, 15
    // gives 15.
    edit->setMaxLength(std::max(m_maxTanLength, 12));
  }
  // displayRect_ is where the display starts out; displayArea_ is the room it may fill, from the
  // same corner to 15 units before the right edge and 10 units above the separator, or above the
  // dialog's bottom if there is no separator. Neither is updated later, so both describe the
  // layout before any growth.
  if (QWidget* display = GetDlgItem(kIdTanDisplay)) {
    displayRect_ = display->geometry();
    const QWidget* separator = GetDlgItem(kIdTanSeparator);
    const int bottom = (separator ? separator->y() : height()) - DuY(10);
    displayArea_ = QRect(displayRect_.topLeft(), QPoint(width() - DuX(15), bottom));
  }
  UpdateProcedureText();
  SetupDisplay();
  if (mode_ == kTanDisplayNone) FitChallengeToText();
  // Queued, so the display starts only after this method has returned and the event loop runs, not
  // in the middle of the setup.
  QMetaObject::invokeMethod(
      this, [this] { OnCommand(kIdTanStart); }, Qt::QueuedConnection);
  if (QWidget* edit = GetDlgItem(kIdTanEdit)) edit->setFocus();
  return false;
}

void UniTanDlg::DoDataExchange(ui::CDataExchange* dx) { ui::DDX_Text(dx, kIdTanEdit, m_tan); }

void UniTanDlg::UpdateProcedureText() {
  const FinTanItem& item = m_procedures.GetById(m_procedure);
  std::string text = ProcedureName(m_procedures, m_procedure);
  if (text.empty()) {
    text = Text(kTextPleaseChoose);
  } else if (item.mediumRequired && !m_medium.empty()) {
    text += "  (" + m_medium + ")";
  }
  SetText(*this, kIdTanProcedureLink,
          Text(kTextProcedureLabel) + ": " + foundation::MakeLinkMarkup(text));
  // With two or more procedures there is always something to change to. With one or none, the link
  // works only if the current procedure is not that one or needs a medium. An empty list counts as
  // code 0, so the initial 999 still leaves the link enabled.
  bool enabled = m_procedures.items.size() >= 2;
  if (!enabled) {
    const int32_t first = m_procedures.items.empty() ? 0 : m_procedures.items.front().code;
    enabled = m_procedure != first || item.mediumRequired;
  }
  if (QWidget* link = GetDlgItem(kIdTanProcedureLink)) link->setEnabled(enabled);
}

// Creates at most one of flicker_ and photo_; with neither, there is also no bar. Meant to run
// once per dialog, after displayRect_ and displayArea_ are set, since it allocates the controls
// without looking for earlier ones.
void UniTanDlg::SetupDisplay() {
  const FinTanItem& item = m_procedures.GetById(m_procedure);
  mode_ = ChooseTanDisplayMode(GetTanProcedureClass(item), m_challenge);
  QWidget* placeholder = GetDlgItem(kIdTanDisplay);
  std::vector<unsigned> commands;
  std::vector<unsigned> styles;
  std::vector<unsigned> textless;
  std::string instruction;
  if (mode_ == kTanDisplayFlicker) {
    flicker_ = new FlickerCtrl(this);
    flicker_->m_frequency = kFlickerFrequency;
    // The three lists are parallel: an entry's style and its textless flag stand at the same index
    // as its command. Adding or removing a button means changing all of them.
    commands = {kCmdZoomMenu, 0, kCmdZoomOut, 0, kCmdZoomIn, kCmdShowFlicker, 0, kCmdShowQrCode};
    styles = {0, 0, 0, 0, 0, ui::kBarGroupRight, ui::kBarGroupRight, ui::kBarGroupRight};
    textless = {0, 0, 1, 0, 1, 1, 0, 1};
    instruction = Text(kTextPressF);
  } else if (mode_ == kTanDisplayImage) {
    photo_ = new PhotoTanView(this);
    // Kept in image_ for now, because CalcDisplaySize needs its dimensions; the view itself
    // receives it in OnStartDisplay.
    image_ = LoadPhotoTanImage(m_challenge);
    commands = {kCmdZoomMenu, 0, kCmdZoomOut, 0, kCmdZoomIn};
    textless = {0, 0, 1, 0, 1};
    instruction = Text(kTextScanImage);
  }
  QWidget* display = flicker_ ? static_cast<QWidget*>(flicker_) : photo_;
  if (display) {
    display->setObjectName("tan-display");
    display->setGeometry(displayRect_);
    display->hide();
  }
  if (placeholder) placeholder->hide();
  SetText(*this, kIdTanInstruction, instruction);
  if (!commands.empty()) {
    bar_ = new ui::CMetroBarCtrl(this);
    if (bar_->SubclassBar(kIdTanBar, this)) {
      bar_->SetCommandTarget(this);
      bar_->SetImageSize(16);
      bar_->SetButtons(commands, styles, textless);
      bar_->show();
    }
  }
  // The largest zoom at which the display still fits beside the text.
  const int saved = m_zoom;
  // CalcDisplaySize reads m_zoom, so it is set to 100 for the measurement and then restored.
  m_zoom = 100;
  const int w = CalcDisplaySize().width();
  m_zoom = saved;
  // Available width as a percentage of the width at 100 %, rounded down to tens and held between
  // 100 and 200. With 500 pixels free and a display 300 wide, 166 becomes 160. The lower bound of
  // 100 on the divisor also rules out a division by zero.
  int r = (width() - DuX(15) - displayRect_.left()) * 100 / std::max(w, 100);
  r = r / 10 * 10;
  m_zoomLimit = std::clamp(r, 100, 200);
  // The caller's zoom may be higher than this dialog has room for.
  m_zoom = std::min(m_zoom, m_zoomLimit);
  ResizeDisplay();
}

// Computes the size from mode, zoom and QR flag without changing anything, so layout code can call
// it at any time after the setup.
QSize UniTanDlg::CalcDisplaySize() const {
  const int w0 = displayRect_.width();
  const int h0 = displayRect_.height();
  if (mode_ == kTanDisplayFlicker) {
    const int w = w0 * m_zoom / 100;
    // The QR form is square; the flicker form keeps a ratio of 62 to 35, so a width of 310 gives a
    // height of 175.
    return QSize(w, m_qr == 1 ? w : w * 35 / 62);
  }
  if (mode_ == kTanDisplayImage) {
    // A picture is scaled from its own pixel size, not from the placeholder, which only stands in
    // when no picture loaded.
    int w = image_.isNull() ? w0 : m_zoom * image_.width() / 100;
    int h = image_.isNull() ? h0 : m_zoom * image_.height() / 100;
    // A picture larger than the area is reduced by one factor for both sides, which keeps its
    // proportions: 400 x 200 in an area of 300 x 300 becomes 300 x 150. The tests for zero protect
    // the divisions.
    if ((w > displayArea_.width() || h > displayArea_.height()) && w > 0 && h > 0) {
      const double scale = std::min(static_cast<double>(displayArea_.width()) / w,
                                    static_cast<double>(displayArea_.height()) / h);
      w = static_cast<int>(w * scale);
      h = static_cast<int>(h * scale);
    }
    return QSize(w, h);
  }
  return QSize(w0, h0 * m_zoom / 100);
}

// Every change of m_zoom or m_qr after the setup has to end here, so that control size, bar
// buttons and dialog layout stay in step.
void UniTanDlg::ResizeDisplay() {
  const QSize size = CalcDisplaySize();
  if (flicker_) flicker_->resize(size);
  if (photo_) photo_->resize(size);
  RefreshBar();
  LayoutControls();
}

void UniTanDlg::RefreshBar() {
  if (!bar_) return;
  bar_->SetButtonText(kCmdZoomMenu, std::to_string(m_zoom) + "%");
  bar_->SetButtonChecked(kCmdShowFlicker, m_qr == 0 ? 1 : 0);
  bar_->SetButtonChecked(kCmdShowQrCode, m_qr == 1 ? 1 : 0);
  bar_->SetButtonEnabled(kCmdZoomIn, m_zoom < m_zoomLimit ? 1 : 0);
  bar_->SetButtonEnabled(kCmdZoomOut, m_zoom > 50 ? 1 : 0);
}

void UniTanDlg::LayoutControls() {
  // Without a display the right-hand area goes; with one the dialog grows
  // or shrinks to hold it, the separator and link following its width.
  int right = 0;
  for (int id : {kIdTanChallenge, kIdTanEdit, kIdTanHeading}) {
    if (QWidget* control = GetDlgItem(id)) right = std::max(right, control->geometry().right());
  }
  if (mode_ != kTanDisplayNone) {
    right = std::max(right, displayRect_.left() + CalcDisplaySize().width());
    if (bar_) right = std::max(right, bar_->geometry().right());
  }
  const int newWidth = right + DuX(10);
  // Taken before setFixedWidth changes width(). Moving both buttons by the difference keeps their
  // distance from the right edge.
  const int shift = newWidth - width();
  for (int id : {ui::kIdOk, ui::kIdCancel}) {
    if (QWidget* button = GetDlgItem(id)) button->move(button->x() + shift, button->y());
  }
  for (int id : {kIdTanSeparator, ui::kIdButtonBand}) {
    if (QWidget* line = GetDlgItem(id))
      line->resize(newWidth - line->x() - (id == ui::kIdButtonBand ? 0 : DuX(10)), line->height());
  }
  if (QWidget* link = GetDlgItem(kIdTanProcedureLink)) {
    link->resize(newWidth - link->x() - DuX(15), link->height());
  }
  if (bar_) bar_->resize(std::max(newWidth - bar_->x() - DuX(10), 10), bar_->height());
  setFixedWidth(newWidth);
  m_rcButtonBand.setWidth(newWidth);
  m_rcInnerFrame.setWidth(newWidth);
  // A display taller than its area (a QR code zoomed in) pushes what lies
  // below the area (separator, link, OK and Abbrechen) down, and the dialog
  // grows by as much; zooming out takes it back.
  const int below = displayArea_.bottom();
  // The total overhang past the original area, not the change since the last call; grownBy_ holds
  // what is already applied. With the area ending at 300 and the display starting at 100, a height
  // of 260 gives 60; a later height of 230 gives 30, so the step is -30.
  const int grow = mode_ == kTanDisplayNone || displayArea_.isEmpty()
                       ? 0
                       : std::max(0, displayRect_.top() + CalcDisplaySize().height() - below);
  if (const int step = grow - grownBy_; step != 0) {
    for (QObject* object : children()) {
      auto* widget = qobject_cast<QWidget*>(object);
      // Child windows such as popups are positioned on the screen, not in the dialog, and must not
      // be moved. The display itself starts above the limit and stays where it is.
      if (widget && !widget->isWindow() && widget->y() > below)
        widget->move(widget->x(), widget->y() + step);
    }
    m_rcButtonBand.translate(0, step);
    if (!m_rcInnerFrame.isEmpty()) m_rcInnerFrame.setBottom(m_rcInnerFrame.bottom() + step);
    setFixedHeight(height() + step);
    grownBy_ = grow;
  }
  update();
}

void UniTanDlg::FitChallengeToText() {
  // Without a picture (pushTAN, a TAN by SMS) the challenge is a line or
  // two: its area shrinks to the text, and what stands below moves up.
  auto* view = qobject_cast<ui::CNewHtmlCtrl*>(GetDlgItem(kIdTanChallenge));
  if (!view) return;
  // Text height plus a small margin, but at least 24 units. The area only ever shrinks: if the
  // text needs as much room as there is or more, the method leaves the layout alone.
  const int needed = std::max(view->CalcWindowTextHeight() + DuY(4), DuY(24));
  const int delta = view->height() - needed;
  if (delta <= 0) return;
  // Read before the view is resized, because the controls to move are those below its old bottom
  // edge.
  const int below = view->geometry().bottom();
  for (QObject* object : children()) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && !widget->isWindow() && widget->y() > below)
      widget->move(widget->x(), widget->y() - delta);
  }
  view->resize(view->width(), needed);
  m_rcButtonBand.translate(0, -delta);
  if (!m_rcInnerFrame.isEmpty()) m_rcInnerFrame.setBottom(m_rcInnerFrame.bottom() - delta);
  setFixedHeight(height() - delta);
  update();
}

// Runs through the kIdTanStart command queued in OnInitDialog. SetupDisplay left the display
// hidden; here it becomes visible and gets its content, the flicker code or the picture.
void UniTanDlg::OnStartDisplay() {
  QWidget* display = flicker_ ? static_cast<QWidget*>(flicker_) : photo_;
  if (display) display->setVisible(mode_ != kTanDisplayNone);
  if (QWidget* instruction = GetDlgItem(kIdTanInstruction)) {
    instruction->setVisible(mode_ != kTanDisplayNone);
  }
  if (flicker_) flicker_->Start(GetFlickerCode(m_challenge), m_qr);
  if (photo_) photo_->SetImage(image_);
}

void UniTanDlg::SetZoom(int zoom) {
  // SetupDisplay leaves the limit at 100 or more, so the bounds are in order.
  m_zoom = std::clamp(zoom, 50, m_zoomLimit);
  ResizeDisplay();
}

void UniTanDlg::OnZoomIn() {
  // Steps of 5, finer than the menu's steps of 10; SetZoom cuts a step that would pass the limit.
  if (m_zoom < m_zoomLimit) SetZoom(m_zoom + 5);
}

void UniTanDlg::OnZoomOut() {
  if (m_zoom > 50) SetZoom(m_zoom - 5);
}

// Each entry's value is the zoom percentage itself, so the choice goes straight to SetZoom. The
// list runs in tens from 50 to at most 150, and a higher limit is added as a single entry: a limit
// of 180 gives 50 to 150, then 180. Separators set off 100 % only if larger values follow it.
void UniTanDlg::OnZoomMenu() {
  ui::CPopupMenuBuilder menu;
  const int bound = std::min(m_zoomLimit, 150);
  for (int z = 50; z <= bound; z += 10) {
    if (z == 100 && bound > 100) menu.AddSeparator();
    menu.AddTextItem(std::to_string(z) + "%", -1, static_cast<unsigned>(z));
    if (z == 100 && bound > 100) menu.AddSeparator();
  }
  if (m_zoomLimit > 150) {
    menu.AddSeparator();
    menu.AddTextItem(std::to_string(m_zoomLimit) + "%", -1, static_cast<unsigned>(m_zoomLimit));
  }
  unsigned value = static_cast<unsigned>(m_zoom);
  const QPoint at = bar_ ? bar_->mapToGlobal(QPoint(0, bar_->height() + 1)) : mapToGlobal(QPoint());
  if (menu.TrackForChoice(value, this, false, 0, at.x(), at.y())) SetZoom(static_cast<int>(value));
}

void UniTanDlg::OnShowFlicker() {
  // Choosing the form already shown does nothing, so a running code is not restarted.
  if (m_qr != 1) return;
  m_qr = 0;
  ResizeDisplay();
  if (flicker_) flicker_->Start(GetFlickerCode(m_challenge), m_qr);
}

void UniTanDlg::OnShowQrCode() {
  if (m_qr != 0) return;
  m_qr = 1;
  // Resized before the restart, as the square QR form needs another height than the flicker form.
  ResizeDisplay();
  if (flicker_) flicker_->Start(GetFlickerCode(m_challenge), m_qr);
}

void UniTanDlg::OnChangeProcedure() {
  if (foundation::UserInterface().ShowMessage(Text(kTextChangeProcedure),
                                              kMbOkCancel | kMbIconWarning) != ui::kIdOk) {
    return;
  }
  m_procedure = 999;
  // A TAN already typed belongs to the order being given up and must not go back to the caller
  // with the request for a new procedure.
  m_tan.clear();
  EndDialog(ui::kIdCancel);
}

// Takes the commands of the bar, whose target is this dialog, the click on the procedure link, and
// the start command the dialog sends itself.
bool UniTanDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdTanProcedureLink:
      OnChangeProcedure();
      return true;
    case kCmdZoomIn:
      OnZoomIn();
      return true;
    case kCmdZoomOut:
      OnZoomOut();
      return true;
    case kCmdZoomMenu:
      OnZoomMenu();
      return true;
    case kCmdShowFlicker:
      OnShowFlicker();
      return true;
    case kCmdShowQrCode:
      OnShowQrCode();
      return true;
    case kIdTanStart:
      OnStartDisplay();
      return true;
    default:
      return CNewDialog::OnCommand(id);
  }
}

// --- UniSelectiTanDlg --------------------------------------------------------

UniSelectiTanDlg::UniSelectiTanDlg(QWidget* parent) : CNewDialog(kTanProcedureDialog, parent) {}

bool UniSelectiTanDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetText(*this, kIdTanHeading, ReplaceAccount(*this, kIdTanHeading, m_accountName));
  Update();
  return true;
}

std::string UniSelectiTanDlg::LinkText() const {
  const std::string name = ProcedureName(m_procedures, m_procedure);
  return name.empty() ? "<red>" + Text(kTextPleaseChoose) : name;
}

// With a list, the choice must be a positive code found in it. An empty list can be confirmed as
// it is, since there is nothing to choose and the user would otherwise be stuck with Cancel.
bool UniSelectiTanDlg::OkEnabled() const {
  return m_procedures.items.empty() ||
         (m_procedure > 0 && m_procedures.GetById(m_procedure).code == m_procedure);
}

void UniSelectiTanDlg::Update() {
  SetText(*this, kIdTanInstruction, foundation::MakeLinkMarkup(LinkText()));
  if (QWidget* ok = GetDlgItem(ui::kIdOk)) ok->setEnabled(OkEnabled());
}

void UniSelectiTanDlg::OnOK() {
  // Without a procedure from the bank's list the run would store none.
  if (OkEnabled()) CNewDialog::OnOK();
}

void UniSelectiTanDlg::ChooseProcedure(int32_t code) {
  if (code == m_procedure) return;
  m_procedure = code;
  Update();
}

bool UniSelectiTanDlg::OnCommand(unsigned id) {
  if (id != static_cast<unsigned>(kIdTanInstruction)) return CNewDialog::OnCommand(id);
  ui::CPopupMenuBuilder menu;
  for (size_t i = 0; i < m_procedures.items.size(); ++i) {
    if (i > 0) menu.AddSeparator();
    const FinTanItem& item = m_procedures.items[i];
    // The entry carries the procedure's code, not its index, so the result can be handed to
    // ChooseProcedure directly.
    menu.AddTextItem(item.name, item.code == m_procedure ? kCurrentChoiceImage : -1,
                     static_cast<unsigned>(item.code));
  }
  // Starts as the current procedure; picking that one again is ignored by ChooseProcedure.
  unsigned value = static_cast<unsigned>(m_procedure);
  const QPoint at = ui::PointBelowItem(*this, kIdTanInstruction);
  if (menu.TrackForChoice(value, this, false, 0, at.x(), at.y())) {
    ChooseProcedure(static_cast<int32_t>(value));
  }
  return true;
}

// --- UniSelectMediumDlg ------------------------------------------------------

UniSelectMediumDlg::UniSelectMediumDlg(QWidget* parent) : CNewDialog(kTanMediumDialog, parent) {}

bool UniSelectMediumDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetText(*this, kIdTanHeading, ReplaceAccount(*this, kIdTanHeading, m_accountName));
  SetText(*this, kIdTanProcedureLink, "<h1>" + m_procedureName);
  Update();
  return true;
}

std::string UniSelectMediumDlg::LinkText() const {
  return m_medium.empty() ? "<red>" + Text(kTextChooseMedium) : m_medium;
}

// OK needs a medium unless the list is empty, when none could be picked. A name preset by the
// caller is enough; it is not looked up in the list.
bool UniSelectMediumDlg::OkEnabled() const { return !m_medium.empty() || m_media.empty(); }

void UniSelectMediumDlg::Update() {
  SetText(*this, kIdTanMediumLink, foundation::MakeLinkMarkup(LinkText()));
  if (QWidget* ok = GetDlgItem(ui::kIdOk)) ok->setEnabled(OkEnabled());
}

void UniSelectMediumDlg::OnOK() {
  if (OkEnabled()) CNewDialog::OnOK();
}

// Stores the name as given, without checking it against m_media; the menu passes only names from
// that list.
void UniSelectMediumDlg::ChooseMedium(const std::string& name) {
  m_medium = name;
  Update();
}

bool UniSelectMediumDlg::OnCommand(unsigned id) {
  if (id != static_cast<unsigned>(kIdTanMediumLink)) return CNewDialog::OnCommand(id);
  ui::CPopupMenuBuilder menu;
  for (size_t i = 0; i < m_media.size(); ++i) {
    if (i > 0) menu.AddSeparator();
    menu.AddTextItem(m_media[i].name, -1, static_cast<unsigned>(i));
  }
  // The entries carry indexes, and 0 is a valid one, so the start value is one that no entry has.
  // The range check below then keeps it, or any other value outside the list, from being used as
  // an index.
  unsigned value = 0xFFFFFFFF;
  const QPoint at = ui::PointBelowItem(*this, kIdTanMediumLink);
  if (menu.TrackForChoice(value, this, false, 0, at.x(), at.y()) && value < m_media.size()) {
    ChooseMedium(m_media[value].name);
  }
  return true;
}

// --- UniTanShowDlg -----------------------------------------------------------

UniTanShowDlg::UniTanShowDlg(QWidget* parent) : CNewDialog(kTanShowDialog, parent) {}

bool UniTanShowDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  SetText(*this, kIdTanProcedureLink, "<b>" + m_procedureText);
  SetText(*this, kIdTanMediumLink,
          "<b>" + (m_mediumText.empty() ? std::string("-") : m_mediumText));
  // Enter closes: choosing a new procedure starts a run with the PIN, so it
  // must be a deliberate click, not the first button's focus.
  ui::FocusItem(*this, ui::kIdCancel);
  return false;
}

}  // namespace onlinebanking
