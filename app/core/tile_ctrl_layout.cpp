/*
 * Computes the geometry, hit testing, colours and click behaviour of a tile grid without drawing
 * anything. LayoutTileGrid writes positions into the tiles and returns their common size;
 * HitTestTiles needs both, so it must follow a layout. The index it finds can then go to
 * ReleaseOnTile, which decides between posting a command and moving the hover.
 */
#include "app/core/tile_ctrl_layout.h"

#include <algorithm>

namespace app {

TileLayoutResult LayoutTileGrid(std::vector<CMetroStartItem>& tiles, const TileLayoutInput& in) {
  TileLayoutResult out;
  out.nIconSize = in.nIconSize;
  const int n = in.nColumns;
  if (n <= 0) {
    out.nRows = 0;
    return out;
  }
  const int count = static_cast<int>(tiles.size());
  // Rounds up, so 7 tiles in 3 columns need 3 rows. At least one row is kept because the height
  // below is divided by this number.
  out.nRows = std::max(1, (count + n - 1) / n);
  // The minimum wins over the maximum when they conflict.
  out.nTileWidth =
      std::max(in.nMinSize, std::min((in.nClientWidth - n * in.nGapX) / n, in.nMaxSize));
  // One gap is subtracted per row, as it is per column for the width. With 3 columns, a gap of 20
  // and a client width of 500, the width is (500 - 60) / 3 = 146, cut to a maximum of 140.
  out.nTileHeight = std::max(
      in.nMinSize, std::min((in.nClientHeight - out.nRows * in.nGapY) / out.nRows, in.nMaxSize));
  // With a height of 60, an inset of 5 and a text band of 20 the limit is 35, so an icon of 48
  // shrinks through 44, 40 and 36 to 32.
  const int limit = out.nTileHeight - in.nInsetY - in.nTextBand;
  while (out.nIconSize >= limit && out.nIconSize > 16) out.nIconSize -= 4;

  int x = 0;
  int y = in.nClientTop;
  int column = 0;
  for (CMetroStartItem& tile : tiles) {
    tile.x = x;
    tile.y = y;
    if (++column == n) {
      column = 0;
      x = 0;
      y += out.nTileHeight + in.nGapY;
    } else {
      x += out.nTileWidth + in.nGapX;
    }
  }
  return out;
}

// A point in the gap between two tiles hits nothing. The size must be the one from the layout that
// set the positions.
int HitTestTiles(const std::vector<CMetroStartItem>& tiles, int tileWidth, int tileHeight, int x,
                 int y) {
  for (size_t i = 0; i < tiles.size(); ++i) {
    const CMetroStartItem& t = tiles[i];
    if (x >= t.x && x < t.x + tileWidth && y >= t.y && y < t.y + tileHeight) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

COLORREF DeriveTileColor(COLORREF background) {
  return platform::Luminance(background) > 180 ? platform::ShiftColorBrightness(background, -20)
                                               : platform::ShiftColorBrightness(background, 10);
}

COLORREF TileIconLightColor(COLORREF tileColor) {
  return platform::Luminance(tileColor) > 210 ? platform::ShiftColorBrightness(tileColor, -60)
                                              : 0xFFFFFF;
}

COLORREF TileTextColor(COLORREF fill, bool hot) {
  const bool dark = platform::Luminance(fill) < 161;
  if (hot) return dark ? 0xFFFFFF : 0x141414;
  // Without hover the text is only a shade of the fill, lighter on dark and darker on light; hover
  // switches to strong contrast.
  return platform::ShiftColorBrightness(fill, dark ? 30 : -30);
}

COLORREF FramedTileFill(COLORREF tileColor, bool highlighted, bool hot) {
  return highlighted && hot ? 0xFFE6C8 : tileColor;
}

COLORREF FramedTileFrame(bool highlighted, bool hot) {
  if (!hot) return platform::ShiftColorBrightness(0xD2D2D2, 20);
  return highlighted ? 0xB48C50 : 0xD2D2D2;
}

COLORREF FramedTileText(COLORREF fill, COLORREF background, bool hot) {
  if (!hot) return platform::ShiftColorBrightness(background, -70);
  return platform::Luminance(fill) < 151 ? 0xFFFFFF : 0x141414;
}

// A command is posted only when the released tile already has the hover. With hover 2, a release
// on 5 just moves the hover to 5, and a second release there posts. A release outside clears an
// existing hover.
TileRelease ReleaseOnTile(const std::vector<CMetroStartItem>& tiles, int index, int hover) {
  TileRelease out;
  out.nHover = hover;
  if (index >= 0 && index < static_cast<int>(tiles.size())) {
    if (index == hover) {
      out.bPost = true;
      out.nCommand = tiles[static_cast<size_t>(index)].nCommand;
    } else {
      out.nHover = index;
      out.bRedraw = true;
    }
  } else if (hover != -1) {
    out.nHover = -1;
    out.bRedraw = true;
  }
  return out;
}

std::string TileTextFromCommandString(const std::string& text) {
  const size_t nl = text.find('\n');
  if (nl == std::string::npos) return text;
  // For "A\nB\nC" this holds "B\nC" and is then cut to "B"; a text ending in its only line break
  // gives an empty result.
  std::string second = text.substr(nl + 1);
  const size_t next = second.find('\n');
  if (next != std::string::npos) second.resize(next);
  return second;
}

}  // namespace app
