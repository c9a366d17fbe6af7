/*
 * Draws a grid of coloured tiles and posts a tile's command when it is clicked. Layout and icons
 * are prepared on demand: a text band of 0 marks the layout as stale, an empty icon list is filled
 * again, and DrawItem does both before it paints. The normal icon list comes before the hover
 * list, which takes its image count from it. The mouse handlers steer everything through
 * `m_nHover`, which selects the highlighted tile and also remembers the pressed one until the
 * button is released.
 */
#include "app/tile_ctrl.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/text_lookup.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dimming_overlay.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/new_bitmap.h"
#include "ui/framework/qt_color.h"
#include "ui/framework/ui_metrics.h"
#include "ui/framework/xfont.h"

namespace app {

namespace {

// The mask colour for both icon lists. Red and blue are equal, so the value reads the same in
// either byte order.
constexpr COLORREF kKeyColor = 0x800080;

// Loads the icon strip `id` with cells of `cell` pixels; scaled edges blend
// towards `aux`.
bool LoadIconStrip(ui::CNewBitmapX& bitmap, unsigned id, int cell, COLORREF aux) {
  if (!bitmap.LoadBitmap(id) || bitmap.IsNull()) return false;
  // Only the height is compared, because the strip holds its square cells side by side.
  if (cell > 0 && bitmap.GetSize().height() != cell) bitmap.ScaleTo(aux, -1, cell);
  return true;
}

QFont TileFont(int points) {
  ui::CXFont font;
  // The size is given in tenths of a point: 9 points become 90.
  font.CreatePointFontForLanguage(points * 10, ui::GetDialogFontName());
  return font;
}

}  // namespace

CMetroStartCtrl::CMetroStartCtrl(QWidget* parent)
    : ui::HookButton(parent),
      m_crBackground(ui::GetSchemeColor(0)),
      m_nIconSize(ui::ScaleForHighDpi(32)) {
  // Without tracking, Qt sends move events only while a button is down, and hovering would go
  // unnoticed.
  setMouseTracking(true);
}

CMetroStartCtrl::~CMetroStartCtrl() = default;

// Appends a tile and returns its index. The colour set here lasts only until LayoutTiles gives
// each tile `m_crTile`.
int CMetroStartCtrl::AddTile(unsigned command, int image, COLORREF hover) {
  CMetroStartItem tile;
  tile.nCommand = command;
  tile.nImage = image;
  tile.crHover = hover;
  tile.crColor = platform::ShiftColorBrightness(m_crBackground, 10);
  tile.strText = TileTextFromCommandString(foundation::ConstructTranslatedString(command));
  m_aTiles.push_back(std::move(tile));
  return static_cast<int>(m_aTiles.size()) - 1;
}

// Takes up a place in the grid and in the index count; DrawItem leaves out entries whose command
// is 0, so the background shows there.
int CMetroStartCtrl::AddSpacer() {
  CMetroStartItem slot;
  slot.bEnabled = 0;
  m_aTiles.push_back(slot);
  return static_cast<int>(m_aTiles.size()) - 1;
}

void CMetroStartCtrl::RemoveAllTiles() { m_aTiles.clear(); }

void CMetroStartCtrl::SizeToColumns() {
  // Room for each column at the largest tile size LayoutTiles allows, plus the gaps between them.
  // Unscaled, 3 columns with a gap of 10 give 2 * 10 + 3 * 140 + 2 = 442.
  const int width = (m_nColumns - 1) * m_nGapX + m_nColumns * ui::ScaleForHighDpi(140) + 2;
  resize(width, height());
}

void CMetroStartCtrl::LayoutTiles(int columns) {
  if (columns == 0) return;
  m_nColumns = columns;
  const int points = ui::ScaleFontSizeForDpiOption(m_nFontSize);
  const ui::TextMetric tm = ui::GetFontTextMetrics(points * 10, QString());
  // One and a half text lines: a height of 16 gives a band of 24. The minimum of 1 matters because
  // 0 means that the layout is stale.
  m_nTextBand = std::max(1, tm.height * 3 / 2);

  TileLayoutInput in;
  in.nColumns = columns;
  in.nClientTop = 0;
  in.nClientWidth = width();
  in.nClientHeight = height();
  in.nGapX = m_nGapX;
  in.nGapY = m_nGapY;
  in.nMinSize = ui::ScaleForHighDpi(60);
  in.nMaxSize = ui::ScaleForHighDpi(140);
  in.nIconSize = ui::ScaleForHighDpi(m_nNominalIconSize);
  in.nInsetY = m_nInsetY;
  in.nTextBand = m_nTextBand;
  const TileLayoutResult out = LayoutTileGrid(m_aTiles, in);
  m_nTileWidth = out.nTileWidth;
  m_nTileHeight = out.nTileHeight;
  // The lists hold cells of one fixed size, so a new icon size empties them and the next paint
  // fills them again.
  if (out.nIconSize != m_nIconSize) {
    m_nIconSize = out.nIconSize;
    ClearIconLists();
  }
  for (CMetroStartItem& tile : m_aTiles) tile.crColor = m_crTile;
}

int CMetroStartCtrl::HitTest(int x, int y) const {
  return HitTestTiles(m_aTiles, m_nTileWidth, m_nTileHeight, x, y);
}

void CMetroStartCtrl::ClearIconLists() {
  NormalList().DeleteImageList();
  HoverList().DeleteImageList();
}

void CMetroStartCtrl::BuildNormalList() {
  ui::CNewImageList& list = NormalList();
  // Called on each paint, so it returns at once while the list exists.
  if (m_nIconBitmapId == 0 || list.Exists() || m_nIconSize <= 0) return;
  ui::CNewBitmapX strip;
  if (!LoadIconStrip(strip, m_nIconBitmapId, m_nNominalIconSize, m_crTile)) return;
  // Recoloured before the final scaling, so that the scaled edges blend with the tile colour.
  // Framed tiles keep the strip's own colours.
  if (!m_bFramed) strip.Colorize(m_crTile, TileIconLightColor(m_crTile));
  if (m_nIconSize != m_nNominalIconSize) strip.ScaleTo(m_crTile, -1, m_nIconSize);
  list.Create(m_nIconSize, m_nIconSize);
  list.AddMasked(strip.Image(), kKeyColor);
}

// Builds the highlighted icons one by one, since each tile can have its own hover colour and an
// icon must be blended with the colour it lies on. Framed tiles need no such list; they draw from
// the normal one in both states.
void CMetroStartCtrl::BuildHoverList() {
  ui::CNewImageList& normal = NormalList();
  ui::CNewImageList& list = HoverList();
  if (!normal.Exists() || m_bFramed || list.Exists()) return;
  ui::CNewBitmapX strip;
  if (!LoadIconStrip(strip, m_nIconBitmapId, m_nNominalIconSize, m_crBackground)) return;
  list.Create(m_nIconSize, m_nIconSize);
  const int n = m_nNominalIconSize;
  for (int g = 0; g < normal.GetImageCount(); ++g) {
    ui::CNewBitmapX square;
    // Cuts out cell `g` at the nominal size: with cells of 32, image 3 starts at x = 96.
    strip.CopyPart(square, QRect(g * n, 0, n, n), 0, 0);
    COLORREF color = m_crBackground;
    for (const CMetroStartItem& tile : m_aTiles) {
      // The first tile using the image decides its colour, so tiles sharing an image should share
      // a hover colour. An image no tile uses takes the background colour but is still added,
      // which keeps the indexes equal to those of the normal list.
      if (tile.nImage == g) {
        color = tile.crHover;
        break;
      }
    }
    square.Colorize(color, 0xFFFFFF);
    if (m_nIconSize != n) square.ScaleTo(color, m_nIconSize, m_nIconSize);
    square.MakeColorTransparent(color);
    list.AddMasked(square.Image(), kKeyColor);
  }
}

void CMetroStartCtrl::DrawItem(QPainter& painter) {
  // The value 1 stands for a colour not derived yet. This must precede LayoutTiles, which copies
  // the colour into the tiles.
  if (m_crTile == 1) m_crTile = DeriveTileColor(m_crBackground);
  if (m_nTextBand == 0) LayoutTiles(m_nColumns);
  BuildNormalList();
  BuildHoverList();

  // The tiles are composed off screen and copied in one step, so no half-drawn state appears. The
  // inner block ends the buffer's painter before the buffer is drawn.
  QImage buffer(size(), QImage::Format_RGB32);
  buffer.fill(ui::ToQColor(m_crBackground));
  {
    QPainter p(&buffer);
    for (size_t i = 0; i < m_aTiles.size(); ++i) {
      const CMetroStartItem& tile = m_aTiles[i];
      if (tile.nCommand == 0) continue;
      const bool highlighted = static_cast<int>(i) == m_nHover;
      if (m_bFramed) {
        DrawFramedTile(p, tile, highlighted);
      } else {
        DrawTile(p, tile, highlighted);
      }
    }
  }
  painter.drawImage(0, 0, buffer);
}

void CMetroStartCtrl::DrawTileText(QPainter& painter, const CMetroStartItem& tile,
                                   const QRect& inner, COLORREF color, int smallest,
                                   bool onlyWhenWider) {
  int points = ui::ScaleFontSizeForDpiOption(m_nFontSize);
  QFont font = TileFont(points);
  const QString text = QString::fromStdString(tile.strText);
  if (!onlyWhenWider || QFontMetrics(font).horizontalAdvance(text) > inner.width()) {
    // Shrinks by one point at a time until the text fits or `smallest` is reached: from 10 with a
    // limit of 7 it tries 9, 8 and 7. Text still too wide at the limit is drawn at that size.
    while (QFontMetrics(font).horizontalAdvance(text) > inner.width() && points > smallest) {
      font = TileFont(--points);
    }
  }
  QRect textRect = inner;
  // QRect::bottom() is the last row inside, hence the + 1. With rows 0 to 99 and a band of 24 the
  // text starts at 76; in a tile lower than the band it starts at the top.
  textRect.setTop(std::max(inner.top(), inner.bottom() + 1 - m_nTextBand));
  painter.setFont(font);
  painter.setPen(ui::ToQColor(color));
  painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void CMetroStartCtrl::DrawTileIcon(QPainter& painter, const ui::CNewImageList& list,
                                   const CMetroStartItem& tile, const QRect& inner) {
  if (tile.nImage < 0 || !list.Exists()) return;
  const int textTop = std::max(inner.top(), inner.bottom() + 1 - m_nTextBand);
  const int left = inner.left() + std::max(0, (inner.width() - m_nIconSize) / 2);
  // Centres the icon in the space above the text: with the text at 76 and an icon of 32, it lies
  // 22 below the top. An icon too large for the space starts at the edge instead of above it.
  const int top = inner.top() + std::max(0, (textTop - m_nIconSize - inner.top()) / 2);
  list.Draw(painter, tile.nImage, left, top);
}

void CMetroStartCtrl::DrawTile(QPainter& painter, const CMetroStartItem& tile, bool highlighted) {
  // A disabled control makes all its tiles look disabled, whatever their own state.
  const bool hot = tile.bEnabled && isEnabled();
  const COLORREF fill = highlighted ? tile.crHover : tile.crColor;
  const QRect rect(tile.x, tile.y, m_nTileWidth, m_nTileHeight);
  painter.fillRect(rect, ui::ToQColor(fill));
  const QRect inner = rect.adjusted(m_nInsetX, m_nInsetY, -m_nInsetX, -m_nInsetY);
  DrawTileText(painter, tile, inner, TileTextColor(fill, hot), 7, false);
  DrawTileIcon(painter, highlighted ? HoverList() : NormalList(), tile, inner);
}

void CMetroStartCtrl::DrawFramedTile(QPainter& painter, const CMetroStartItem& tile,
                                     bool highlighted) {
  const bool hot = tile.bEnabled && isEnabled();
  const COLORREF fill = FramedTileFill(tile.crColor, highlighted, hot);
  const QRect rect(tile.x, tile.y, m_nTileWidth, m_nTileHeight);
  painter.fillRect(rect, ui::ToQColor(fill));
  QPen pen(ui::ToQColor(FramedTileFrame(highlighted, hot)));
  pen.setWidth(2);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A pen of width 2 reaches 1 pixel to either side of its line, so moving the rectangle in by 1
  // keeps the whole frame inside the tile.
  painter.drawRect(rect.adjusted(1, 1, -1, -1));
  const QRect inner = rect.adjusted(m_nInsetX, m_nInsetY, -m_nInsetX, -m_nInsetY);
  DrawTileText(painter, tile, inner, FramedTileText(fill, m_crBackground, hot), 8, true);
  DrawTileIcon(painter, NormalList(), tile, inner);
}

void CMetroStartCtrl::SetHover(int index) {
  // Mouse moves within one tile end here, without a repaint for each.
  if (index == m_nHover) return;
  m_nHover = index;
  repaint();
}

void CMetroStartCtrl::resizeEvent(QResizeEvent* event) {
  // Only marks the layout as stale; DrawItem computes it at the next paint with the new size.
  m_nTextBand = 0;
  ui::HookButton::resizeEvent(event);
}

void CMetroStartCtrl::mouseMoveEvent(QMouseEvent* event) {
  // The highlight stays put while the left button is down, so the release can still compare the
  // tile under the mouse with the pressed one.
  if (!(event->buttons() & Qt::LeftButton)) {
    const QPoint p = event->position().toPoint();
    SetHover(rect().contains(p) ? HitTest(p.x(), p.y()) : -1);
  }
  event->accept();
}

void CMetroStartCtrl::leaveEvent(QEvent* event) {
  SetHover(-1);
  ui::HookButton::leaveEvent(event);
}

void CMetroStartCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  m_bCaptured = true;
  const QPoint p = event->position().toPoint();
  // Sets the pressed tile even if no move event came before, as the release depends on it.
  SetHover(HitTest(p.x(), p.y()));
  event->accept();
}

void CMetroStartCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  m_bCaptured = false;
  const QPoint p = event->position().toPoint();
  // Gets both the tile under the mouse and the one remembered from the press, and decides between
  // posting a command and just changing the highlight.
  const TileRelease release = ReleaseOnTile(m_aTiles, HitTest(p.x(), p.y()), m_nHover);
  if (release.bPost) {
    // The main window takes the command if no other receiver is set or that one has been
    // destroyed; with neither, the click has no effect.
    QWidget* target = m_pNotify ? m_pNotify.data() : ui::GetOverlayMainWindow();
    if (target) ui::PostCommand(target, release.nCommand);
  } else if (release.bRedraw) {
    SetHover(release.nHover);
  }
  event->accept();
}

}  // namespace app
