// The start page's tiles: layout arithmetic, colours, and clicks that post
// the tiles' commands.
#include "app/tile_ctrl.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "tests/app/app_test_support.h"
#include "ui/framework/command_target.h"

namespace app {
namespace {

// The tiles are default-constructed because the layout is called directly here and needs only
// their number; it writes each tile's position back into the vector.
std::vector<CMetroStartItem> Slots(int n) {
  return std::vector<CMetroStartItem>(static_cast<size_t>(n));
}

// The results fit a gap of 20 charged once per column and per row, with sizes held between 60 and
// 140. For ten tiles in 300x700 that is (300 - 2*20) / 2 = 130 wide and (700 - 5*20) / 5 = 120
// high. Three tiles need two rows because an odd count rounds up, and no tiles at all still count
// as one row.
TEST(TileLayoutTest, TileSizesForClientAreas) {
  struct Case {
    int count, width, height;
    int tileWidth, tileHeight, rows;
  } cases[] = {
      {10, 400, 700, 140, 120, 5}, {10, 300, 700, 130, 120, 5},
      {10, 50, 50, 60, 60, 5},  // the minimum, even beyond the edge
      {3, 400, 700, 140, 140, 2},  {0, 400, 700, 140, 140, 1},
  };
  for (const Case& c : cases) {
    auto tiles = Slots(c.count);
    TileLayoutInput in;
    in.nClientWidth = c.width;
    in.nClientHeight = c.height;
    in.nTextBand = 24;
    const TileLayoutResult r = LayoutTileGrid(tiles, in);
    EXPECT_EQ(r.nTileWidth, c.tileWidth) << c.count << " " << c.width << "x" << c.height;
    EXPECT_EQ(r.nTileHeight, c.tileHeight) << c.count << " " << c.width << "x" << c.height;
    EXPECT_EQ(r.nRows, c.rows) << c.count << " " << c.width << "x" << c.height;
  }
}

// Five tiles in two columns put tile 2 at the start of the second row. The hit test treats the
// right edge as outside, so x = 139 is still tile 0 while x = 140 is already the gap. Gaps and
// points beyond the grid give -1.
TEST(TileLayoutTest, PositionsRowByRowAndHitTest) {
  auto tiles = Slots(5);
  TileLayoutInput in;
  in.nClientWidth = 400;
  in.nClientHeight = 700;
  const TileLayoutResult r = LayoutTileGrid(tiles, in);
  EXPECT_EQ(tiles[1].x, 160);
  EXPECT_EQ(tiles[1].y, 0);
  EXPECT_EQ(tiles[2].x, 0);
  EXPECT_EQ(tiles[2].y, r.nTileHeight + 20);
  struct Case {
    int x, y, index;
  } cases[] = {{0, 0, 0},
               {139, 0, 0},
               {140, 0, -1},
               {160, 5, 1},
               {10, r.nTileHeight + 20, 2},
               {10, r.nTileHeight + 5, -1},
               {999, 999, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(HitTestTiles(tiles, r.nTileWidth, r.nTileHeight, c.x, c.y), c.index)
        << c.x << "," << c.y;
  }
}

// One column, no vertical gap and wide size limits make the tile exactly as high as the client
// area, so each case sets the tile height directly. At height 60 the icon goes 48, 44, 40, 36, 32,
// 28: 28 plus the text band of 24 leaves 8 pixels over. At height 20 nothing fits and the icon
// stops at 16.
TEST(TileLayoutTest, IconShrinksInStepsOfFourToFitAboveTheText) {
  struct Case {
    int tileHeight, icon, expected;
  } cases[] = {{60, 48, 28}, {200, 48, 48}, {20, 48, 16}, {60, 16, 16}};
  for (const Case& c : cases) {
    auto tiles = Slots(1);
    TileLayoutInput in;
    in.nColumns = 1;
    in.nGapY = 0;
    in.nClientWidth = 100;
    in.nClientHeight = c.tileHeight;
    in.nMinSize = 0;
    in.nMaxSize = 1000;
    in.nIconSize = c.icon;
    in.nTextBand = 24;
    EXPECT_EQ(LayoutTileGrid(tiles, in).nIconSize, c.expected) << c.tileHeight << " " << c.icon;
  }
}

// Light and dark inputs move in opposite directions: 0xFF drops by 0x14 to 0xEB, while 0x3C rises
// by 0x0A to 0x46. The framed fill changes only when both flags are set; with the second one false
// the given colour comes back unchanged.
TEST(TileLayoutTest, ColoursByLuminance) {
  EXPECT_EQ(DeriveTileColor(0xFFFFFF), 0xEBEBEBu);
  EXPECT_EQ(DeriveTileColor(0x3C3C3C), 0x464646u);
  EXPECT_EQ(TileIconLightColor(0xF0F0F0), 0xB4B4B4u);
  EXPECT_EQ(TileIconLightColor(0x464646), 0xFFFFFFu);
  EXPECT_EQ(TileTextColor(0x3C3CA0, true), 0xFFFFFFu);
  EXPECT_EQ(TileTextColor(0xF0F0F0, true), 0x141414u);
  EXPECT_EQ(TileTextColor(0x202020, false), 0x3E3E3Eu);
  EXPECT_EQ(FramedTileFill(0xFFFFFF, true, true), 0xFFE6C8u);
  EXPECT_EQ(FramedTileFill(0xFFFFFF, true, false), 0xFFFFFFu);
  EXPECT_EQ(FramedTileFrame(true, true), 0xB48C50u);
  EXPECT_EQ(FramedTileFrame(false, false), 0xE6E6E6u);
}

// A string without a line break is used whole, and a third line is ignored.
TEST(TileLayoutTest, TextIsTheSecondLineOfTheCommandString) {
  EXPECT_EQ(TileTextFromCommandString("Kassenbuchungen\nKasse"), "Kasse");
  EXPECT_EQ(TileTextFromCommandString("Kasse"), "Kasse");
  EXPECT_EQ(TileTextFromCommandString("a\nb\nc"), "b");
}

// Records the commands posted to it.
class CommandSink : public QWidget, public ui::ICommandTarget {
 public:
  bool OnCommand(unsigned id) override {
    commands.push_back(id);
    return true;
  }
  std::vector<unsigned> commands;
};

class TileClickTest : public ::testing::Test {
 protected:
  // The spacer takes an index of its own, so the tiles with commands are 0 and 2. The size has to
  // be set before the painting, since the layout depends on the client area.
  void SetUp() override {
    tiles_.m_pNotify = &sink_;
    tiles_.AddTile(32782, 0, 0x3C3CA0);
    tiles_.AddSpacer();
    tiles_.AddTile(32920, 1, 0xDC7864);
    tiles_.resize(400, 700);
    tiles_.grab();  // paints, which lays the tiles out
  }
  // The point is taken from the tile's laid-out position, so this works only after a paint. Ten
  // pixels in from the corner is inside even the smallest tile. Qt reports the buttons still held
  // after the event, hence none on release, although the left button caused it.
  void Press(QEvent::Type type, int index) {
    const CMetroStartItem& t = tiles_.Tiles()[static_cast<size_t>(index)];
    const QPointF p(t.x + 10, t.y + 10);
    QMouseEvent event(type, p, tiles_.mapToGlobal(p), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&tiles_, &event);
  }
  void Click(int down, int up) {
    Press(QEvent::MouseButtonPress, down);
    Press(QEvent::MouseButtonRelease, up);
    test::Pump();
  }

  // Declared before the control so that it is destroyed after it: the control keeps a plain
  // pointer to the sink.
  CommandSink sink_;
  CMetroStartCtrl tiles_;
};

TEST_F(TileClickTest, ReleaseOnThePressedTilePostsItsCommand) {
  // Only the command number was passed to AddTile, so this also shows that the tile finds its text
  // through the command.
  EXPECT_EQ(tiles_.Tiles()[0].strText, "Kasse");
  Click(0, 0);
  Click(2, 2);
  EXPECT_EQ(sink_.commands, (std::vector<unsigned>{32782, 32920}));
}

TEST_F(TileClickTest, ReleaseOnAnotherTileOnlyMovesTheHighlight) {
  Click(0, 2);
  EXPECT_TRUE(sink_.commands.empty());
  EXPECT_EQ(tiles_.HoverIndex(), 2);
}

// A spacer takes clicks like a tile and its command is 0, so whoever receives the commands has to
// expect that value.
TEST_F(TileClickTest, SpacerPostsCommandZero) {
  Click(1, 1);
  // The braces make a vector with the single element 0, not an empty one.
  EXPECT_EQ(sink_.commands, std::vector<unsigned>{0});
}

}  // namespace
}  // namespace app
