/*
 * Builds the start page: book name, logo, clock, date and messages in a left column, command tiles
 * and a colour link beside it. OnInitDialog sets up two nested grids, replaces template controls
 * by the list, tile and picture controls, fills them and lays everything out. Afterwards a timer
 * keeps the clock current, and OnCommand opens the menus or swaps the tiles. Commands for other
 * pages are posted to the main window, with any state those pages need set beforehand. A new
 * colour scheme is saved first and then shown by requesting the page again.
 */
#include "app/start_page.h"

#include <QPainter>
#include <QTimerEvent>

#include "app/core/app_info.h"
#include "app/core/startup_settings.h"
#include "app/grid_layout_apply.h"
#include "app/start_list.h"
#include "app/tile_ctrl.h"
#include "banking/ui/banking_page_state.h"
#include "data/book_file.h"
#include "data/option_cache.h"
#include "foundation/date_time.h"
#include "foundation/file_helpers.h"
#include "foundation/ini_settings.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "ui/controls/picture_ctrl.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dimming_overlay.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/new_image.h"
#include "ui/framework/page_menus.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/template_controls.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace app {

namespace {

std::string Text(unsigned id) {
  std::string text;
  foundation::LoadTranslatedString(text, id);
  return text;
}

// Only the first occurrence is replaced; a text without it stays as it is.
void ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

}  // namespace

// The two picture lists are static and so outlive a single page, which lets the next start page
// reuse them. ApplyColorChoice empties both when the scheme changes, since the tile bitmap depends
// on the scheme.
ui::CNewImageList& StartTileNormalIcons() {
  static ui::CNewImageList list;
  return list;
}

ui::CNewImageList& StartTileHoverIcons() {
  static ui::CNewImageList list;
  return list;
}

// The scheme is read once, at construction, and the page colours are derived from it. This is why
// ApplyColorChoice updates homeColor before it asks for the page again.
CHomeDlg::CHomeDlg(QWidget* parent)
    : ui::CMainChildDlg(kDlgStartPage, parent),
      m_nScheme(GetProgramValues().homeColor),
      m_crPage(HomeSchemeBackground(GetProgramValues().homeColor)),
      m_crPageText(HomeSchemeText(GetProgramValues().homeColor)) {
  m_nPageMenuId = ui::kNoPageMenu;
  m_crInnerBack = m_crPage;
  m_crOuterBack = m_crPage;
  m_crInnerText = m_crPageText;
  m_crOuterText = m_crPageText;
  m_gridOuter.m_nInsetY = 0;
  m_gridInner.m_nInsetY = 0;
}

CHomeDlg::~CHomeDlg() = default;

// Converts dialog units to pixels, a quarter of the base width horizontally and an eighth of the
// base height vertically. With base units 7 and 15, Dux(10) is 17 and Duy(16) is 30. Without base
// units the value passes unchanged.
int CHomeDlg::Dux(int x) const { return m_nBaseUnitX > 0 ? x * m_nBaseUnitX / 4 : x; }
int CHomeDlg::Duy(int y) const { return m_nBaseUnitY > 0 ? y * m_nBaseUnitY / 8 : y; }

// Never returns null: if there is no main window that accepts commands, the page itself receives
// them.
QWidget* CHomeDlg::MainWindowTarget() {
  QWidget* main = ui::GetOverlayMainWindow();
  if (main && main != this && dynamic_cast<ui::ICommandTarget*>(main)) return main;
  return this;
}

// Does nothing when the control is missing or is not an HTML text control.
void CHomeDlg::SetItemText(int id, const std::string& text) {
  if (auto* html = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(id))) {
    html->SetWindowText(text);
    html->update();
  }
}

// The order matters: the grids name the controls by id, the replacement controls must exist before
// the Fill and Update calls use them, and the final ScaleLayout places the finished set.
bool CHomeDlg::OnInitDialog() {
  ui::CMainChildDlg::OnInitDialog();
  const bool light = IsLightHomeScheme(m_nScheme);
  const ui::TextMetric tileFont = ui::GetFontTextMetrics(120, QString());

  // The left column.
  m_gridInner.m_nInsetX = Dux(10);
  m_gridInner.m_nInsetY = 0;
  m_gridInner.m_aColumnSizes = {Dux(15), -1, Dux(30)};
  m_gridInner.m_aRowSizes = {Duy(15), Duy(70), Duy(50), Duy(20), -1, Duy(80), Duy(40)};
  // Version text and logo share one grid cell; UpdateBookText makes exactly one of them visible.
  m_gridInner.AddControl(kIdStartVersion, 1, 1, 1, 1, 0, 0, 0, Duy(10));
  m_gridInner.AddControl(kIdStartLogo, 1, 1, 1, 1, 0, 0, 0, Duy(5));
  m_gridInner.AddControl(kIdStartBook, 1, 2, 1, 1, 0, 0, 0, 0);
  m_gridInner.AddControl(kIdStartMessages, 1, 4, 1, 1, -5, 0, 0, Duy(10));
  m_gridInner.AddControl(kIdStartClock, 1, 5, 1, 1, 0, 0, 0, 0);
  m_gridInner.AddControl(kIdStartDate, 1, 6, 1, 1, 0, 0, 0, 0);

  // The whole page: the left column beside the tiles and the colour link.
  m_gridOuter.m_nInsetX = Dux(10);
  m_gridOuter.m_nInsetY = 0;
  // The tile column has a fixed width taken from the font: an average character width of 7 gives
  // (7 + 2) * 32 = 288 pixels.
  m_gridOuter.m_aColumnSizes = {-1, (tileFont.aveCharWidth + 2) * 32};
  m_gridOuter.m_aRowSizes = {-1, Duy(16)};
  // The left column spans both rows of the outer grid. It is passed by address, and UpdateBookText
  // later changes one of its row heights and lays the page out again.
  m_gridOuter.AddGrid(&m_gridInner, 0, 0, 1, 2, 0, Duy(5), 0, Duy(5));
  m_gridOuter.AddControl(kIdStartTiles, 1, 0, 1, 1, 0, Duy(5), 0, Duy(5));
  m_gridOuter.AddControl(kIdStartAdjust, 1, 1, 1, 1, 0, 0, Dux(14), 0);

  m_pLogo = new ui::CImageControl(this);
  // If the dialog has no such control, the new one is deleted and the pointer set to null. The
  // other methods test the pointer, so the page works without the logo; the list and the tiles
  // below follow the same pattern.
  if (!m_pLogo->Subclass(kIdStartLogo, this)) {
    delete m_pLogo;
    m_pLogo = nullptr;
  }

  // Yields null for a missing control or one of another type, and the setup block concerned is
  // then skipped.
  auto html = [this](int id) { return dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(id)); };
  auto setup = [this](ui::CHtmlTextCtrl* c) {
    c->m_crBack = m_crPage;
    c->m_crText = m_crPageText;
  };
  if (ui::CHtmlTextCtrl* c = html(kIdStartBook)) {
    setup(c);
    // These sizes are in tenths of a point, so a scaled size of 18 is stored as 180.
    c->m_nH1Size = ui::ScaleFontSizeForDpi(18, 16) * 10;
    c->m_nBigSize = ui::ScaleFontSizeForDpi(18, 16) * 10;
    c->m_lf = ui::GetDialogFontLogFont(ui::ScaleFontSizeForDpi(14, 12) * 10);
    // On a dark scheme the links take the text colour; on a light one they keep the control's own
    // link colour.
    if (!light) c->m_crLink = m_crPageText;
  }
  if (ui::CHtmlTextCtrl* c = html(kIdStartVersion)) {
    setup(c);
    // This must follow setup, which would otherwise overwrite the grey with the page's text
    // colour.
    c->m_crText = light ? 0x464646 : 0xC8C8C8;
    c->m_lf = ui::GetDialogFontLogFont(ui::ScaleFontSizeForDpi(11, 10) * 10);
    // The program's sign before the version text.
    c->m_nSymbolBitmap = ui::kBmpProgramSign;
    c->m_nSymbol = 0;
    c->m_nSymbolSize = 32;
  }
  if (ui::CHtmlTextCtrl* c = html(kIdStartClock)) {
    setup(c);
    c->m_nH1Size = ui::ScaleFontSizeForDpi(48, 40) * 10;
  }
  if (ui::CHtmlTextCtrl* c = html(kIdStartDate)) {
    setup(c);
    c->m_nH1Size = ui::ScaleFontSizeForDpi(24, 20) * 10;
  }
  if (ui::CHtmlTextCtrl* c = html(kIdStartAdjust)) {
    setup(c);
    c->m_nH1Size = ui::ScaleFontSizeForDpi(10, 10) * 10;
    c->m_lf = ui::GetDialogFontLogFont(80);
    c->m_crLink = m_crPageText;
  }

  // The message list.
  m_pMessages = new CMListCtrl(this);
  if (m_pMessages->Subclass(kIdStartMessages, this)) {
    CMListCtrl& list = *m_pMessages;
    list.m_aColumnTitles = {"Message"};
    list.m_aColumnChars = {20};
    list.m_aColumnAlign = {static_cast<int>(Qt::AlignLeft)};
    list.m_nStretchColumn = 0;
    list.m_bHeader = 0;
    list.m_bSortable = 0;
    list.m_bGridLines = 0;
    list.m_bFullWidthRowLines = 0;
    list.m_nLinesPerRow = 2;
    // Rows, lines and frame all take the page colour, so the list blends into the page and only
    // text, markers and selection stand out.
    list.m_crOddRow = list.m_crEvenRow = list.m_crRowLine = list.m_crFrame = m_crPage;
    list.m_crText = m_crPageText;
    list.m_crGray = light ? 0x646464 : 0xC8C8C8;
    list.m_nFontSize1 = ui::ScaleFontSizeForDpi(12, 11);
    list.m_nFontSize2 = ui::ScaleFontSizeForDpi(10, 9);
    // The columns and fonts were changed directly, which the list does not notice by itself.
    list.m_bLayoutStale = 1;
    // The row number of the signal is not used; the handler asks the list for its selected row.
    connect(m_pMessages, &CMListCtrl::rowDoubleClicked, this, [this] { OpenSelectedMessage(); });
  } else {
    delete m_pMessages;
    m_pMessages = nullptr;
  }

  // The tiles.
  m_pTiles = new CMetroStartCtrl(this);
  if (m_pTiles->Subclass(kIdStartTiles, this)) {
    CMetroStartCtrl& tiles = *m_pTiles;
    tiles.m_pSharedNormal = &StartTileNormalIcons();
    tiles.m_pSharedHover = &StartTileHoverIcons();
    // Pictures left by an earlier start page determine the icon size. On the first run the lists
    // are still empty and the control keeps its own value.
    if (StartTileNormalIcons().Exists()) {
      tiles.m_nIconSize = ui::GetImageListImageSize(StartTileNormalIcons()).height();
    }
    tiles.m_crBackground = m_crPage;
    tiles.m_nIconBitmapId = light ? ui::kBmpTilesFramed : ui::kBmpTilesGlyphs;
    tiles.m_bFramed = light ? 1 : 0;
    tiles.m_nNominalIconSize = 48;
    tiles.m_nColumns = 2;
    tiles.m_crTile = light ? 0xFFFFFF : 1;
    tiles.SizeToColumns();
  } else {
    delete m_pTiles;
    m_pTiles = nullptr;
  }

  FillTiles();
  UpdateBookText();
  UpdateClock();

  if (ui::CHtmlTextCtrl* c = html(kIdStartVersion)) {
    std::string text = c->GetWindowText();
    // The text in the dialog template contains 7.00 as a placeholder for the real version number.
    ReplaceFirst(text, "7.00", FormatVersionNumber(GetVersionNumber()));
    c->SetWindowText(text);
  }

  m_nTimer = startTimer(kStartClockInterval);
  // The messages are off by default, and the counting is then skipped entirely.
  if (data::GetOptionCache().GetInt(kOptionStartMessages, 0) != 0) {
    CountMessages();
    FillMessages();
  }
  ScaleLayout();
  return true;
}

// Computes the positions from the current size less the margins, then applies them to the
// controls. It has to run again after every change of a row height.
void CHomeDlg::ScaleLayout() {
  const QRect client = rect();
  m_gridOuter.Layout(client.left() + m_nMarginLeft, client.top() + m_nMarginTop,
                     client.left() + client.width() - m_nMarginRight,
                     client.top() + client.height() - m_nMarginBottom);
  ApplyGridLayout(m_gridOuter, this);
}

void CHomeDlg::PaintBackground(QPainter& painter, const QRect& clip) {
  // The children paint their own backgrounds over this fill.
  painter.fillRect(clip.isEmpty() ? rect() : clip, ui::ToQColor(m_crPage));
}

// Painting is switched off while the tiles are exchanged, so the half-filled state is not shown,
// and is made up for by the repaint at the end. An entry with command 0 is a gap, not a tile.
void CHomeDlg::FillTiles() {
  if (!m_pTiles) return;
  m_pTiles->setUpdatesEnabled(false);
  m_pTiles->RemoveAllTiles();
  m_pTiles->m_nTextBand = 0;
  m_pTiles->m_ilHover.DeleteImageList();
  for (const StartTile& tile : StartTileSet(m_nTileSet)) {
    if (tile.nCommand == 0) {
      m_pTiles->AddSpacer();
    } else {
      m_pTiles->AddTile(tile.nCommand, tile.nImage, tile.crColor);
    }
  }
  m_pTiles->setUpdatesEnabled(true);
  m_pTiles->repaint();
}

void CHomeDlg::UpdateBookText() {
  std::string name = foundation::GetFileNameFromPath(data::GetCurrentBookFilePath());
  // Without an open book the link shows a prompt, with a fixed German text as the last resort, so
  // it always has something to click on.
  if (name.empty()) {
    name = Text(kIdsChooseBook);
    if (name.empty()) name = "Bitte wählen...";
  }
  SetItemText(kIdStartBook,
              "<h1>" + Text(kIdsStartBookHeading) + "</h1><br><link>" + name + "</link>");

  const std::string logo = data::GetOptionCache().GetString(kOptionBookLogo, "");
  bool loaded = false;
  int pictureHeight = 0;
  if (m_pLogo) {
    if (!logo.empty()) {
      loaded = m_pLogo->LoadPictureFromBase64(logo) && m_pLogo->HasPicture();
      ui::CNewImage picture;
      // The logo is decoded a second time only to learn its height. If either attempt fails, the
      // height stays 0 and LogoRowHeight has to manage without it.
      if (loaded && picture.LoadFromBase64(logo)) pictureHeight = picture.Image().height();
    } else {
      m_pLogo->ClearPicture();
      m_pLogo->m_crBack = 0xFFFFFF;
      m_pLogo->update();
    }
  }
  const int h = LogoRowHeight(loaded, pictureHeight, Duy(37), Duy(90));
  // Row 1 is the one shared by logo and version text. The page is laid out again only when its
  // height really changes.
  if (m_gridInner.m_aRowSizes.size() > 1 && m_gridInner.m_aRowSizes[1] != h) {
    m_gridInner.m_aRowSizes[1] = h;
    ScaleLayout();
  }
  if (QWidget* version = GetDlgItem(kIdStartVersion)) version->setVisible(logo.empty());
  if (m_pLogo) m_pLogo->setVisible(!logo.empty());
}

// Called on every timer tick, but sets a text only when the minute or the day has changed. An hour
// of -1 or a stored day below 1 means that nothing has been shown yet.
void CHomeDlg::UpdateClock() {
  foundation::CTimeOfDay now;
  now.SetNow();
  if (m_nLastHour == -1 || now.GetHour() != m_nLastHour || now.GetMinute() != m_nLastMinute) {
    SetItemText(kIdStartClock, "<h1>" + now.FormatShort());
    const bool valid = (now.GetHour() >= 0 && now.GetHour() <= 23 && now.GetMinute() >= 0 &&
                        now.GetMinute() <= 59) ||
                       (now.GetHour() == -1 && now.GetMinute() == 0);
    // A time outside the valid range is not remembered, so the next tick sets the text again.
    if (valid) {
      m_nLastHour = now.GetHour();
      m_nLastMinute = now.GetMinute();
    }
  }
  foundation::CDate today;
  today.SetToday();
  if (m_lastDate.GetStoredDay() < 1 || today != m_lastDate) {
    SetItemText(kIdStartDate, "<h1>" + today.FormatLong());
    m_lastDate = today;
  }
}

void CHomeDlg::CountMessages() {
  foundation::CDate today;
  today.SetToday();
  CountStartPageMessages(m_counts, today);
}

// The rows are appended to those already in the list, so a second call would show the messages
// twice. The flag holds back a redraw per row; one update at the end covers them all.
void CHomeDlg::FillMessages() {
  if (!m_pMessages) return;
  m_pMessages->m_bUpdating = 1;
  for (const StartMessageRow& row : BuildStartMessages(m_counts)) {
    m_pMessages->AddRow(row.strText, row.nId, row.crMarker);
  }
  m_pMessages->m_bUpdating = 0;
  m_pMessages->m_bLayoutStale = 1;
  m_pMessages->update();
}

void CHomeDlg::OpenSelectedMessage() {
  if (!m_pMessages) return;
  const int row = m_pMessages->GetSelectedRow();
  if (row < 0) return;
  // The id of the row is resolved with the same counts the rows were built from, so m_counts must
  // not be renewed without refilling the list.
  const StartMessageAction action =
      ActionForMessage(m_pMessages->Model().GetRow(row).nId, m_counts);
  switch (action.kind) {
    case StartMessageAction::MarkedBookings:
    case StartMessageAction::WrongDates: {
      foundation::CDate today;
      today.SetToday();
      // The selection has to be prepared before the command is posted, because the journal opened
      // by it relies on that selection.
      PrepareBookingSelection(action, today);
      ui::PostCommand(MainWindowTarget(), ui::kCmdJournalSelection);
      break;
    }
    case StartMessageAction::BankAccount: {
      // The banking page opens on that account's new transactions.
      banking::BankingPageValues& values = banking::GetBankingPageValues();
      values.tab = 0;
      values.currentAccount = action.nBankAccountId;
      ui::PostCommand(MainWindowTarget(), ui::kCmdBankingPage);
      break;
    }
    case StartMessageAction::None:
      break;
  }
}

// An entry without text is added by its command alone; one with text, such as a recent book, shows
// that text with the picture of its command. The choice goes to the main window. The menu opens at
// the book link, or at the corner of the page if that control is missing.
void CHomeDlg::ShowFileMenu() {
  ui::CPopupMenuBuilder builder;
  for (const StartMenuEntry& entry : StartFileMenu(data::GetRecentBookFiles())) {
    if (entry.bSeparator) {
      builder.AddSeparator();
    } else if (entry.strText.empty()) {
      builder.AddCommand(entry.nCommand);
    } else {
      builder.AddTextItem(entry.strText, ui::GetCommandImage(entry.nCommand), entry.nCommand);
    }
  }
  QPoint at = mapToGlobal(QPoint(0, 0));
  if (auto* link = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdStartBook))) {
    at = link->GetMenuPoint(0, false);
  }
  builder.TrackForCommand(MainWindowTarget(), at.x(), at.y());
}

void CHomeDlg::ShowColorMenu() {
  const bool messagesOn = data::GetOptionCache().GetInt(kOptionStartMessages, 0) != 0;
  ui::CPopupMenuBuilder builder;
  for (const StartColorMenuItem& item : StartColorMenu(m_nScheme, messagesOn)) {
    if (item.nTextId == 0) {
      builder.AddSeparator();
    } else {
      builder.AddItem(item.nTextId, item.bMarked ? 27 : -1, item.nValue);
    }
  }
  // The menu opens above the link, ending at its right edge.
  QPoint at = mapToGlobal(QPoint(0, 0));
  if (auto* link = dynamic_cast<ui::CHtmlTextCtrl*>(GetDlgItem(kIdStartAdjust))) {
    // Link rectangles are relative to the control and must be converted to screen coordinates. If
    // the text has no link, the corner of the control is used.
    at = link->m_aLinks.empty() ? link->mapToGlobal(QPoint(0, 0))
                                : link->mapToGlobal(link->m_aLinks.front().topRight());
  }
  builder.SetAlignBottom(true);
  unsigned value = 0xFFFFFFFF;
  // A menu closed without a choice ends here, before the start value could be taken for one.
  if (!builder.TrackForChoice(value, this, true, 65520, at.x(), at.y())) return;
  ApplyColorChoice(value);
}

// The choice can toggle the messages, change the scheme or both, and each is handled on its own.
// The setting 0 becomes 1, any other value 0. A new scheme is stored permanently and in the
// running program, and the old tile pictures are dropped, all before the page is requested again.
void CHomeDlg::ApplyColorChoice(unsigned value) {
  const StartColorChoice choice = ApplyStartColorChoice(value, m_nScheme);
  if (choice.bToggleMessages) {
    data::COptionCache& options = data::GetOptionCache();
    options.SetInt(kOptionStartMessages, options.GetInt(kOptionStartMessages, 0) == 0 ? 1 : 0);
  }
  if (choice.bNewScheme) {
    foundation::CStammdaten().PutGlobalInt("HomeColor", choice.nScheme);
    GetProgramValues().homeColor = choice.nScheme;
    StartTileNormalIcons().DeleteImageList();
    StartTileHoverIcons().DeleteImageList();
  }
  if (choice.bRebuild) ui::PostCommand(MainWindowTarget(), ui::kCmdHome);
}

bool CHomeDlg::OnCommand(unsigned id) {
  switch (id) {
    case kIdStartBook:
      ShowFileMenu();
      return true;
    case kIdStartVersion:
      ui::PostCommand(MainWindowTarget(), ui::kCmdAppAbout);
      return true;
    case kIdStartAdjust:
      ShowColorMenu();
      return true;
    // The two tile sets are exchanged in place; the page itself stays, with its clock and
    // messages.
    case kCmdTilesBack:
      m_nTileSet = 0;
      FillTiles();
      return true;
    case kCmdTilesEvaluations:
      m_nTileSet = 1;
      FillTiles();
      return true;
    default:
      return ui::CMainChildDlg::OnCommand(id);
  }
}

void CHomeDlg::timerEvent(QTimerEvent* event) {
  // Timers other than the clock's belong to the base class.
  if (event->timerId() == m_nTimer) {
    UpdateClock();
    return;
  }
  ui::CMainChildDlg::timerEvent(event);
}

// The page is created without a parent, so the caller has to take it over.
ui::CMainChildDlg* CreateStartPage() { return new CHomeDlg(); }

}  // namespace app
