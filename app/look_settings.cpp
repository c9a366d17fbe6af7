/*
 * Fills the framework's look tables with the program's styles, resource ids, command images and
 * colours. Later writes replace earlier ones, so ApplyStartupLook() works in layers: base colours,
 * then the Metro scheme, then the program's overrides.
 */
#include "app/look_settings.h"

#include "app/core/look_values.h"
#include "app/core/startup_settings.h"
#include "ui/controls/core/list_font_size.h"
#include "ui/controls/core/owner_data_metrics.h"
#include "ui/framework/command_ids.h"
#include "ui/framework/look.h"
#include "ui/framework/new_frame.h"
#include "ui/framework/tab_ctrl.h"

namespace app {
namespace {

constexpr int kClassicPrintImage = 32;

void SetColors(std::span<const SchemeColor> colors) {
  for (const SchemeColor& c : colors) ui::SetSchemeColor(c.index, c.color);
}

void SetImages(std::span<const CommandImage> images) {
  for (const CommandImage& c : images) ui::SetCommandImage(c.command, c.image);
}

}  // namespace

void ApplyMetroColorScheme() {
  ui::SetUiStyle(6, 1);
  ui::SetUiStyle(3, 1);
  SetColors(MetroSchemeColors());
  // Entry 35 is read back from the table, so the Metro colours must be set before the bar colour
  // is derived from it.
  const uint32_t bar = ShiftColorBrightness(ui::GetSchemeColor(35), 100);
  ui::SetSchemeColor(26, bar);
  ui::SetSchemeColor(27, ContrastTextColor(bar));
}

void ApplyStartupLook() {
  SetLanguageAvailable(3, 1);
  SetLanguageAvailable(4, 1);
  ui::SetUiResourceId(14, static_cast<int>(ui::kCmdManualPage));
  ui::SetFrameworkManualCommand(ui::kCmdManualPage);
  ui::SetUiStyle(1, 2);
  ui::SetUiStyle(2, 120);
  ui::SetUiStyle(3, 1);
  ui::SetUiStyle(4, 1);
  ui::SetUiStyle(5, 0);
  SetImages(ProgramCommandImages());
  SetColors(ProgramBaseColors());
  ApplyMetroColorScheme();
  // This must follow ApplyMetroColorScheme(), which sets entry 6 to 1; called the other way round,
  // mode 2 would be lost.
  ui::SetUiStyle(6, 2);
  ui::SetUiResourceId(13, 24700);
  SetColors(ProgramOverrideColors());
  ui::SetUiResourceId(3, 163);
  ui::SetUiResourceId(8, 162);
}

void ApplyListFontSize(int fontSize, bool withSpacing) {
  ui::ListFontSizeSetting() = fontSize;
  controls::SetListFontSize(fontSize);
  if (withSpacing) {
    const int spacing = ListRowSpacingFor(fontSize);
    ui::ListRowSpacingSetting() = spacing;
    ui::GetListStyle().rowSpacing = spacing;
  }
}

void RegisterFrameworkCommandImages() { SetImages(FrameworkCommandImages()); }

void RegisterMetroCommandImages() {
  // If the print command already has another image, the test fails and the whole Metro set is left
  // out, not just that one image.
  if (ui::GetUiStyle(6) > 0 && ui::GetCommandImage(ui::kCmdPrintNow) == kClassicPrintImage) {
    SetImages(MetroCommandImages());
  }
}

}  // namespace app
