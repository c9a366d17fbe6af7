/*
 * Runs the download, update, news and about dialogs against small HTTP servers on the loopback
 * address and checks what they show, store, request and leave on disk. A test first sets the
 * server's answer and the handlers for the dialogs and messages it expects, then opens the dialog.
 * The handler runs while the dialog is open, and what it notes in local variables is compared
 * after the dialog returns. The server news, the app info, the settings and the installed user
 * interface are shared by the whole program, so a test sets those it depends on before opening a
 * dialog.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/about_dialog.h"
#include "app/core/about_text.h"
#include "app/core/app_info.h"
#include "app/core/update_check.h"
#include "app/download_dialog.h"
#include "app/news_dialog.h"
#include "app/update_dialog.h"
#include "foundation/folders.h"
#include "foundation/ini_settings.h"
#include "foundation/user_interface.h"
#include "tests/support/fake_user_interface.h"
#include "tests/support/local_http_server.h"
#include "tests/support/scripted_answers.h"
#include "ui/framework/html_text_ctrl.h"
#include "ui/framework/qt_user_interface.h"
#include "ui/framework/template_controls.h"

namespace app {
namespace {

using taldor::test::LocalHttpServer;
using ui::CNewDialog;
using ui::ScriptedAnswers;

// Binary mode keeps the bytes as they were written, so the result can be compared with the
// server's answer. A file that cannot be opened gives an empty string, and the comparison in the
// test then fails.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Serves events until the dialog ended (at most 20 s); its result.
int WaitForEnd(CNewDialog& dialog) {
  QElapsedTimer timer;
  timer.start();
  // The wait has to serve events, because it runs on the user-interface thread, where the dialog
  // hears of its transfer's end. Each round takes at most about 20 ms, so the time limit is looked
  // at regularly.
  while (!dialog.IsEnded() && timer.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // The result is read only from a dialog that has ended; -1 tells of one still open when the time
  // ran out.
  return dialog.IsEnded() ? dialog.Result() : -1;
}

// Installs the Qt user interface before each test and takes it out afterwards, so that no later
// test meets it by accident.
class OnlineDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::InstallQtUserInterface(); }
  void TearDown() override { foundation::SetUserInterface(nullptr); }
};

// The handler clicks nothing: the transfer has to begin and end through the events that WaitForEnd
// serves. Both captions are read before that, while the dialog still shows its opening texts. No
// info text is set, so the line is the dialog's own default.
TEST_F(OnlineDialogsTest, DownloadStartsByItselfAndEndsWithOkWhenTheFileArrived) {
  LocalHttpServer server;
  server.Answer(200, std::string(3000, 'i'));
  const std::string target = foundation::GetTmpFilePath("setup.bin");
  ScriptedAnswers answers;
  std::string line;
  std::string heading;
  answers.AnswerDialog(kDownloadDialog, [&](CNewDialog& dialog) {
    line = ui::GetWindowCaption(dialog.GetDlgItem(kIdDownloadText));
    heading = ui::GetWindowCaption(dialog.GetDlgItem(kIdDownloadHeading));
    return WaitForEnd(dialog);
  });
  CUniDownloadDlg dialog;
  // The server address and the path are joined into one URL; the request line checked below shows
  // a single slash between them.
  dialog.m_strServer = server.Url("");
  dialog.m_strPath = "download/setup.bin";
  dialog.m_strTarget = target;
  EXPECT_EQ(dialog.DoModal(), ui::kIdOk);
  EXPECT_EQ(ReadFile(target), std::string(3000, 'i'));
  EXPECT_EQ(server.Requests().back(), "GET /download/setup.bin HTTP/1.1");
  EXPECT_NE(line.find("Update wird geladen..."), std::string::npos) << line;
  EXPECT_NE(heading.find("<h1>"), std::string::npos) << heading;
  EXPECT_EQ(heading.find("<big>"), std::string::npos) << heading;
  EXPECT_TRUE(answers.Problems().empty());
}

// The error answer has a body on purpose: a download that overlooked the status would save it
// under the target name, and the check for the missing file would fail.
TEST_F(OnlineDialogsTest, DownloadOf404EndsWithCancelAndLeavesNoFile) {
  LocalHttpServer server;
  server.Answer(404, "<html>fehlt</html>");
  const std::string target = foundation::GetTmpFilePath("missing.bin");
  ScriptedAnswers answers;
  std::string line;
  answers.AnswerDialog(kDownloadDialog, [&](CNewDialog& dialog) {
    line = ui::GetWindowCaption(dialog.GetDlgItem(kIdDownloadText));
    return WaitForEnd(dialog);
  });
  CUniDownloadDlg dialog;
  dialog.m_strServer = server.Url("");
  dialog.m_strPath = "missing.bin";
  dialog.m_strTarget = target;
  dialog.m_strInfoText = "Download Taldor";
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
  EXPECT_FALSE(std::filesystem::exists(target)) << "an error page is not kept as the download";
  EXPECT_EQ(line, "Download Taldor");
}

TEST_F(OnlineDialogsTest, CancelGreysTheButtonAndEndsWithCancel) {
  LocalHttpServer server;
  // Four megabytes make it likely that the transfer is still going on when Cancel is clicked; a
  // short answer could be complete by then.
  server.Answer(200, std::string(4 * 1024 * 1024, 'b'));
  ScriptedAnswers answers;
  bool clickedWhileRunning = false;
  bool greyed = false;
  answers.AnswerDialog(kDownloadDialog, [&](CNewDialog& dialog) {
    ScriptedAnswers::RunPostedCommands();  // the transfer starts
    auto& download = static_cast<CUniDownloadDlg&>(dialog);
    // Noted before the click, because the click itself may change the state. The cast holds
    // because the dialog answered here is the CUniDownloadDlg opened below.
    clickedWhileRunning = download.IsRunning();
    ScriptedAnswers::ClickButton(dialog, ui::kIdCancel);
    // Read straight after the click, before WaitForEnd serves the events that end the dialog.
    greyed = !dialog.GetDlgItem(ui::kIdCancel)->isEnabled();
    return WaitForEnd(dialog);
  });
  CUniDownloadDlg dialog;
  dialog.m_strServer = server.Url("");
  dialog.m_strPath = "big";
  dialog.m_strTarget = foundation::GetTmpFilePath("big.bin");
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
  // The transfer may have ended before the click; only a click during it greys the button.
  if (clickedWhileRunning) EXPECT_TRUE(greyed);
}

TEST_F(OnlineDialogsTest, CheckNowIgnoresTheCheckBoxAndRunsTheManualCheck) {
  LocalHttpServer server;
  // The server reports 920, the same number the call below passes as the program's version, so the
  // check has nothing newer to offer and the message says the program is up to date.
  server.Answer(200, "version=920");
  foundation::CUniStammdaten settings;
  settings.PutGlobal("AutoUpdateService", "");
  // The program runs with the setting's value; the box is compared with it.
  GetAppInfo().autoUpdateAllowed = 1;
  ScriptedAnswers answers;
  answers.AnswerDialog(kUpdateDialog, [](CNewDialog& dialog) {
    // Changes the box without confirming it. With OK this click would store "0", as the next test
    // shows; the button for the immediate check must leave the setting alone.
    ScriptedAnswers::ClickButton(dialog, kIdAutoUpdateCheck);
    ScriptedAnswers::ClickButton(dialog, kIdCheckNow);
    ScriptedAnswers::RunPostedCommands();
    return ui::kIdOk;
  });
  answers.AnswerMessage(1, "Ihre Programmversion ist aktuell");
  EXPECT_FALSE(ShowAutoUpdateDialog(nullptr, "Taldor9.exe", {server.Url(""), "", 12, 920}));
  EXPECT_EQ(settings.GetGlobal("AutoUpdateService", "x"), "");
  EXPECT_TRUE(answers.Problems().empty());
}

// The box starts ticked because autoUpdateAllowed is 1, so one click clears it. OK then has to
// change both places: the stored setting becomes "0" and the running program's value becomes 0.
TEST_F(OnlineDialogsTest, UpdateDialogStoresTheCheckBoxOnOk) {
  foundation::CUniStammdaten settings;
  GetAppInfo().autoUpdateAllowed = 1;
  ScriptedAnswers answers;
  answers.AnswerDialog(kUpdateDialog, [](CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, kIdAutoUpdateCheck);
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  EXPECT_FALSE(ShowAutoUpdateDialog(nullptr, "Taldor9.exe", {"", "", 12, 920}));
  EXPECT_EQ(settings.GetGlobal("AutoUpdateService", ""), "0");
  EXPECT_EQ(GetAppInfo().autoUpdateAllowed, 0);
  // The setting and the app info outlive this test, so both are put back for the tests that
  // follow.
  settings.PutGlobal("AutoUpdateService", "");
  ResetAppInfo();
}

TEST_F(OnlineDialogsTest, NewsWithoutOfferShowsOnlyCloseAndEndsWithCancel) {
  ServerNews& news = GetServerNews();
  // The last value, 0, means that no installer is offered, which hides OK. The tests that need the
  // OK button pass 1.
  news = ServerNews{"<b>Neu</b> im Programm", "", "", 0};
  ScriptedAnswers answers;
  answers.AnswerDialog(kNewsDialog, [](CNewDialog& dialog) {
    EXPECT_TRUE(dialog.GetDlgItem(ui::kIdOk)->isHidden());
    EXPECT_FALSE(dialog.GetDlgItem(ui::kIdCancel)->isHidden());
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdNewsText)), "<b>Neu</b> im Programm");
    // With OK hidden, Return has to act as Close. The handler returns 0 and not kIdCancel, so the
    // expected result must come from the key.
    ScriptedAnswers::PressKey(dialog, Qt::Key_Return);
    return 0;
  });
  UniNewsDlg dialog(nullptr, 12);
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
}

TEST_F(OnlineDialogsTest, LongNewsGrowsTheDialogByAtMostTheTextHeight) {
  struct Sizes {
    int text = 0;
    int dialog = 0;
    int button = 0;
  };
  // Opens the news dialog with the given text and returns its sizes. The handler takes them while
  // the dialog is open, after it has fitted itself to the text.
  auto measure = [](const std::string& text) {
    GetServerNews() = ServerNews{text, "", "", 1};
    Sizes sizes;
    ScriptedAnswers answers;
    answers.AnswerDialog(kNewsDialog, [&](CNewDialog& dialog) {
      sizes.text = dialog.GetDlgItem(kIdNewsText)->height();
      sizes.dialog = dialog.height();
      sizes.button = dialog.GetDlgItem(ui::kIdCancel)->y();
      // OK and Close stand in one row and have to move down together.
      EXPECT_EQ(dialog.GetDlgItem(ui::kIdOk)->y(), sizes.button);
      return ui::kIdCancel;
    });
    UniNewsDlg dialog(nullptr, 12);
    dialog.DoModal();
    return sizes;
  };
  const Sizes base = measure("Kurz");
  std::string longText;
  // Eighty lines are meant to need far more room than the dialog may add, so the growth stops at
  // its limit.
  for (int i = 0; i < 80; ++i) longText += "Zeile " + std::to_string(i) + "<br>";
  const Sizes grown = measure(longText);
  // Guards the sums below: with a text height of 0 they would hold without any growth.
  ASSERT_GT(base.text, 0);
  // The text may at most double, and the dialog and its buttons follow by the same amount. With a
  // text of 100, a dialog of 300 and a button at 260, the long news gives 200, 400 and 360.
  EXPECT_EQ(grown.text, 2 * base.text);
  EXPECT_EQ(grown.dialog, base.dialog + base.text);
  EXPECT_EQ(grown.button, base.button + base.text);
}

// OK in the news dialog first asks the server for the installer's details and then opens the
// download dialog, so handlers for both dialogs and for the closing message are set up beforehand.
// The answer's "file" gives the path and the target name, its "name" the text line "Download
// Taldor".
TEST_F(OnlineDialogsTest, NewsInstallDownloadsTheInstallerButStartsNothing) {
  LocalHttpServer server;
  GetServerNews() = ServerNews{"Neue Version", "", "", 1};
  // The same answer serves the information query and the installer download.
  const std::string answer = "<body>\nfile=Taldor9.exe\nname=Taldor\nsize=1\n</body>";
  server.Answer(200, answer);
  ScriptedAnswers answers;
  std::string line;
  answers.AnswerDialog(kNewsDialog, [](CNewDialog& dialog) {
    ScriptedAnswers::ClickButton(dialog, ui::kIdOk);
    return ui::kIdOk;
  });
  answers.AnswerDialog(kDownloadDialog, [&](CNewDialog& download) {
    line = ui::GetWindowCaption(download.GetDlgItem(kIdDownloadText));
    return WaitForEnd(download);
  });
  answers.AnswerMessage(1, "Neue Version geladen");
  UniNewsDlg dialog(nullptr, 12);
  dialog.m_strServer = server.Url("");
  // Cancel is expected although OK was clicked: the installer was only loaded, so the caller gets
  // no sign to end the program for it.
  EXPECT_EQ(dialog.DoModal(), ui::kIdCancel) << "nothing was started";
  const std::string target = foundation::GetRootDirectory() + "download/Taldor9.exe";
  EXPECT_EQ(ReadFile(target), answer);
  const std::vector<std::string> requests = server.Requests();
  // Stops the test here if a request is missing, since the next lines index into the list. The 12
  // in the first request is the number given to the dialog's constructor.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], "GET /getdownloadinfo.php?q=12 HTTP/1.1");
  EXPECT_EQ(requests[1], "GET /download/Taldor9.exe HTTP/1.1");
  EXPECT_EQ(line, "Download Taldor");
  EXPECT_TRUE(answers.Problems().empty());
  // A DownloadInfo left at its defaults names no file, and DownloadInstaller answers false.
  DownloadInfo noFile;
  EXPECT_FALSE(DownloadInstaller(noFile, nullptr, server.Url("")));
}

TEST_F(OnlineDialogsTest, AboutBoxShowsTitleVersionAndWebAddress) {
  foundation::CUniStammdaten settings;
  settings.PutGlobal("MakerWebHost", "www.example");
  ScriptedAnswers answers;
  answers.AnswerDialog(kAboutDialog, [](CNewDialog& dialog) {
    const std::string text = ui::GetWindowCaption(dialog.GetDlgItem(kIdAboutText));
    EXPECT_NE(text.find("<h1>Taldor</h1>"), std::string::npos) << text;
    EXPECT_NE(text.find("Version 9.20"), std::string::npos) << text;
    EXPECT_NE(text.find("https://www.example.de"), std::string::npos) << text;
    EXPECT_EQ(ui::GetWindowCaption(dialog.GetDlgItem(kIdAboutLink)),
              "<link>https://www.example.de</link>");
    return ui::kIdOk;
  });
  CUniInfoDlg dialog(nullptr, 920);
  EXPECT_EQ(dialog.DoModal(), ui::kIdOk);
  settings.PutGlobal("MakerWebHost", "");
}

// The last two digits are the minor version and keep their leading zero: 1005 becomes 10.05, not
// 10.5. An empty address is accepted too.
TEST(AboutText, TitleVersionMakerYearAndAddress) {
  EXPECT_EQ(BuildAboutText("Taldor", 1005, 2026, "https://m.de"),
            "<h1>Taldor</h1><br>Version 10.05<br>Entwickelt von Morvane, 2026<br>https://m.de");
  EXPECT_NE(BuildAboutText("T", 920, 2026, "").find("Version 9.20"), std::string::npos);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Both passes send the same command from the text control and have the same page in the news; only
// the link in the text decides whether it opens. The recorder notes the opened addresses in place
// of a browser.
TEST(NewsDialog, OnlyALinkInTheTextOpensTheNewsPage) {
  taldor::test::FakeUserInterface recorder;
  for (const auto& [text, opens] :
       {std::pair{"Ohne Verweis", false}, std::pair{"Mit <link>Verweis</link>", true}}) {
    GetServerNews() = ServerNews{text, "news.php", "", 0};
    ScriptedAnswers answers;
    answers.AnswerDialog(kNewsDialog, [](CNewDialog& dialog) {
      dialog.GetDlgItem(kIdNewsText)->repaint();
      dialog.OnCommand(kIdNewsText);
      return ui::kIdCancel;
    });
    UniNewsDlg dialog(nullptr, 12);
    dialog.m_strMaker = "https://www.example.de/";
    // The recorder serves both passes, so it is emptied before each dialog.
    recorder.opened.clear();
    dialog.DoModal();
    if (opens) {
      EXPECT_EQ(recorder.opened, std::vector<std::string>{"https://www.example.de/news.php"})
          << text;
    } else {
      EXPECT_TRUE(recorder.opened.empty()) << text;
    }
  }
  // The news and the user interface belong to the whole program and would otherwise reach later
  // tests.
  GetServerNews() = ServerNews{};
  foundation::SetUserInterface(nullptr);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// Sends the head of a long answer and then nothing, until it is destroyed.
class StallingServer {
 public:
  // Port 0 in the zeroed address lets the system pick a free port, which getsockname can tell only
  // after bind. Listening begins before the thread starts, so a client can connect as soon as the
  // constructor returns.
  StallingServer() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 4);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] {
      client_ = accept(listener_, nullptr, nullptr);
      // This is the way out when the destructor shuts the listener down before a client has come.
      if (client_ < 0) return;
      char buffer[1024];
      recv(client_, buffer, sizeof buffer, 0);
      // The head promises 100000 bytes and only the three of "abc" follow, so the client goes on
      // waiting for the other 99997.
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nabc";
      // MSG_NOSIGNAL turns a connection already closed by the client into an error return; the
      // default signal would end the test program.
      send(client_, head.data(), head.size(), MSG_NOSIGNAL);
      accepted_ = true;
    });
  }
  // The shutdown wakes a thread still blocked in accept; without it the join could wait forever.
  // client_ is written by that thread, so it is looked at only after the join.
  ~StallingServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
    if (client_ >= 0) close(client_);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  bool Accepted() const { return accepted_; }

 private:
  int listener_ = -1;
  int client_ = -1;
  int port_ = 0;
  // Set by the server's thread after the send and polled by the test's thread, hence atomic.
  std::atomic<bool> accepted_{false};
  std::thread thread_;
};

// Closing the dialog waited up to four seconds for its worker on the
// user-interface thread, and a failed download had already emptied an
// earlier file of the same name.
TEST(DownloadDialog, ClosingDuringATransferCancelsTheWorker) {
  for (const bool earlierFile : {false, true}) {
    SCOPED_TRACE(earlierFile ? "an earlier file" : "no earlier file");
    StallingServer server;
    const std::string target = foundation::GetTmpFilePath("stalled.bin");
    // The temporary stream closes at the end of the statement, so the earlier file is complete on
    // disk before the dialog starts.
    if (earlierFile) std::ofstream(target) << "earlier";
    // Declared outside the block so that it can still be read after the dialog's destructor has
    // run.
    QElapsedTimer closing;
    {
      CUniDownloadDlg dialog;
      dialog.m_strServer = server.Url();
      dialog.m_strPath = "slow";
      dialog.m_strTarget = target;
      // Create returns with the dialog open, unlike DoModal, so the test can destroy the dialog in
      // mid-transfer.
      ASSERT_TRUE(dialog.Create());
      ScriptedAnswers::RunPostedCommands();
      QElapsedTimer timer;
      timer.start();
      while (!server.Accepted() && timer.elapsed() < 10000) QThread::msleep(10);
      EXPECT_TRUE(dialog.IsRunning());
      closing.start();
    }  // the dialog goes while its worker waits for data
    // The server never completes its answer, so a destructor waiting for the transfer would run
    // far beyond 300 ms.
    EXPECT_LT(closing.elapsed(), 300) << "the dialog waited for its worker";
    if (!earlierFile) {
      EXPECT_FALSE(std::filesystem::exists(target)) << "the cancelled download leaves no file";
      continue;
    }
    std::string content;
    std::getline(std::ifstream(target) >> std::ws, content);
    // The three bytes already received must not have touched the target; an unfinished download
    // leaves the earlier content as it was.
    EXPECT_EQ(content, "earlier");
    std::filesystem::remove(target);
  }
}

}  // namespace
}  // namespace app
