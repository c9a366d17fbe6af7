// The PDF page view and the preview dialog on files of the own writer.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "printing/core/print_document.h"
#include "printing/pdf_view_ctrl.h"
#include "printing/pdf_viewer.h"
#include "printing/preview_ctrl.h"
#include "printing/preview_dlg.h"
#include "printing/print_services.h"
#include "tests/printing/core/pdf_structure.h"
#include "ui/framework/button_bar.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/qt_user_interface.h"
#include "tests/support/scripted_answers.h"

namespace printing {
namespace {

// A PDF whose pages are wholly red (`pages` of them).
std::string WriteRedPdf(const std::string& name, int pages, bool landscape) {
  // Lengths are in tenths of a millimetre, so 2970 by 2100 is A4 lying on its side. Without
  // `landscape` the document keeps the page rectangle it starts with.
  CPrintDocument doc;
  if (landscape) doc.m_rcPage = {0, 0, 2970, 2100};
  for (int i = 0; i < pages; ++i) {
    // Breaks go between pages only, so three pages take two breaks.
    if (i > 0) doc.AddPageBreak();
    // COLORREF holds red in its lowest byte, so 0x0000FF is pure red. Filling the whole page
    // rectangle lets a single pixel tell page from background.
    doc.AddFilledRect({0, 0, doc.m_rcPage.right, doc.m_rcPage.bottom}, 0x0000FF);
  }
  const std::string path = test::TestHome() + "/" + name;
  // EXPECT rather than ASSERT, because a fatal gtest assertion cannot stand in a function that
  // returns a value; after a failed save the path is still returned.
  EXPECT_TRUE(doc.SavePdf(landscape, path, false));
  return path;
}

// The margins allow for small colour shifts in rendering, yet white and the 0x80 grey background
// both fail on green and blue.
bool IsRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

// The zoom flag outlives a single dialog and is shared by the whole process, so it is cleared
// before and after each test; otherwise the result would depend on the order of the tests.
class PdfViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPrintServices();
    ui::InstallQtUserInterface();
    PreviewZoomFlag() = false;
  }
  void TearDown() override { PreviewZoomFlag() = false; }
};

// In the first case the scale is 200 / 2970, which makes the page 141 pixels wide and puts it at
// about x = 129 to 270: x = 200 hits the page and x = 20 the background. The landscape case is the
// same with the axes swapped. Zoomed, the page is far taller than the 200 pixel control and has to
// scroll.
TEST_F(PdfViewTest, PagesAreFittedAndCentredByTheirProportion) {
  struct Case {
    const char* name;
    bool landscape;
    int width;
    int height;
    bool fitWidth;
    QPoint page;    // inside the page
    QPoint beside;  // on the background
  } cases[] = {
      // A portrait page in a wide control fills the height, centred across.
      {"tall page", false, 400, 200, false, QPoint(200, 100), QPoint(20, 100)},
      // A landscape page in a tall control fills the width, centred down.
      {"wide page", true, 200, 400, false, QPoint(100, 200), QPoint(100, 20)},
      // Zoomed, the portrait page fills the width from the top.
      {"zoomed", false, 400, 200, true, QPoint(20, 100), QPoint(-1, -1)},
  };
  for (const Case& c : cases) {
    CPdfViewCtrl view;
    view.resize(c.width, c.height);
    view.m_crBack = 0x808080;
    view.m_bFitWidth = c.fitWidth;
    view.SetVerticalScrollStyle(true);
    ASSERT_TRUE(view.LoadFile(WriteRedPdf("page.pdf", 1, c.landscape))) << c.name;
    EXPECT_EQ(view.m_nPageCount, 1) << c.name;
    const QImage image = view.RenderToImage();
    EXPECT_TRUE(IsRed(image.pixelColor(c.page))) << c.name;
    // A negative x marks the zoomed case, where the page covers the full width and leaves no
    // background to probe.
    if (c.beside.x() >= 0) {
      EXPECT_EQ(image.pixelColor(c.beside), QColor(0x80, 0x80, 0x80)) << c.name;
    }
    if (c.fitWidth) {
      EXPECT_GT(view.m_nMaxScroll, 0) << c.name;
      // A page step moves by 10, and one wheel notch of 120 leads back to 0, the upper end of the
      // range.
      view.OnVScroll(kScrollPageDown, 0);
      EXPECT_EQ(view.m_nScrollPos, 10) << c.name;
      EXPECT_TRUE(view.OnMouseWheel(120)) << c.name;
      EXPECT_EQ(view.m_nScrollPos, 0) << c.name;
    } else {
      EXPECT_EQ(view.m_nMaxScroll, 0) << c.name;
      // The return value tells whether the wheel was used; a fitted page has nothing to scroll.
      EXPECT_FALSE(view.OnMouseWheel(-120)) << c.name;
    }
  }
}

TEST_F(PdfViewTest, UnreadableFileShowsABlankA4Page) {
  const std::string path = test::TestHome() + "/broken.pdf";
  WriteRedPdf("broken.pdf", 1, false);
  {
    // The bytes must be read before the file is opened with "wb", which empties it. Only the first
    // 30 are written back, so the file exists but is no longer a readable PDF.
    std::string bytes = test::ReadAll(path);
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, 30, f);
    fclose(f);
  }
  for (const std::string& file : {path, std::string(test::TestHome() + "/missing.pdf")}) {
    CPdfViewCtrl view;
    view.resize(400, 200);
    view.m_crBack = 0x808080;
    // A stale page number is planted to show that a failed load sets it back to 0.
    view.m_nShownPage = 3;
    EXPECT_FALSE(view.LoadFile(file)) << file;
    const QImage image = view.RenderToImage();
    EXPECT_EQ(view.m_nPageCount, 0) << file;
    EXPECT_EQ(view.m_nShownPage, 0) << file;
    EXPECT_EQ(view.m_nBitmapHeight, 200) << file;
    // The blank page keeps the A4 proportion: 2970 / 200 = 14.85 units per pixel, and 2100 / 14.85
    // = 141.4, cut to 141.
    EXPECT_EQ(view.m_nBitmapWidth, static_cast<int>(2100 / (2970.0 / 200))) << file;
    EXPECT_EQ(image.pixelColor(200, 100), QColor(Qt::white)) << file;
    EXPECT_EQ(image.pixelColor(20, 100), QColor(0x80, 0x80, 0x80)) << file;
  }
}

TEST_F(PdfViewTest, PreviewDialogStepsThroughPagesAndKeepsZoomForTheRun) {
  const std::string three = WriteRedPdf("drei.pdf", 3, false);
  ui::ScriptedAnswers answers;
  // The handler has to be registered before ShowPdfPreview, which opens the dialog it answers. Its
  // return value ends the dialog.
  answers.AnswerDialog(kDlgPdfPreview, [&](ui::CNewDialog& dialog) {
    auto& preview = dynamic_cast<CPreviewDlg&>(dialog);
    EXPECT_EQ(preview.Caption()->GetWindowText(), "<h1>Seite 1 von 3 </h1>     drei.pdf");
    EXPECT_TRUE(preview.Caption()->m_bArrowsActive);
    // Step 0 goes back and 1 goes forward. Back on page 0 stays there, and the third forward step
    // stays on page 2, so both ends hold. Page indexes start at 0, the caption counts from 1.
    const int steps[] = {0, 1, 1, 1};
    const int pages[] = {0, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
      preview.OnNavigate(steps[i]);
      EXPECT_EQ(preview.ShownPage(), pages[i]) << "step " << i;
      EXPECT_EQ(preview.Viewer()->m_nShownPage, pages[i]) << "step " << i;
    }
    EXPECT_EQ(preview.Caption()->GetWindowText(), "<h1>Seite 3 von 3 </h1>     drei.pdf");
    EXPECT_TRUE(IsRed(preview.Viewer()->RenderToImage().pixelColor(
        preview.Viewer()->width() / 2, preview.Viewer()->height() / 2)));
    EXPECT_FALSE(preview.Viewer()->m_bFitWidth);
    // The command changes this viewer and also the shared flag, which is checked once the dialog
    // is gone and read again by the next preview.
    preview.OnCommand(kCmdPreviewZoom);
    EXPECT_TRUE(preview.Viewer()->m_bFitWidth);
    EXPECT_EQ(preview.ButtonBar()->m_aChecked[2], 1);
    EXPECT_EQ(preview.ButtonBar()->m_aDisabled[1], 0) << "sending is available";
    EXPECT_EQ(preview.ButtonBar()->m_aCommandId[3], 2u);
    return 2;
  });
  ShowPdfPreview(three, nullptr);
  EXPECT_TRUE(PreviewZoomFlag());

  const std::string one = WriteRedPdf("eins.pdf", 1, false);
  answers.AnswerDialog(kDlgPdfPreview, [&](ui::CNewDialog& dialog) {
    auto& preview = dynamic_cast<CPreviewDlg&>(dialog);
    EXPECT_TRUE(preview.Viewer()->m_bFitWidth) << "zoom kept from the last preview";
    EXPECT_FALSE(preview.Caption()->m_bArrowsActive);
    preview.OnNavigate(1);
    EXPECT_EQ(preview.ShownPage(), 0);
    return 2;
  });
  ShowPdfPreview(one, nullptr);
  ShowPdfPreview("", nullptr);  // nothing to show: no dialog
  EXPECT_TRUE(answers.Problems().empty());
  EXPECT_EQ(answers.Shown().size(), 2u);
}

TEST_F(PdfViewTest, ViewerStacksAllPagesInSlotsOfTheFirstPage) {
  const std::string path = WriteRedPdf("drei.pdf", 3, false);
  CPdfViewer2 viewer;
  viewer.resize(300, 400);
  viewer.m_crFrame = 0xA0A0A0;
  viewer.m_bSeparatorLines = true;
  ASSERT_TRUE(viewer.Load(path));
  QImage image = viewer.RenderToImage();
  EXPECT_EQ(viewer.m_nPageCount, 3);
  // Page sizes are in points: 210 mm / 25.4 * 72 = 595.3 and 297 mm / 25.4 * 72 = 841.9, which
  // gives 595 by 842.
  EXPECT_EQ(viewer.m_nPdfWidth, 595);
  EXPECT_EQ(viewer.m_nPdfHeight, 842);
  const int width = viewer.ClientRect().width();
  EXPECT_LT(width, 300) << "the scroll bar takes its place";
  EXPECT_EQ(viewer.m_nSlotWidth, width) << "narrower than the largest page width";
  // The height follows from the width by the first page's proportion and is cut to whole pixels.
  // With a client width of 284, for example, it is 401, and three slots in a 400 pixel view leave
  // 803 to scroll.
  EXPECT_EQ(viewer.m_nSlotHeight, static_cast<int>(842 / (595.0 / width)));
  EXPECT_EQ(viewer.m_nMaxScroll, 3 * viewer.m_nSlotHeight - 400);
  EXPECT_TRUE(IsRed(image.pixelColor(width / 2, 200)));
  // Pages are rendered when they come into view, and the second slot still lies below it.
  EXPECT_EQ(viewer.CachedPages(), 1);
  // The line is the last pixel row of the slot, slot height - 1. Scrolled by 20 it appears at slot
  // height - 21.
  viewer.SetScrollPos(20);
  image = viewer.RenderToImage();
  EXPECT_EQ(image.pixelColor(width / 2, viewer.m_nSlotHeight - 21), QColor(0xA0, 0xA0, 0xA0))
      << "separator line under the page";

  // Scrolling to the second page renders it, and keeps the first.
  viewer.SetScrollPos(viewer.m_nSlotHeight);
  image = viewer.RenderToImage();
  EXPECT_TRUE(IsRed(image.pixelColor(width / 2, 10)));
  EXPECT_EQ(viewer.CachedPages(), 2);
  // A line step is 10 pixels, a thumb position past the end is held at the maximum, and a wheel
  // notch of 120 moves 24 towards the top.
  viewer.OnVScroll(kScrollLineDown, 0);
  EXPECT_EQ(viewer.m_nScrollPos, viewer.m_nSlotHeight + 10);
  viewer.OnVScroll(kScrollThumbTrack, 100000);
  EXPECT_EQ(viewer.m_nScrollPos, viewer.m_nMaxScroll);
  viewer.OnMouseWheel(120);
  EXPECT_EQ(viewer.m_nScrollPos, viewer.m_nMaxScroll - 24);

  // A narrow largest page width centres smaller slots.
  viewer.m_nMaxPageWidth = 100;
  // Setting the flag makes the next render work out the slots again from the new width. At 100
  // pixels a slot is 141 high, so the scroll range shrinks to 3 * 141 - 400 = 23.
  viewer.m_bLayout = true;
  image = viewer.RenderToImage();
  EXPECT_EQ(viewer.m_nSlotWidth, 100);
  EXPECT_EQ(viewer.m_nMaxScroll, 3 * viewer.m_nSlotHeight - 400);
  EXPECT_EQ(image.pixelColor(20, 50), QColor(Qt::white));
  EXPECT_TRUE(IsRed(image.pixelColor(150, 50)));

  // Both lists start filled, so an empty title list afterwards proves that old entries are dropped
  // and not added to.
  std::vector<std::string> titles{"x"};
  std::vector<int> pages{1};
  EXPECT_EQ(viewer.GetOutlines(titles, pages), 0) << "the own writer makes no outline";
  EXPECT_TRUE(titles.empty());

  // A failed load must also let go of the document shown before: the spot that was red turns
  // white.
  EXPECT_FALSE(viewer.Load(test::TestHome() + "/missing.pdf"));
  image = viewer.RenderToImage();
  EXPECT_EQ(viewer.m_nPageCount, 0);
  EXPECT_EQ(image.pixelColor(150, 50), QColor(Qt::white));
}

}  // namespace
}  // namespace printing
