// The print page reached through the main frame: registered for page 101,
// shown by ShowPrintPage, left again through "Zurück".
#include <gtest/gtest.h>

#include "app/main_frame.h"
#include "app/page_registry.h"
#include "app/pelmo2_app.h"
#include "app/program_pages.h"
#include "foundation/program_settings.h"
#include "printing/core/print_documents.h"
#include "printing/print_page.h"
#include "tests/app/app_test_support.h"
#include "ui/controls/control_library.h"
#include "ui/framework/page_history.h"
#include "ui/framework/page_menus.h"

namespace app {
namespace {

TEST(PrintPageFrame, ShowPrintPageShowsTheRegisteredPrintPage) {
  // The static initialiser runs once per process, so repeating the test does not install the
  // controls again.
  static const bool installed = (controls::InstallControlLibrary(), true);
  (void)installed;
  test::FakeUserInterface ui;
  foundation::CStammdaten settings;
  settings.PutGlobal("Fullscreen", "0");
  settings.PutLocal("LastChild", "3");
  auto application = std::make_unique<Cpelmo2App>("");
  ASSERT_TRUE(application->InitInstance());
  CMainFrame* frame = application->MainFrame();
  ASSERT_NE(frame, nullptr);

  // The document is shared by the whole process; clearing it keeps pages from an earlier test out
  // of the preview.
  printing::GetPortraitPrintDocument().Clear();
  RegisterProgramPages();
  ASSERT_TRUE(HasPageBuilder(ui::kPrintPage));
  // Recorded rather than written as a number, so the way back is checked against whichever page
  // the start chose.
  const int before = frame->CurrentPage();
  ASSERT_TRUE(frame->ShowPrintPage());
  test::Pump();
  EXPECT_EQ(frame->CurrentPage(), ui::kPrintPage);
  auto* page = dynamic_cast<printing::CUniDruckenDlg*>(frame->CurrentFramePage());
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->PortraitPreview(), nullptr);

  frame->OnCommand(ui::kCmdBack);
  test::Pump();
  EXPECT_EQ(frame->CurrentPage(), before);
  // The registry outlives the application, so the print page's builder is replaced by null before
  // the test ends.
  RegisterPageBuilder(ui::kPrintPage, nullptr);

  // The window goes before the application that made it, and the last Pump runs while ui still
  // exists. frame and page must not be used from here on.
  application->DestroyMainWindow();
  application.reset();
  test::Pump();
}

}  // namespace
}  // namespace app
