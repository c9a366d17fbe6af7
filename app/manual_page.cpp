/*
 * Sets up the manual page in steps chained by posted commands: OnInitDialog prepares the controls
 * and posts kCmdManualLoad, LoadManual fills them and posts kCmdManualSizeColumns, and
 * SizeChapterColumns sets the column widths last. The selected tab and the scroll position live in
 * GetManualPageState(), outside the dialog, so a new page object continues where the destroyed one
 * stopped. That tab decides which controls are visible, what Print does and whether the print
 * command is enabled. The page also changes the list font size held by the controls library and
 * puts the former size back in its destructor.
 */
#include "app/manual_page.h"

#include <QPlainTextEdit>
#include <QTreeWidget>
#include <filesystem>

#include "data/option_cache.h"
#include "foundation/file_helpers.h"
#include "foundation/text_lookup.h"
#include "foundation/user_interface.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "printing/core/print_documents.h"
#include "printing/pdf_viewer.h"
#include "printing/print_page.h"
#include "ui/controls/core/list_font_size.h"
#include "ui/controls/list_ctrl.h"
#include "ui/framework/command_target.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/tab_ctrl.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"

namespace app {

namespace {

// Widths in characters of the title, page and third columns, applied when the list is set up and
// again after it has been filled.
constexpr int kChapterChars[3] = {10, 7, 2};
constexpr platform::COLORREF kViewerFrame = 0xA0A0A0;
constexpr int kMaxPageWidth = 900;

bool IsFile(const std::string& path) {
  // The overload with an error code reports a missing or unreadable path as false instead of
  // throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The update text: UTF-8 as it stands, anything else read as Windows-1252;
// "" when the file cannot be read.
std::string ReadUpdateText(const std::string& path) {
  std::string bytes;
  if (platform::ReadWholeFile(path, bytes) != 0) return {};
  // The test must come first, because converting text that is already UTF-8 would spoil it: the
  // two bytes of "ü" would be read as two separate characters. A lone byte 0xFC is not valid UTF-8
  // and is converted.
  if (!platform::IsValidUtf8(bytes)) bytes = platform::Cp1252ToUtf8(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    // CR LF becomes a single LF; a CR standing alone disappears without leaving a line break.
    if (c != '\r') out.push_back(c);
  }
  return out;
}

}  // namespace

CHandbuchDlg::CHandbuchDlg(QWidget* parent) : ui::CBasicDlg(kDlgManualPage, parent) {
  m_nPageMenuId = ui::kNoPageMenu;
  AddStandardBarButtons();
  AddBarButton(0, 2, 0);
  AddBarButton(ui::kCmdPrint, 2, 1);
  AddBarButton(57664, 2, 1);
  // Read here as well as in OnInitDialog, so the destructor has a real size to restore even if the
  // dialog is never initialized.
  m_nSavedListFontSize = controls::GetListFontSize();
}

CHandbuchDlg::~CHandbuchDlg() {
  // LoadManual reads this position back. Without a viewer the kept value stays untouched.
  if (m_pViewer) GetManualPageState().nScrollPos = m_pViewer->m_nScrollPos;
  RestoreListFontSize();
}

void CHandbuchDlg::RestoreListFontSize() {
  if (m_bFontRestored) return;
  // Set on the first restore, so a later call cannot overwrite a size chosen in the meantime.
  m_bFontRestored = true;
  controls::SetListFontSize(m_nSavedListFontSize);
}

bool CHandbuchDlg::OnInitDialog() {
  ui::CBasicDlg::OnInitDialog();
  if (auto* title = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdManualTitle))) {
    title->m_nH1Size = ui::ScaleFontSizeForDpi(14, 12) * 10;
  }
  if (auto* tabs = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdManualTabs))) {
    tabs->m_bFlat = 1;
    tabs->m_bHoverTracking = 1;
    tabs->m_nFontSize = ui::ScaleFontSizeForDpi(12, 11) * 10;
    tabs->m_crPlainTab = 0x3C3C3C;
    tabs->m_crText = 0xFFFFFF;
    tabs->m_aTabColor[0] = 0x8C6450;
    tabs->m_aTabColor[1] = 0x3CA028;
    tabs->m_bLayoutNeeded = 1;
  }

  // The update information as plain text in place of its template control.
  if (QWidget* plain = GetDlgItem(kIdManualUpdateView)) {
    auto* view = new QPlainTextEdit(this);
    ui::CopyTemplateState(plain, view);
    view->setReadOnly(true);
    // A font given in pixels has no point size (-1): scale what it has.
    QFont font = view->font();
    if (font.pointSizeF() > 0) {
      font.setPointSizeF(font.pointSizeF() * 1.2);
    } else if (font.pixelSize() > 0) {
      // Integer form of the same factor 1.2, rounded down: 15 pixels become 18, and 16 become 19.
      font.setPixelSize(font.pixelSize() * 6 / 5);
    }
    view->setFont(font);
    // The template control goes only after CopyTemplateState has used it; from here on the text
    // view is reached through m_pUpdateView.
    delete plain;
    m_pUpdateView = view;
  }

  // The manual view: every page one below the other.
  m_pViewer = new printing::CPdfViewer2(this);
  // When the viewer cannot take over the template control it is deleted and the pointer becomes
  // null, which is why the other methods test m_pViewer before using it.
  if (m_pViewer->Subclass(kIdManualView, this)) {
    m_pViewer->m_crFrame = kViewerFrame;
    m_pViewer->m_nMaxPageWidth = ui::ScaleSizeForHighDpi(kMaxPageWidth, kMaxPageWidth).width();
  } else {
    delete m_pViewer;
    m_pViewer = nullptr;
  }

  // This must precede the next line, otherwise the page's own size would be saved and later
  // restored as the user's.
  m_nSavedListFontSize = controls::GetListFontSize();
  controls::SetListFontSize(ui::ScaleFontSizeForDpi(120, 110));

  if (auto* list = dynamic_cast<controls::CNewListCtrl2*>(GetDlgItem(kIdManualChapters))) {
    list->SetCheckBoxes(false);
    list->SetColumnCount(3);
    list->SetColumn(0, "Thema", controls::kLvcfmtLeftFormat, 0);
    list->SetColumn(1, "Seite", controls::kLvcfmtRightFormat, 0);
    list->SetColumn(2, "  ", controls::kLvcfmtRightFormat, 0);
    list->SetColumnCharWidths(0, kChapterChars);
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { OnChapterDoubleClick(); });
  }
  ui::PostCommand(this, kCmdManualLoad);
  return true;
}

void CHandbuchDlg::LoadManual() {
  m_files = FindManualFiles(foundation::g_nLanguage);
  std::vector<std::string> titles;
  std::vector<int> pages;
  if (m_pViewer) {
    if (IsFile(m_files.strManual)) m_pViewer->Load(m_files.strManual);
    m_pViewer->m_bSeparatorLines = true;
    // The layout comes before the scroll position, which is an offset into the laid-out pages.
    m_pViewer->Layout();
    m_pViewer->SetScrollPos(GetManualPageState().nScrollPos);
    m_pViewer->GetOutlines(titles, pages);
  }
  if (m_pUpdateView) {
    m_pUpdateView->setPlainText(QString::fromStdString(ReadUpdateText(m_files.strUpdate)));
  }
  if (auto* list = dynamic_cast<controls::CNewListCtrl2*>(GetDlgItem(kIdManualChapters))) {
    // Emptying the list first keeps a repeated load from doubling the chapters. Titles and pages
    // are parallel arrays; the page number is stored as visible text and as item data, and
    // OnChapterDoubleClick uses the latter.
    list->DeleteAllItems();
    for (size_t i = 0; i < titles.size(); ++i) {
      const int row = list->AddItem(titles[i], -1);
      list->SetCellText(row, 1, std::to_string(pages[i]));
      list->SetItemData(row, static_cast<uint64_t>(pages[i]));
    }
  }
  SetTab(GetManualPageState().nTab);
  update();
  ui::PostCommand(this, kCmdManualSizeColumns);
}

void CHandbuchDlg::SizeChapterColumns() {
  if (auto* list = dynamic_cast<controls::CNewListCtrl2*>(GetDlgItem(kIdManualChapters))) {
    list->SetColumnCharWidthsFromArray(0, {kChapterChars[0], kChapterChars[1], kChapterChars[2]});
  }
}

void CHandbuchDlg::SetTab(int tab) {
  // Any value other than 1 selects the manual, so the kept tab is 0 or 1.
  tab = tab == 1 ? 1 : 0;
  GetManualPageState().nTab = tab;
  if (auto* tabs = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdManualTabs))) {
    // After a click the strip already holds the new tab and needs no repaint; after a call from
    // code it has to be brought into line.
    if (tabs->m_nSelected != tab) {
      tabs->m_nSelected = tab;
      tabs->update();
    }
  }
  QWidget* manual = GetDlgItem(kIdManualView);
  QWidget* chapters = GetDlgItem(kIdManualChapters);
  if (manual) manual->setVisible(tab == 0);
  if (chapters) chapters->setVisible(tab == 0);
  if (m_pUpdateView) m_pUpdateView->setVisible(tab == 1);
  QWidget* focus = tab == 0 ? manual : m_pUpdateView.data();
  // Focus moves only while the page is visible.
  if (focus && isVisible()) focus->setFocus();
}

void CHandbuchDlg::GoToPage(int page) {
  if (GetManualPageState().nTab != 0) SetTab(0);
  if (!m_pViewer) return;
  // A pending layout is carried out first, since the slot height used below belongs to the layout.
  if (m_pViewer->m_bLayout) m_pViewer->Layout();
  // Page 1 scrolls to 0 and page 5 to four slot heights; page 0 or a negative number is treated
  // like page 1.
  m_pViewer->SetScrollPos(m_pViewer->m_nSlotHeight * std::max(0, page - 1));
  m_pViewer->setFocus();
}

void CHandbuchDlg::OnChapterDoubleClick() {
  auto* list = dynamic_cast<controls::CNewListCtrl2*>(GetDlgItem(kIdManualChapters));
  if (!list) return;
  const int row = list->GetNextSelected(nullptr);
  if (row >= 0) GoToPage(static_cast<int>(list->GetItemData(row)));
}

void CHandbuchDlg::Print() {
  if (GetManualPageState().nTab == 0) {
    if (m_pViewer) m_pViewer->Print();
    return;
  }
  // The update text on the print page, line by line.
  std::string tagged;
  for (char c : UpdateText()) {
    if (c == '\n') {
      // A line break becomes a tag, so "a", newline, "b" turns into "a <br> b".
      tagged += " <br> ";
    } else {
      tagged += c;
    }
  }
  const data::PrintMargins margins = data::GetOptionCache().GetPrintMargins();
  // Both orientations receive the text, while the state below selects portrait to begin with.
  for (printing::CPrintDocument* doc :
       {&printing::GetPortraitPrintDocument(), &printing::GetLandscapePrintDocument()}) {
    doc->LayoutRichText(tagged, margins.left, margins.top, margins.right, margins.bottom);
  }
  printing::PrintPageState& state = printing::GetPrintPageState();
  state.landscape = 0;
  state.printAtOnce = 0;
  if (ui::CNewFrame* frame = ui::GetMainFrame()) frame->ShowPrintPage();
}

std::string CHandbuchDlg::UpdateText() const {
  return m_pUpdateView ? m_pUpdateView->toPlainText().toStdString() : std::string();
}

bool CHandbuchDlg::IsManualViewShown() const {
  QWidget* manual = GetDlgItem(kIdManualView);
  // isHidden() looks at the control's own state, so this can be true before the page itself is on
  // screen, where isVisible() would say false.
  return manual && !manual->isHidden();
}

bool CHandbuchDlg::OnCommand(unsigned id) {
  switch (id) {
    case kCmdManualLoad:
      LoadManual();
      return true;
    case kCmdManualSizeColumns:
      SizeChapterColumns();
      return true;
    case kIdManualTabs:
      if (auto* tabs = dynamic_cast<ui::CMyTabCtrl*>(GetDlgItem(kIdManualTabs))) {
        // Skipping an unchanged tab avoids moving the focus for nothing.
        if (tabs->m_nSelected != GetManualPageState().nTab) SetTab(tabs->m_nSelected);
      }
      return true;
    case ui::kCmdPrint:
      Print();
      return true;
    case kIdManualUpdateView:
      return true;
    default:
      return ui::CBasicDlg::OnCommand(id);
  }
}

bool CHandbuchDlg::OnUpdateCommand(ui::CCmdUI& cmd) {
  if (cmd.m_nID != ui::kCmdPrint) return ui::CBasicDlg::OnUpdateCommand(cmd);
  cmd.Enable(GetManualPageState().nTab != 0 || (m_pViewer && !m_pViewer->m_strPdfPath.empty()));
  return true;
}

ui::CMainChildDlg* CreateManualPage() { return new CHandbuchDlg(); }

}  // namespace app
