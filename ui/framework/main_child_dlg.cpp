/*
 * Records where a page's children lie once the dialog is initialised, and on each resize computes
 * their places from that record. Since scaling starts from the recorded places and not from the
 * current ones, rounding errors do not add up. OnInitDialog must have run before resizing moves
 * anything and before DestroyPage accepts the page. The page also stores its bar buttons and their
 * menus in parallel lists, which the child frame reads when it installs the page.
 */
#include "ui/framework/main_child_dlg.h"

#include <QApplication>
#include <QResizeEvent>

#include "foundation/date.h"
#include "ui/framework/look.h"
#include "ui/framework/page_menus.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/template_controls.h"

namespace ui {

int& GetSelectedStatisticsYear() {
  // The lambda runs on the first call only, so the year does not move on by itself if the program
  // runs past New Year. Callers change the selection through the returned reference.
  static int year = [] {
    foundation::CDate today;
    today.SetToday();
    return today.GetYear();
  }();
  return year;
}

// The colours are taken from the palette as it stands at construction, so the look must be set up
// before pages are made.
CMainChildDlg::CMainChildDlg(unsigned templateId, QWidget* parent) {
  SetTemplateId(templateId);
  setParent(parent, Qt::Widget);
  m_bPage = true;
  m_crInnerBack = GetSchemeColor(0);
  m_crOuterBack = GetSchemeColor(53);
  m_crFrameLine = GetSchemeColor(2);
  m_crInnerText = GetSchemeColor(1);
  m_bGradient = false;
}

CMainChildDlg::~CMainChildDlg() = default;

bool CMainChildDlg::OnInitDialog() {
  CNewDialog::OnInitDialog();
  m_bWindowCreated = true;
  // Recording comes after the base initialisation because it reads the children that exist at this
  // moment. A page that wants a layout filter must fill m_aLayoutIdFilter before this call.
  RecordLayout(TemplateId());
  return true;
}

void CMainChildDlg::PaintBackground(QPainter& painter, const QRect& clip) {
  CNewDialog::PaintBackground(painter, clip);
}

bool CMainChildDlg::RecordLayout(unsigned templateId) {
  m_aLayout.fill(PageLayoutRecord{});
  m_aRecorded.fill(nullptr);
  m_nLayoutCount = 0;
  // Record 0 holds the page's own size, the reference for the scale factors; children start at 1,
  // and m_aRecorded[0] stays null.
  PageLayoutRecord& page = m_aLayout[0];
  page.id = static_cast<int32_t>(templateId);
  page.right = width();
  page.bottom = height();
  int used = 1;
  for (QObject* object : children()) {
    // Children beyond the table's capacity are not recorded and so keep their place on resizing.
    if (used >= kMaxLayoutRecords) break;
    auto* child = qobject_cast<QWidget*>(object);
    if (!child || child->isWindow()) continue;
    const int id = GetDlgCtrlID(child);
    if (id == 0) continue;
    // An empty filter lets every child with an id through; otherwise only listed ids are recorded.
    if (!m_aLayoutIdFilter.empty() && m_aLayoutIdFilter.Find(static_cast<uint32_t>(id)) < 0) {
      continue;
    }
    PageLayoutRecord& record = m_aLayout[used];
    record.id = id;
    const QRect r = child->geometry();
    record.left = r.left();
    record.top = r.top();
    // The right and bottom edges are stored exclusive. QRect::right() would be one less: for left
    // 10 and width 50 it gives 59, while the record holds 60.
    record.right = r.left() + r.width();
    record.bottom = r.top() + r.height();
    LayoutFlagsFor(GetWindowClassName(child), GetWindowStyle(child), record.keepHeight,
                   record.keepSize);
    m_aRecorded[used] = child;
    ++used;
  }
  m_nLayoutCount = used;
  return true;
}

void CMainChildDlg::UpdateControls() { UpdateDialogControls(this, this); }

void CMainChildDlg::ScaleLayout() {
  double factorX = 0, factorY = 0;
  // Without usable factors the children stay where they are.
  if (!LayoutScaleFactors(m_aLayout[0], width(), height(), factorX, factorY)) return;
  if (m_nLayoutCount <= 1) return;
  for (int i = 1; i < m_nLayoutCount && i < kMaxLayoutRecords; ++i) {
    const PageLayoutRecord& record = m_aLayout[i];
    // Each record moves the child it was taken from; several children may
    // share an id (the template's unnamed statics). A child that was
    // replaced since (a subclassed control takes over the id and the old
    // widget stays hidden) is found again by its id.
    QWidget* child = m_aRecorded[i].data();
    if (!child || child->parentWidget() != this || GetDlgCtrlID(child) != record.id)
      child = GetDlgItem(record.id);
    if (!child) continue;
    const ScaledRect r = ScaleLayoutRecord(record, factorX, factorY);
    child->setGeometry(r.x, r.y, r.width, r.height);
  }
}

int CMainChildDlg::OnPageMenuLoaded(QMenu*) { return 0; }

bool CMainChildDlg::OnDrawBarButton(QPainter&, const QRect&, COLORREF, QWidget*) { return false; }

void CMainChildDlg::OnBarButtonDropDown(int, int, QWidget*, QWidget*) {}

bool CMainChildDlg::OnUpdateCommand(CCmdUI&) { return false; }

// Menu id 0 keeps the entry but reads like a command without a menu, both in GetBarButtonMenu and
// when the frame hands the menus over.
void CMainChildDlg::SetBarButtonMenu(unsigned command, unsigned menuId) {
  for (size_t i = 0; i < m_aBarMenuCommands.size() && i < m_aBarMenuIds.size(); ++i) {
    if (m_aBarMenuCommands[i] == command) {
      m_aBarMenuIds[i] = menuId;
      return;
    }
  }
  m_aBarMenuCommands.push_back(command);
  m_aBarMenuIds.push_back(menuId);
}

unsigned CMainChildDlg::GetBarButtonMenu(unsigned command) const {
  for (size_t i = 0; i < m_aBarMenuCommands.size() && i < m_aBarMenuIds.size(); ++i) {
    if (m_aBarMenuCommands[i] == command) return m_aBarMenuIds[i];
  }
  return 0;
}

// The same position in the three lists describes one button, so they must grow together. Commands
// are not checked for duplicates, since separators repeat command 0.
void CMainChildDlg::AddBarButton(unsigned command, unsigned style, unsigned textless) {
  m_aBarButtonIds.push_back(command);
  m_aBarButtonStyles.push_back(style);
  m_aBarButtonTextless.push_back(textless);
}

bool CMainChildDlg::ShowYearMenu(int, int lastYear, int x, int y) {
  foundation::CDate today;
  today.SetToday();
  CPopupMenuBuilder builder;
  for (int year : YearMenuYears(lastYear, today.GetYear())) {
    // The year itself is the item's id, so the choice comes back as a year without any mapping.
    builder.AddTextItem(FormatString("%04d", year), -1, static_cast<unsigned>(year));
  }
  int& selected = GetSelectedStatisticsYear();
  unsigned value = static_cast<unsigned>(selected);
  if (!builder.TrackForChoice(value, window(), false, 0xFFFF, x, y)) return false;
  // Choosing the year already selected counts as no change: with 2023 selected, picking 2023
  // returns false and picking 2021 stores it and returns true.
  if (static_cast<int>(value) == selected) return false;
  selected = static_cast<int>(value);
  return true;
}

bool CMainChildDlg::IsInActiveWindow() const {
  const QWidget* active = QApplication::activeWindow();
  if (!active) return false;
  for (const QWidget* w = this; w; w = w->parentWidget()) {
    if (w == active) return true;
  }
  return false;
}

// The page vanishes at once but is deleted later, so one of its own handlers may still be running.
// For a page whose window was never created, false leaves the deletion to the caller, as
// CMainChildFrame::SetPage does.
bool CMainChildDlg::DestroyPage() {
  if (!m_bWindowCreated || m_bDestroying) return false;
  m_bDestroying = true;
  hide();
  deleteLater();
  return true;
}

void CMainChildDlg::resizeEvent(QResizeEvent* event) {
  CNewDialog::resizeEvent(event);
  // A count of 0 means no layout is recorded yet, as with a resize during creation.
  if (m_nLayoutCount == 0) return;
  ScaleLayout();
  // The panel frame is read after ScaleLayout so that it follows the placeholder's new place. An
  // empty frame means there is no panel to update.
  if (m_rcInnerFrame.isEmpty()) return;
  if (QWidget* placeholder = GetDlgItem(kIdPanelPlaceholder)) {
    m_rcInnerFrame = placeholder->geometry();
    placeholder->hide();
  }
}

}  // namespace ui
