// The look the program sets at every start.
#include "app/look_settings.h"

#include <gtest/gtest.h>

#include <set>

#include "app/core/look_values.h"
#include "app/core/start_page_model.h"
#include "app/core/startup_settings.h"
#include "foundation/resource_dialogs.h"
#include "ui/controls/core/list_font_size.h"
#include "ui/controls/core/owner_data_metrics.h"
#include "ui/framework/image_table.h"
#include "ui/framework/look.h"
#include "ui/framework/tab_ctrl.h"

namespace app {
namespace {

// Both hooks reset the look because it lives in state shared by the whole process. The reset
// before ApplyStartupLook drops what an earlier test left, and the one in TearDown keeps these
// values from reaching later tests.
class LookSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::ResetLookToDefaults();
    ApplyStartupLook();
  }
  void TearDown() override { ui::ResetLookToDefaults(); }
};

TEST_F(LookSettingsTest, CommandImagesAfterStartUp) {
  struct Case {
    unsigned command;
    int image;
  } cases[] = {{32782, 66}, {32806, 14},  {32808, 14}, {32810, 14}, {32812, 14},
               {32813, 14}, {33016, 116}, {33061, 59}, {53256, 32}, {32920, 36}};
  for (const Case& c : cases) EXPECT_EQ(ui::GetCommandImage(c.command), c.image) << c.command;
}

// Menus, bars and tiles showed empty squares where a registered number had
// no picture in the strips.
TEST_F(LookSettingsTest, EveryRegisteredImageAndTileHasAPicture) {
  // Collects the numbers that really have a picture in the strips; the checks below look
  // registered numbers up in this set.
  std::set<int> drawn;
  for (const ui::ImageEntry& entry : ui::CommandImageTable()) drawn.insert(entry.number);
  for (auto images : {ProgramCommandImages(), MetroCommandImages()}) {
    for (const CommandImage& c : images) {
      EXPECT_TRUE(drawn.count(c.image)) << "command " << c.command << " image " << c.image;
      // A picture in the table is not enough: the number must also stay below the count for style
      // 2, so the count itself is already out of range.
      EXPECT_LT(c.image, ui::kCommandImageCountStyle2) << c.command;
    }
  }
  std::set<int> tiles;
  for (const ui::BitmapEntry& bitmap : ui::BitmapTable()) {
    // Only the framed tile strip counts here; a picture that exists in another bitmap does not
    // satisfy a start tile.
    if (bitmap.id != ui::kBmpTilesFramed) continue;
    for (const ui::ImageEntry& entry : *bitmap.pictures) tiles.insert(entry.number);
  }
  for (int set : {0, 1}) {
    for (const StartTile& tile : StartTileSet(set)) {
      // Tiles with command 0 are passed over, so they may carry an image number without a picture.
      if (tile.nCommand != 0) EXPECT_TRUE(tiles.count(tile.nImage)) << tile.nCommand;
    }
  }
  // The group list of the pages (menu 132): every entry shows a picture.
  const foundation::MenuTemplate* groups = foundation::FindMenuTemplate(132);
  // Must stop the test on null, because the loop below dereferences the template.
  ASSERT_NE(groups, nullptr);
  for (const foundation::MenuItem& group : groups->items) {
    for (const foundation::MenuItem& item : group.children) {
      EXPECT_TRUE(drawn.count(ui::GetCommandImage(item.id))) << "group entry " << item.text;
    }
  }
}

TEST_F(LookSettingsTest, ProgramValuesWinOverTheMetroScheme) {
  // Start-up has to let the program's own values win over the scheme. Style 6 is 2 here but 1
  // under the scheme alone, and colour 26 is 0x1E140A instead of 0xA0A0A0, as the next test shows.
  EXPECT_EQ(ui::GetUiStyle(6), 2);
  EXPECT_EQ(ui::GetUiStyle(1), 2);
  EXPECT_EQ(ui::GetUiStyle(2), 120);
  EXPECT_EQ(ui::GetSchemeColor(26), 0x1E140Au);
  EXPECT_EQ(ui::GetSchemeColor(27), 0xFFFFFFu);
  EXPECT_EQ(ui::GetSchemeColor(35), 0x3C3C3Cu);
  EXPECT_EQ(ui::GetSchemeColor(51), 0x815F4Cu);
  EXPECT_EQ(ui::GetSchemeColor(39), 0xFFF4EAu);
  EXPECT_EQ(ui::GetUiResourceId(3), 163);
  EXPECT_EQ(ui::GetUiResourceId(8), 162);
  EXPECT_EQ(ui::GetUiResourceId(13), 24700);
  EXPECT_EQ(ui::GetUiResourceId(14), 32920);
  // German, Dutch, English, French and Spanish are offered.
  for (int language = 0; language < 7; ++language) {
    // Languages 0 to 4 must give 1, while 5 and 6 must give 0.
    EXPECT_EQ(IsLanguageAvailable(language), language <= 4 ? 1 : 0) << language;
  }
}

TEST_F(LookSettingsTest, MetroSchemeAloneBrightensTheBarColour) {
  // SetUp has already applied the full start-up look, so it is cleared first; otherwise the
  // program's values would hide those of the scheme.
  ui::ResetLookToDefaults();
  ApplyMetroColorScheme();
  EXPECT_EQ(ui::GetUiStyle(6), 1);
  EXPECT_EQ(ui::GetSchemeColor(26), 0xA0A0A0u);
  EXPECT_EQ(ui::GetSchemeColor(27), 0x141414u);
}

TEST_F(LookSettingsTest, MetroImagesOnlyOverTheClassicOnes) {
  // The classic images go in first because the Metro pass replaces images only while it finds the
  // classic ones in place.
  RegisterFrameworkCommandImages();
  RegisterMetroCommandImages();
  EXPECT_EQ(ui::GetCommandImage(53288), 9);
  EXPECT_EQ(ui::GetCommandImage(53262), 25);
  // A second pass finds the print command changed and leaves everything.
  ui::SetCommandImage(53262, 0);
  RegisterMetroCommandImages();
  EXPECT_EQ(ui::GetCommandImage(53262), 0);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The flag decides whether the row spacing follows the size. With true, 90 gives spacing 7 and 100
// gives 11; with false, 110 changes the size and leaves the 7 of the call before, so the order of
// the three calls matters.
TEST(ListFontSize, StartUpSetsSizeAndSpacingTheDialogOnlyTheSize) {
  ApplyListFontSize(90, true);
  EXPECT_EQ(controls::GetListFontSize(), 90);
  EXPECT_EQ(ui::ListFontSizeSetting(), 90);
  EXPECT_EQ(ui::ListRowSpacingSetting(), 7);
  EXPECT_EQ(ui::GetListStyle().rowSpacing, 7);
  ApplyListFontSize(110, false);
  EXPECT_EQ(controls::GetListFontSize(), 110);
  EXPECT_EQ(ui::ListFontSizeSetting(), 110);
  EXPECT_EQ(ui::ListRowSpacingSetting(), 7);
  EXPECT_EQ(ui::GetListStyle().rowSpacing, 7);
  ApplyListFontSize(100, true);
  EXPECT_EQ(ui::ListRowSpacingSetting(), 11);
  EXPECT_EQ(ui::GetListStyle().rowSpacing, 11);
}

// The TAN picture's bar showed pictures that did not fit their tooltips
// (a PDF sign for "Grösser", an exit sign for "QR-Code").
TEST_F(LookSettingsTest, TanBarPicturesFitTheirCommands) {
  RegisterFrameworkCommandImages();
  // Goes from the command to its image number and then to the source of the first table entry with
  // that number. A number without an entry gives an empty string, so a missing picture shows up as
  // a failed comparison.
  const auto source = [](unsigned command) {
    const int image = ui::GetCommandImage(command);
    for (const ui::ImageEntry& entry : ui::CommandImageTable())
      if (entry.number == image) return std::string(entry.source);
    return std::string();
  };
  EXPECT_EQ(source(53342), "theme:zoom-in");       // Grösser
  EXPECT_EQ(source(53343), "theme:zoom-out");      // Kleiner
  EXPECT_EQ(source(53345), "theme:view-barcode");  // Flicker-Grafik
  EXPECT_EQ(source(53347), "theme:view-barcode-qr");
}

}  // namespace
}  // namespace app
