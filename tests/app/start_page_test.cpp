// The start page: its messages about the open book, what they open, the
// menus, the tile sets and the colour schemes.
#include "app/start_page.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/core/startup_settings.h"
#include "app/start_list.h"
#include "app/tile_ctrl.h"
#include "banking/banking_account.h"
#include "banking/banking_item.h"
#include "banking/ui/banking_page_state.h"
#include "data/book_file.h"
#include "data/booking.h"
#include "data/booking_selection.h"
#include "data/option_cache.h"
#include "data/record_store.h"
#include "foundation/clock.h"
#include "foundation/ini_settings.h"
#include "foundation/program_settings.h"
#include "foundation/text_lookup.h"
#include "tests/app/app_test_support.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dimming_overlay.h"
#include "ui/framework/html_text_ctrl.h"

namespace app {
namespace {

using foundation::CDate;

// Checks the start page from the counting of its messages to the commands it posts, on an empty
// book created for each fixture test. CountStartPageMessages reads the book into StartPageCounts,
// BuildStartMessages makes rows of them, and ActionForMessage turns a row's id into what it opens.
// Page tests put bookings and options into the book before Create, and look at posted commands
// only after test::Pump has run the queue. Colour scheme, tile icons, banking values and booking
// selection are shared by the whole process, so tests set what they rely on and several put it
// back.
std::string Text(unsigned id) { return foundation::ConstructTranslatedString(id); }

// A fresh empty book named after the running test.
class StartBookTest : public test::ProgramStartTest {
 protected:
  void SetUp() override {
    ProgramStartTest::SetUp();
    // TALDOR_HOME must be set by now, because a std::string can't be built from a null pointer.
    // The test name keeps the books of different tests apart.
    path_ = std::string(std::getenv("TALDOR_HOME")) + "/" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tdr";
    std::remove(path_.c_str());
    data::GetBookStore().SetFileName(path_);
    ASSERT_TRUE(data::GetBookStore().CreateBook());
    // Loaded after the book exists, so the cache holds this book's options and not those of the
    // test before.
    data::GetOptionCache().Load();
  }
  void TearDown() override {
    // Turns the shared store away from the test's book and reloads the cache, so options set by
    // one test don't reach the next.
    data::GetBookStore().SetFileName("daten.vdt");
    data::GetOptionCache().Load();
  }
  // A failed ASSERT ends only this helper, and the test goes on.
  void AddBooking(const CDate& date, int marking) {
    data::CBuchung booking;
    booking.m_date = date;
    booking.m_marking = marking;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(booking));
  }
  // Uses EXPECT because ASSERT works only in functions returning void. The id is read after the
  // insert, and transactions refer to the account by it.
  int AddAccount(const std::string& name) {
    banking::CBankingKonto account;
    account.m_name = name;
    EXPECT_TRUE(data::GetBookStore().InsertRecord(account));
    return account.GetRecordId();
  }
  void AddTransaction(int account, bool booked) {
    banking::CBankingItem item;
    item.m_bankAccountId = account;
    item.m_flags[banking::kItemFlagBooked] = booked ? 1 : 0;
    ASSERT_TRUE(data::GetBookStore().InsertRecord(item));
  }

  test::FakeUserInterface ui_;
  std::string path_;
};

TEST_F(StartBookTest, CountsMarkedWrongDatesAndOpenTransactions) {
  foundation::ScopedFixedClock clock(15, 6, 2026);
  const CDate today(15, 6, 2026);
  AddBooking(CDate(1, 3, 2026), 1);
  AddBooking(CDate(2, 3, 2026), 2);
  AddBooking(CDate(3, 3, 2026), 4);
  AddBooking(CDate(31, 12, 1999), 0);
  AddBooking(CDate(16, 6, 2026), 0);  // tomorrow
  AddBooking(today, 0);
  AddBooking(CDate(), 0);  // no date: never wrong
  const int giro = AddAccount("Girokonto");
  const int paypal = AddAccount("PayPal");
  // The accounts come out in the order of their first open transaction, so PayPal precedes
  // Girokonto although it was added later. The booked item is left out, which gives 1 + 3 = 4 for
  // PayPal and 1 for Girokonto.
  AddTransaction(paypal, false);
  AddTransaction(giro, true);
  AddTransaction(giro, false);
  for (int i = 0; i < 3; ++i) AddTransaction(paypal, false);

  StartPageCounts counts;
  CountStartPageMessages(counts, today);
  EXPECT_EQ(counts.nMarked, 3);
  EXPECT_EQ(counts.nWrongDates, 2);
  EXPECT_EQ(counts.aAccountIds, (std::vector<int>{paypal, giro}));
  EXPECT_EQ(counts.aOpenCounts, (std::vector<int>{4, 1}));

  const std::vector<StartMessageRow> rows = BuildStartMessages(counts);
  ASSERT_EQ(rows.size(), 4u);
  std::string marked, wrong, many;
  foundation::FormatTranslatedString(marked, kIdsMarkedDetail, 3);
  foundation::FormatTranslatedString(wrong, kIdsWrongDateDetail, 2);
  foundation::FormatTranslatedString(many, kIdsOpenItemsDetail, 4);
  EXPECT_EQ(rows[0].strText, Text(kIdsMarkedTitle) + "\n<gray>" + marked);
  EXPECT_EQ(rows[1].strText, Text(kIdsWrongDateTitle) + "\n<gray>" + wrong);
  EXPECT_EQ(rows[2].strText, "PayPal\n<gray>" + many);
  EXPECT_EQ(rows[3].strText, "Girokonto\n<gray>" + Text(kIdsOneOpenItem));
  // Spells the German text out once, since the comparisons above take both sides from the same
  // string table and would not notice a wrong entry.
  EXPECT_EQ(many, "4 Bankumsätze müssen noch gebucht werden");
  const int ids[] = {1, 2, 3, 4};
  const COLORREF markers[] = {0xB4E6FF, 0xC8C8FF, 0xFFDCBE, 0xFFDCBE};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].nId, ids[i]) << i;
    EXPECT_EQ(rows[i].crMarker, markers[i]) << i;
  }
}

TEST(StartPageModelTest, WrongDates) {
  const CDate today(15, 6, 2026);
  struct Case {
    CDate date;
    bool wrong;
  } cases[] = {
      {CDate(31, 12, 1999), true}, {CDate(1, 1, 2000), false}, {CDate(15, 6, 2026), false},
      {CDate(16, 6, 2026), true},  {CDate(1, 1, 2027), true},  {CDate(), false},
  };
  // Valid dates run from 1.1.2000 through today, both included. An empty date is not wrong.
  for (const Case& c : cases) {
    EXPECT_EQ(IsWrongBookingDate(c.date, today), c.wrong) << c.date.GetYmdValue();
  }
}

TEST(StartPageModelTest, NoMessagesWithoutCounts) {
  EXPECT_TRUE(BuildStartMessages(StartPageCounts()).empty());
}

TEST(StartPageModelTest, DoubleClickActions) {
  StartPageCounts counts;
  counts.AddOpenTransaction(17);
  counts.AddOpenTransaction(9);
  counts.AddOpenTransaction(17);
  EXPECT_EQ(counts.aOpenCounts, (std::vector<int>{2, 1}));
  EXPECT_EQ(ActionForMessage(1, counts).kind, StartMessageAction::MarkedBookings);
  EXPECT_EQ(ActionForMessage(2, counts).kind, StartMessageAction::WrongDates);
  // Ids 1 and 2 belong to the fixed messages and accounts start at 3, so id 4 is the second
  // account. The numbering holds here although nothing is marked and no date is wrong. Id 5 lies
  // past the two accounts and gives None.
  EXPECT_EQ(ActionForMessage(3, counts).nBankAccountId, 17);
  EXPECT_EQ(ActionForMessage(4, counts).nBankAccountId, 9);
  EXPECT_EQ(ActionForMessage(5, counts).kind, StartMessageAction::None);
  EXPECT_EQ(ActionForMessage(0, counts).kind, StartMessageAction::None);

  const CDate today(15, 6, 2026);
  data::CBookingSelection& selection = data::GetBookingSelection();
  // The selection is shared, so another value is planted to show that preparing it resets the
  // kind.
  selection.m_kind = 2;
  PrepareBookingSelection(ActionForMessage(1, counts), today);
  EXPECT_EQ(selection.m_kind, 0);
  EXPECT_EQ(selection.m_marking, 5);
  EXPECT_EQ(selection.m_title, Text(kIdsMarkedTitle));
  EXPECT_TRUE(selection.m_period.m_dateFrom.IsEmpty());
  PrepareBookingSelection(ActionForMessage(2, counts), today);
  EXPECT_EQ(selection.m_marking, -1);
  // Wrong bookings are selected by turning the valid period round: what lies outside 1.1.2000 to
  // today is wanted.
  EXPECT_EQ(selection.m_outsidePeriod, 1);
  EXPECT_EQ(selection.m_period.m_dateFrom.GetYmdValue(), 20000101);
  EXPECT_EQ(selection.m_period.m_dateTo.GetYmdValue(), 20260615);
  EXPECT_EQ(selection.m_title, Text(kIdsWrongDateTitle));
}

TEST(StartPageModelTest, FileMenuTakesFiveRecentBooksAndSkipsEmptyOnes) {
  // The limit of five applies before the empty path is dropped, so four names remain and the sixth
  // does not move up. Each place has its own command: the empty second place leaves a gap, so
  // 32808, which the menu test further down gets for its second book, is absent here.
  const std::vector<StartMenuEntry> menu = StartFileMenu(
      {"/a/eins.tdr", "", "/c/drei.tdr", "/d/vier.tdr", "/e/fuenf.tdr", "/f/sechs.tdr"});
  std::vector<unsigned> commands;
  std::vector<std::string> names;
  for (const StartMenuEntry& e : menu) {
    commands.push_back(e.bSeparator ? 0 : e.nCommand);
    if (!e.strText.empty()) names.push_back(e.strText);
  }
  EXPECT_EQ(commands, (std::vector<unsigned>{32815, 0, 32804, 0, 32818, 32819, 0, 33086, 0, 32806,
                                             32810, 32812, 32813}));
  EXPECT_EQ(names, (std::vector<std::string>{"eins.tdr", "drei.tdr", "vier.tdr", "fuenf.tdr"}));
}

TEST(StartPageModelTest, ColourSchemesAndMenu) {
  struct Case {
    int scheme;
    COLORREF back, text;
    bool light;
  } cases[] = {{0, 0x3C3C3C, 0xFFFFFF, false},
               {1, 0xFFFFFF, 0x141414, true},
               {2, 0x0A0A50, 0xFFFFFF, false},
               {3, 0x5A321E, 0xFFFFFF, false},
               {9, 0x3C3C3C, 0xFFFFFF, false}};
  // COLORREF keeps red in the lowest byte, so 0x5A321E is red 0x1E, green 0x32 and blue 0x5A, a
  // dark blue. The unknown scheme 9 falls back to the colours of scheme 0.
  for (const Case& c : cases) {
    EXPECT_EQ(HomeSchemeBackground(c.scheme), c.back) << c.scheme;
    EXPECT_EQ(HomeSchemeText(c.scheme), c.text) << c.scheme;
    EXPECT_EQ(IsLightHomeScheme(c.scheme), c.light) << c.scheme;
  }
  const auto menu = StartColorMenu(3, true);
  ASSERT_EQ(menu.size(), 6u);
  // Scheme 3 stands at index 2, so a menu position is not a scheme number.
  EXPECT_EQ(menu[2].nTextId, kIdsSchemeBlue);
  EXPECT_TRUE(menu[2].bMarked);
  EXPECT_FALSE(menu[0].bMarked);
  EXPECT_EQ(menu[4].nTextId, 0u);
  EXPECT_TRUE(menu[5].bMarked);

  const StartColorChoice same = ApplyStartColorChoice(1, 1);
  EXPECT_FALSE(same.bNewScheme);
  EXPECT_TRUE(same.bRebuild);
  const StartColorChoice other = ApplyStartColorChoice(2, 1);
  EXPECT_TRUE(other.bNewScheme);
  EXPECT_EQ(other.nScheme, 2);
  EXPECT_TRUE(ApplyStartColorChoice(kChoiceShowMessages, 1).bToggleMessages);
}

TEST(StartPageModelTest, LogoRowHeight) {
  EXPECT_EQ(LogoRowHeight(false, 200, 60, 146), 60);
  // With a logo the picture height is kept between 60 and 146: 200 becomes 146, 20 becomes 60 and
  // 100 stays. Without one the row takes 60.
  EXPECT_EQ(LogoRowHeight(true, 200, 60, 146), 146);
  EXPECT_EQ(LogoRowHeight(true, 20, 60, 146), 60);
  EXPECT_EQ(LogoRowHeight(true, 100, 60, 146), 100);
}

std::vector<unsigned> TileCommands(const CHomeDlg& page) {
  std::vector<unsigned> out;
  for (const CMetroStartItem& t : page.TileControl()->Tiles()) out.push_back(t.nCommand);
  return out;
}

TEST_F(StartBookTest, PageShowsTileSetsAndSwitchesBetweenThem) {
  GetProgramValues().homeColor = 1;
  CHomeDlg& page = *new CHomeDlg;  // deleted by DestroyPage
  ASSERT_TRUE(page.Create());
  page.resize(900, 600);
  EXPECT_FALSE(page.grab().isNull());
  ASSERT_NE(page.TileControl(), nullptr);
  EXPECT_EQ(page.TileControl()->m_bFramed, 1);  // the white scheme frames its tiles
  EXPECT_EQ(TileCommands(page), (std::vector<unsigned>{32782, 32783, 33047, 32893, 32790, 32772,
                                                       32791, 33082, 32800, 32920}));
  page.OnCommand(kCmdTilesEvaluations);
  EXPECT_EQ(page.TileSet(), 1);
  // Tiles without a command show as 0; both sets have ten tiles.
  EXPECT_EQ(TileCommands(page), (std::vector<unsigned>{0, 33080, 0, 32792, 0, 32793, 0, 0, 0, 0}));
  page.OnCommand(kCmdTilesBack);
  EXPECT_EQ(TileCommands(page).size(), 10u);
  EXPECT_EQ(TileCommands(page)[0], 32782u);
  // Option 45 is off: no messages.
  ASSERT_NE(page.MessageList(), nullptr);
  EXPECT_EQ(page.MessageList()->Model().GetRowCount(), 0);
  page.DestroyPage();
  // Runs what is still queued before the next test starts. The page reference must not be used
  // after DestroyPage.
  test::Pump();
}

TEST_F(StartBookTest, DarkSchemeBuildsRecolouredIconsOnce) {
  GetProgramValues().homeColor = 0;
  // Emptied first, since the lists outlive a page and icons left by an earlier test would make the
  // checks below pass.
  StartTileNormalIcons().DeleteImageList();
  StartTileHoverIcons().DeleteImageList();
  CHomeDlg& page = *new CHomeDlg;  // deleted by DestroyPage
  ASSERT_TRUE(page.Create());
  page.resize(900, 600);
  EXPECT_EQ(page.TileControl()->m_bFramed, 0);
  EXPECT_FALSE(page.grab().isNull());
  EXPECT_TRUE(StartTileNormalIcons().Exists());
  EXPECT_TRUE(StartTileHoverIcons().Exists());
  EXPECT_EQ(StartTileHoverIcons().GetImageCount(), StartTileNormalIcons().GetImageCount());
  GetProgramValues().homeColor = 1;
  // Drops the dark icons, so that later pages in the white scheme don't pick them up.
  StartTileNormalIcons().DeleteImageList();
  StartTileHoverIcons().DeleteImageList();
  page.DestroyPage();
  test::Pump();
}

TEST_F(StartBookTest, PageWithMessagesOnListsThem) {
  foundation::ScopedFixedClock clock(15, 6, 2026);
  AddBooking(CDate(1, 3, 2026), 1);
  // Written before Create, because the page fills its list while it is being created.
  ASSERT_TRUE(data::GetOptionCache().SetInt(kOptionStartMessages, 1));
  CHomeDlg& page = *new CHomeDlg;  // deleted by DestroyPage
  ASSERT_TRUE(page.Create());
  ASSERT_NE(page.MessageList(), nullptr);
  ASSERT_EQ(page.MessageList()->Model().GetRowCount(), 1);
  EXPECT_EQ(page.MessageList()->Model().GetRow(0).nId, 1);
  page.DestroyPage();
  test::Pump();
}

TEST_F(StartBookTest, ColourChoiceWritesTheSchemeAndTogglesMessages) {
  GetProgramValues().homeColor = 1;
  CHomeDlg& page = *new CHomeDlg;  // deleted by DestroyPage
  ASSERT_TRUE(page.Create());
  // A small list is planted here, so that its disappearance shows that a new scheme discards the
  // old icons.
  StartTileNormalIcons().Create(8, 8);
  page.ApplyColorChoice(3);
  EXPECT_EQ(foundation::CStammdaten().GetGlobal("HomeColor", ""), "3");
  EXPECT_EQ(GetProgramValues().homeColor, 3);
  EXPECT_FALSE(StartTileNormalIcons().Exists());
  page.ApplyColorChoice(kChoiceShowMessages);
  EXPECT_EQ(data::GetOptionCache().GetInt(kOptionStartMessages, 0), 1);
  page.ApplyColorChoice(kChoiceShowMessages);
  EXPECT_EQ(data::GetOptionCache().GetInt(kOptionStartMessages, 0), 0);
  GetProgramValues().homeColor = 1;
  page.DestroyPage();
  test::Pump();
}

TEST_F(StartBookTest, UndecodableLogoHidesTheVersionLineAndKeepsTheRowHeight) {
  ASSERT_TRUE(data::GetOptionCache().SetString(kOptionBookLogo, "not a picture"));
  CHomeDlg& page = *new CHomeDlg;  // deleted by DestroyPage
  ASSERT_TRUE(page.Create());
  QWidget* version = page.GetDlgItem(kIdStartVersion);
  ASSERT_NE(version, nullptr);
  // isHidden tells whether the control itself was hidden. isVisible would be false here anyway,
  // because the page is never shown.
  EXPECT_TRUE(version->isHidden());
  const int row = page.InnerGrid().m_aRowSizes[1];
  // The row falls back to 37 vertical dialog units, each an eighth of the base unit: with a base
  // of 16 that is 37 * 16 / 8 = 74 pixels.
  EXPECT_EQ(row, 37 * page.m_nBaseUnitY / 8);
  page.DestroyPage();
  test::Pump();
}

TEST_F(StartBookTest, LogoPictureReplacesTheVersionLineAndSetsTheRowHeight) {
  QImage picture(40, 200, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  // The option holds the picture as Base64 text, not as raw bytes.
  ASSERT_TRUE(data::GetOptionCache().SetString(kOptionBookLogo, png.toBase64().toStdString()));
  CHomeDlg& page = *new CHomeDlg;  // deleted by DestroyPage
  ASSERT_TRUE(page.Create());
  EXPECT_TRUE(page.GetDlgItem(kIdStartVersion)->isHidden());
  EXPECT_FALSE(page.GetDlgItem(kIdStartLogo)->isHidden());
  const int lo = 37 * page.m_nBaseUnitY / 8;
  const int hi = 90 * page.m_nBaseUnitY / 8;
  // The picture's 200 pixels are kept between both limits. With a base of 16 these are 74 and 180,
  // so the row becomes 180; with 20 the upper limit is 225 and 200 stays.
  EXPECT_EQ(page.InnerGrid().m_aRowSizes[1], std::max(lo, std::min(200, hi)));
  page.DestroyPage();
  test::Pump();
}

// A missing control or one of another type gives a marker text, so the comparison fails with a
// message instead of a null access.
std::string HtmlText(const CHomeDlg& page, int id) {
  auto* html = dynamic_cast<ui::CHtmlTextCtrl*>(page.GetDlgItem(id));
  return html ? html->GetWindowText() : "<no control>";
}

TEST_F(StartBookTest, PageWithoutLogoShowsTheVersionTheBookLinkAndTheClock) {
  foundation::ScopedFixedClock clock(15, 6, 2026);
  CHomeDlg& page = *new CHomeDlg;  // deleted by DestroyPage
  ASSERT_TRUE(page.Create());
  QWidget* version = page.GetDlgItem(kIdStartVersion);
  ASSERT_NE(version, nullptr);
  EXPECT_FALSE(version->isHidden());
  EXPECT_EQ(HtmlText(page, kIdStartBook),
            "<h1>Aktuelle Buchhaltung</h1><br><link>Bitte wählen...</link>");
  EXPECT_EQ(HtmlText(page, kIdStartClock), "<h1>12:00");
  EXPECT_EQ(HtmlText(page, kIdStartDate), "<h1>" + CDate(15, 6, 2026).FormatLong());
  page.DestroyPage();
  test::Pump();
}

// Records the commands posted to it, standing in for the main window.
class MainWindowSink : public QWidget, public ui::ICommandTarget {
 public:
  // Registers itself as the main window until destroyed, so commands that the page posts arrive
  // here.
  MainWindowSink() { ui::SetOverlayMainWindow(this); }
  ~MainWindowSink() override { ui::SetOverlayMainWindow(nullptr); }
  bool OnCommand(unsigned id) override {
    commands.push_back(id);
    return true;
  }
  std::vector<unsigned> commands;
};

// Double-clicking an open-transaction message left the banking page on
// whatever account it showed before, and the message's second line (the
// count) was never drawn.
TEST_F(StartBookTest, DoubleClickOnAnOpenTransactionMessageOpensItsAccount) {
  const int other = AddAccount("Sparkonto");
  const int giro = AddAccount("Girokonto");
  AddTransaction(giro, false);
  AddTransaction(giro, false);
  // Starts on the other account and another tab, so that the expected values below can't be there
  // by chance.
  banking::GetBankingPageValues().currentAccount = other;
  banking::GetBankingPageValues().tab = 1;
  ASSERT_TRUE(data::GetOptionCache().SetInt(kOptionStartMessages, 1));
  MainWindowSink main;
  CHomeDlg& page = *new CHomeDlg;  // deleted by DestroyPage
  ASSERT_TRUE(page.Create());
  page.resize(1200, 800);
  page.show();
  page.ScaleLayout();
  CMListCtrl* list = page.MessageList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Model().GetRowCount(), 1);
  const QImage drawn = list->grab().toImage();
  const int rowHeight = list->RowHeight();
  ASSERT_GT(rowHeight, 0);
  // Ink in the lower half of the row right of the marker box: the grey
  // second line.
  const QRgb background = drawn.pixel(drawn.width() - 2, rowHeight / 2);
  int ink = 0;
  for (int y = rowHeight / 2 + 1; y < rowHeight - 1 && y < drawn.height(); ++y)
    for (int x = 16; x < drawn.width() / 2; ++x) ink += drawn.pixel(x, y) != background ? 1 : 0;
  EXPECT_GT(ink, 20) << "second line not drawn";

  // A double click ends with the button let go; QTest's double click alone
  // leaves it held for every later test of the process.
  QTest::mouseDClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(40, rowHeight / 2));
  QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, QPoint(40, rowHeight / 2));
  test::Pump();
  // The command carries no account. The page leaves account and tab in the shared banking values,
  // so all three are checked.
  EXPECT_EQ(main.commands, std::vector<unsigned>{ui::kCmdBankingPage});
  EXPECT_EQ(banking::GetBankingPageValues().tab, 0);
  EXPECT_EQ(banking::GetBankingPageValues().currentAccount, giro);
  page.DestroyPage();
  test::Pump();
}

// The colour menu opened over its link instead of above it.
TEST_F(StartBookTest, ColourMenuOpensAboveItsLink) {
  CHomeDlg& page = *new CHomeDlg;  // deleted by DestroyPage
  ASSERT_TRUE(page.Create());
  page.resize(760, 560);  // inside the offscreen screen, which clamps menus
  page.show();
  page.ScaleLayout();
  auto* link = dynamic_cast<ui::CHtmlTextCtrl*>(page.GetDlgItem(kIdStartAdjust));
  ASSERT_NE(link, nullptr);
  (void)link->grab();  // the links are measured when painted
  ASSERT_FALSE(link->m_aLinks.empty());
  // The link rectangle is relative to its control, while a popup's geometry is in screen
  // coordinates, so it is mapped before the comparison.
  const QRect linkRect(link->mapToGlobal(link->m_aLinks.front().topLeft()),
                       link->m_aLinks.front().size());
  QRect menuRect;
  // Set before the click, because an open menu can keep the click call inside its own event loop
  // until it is closed. If no popup is open after 200 ms, the rectangle stays empty and the check
  // below fails.
  QTimer::singleShot(200, [&menuRect] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      menuRect = popup->geometry();
      popup->close();
    }
  });
  QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, link->m_aLinks.front().center());
  test::Pump();
  ASSERT_FALSE(menuRect.isEmpty());
  // The menu may end at most one pixel below the link's top edge, and its right edge lines up with
  // the link's within two pixels.
  EXPECT_LE(menuRect.bottom(), linkRect.top() + 1);
  EXPECT_NEAR(menuRect.right(), linkRect.right(), 2);
  page.DestroyPage();
  test::Pump();
}

TEST_F(StartBookTest, OpeningMessagesPostsTheirPages) {
  foundation::ScopedFixedClock clock(15, 6, 2026);
  AddBooking(CDate(1, 3, 2026), 2);
  const int giro = AddAccount("Girokonto");
  AddTransaction(giro, false);
  ASSERT_TRUE(data::GetOptionCache().SetInt(kOptionStartMessages, 1));
  MainWindowSink main;
  CHomeDlg& page = *new CHomeDlg;  // deleted by DestroyPage
  ASSERT_TRUE(page.Create());
  CMListCtrl* list = page.MessageList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Model().GetRowCount(), 2);

  page.OpenSelectedMessage();  // nothing selected: nothing happens
  test::Pump();
  EXPECT_TRUE(main.commands.empty());

  // SelectRange takes row indices, not ids. Row 0 is the marked message with id 1; row 1 below is
  // the account message with id 3, as there is no wrong date to list between them.
  list->SelectRange(0, 0);
  page.OpenSelectedMessage();
  test::Pump();
  EXPECT_EQ(main.commands, std::vector<unsigned>{ui::kCmdJournalSelection});
  EXPECT_EQ(data::GetBookingSelection().m_marking, 5);

  list->SelectRange(1, 1);
  page.OpenSelectedMessage();
  test::Pump();
  EXPECT_EQ(main.commands.back(), ui::kCmdBankingPage);
  EXPECT_EQ(banking::GetBankingPageValues().tab, 0);
  EXPECT_EQ(banking::GetBankingPageValues().currentAccount, giro);

  page.OnCommand(kIdStartVersion);
  test::Pump();
  EXPECT_EQ(main.commands.back(), ui::kCmdAppAbout);
  page.DestroyPage();
  test::Pump();
}

TEST_F(StartBookTest, MenusOfTheBookLinkAndTheColourLink) {
  foundation::CStammdaten().PutRecentFiles({"/a/eins.tdr", "/c/drei.tdr"});
  // The reset makes the next read take the two paths just stored instead of a list held from
  // before.
  data::ResetRecentBookFiles();
  GetProgramValues().homeColor = 1;
  MainWindowSink main;
  CHomeDlg& page = *new CHomeDlg;  // deleted by DestroyPage
  ASSERT_TRUE(page.Create());
  {
    ui::ScriptedAnswers answers;
    // The choices are used up in the order the menus open, so the book link has to come before the
    // colour link.
    answers.ChooseMenuEntry("drei.tdr").ChooseMenuEntry("Blau");
    page.OnCommand(kIdStartBook);
    page.OnCommand(kIdStartAdjust);
    test::Pump();
    EXPECT_TRUE(answers.Problems().empty());
    ASSERT_EQ(answers.Shown().size(), 2u);
    EXPECT_NE(answers.Shown()[0].text.find("eins.tdr"), std::string::npos);
    EXPECT_NE(answers.Shown()[1].text.find("Meldungen anzeigen"), std::string::npos);
  }
  // 32808 belongs to the second place of the recent list, where drei.tdr stands; the new scheme
  // then adds kCmdHome.
  EXPECT_EQ(main.commands, (std::vector<unsigned>{32808, ui::kCmdHome}));
  EXPECT_EQ(foundation::CStammdaten().GetGlobal("HomeColor", ""), "3");
  GetProgramValues().homeColor = 1;
  data::ResetRecentBookFiles();
  page.DestroyPage();
  test::Pump();
}

}  // namespace
}  // namespace app
