#include "ui/framework/template_controls.h"

#include <gtest/gtest.h>

#include <QComboBox>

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

}  // namespace
}  // namespace ui
