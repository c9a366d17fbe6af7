#pragma once
// The arithmetic of the start page's tile control: how tiles fill a given
// client area in a fixed number of columns, which slot lies under a point,
// how far the icons shrink to fit, and the colours a tile is drawn in.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/colorref.h"

namespace app {

using platform::COLORREF;

// One tile (or spacer: command 0, not drawn, enabled 0).
struct CMetroStartItem {
  int nImage = -1;
  std::string strText;
  COLORREF crColor = 0;
  COLORREF crHover = 0;
  unsigned nCommand = 0;
  int x = 0;
  int y = 0;
  int bEnabled = 1;
};

// What the layout needs to know besides the tiles.
struct TileLayoutInput {
  int nColumns = 2;
  int nClientTop = 0;
  int nClientWidth = 0;
  int nClientHeight = 0;
  int nGapX = 20;
  int nGapY = 20;
  int nMinSize = 60;  // tile side limits, already DPI-scaled
  int nMaxSize = 140;
  int nIconSize = 32;  // the DPI-scaled nominal icon size to start from
  int nInsetY = 5;
  int nTextBand = 0;
};

struct TileLayoutResult {
  int nRows = 1;
  int nTileWidth = 100;
  int nTileHeight = 100;
  int nIconSize = 32;
};

// Tile size (limited to min..max, min winning), rows, the icon size (shrunk
// by 4 while it does not fit above the text band and is above 16) and the
// positions of `tiles`, row by row from (0, client top). Nothing changes for
// 0 columns (the result then carries the input's icon size and rows 0).
TileLayoutResult LayoutTileGrid(std::vector<CMetroStartItem>& tiles, const TileLayoutInput& in);

// Index of the first slot (spacers included) whose rectangle of tile width x
// tile height contains (x, y), right and bottom exclusive; -1 when none.
int HitTestTiles(const std::vector<CMetroStartItem>& tiles, int tileWidth, int tileHeight, int x,
                 int y);

// The tile colour derived from the background: 20 darker on a background
// brighter than 180, else 10 brighter.
COLORREF DeriveTileColor(COLORREF background);
// The light colour of the recoloured icons: white, or 60 darker than the
// tile colour when that is brighter than 210.
COLORREF TileIconLightColor(COLORREF tileColor);
// Text colour of a recoloured tile with fill `fill`.
COLORREF TileTextColor(COLORREF fill, bool hot);
// Fill, frame and text colours of a framed tile.
COLORREF FramedTileFill(COLORREF tileColor, bool highlighted, bool hot);
COLORREF FramedTileFrame(bool highlighted, bool hot);
COLORREF FramedTileText(COLORREF fill, COLORREF background, bool hot);

// What a release of the left button at slot `index` does.
struct TileRelease {
  unsigned nCommand = 0;  // the command to post when bPost
  bool bPost = false;
  int nHover = -1;  // the new hover index
  bool bRedraw = false;
};
TileRelease ReleaseOnTile(const std::vector<CMetroStartItem>& tiles, int index, int hover);

// The tile text of a command's string: the second line when there are at
// least two, else the first.
std::string TileTextFromCommandString(const std::string& text);

}  // namespace app
