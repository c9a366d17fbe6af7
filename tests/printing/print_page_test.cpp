// The print page: the preview of the program-wide documents, page steps,
// zoom, orientation, printing at once and saving as PDF.
#include "printing/print_page.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <filesystem>

#include "printing/core/print_documents.h"
#include "printing/pdf_document.h"
#include "printing/preview_ctrl.h"
#include "printing/print_services.h"
#include "tests/printing/core/pdf_structure.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/qt_user_interface.h"

namespace printing {
namespace {

// In tenths of a millimetre: the box spans 30 to 120 mm both ways and leaves a white margin at the
// paper's edge.
constexpr PrintRectT kBox{300, 300, 1200, 1200};
// COLORREF is ordered blue, green, red from high to low byte, the reverse of the usual RGB
// notation.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;

// NewItem puts the item on the page being built, so the caller chooses the page by calling
// AddPageBreak between two boxes.
void AddBox(CPrintDocument& doc, COLORREF color) {
  CPrintItem& item = doc.NewItem();
  item.m_nKind = kItemFill;
  item.m_rect = kBox;
  item.m_crColor = color;
}

// The colour the preview shows in the middle of the box.
QColor BoxColor(CNewDCPreview& preview) {
  // Rendering comes first because the document itself holds the mapping from page units to pixels
  // that MapRect uses, and drawing the preview sets it for the preview's present size.
  const QImage image = preview.RenderToImage();
  const PrintRectT r = preview.m_pDocument->MapRect(kBox);
  return image.pixelColor((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Asks the page for the state of a command as a menu or button would. The page must recognise the
// id, or the test fails; the check mark is handed out only when the caller passes a place for it.
bool CommandEnabled(CUniDruckenDlg& page, unsigned id, int* check = nullptr) {
  ui::CCmdUI cmd(id);
  EXPECT_TRUE(page.OnUpdateCommand(cmd)) << id;
  if (check) *check = cmd.m_nCheck;
  return cmd.m_bEnabled;
}

// The two documents and the page state are program-wide, so what one test leaves behind would
// reach the next. SetUp therefore builds them afresh: two portrait pages, red then blue, and one
// green landscape page, so that a colour alone tells which page is shown.
class PrintPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallPrintServices();
    ui::InstallQtUserInterface();
    GetPrintPageState() = PrintPageState();
    CPrintDocument& portrait = GetPortraitPrintDocument();
    portrait.Clear();
    AddBox(portrait, kRed);
    portrait.AddPageBreak();
    AddBox(portrait, kBlue);
    CPrintDocument& landscape = GetLandscapePrintDocument();
    landscape.Clear();
    landscape.m_rcPage = {0, 0, 2970, 2100};
    AddBox(landscape, kGreen);
    // Nothing reaches a real printer: the replacement notes the document and the orientation and
    // reports success.
    SetPrintPagePrinter([this](CPrintDocument& doc, bool landscape, QWidget*) {
      printed.push_back({&doc, landscape});
      return true;
    });
  }
  void TearDown() override {
    // The replacement holds a pointer to this fixture, so it must be taken out before the fixture
    // is destroyed.
    SetPrintPagePrinter(nullptr);
    GetPortraitPrintDocument().Clear();
    GetLandscapePrintDocument().Clear();
    GetPrintPageState() = PrintPageState();
  }
  // A fixed size makes the layout the same in each test. The caller owns the page and can close it
  // early by resetting the pointer.
  std::unique_ptr<CUniDruckenDlg> OpenPage() {
    auto page = std::make_unique<CUniDruckenDlg>();
    EXPECT_TRUE(page->Create());
    page->resize(700, 500);
    return page;
  }

  struct Printed {
    CPrintDocument* doc;
    bool landscape;
  };
  std::vector<Printed> printed;
};

TEST_F(PrintPageTest, PreviewShowsThePagesAndTheHeadingStepsThroughThem) {
  auto page = OpenPage();
  ASSERT_NE(page->PortraitPreview(), nullptr);
  ASSERT_NE(page->Heading(), nullptr);
  // isVisibleTo tells whether the child would be visible once the page is, so the check holds even
  // when the page itself is not on screen.
  EXPECT_TRUE(page->PortraitPreview()->isVisibleTo(page.get()));
  EXPECT_FALSE(page->LandscapePreview()->isVisibleTo(page.get()));
  EXPECT_EQ(GetPortraitPrintDocument().m_bPageRange, 1);
  EXPECT_EQ(GetLandscapePrintDocument().m_bPageRange, 0);
  EXPECT_TRUE(page->Heading()->m_bArrowsActive);

  // Link 0 goes back and 1 goes forward. Link -1 is neither and leaves the page alone, which lets
  // the opening state run through the same checks as the steps.
  struct Step {
    int link;
    int page;
    QColor color;
    const char* heading;
  } steps[] = {
      {-1, 0, QColor(255, 0, 0), "<h1>Seite 1 von 2"},
      {0, 0, QColor(255, 0, 0), "<h1>Seite 1 von 2"},  // back on the first page
      {1, 1, QColor(0, 0, 255), "<h1>Seite 2 von 2"},
      {1, 1, QColor(0, 0, 255), "<h1>Seite 2 von 2"},  // forward on the last page
      {0, 0, QColor(255, 0, 0), "<h1>Seite 1 von 2"},
  };
  for (const Step& s : steps) {
    page->OnHeadingLink(s.link);
    EXPECT_EQ(page->CurrentPage(), s.page) << "link " << s.link;
    EXPECT_EQ(page->Heading()->GetWindowText(), s.heading) << "link " << s.link;
    EXPECT_EQ(BoxColor(*page->PortraitPreview()), s.color) << "link " << s.link;
  }

  // Around the page the preview shows the page's background colour.
  const QImage image = page->PortraitPreview()->RenderToImage();
  // m_rcOutput is where the paper landed in the image just rendered. Five pixels in from the
  // corner lies the white margin outside the box; the leftmost column of the paper is its border.
  const PrintRectT paper = GetPortraitPrintDocument().m_rcOutput;
  EXPECT_EQ(image.pixelColor(paper.left + 5, paper.top + 5), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(paper.left, paper.top + 20), QColor(0xA0, 0xA0, 0xA0))
      << "page border";
}

TEST_F(PrintPageTest, PreviewsGrowWithThePage) {
  auto page = OpenPage();
  // The layout is run by hand so that the sizes compared do not depend on when Qt delivers the
  // resize event.
  page->ScaleLayout();
  const QSize before = page->PortraitPreview()->size();
  page->resize(1400, 1000);
  page->ScaleLayout();
  EXPECT_GT(page->PortraitPreview()->width(), before.width());
  EXPECT_GT(page->PortraitPreview()->height(), before.height());
  // The hidden preview is resized along with the visible one, so switching the orientation finds
  // it at the right size.
  EXPECT_EQ(page->LandscapePreview()->size(), page->PortraitPreview()->size());
}

TEST_F(PrintPageTest, StepsAtTheEndsDoNotRedraw) {
  auto page = OpenPage();
  // The count is compared with its value after opening, since opening may already have drawn. A
  // step that changes nothing must leave it as it is; for a real step only a rise is asked for,
  // not a number.
  const int paints = page->PortraitPreview()->m_nRedrawCount;
  page->OnHeadingLink(0);
  EXPECT_EQ(page->PortraitPreview()->m_nRedrawCount, paints);
  page->OnHeadingLink(1);
  EXPECT_GT(page->PortraitPreview()->m_nRedrawCount, paints);
}

TEST_F(PrintPageTest, OnePageAndEmptyDocumentsShowPageOneOfOne) {
  // The document is emptied before the page opens on it. The heading must still say 1 of 1, not 1
  // of 0, and the paper is drawn blank.
  GetPortraitPrintDocument().Clear();
  auto page = OpenPage();
  EXPECT_EQ(page->Heading()->GetWindowText(), "<h1>Seite 1 von 1");
  EXPECT_FALSE(page->Heading()->m_bArrowsActive);
  const QImage image = page->PortraitPreview()->RenderToImage();
  const PrintRectT paper = GetPortraitPrintDocument().m_rcOutput;
  EXPECT_EQ(image.pixelColor((paper.left + paper.right) / 2, (paper.top + paper.bottom) / 2),
            QColor(Qt::white));
}

TEST_F(PrintPageTest, LandscapeSwitchesPreviewAndTurnsZoomOff) {
  auto page = OpenPage();
  // Starting from the second page matters: the landscape document has just one, so the index must
  // return to 0 on the switch.
  page->OnHeadingLink(1);
  // The impossible value -1 shows that the 0 read next was really set by the page.
  int check = -1;
  EXPECT_TRUE(CommandEnabled(*page, kCmdZoom, &check));
  EXPECT_EQ(check, 0);
  page->OnCommand(kCmdZoom);
  EXPECT_EQ(GetPrintPageState().zoom, 1);
  EXPECT_TRUE(page->PortraitPreview()->m_bZoom);
  CommandEnabled(*page, kCmdZoom, &check);
  EXPECT_EQ(check, 1);

  EXPECT_TRUE(CommandEnabled(*page, kCmdLandscape));
  page->OnCommand(kCmdLandscape);
  EXPECT_EQ(GetPrintPageState().landscape, 1);
  EXPECT_EQ(GetPrintPageState().zoom, 0);
  EXPECT_FALSE(page->PortraitPreview()->m_bZoom);
  EXPECT_EQ(page->CurrentPage(), 0);
  EXPECT_TRUE(page->LandscapePreview()->isVisibleTo(page.get()));
  EXPECT_FALSE(page->PortraitPreview()->isVisibleTo(page.get()));
  EXPECT_EQ(page->Heading()->GetWindowText(), "<h1>Seite 1 von 1");
  EXPECT_FALSE(page->Heading()->m_bArrowsActive);
  EXPECT_EQ(BoxColor(*page->LandscapePreview()), QColor(0, 255, 0));
  EXPECT_FALSE(CommandEnabled(*page, kCmdZoom));
  // The command is sent although it is disabled, because the handler has to refuse it by itself
  // and not rely on the button's state.
  page->OnCommand(kCmdZoom);
  EXPECT_EQ(GetPrintPageState().zoom, 0) << "zoom ignored in landscape";
  CommandEnabled(*page, kCmdLandscape, &check);
  EXPECT_EQ(check, 1);

  page->OnCommand(ui::kCmdPrintNow);
  ASSERT_EQ(printed.size(), 1u);
  // Compared by address: the program-wide document itself is handed to the printer.
  EXPECT_EQ(printed[0].doc, &GetLandscapePrintDocument());
  EXPECT_TRUE(printed[0].landscape);
}

TEST_F(PrintPageTest, LandscapeIsDisabledWithoutLandscapeItems) {
  // Only the landscape command depends on landscape items; the portrait document still has its two
  // pages to print and save.
  GetLandscapePrintDocument().Clear();
  auto page = OpenPage();
  EXPECT_FALSE(CommandEnabled(*page, kCmdLandscape));
  EXPECT_TRUE(CommandEnabled(*page, ui::kCmdPrintNow));
  EXPECT_TRUE(CommandEnabled(*page, kCmdPdf));
  EXPECT_TRUE(CommandEnabled(*page, kCmdPdfMail));
}

TEST_F(PrintPageTest, PrintAtOncePrintsOnceWhenThePageOpens) {
  // The request is set before the page opens. The page prints through a posted command, hence
  // RunPostedCommands, and clears the request, so the second page opened below prints nothing.
  GetPrintPageState().printAtOnce = 1;
  auto page = OpenPage();
  ui::ScriptedAnswers::RunPostedCommands();
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].doc, &GetPortraitPrintDocument());
  EXPECT_FALSE(printed[0].landscape);
  EXPECT_EQ(GetPrintPageState().printAtOnce, 0);
  page.reset();
  auto again = OpenPage();
  ui::ScriptedAnswers::RunPostedCommands();
  EXPECT_EQ(printed.size(), 1u);
}

TEST_F(PrintPageTest, PdfWritesTheShownDocumentThroughTheSaveDialog) {
  const std::string target = test::TestHome() + "/ausgabe.pdf";
  auto page = OpenPage();
  {
    // The answers are queued in the order the windows appear: the file dialog, then the message,
    // whose text must contain the path. The block ends this script before the next one starts.
    ui::ScriptedAnswers answers;
    answers.ChooseFile(target);
    // "Pdf erstellen" did not say where the file was written.
    answers.AnswerMessage(ui::kIdOk, target);
    page->OnCommand(kCmdPdf);
    EXPECT_TRUE(answers.Problems().empty());
    ASSERT_EQ(answers.Shown().size(), 2u);
    EXPECT_EQ(answers.Shown()[0].kind, ui::ShownModal::Kind::kFileDialog);
    // Only the suggested name is compared, as the folder is not part of what is tested.
    EXPECT_EQ(std::filesystem::path(answers.Shown()[0].path).filename(), "dokument.pdf");
  }
  // The file is read back to prove that the portrait document was written: two pages of 595 by 842
  // points, which is upright A4.
  PdfMemDocument written;
  ASSERT_TRUE(written.Load(target)) << written.LastError();
  EXPECT_EQ(written.GetPageCount(), 2);
  int w = 0;
  int h = 0;
  written.GetPageSize(w, h);
  EXPECT_EQ(w, 595);
  EXPECT_EQ(h, 842);

  // A cancelled dialog writes nothing and says nothing.
  std::filesystem::remove(target);
  {
    ui::ScriptedAnswers answers;
    // An empty path plays the cancelled dialog. The earlier file was removed first, otherwise its
    // presence would hide whether something was written.
    answers.ChooseFile("");
    EXPECT_FALSE(page->OnPdf());
    EXPECT_TRUE(answers.Problems().empty());
  }
  EXPECT_FALSE(std::filesystem::exists(target));
}

// The zoomed height is 400 * 2970 / 2100 = 565.7, cut to 565, and a client 300 high leaves 565 -
// 300 = 265 to scroll. An empty page rectangle falls back to 99 / 70, the A4 proportion, with the
// same result. Without zoom the area is the client itself and the scroll offset is ignored.
TEST(PreviewCtrl, ZoomedA4OnA400PixelClientScrollsBy265) {
  EXPECT_EQ(PreviewPageArea(QRect(0, 0, 400, 300), true, {0, 0, 2100, 2970}, 0),
            QRect(0, 0, 400, 565));
  EXPECT_EQ(PreviewPageArea(QRect(0, 0, 400, 300), true, {0, 0, 2100, 2970}, 30),
            QRect(0, -30, 400, 565));
  EXPECT_EQ(PreviewPageArea(QRect(0, 0, 400, 300), true, {}, 0).height(), 400 * 99 / 70);
  EXPECT_EQ(PreviewPageArea(QRect(0, 0, 400, 300), false, {0, 0, 2100, 2970}, 30),
            QRect(0, 0, 400, 300));

  CPrintDocument doc;
  AddBox(doc, kRed);
  CNewDCPreview preview;
  // The style's scroll bar width is added to the control, so that exactly 400 pixels remain once
  // the bar has taken its place, whatever style is in use.
  const int bar = preview.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &preview);
  preview.resize(400 + bar, 300);
  preview.m_pDocument = &doc;
  preview.m_bZoom = true;
  preview.SetVerticalScrollStyle(true);
  preview.RenderToImage();
  EXPECT_EQ(preview.ClientRect().width(), 400);
  EXPECT_EQ(preview.m_rcLayout.height(), 565);
  EXPECT_EQ(preview.ScrollMaximum(), 265);

  // A line step is 1 and a page step 10. Page up from 1 would give -9 and stops at 0; page down
  // from 260 would give 270 and stops at 265, as does the thumb at 999.
  struct Step {
    int request;
    int thumb;
    int position;
  } steps[] = {
      {kScrollLineUp, 0, 0},     {kScrollLineDown, 0, 1},   {kScrollPageDown, 0, 11},
      {kScrollPageUp, 0, 1},     {kScrollPageUp, 0, 0},     {kScrollThumbTrack, 260, 260},
      {kScrollPageDown, 0, 265}, {kScrollLineDown, 0, 265}, {kScrollThumbPosition, 999, 265}};
  for (const Step& s : steps) {
    preview.OnVScroll(s.request, s.thumb);
    EXPECT_EQ(preview.m_nScrollPos, s.position) << "request " << s.request;
  }
  EXPECT_TRUE(preview.OnMouseWheel(120));
  EXPECT_EQ(preview.m_nScrollPos, 265 - 24) << "one notch away from the user";

  // Turning zoom off makes the wheel do nothing at once, but the range and the position of 241 are
  // corrected only by the next render.
  preview.m_bZoom = false;
  EXPECT_FALSE(preview.OnMouseWheel(-120));
  preview.RenderToImage();
  EXPECT_EQ(preview.ScrollMaximum(), 0);
  EXPECT_EQ(preview.m_nScrollPos, 0) << "position clamped when the page fits";
}

}  // namespace
}  // namespace printing
