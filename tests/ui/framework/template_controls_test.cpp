#include "ui/framework/template_controls.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

namespace ui {
namespace {

// A drop-down combo box's template height is its opened list; the closed box
// must not cover the controls below it. A simple combo keeps its height.
TEST(TemplateControls, DropDownComboIsAsHighAsItsFontNeeds) {
  QWidget parent;
  const struct {
    uint32_t type;
    bool keepsHeight;
  } cases[] = {{win::kCbsSimple, true}, {win::kCbsDropDown, false}, {0x3, false}};
  for (const auto& c : cases) {
    foundation::DialogControl item;
    item.className = "ComboBox";
    item.id = 100;
    item.style = c.type | win::kWsVisible;
    QWidget* combo = CreateTemplateControl(&parent, item, QRect(10, 20, 150, 200));
    EXPECT_EQ(combo->y(), 20) << c.type;
    if (c.keepsHeight) {
      EXPECT_EQ(combo->height(), 200) << c.type;
    } else {
      EXPECT_LT(combo->height(), 60) << c.type;
    }
    delete combo;
  }
}

// A picture's caption names its bitmap: setting it again (as the
// translation of a dialog's captions does) keeps the picture, not the name.
TEST(TemplateControls, APictureKeepsItsBitmapWhenItsCaptionIsSetAgain) {
  QWidget parent;
  foundation::DialogControl item;
  item.className = "Static";
  item.id = 101;
  item.caption = "#187";
  item.style = win::kSsBitmap | win::kWsVisible;
  auto* picture = qobject_cast<QLabel*>(CreateTemplateControl(&parent, item, QRect(0, 0, 32, 32)));
  ASSERT_NE(picture, nullptr);
  ASSERT_FALSE(picture->pixmap().isNull());
  SetWindowCaption(picture, "#187");
  EXPECT_TRUE(picture->text().isEmpty());
  EXPECT_FALSE(picture->pixmap().isNull());
  SetStaticBitmap(picture, 182);
  EXPECT_EQ(GetWindowCaption(picture), "#182");
  EXPECT_FALSE(picture->pixmap().isNull());
}

}  // namespace
}  // namespace ui
