/*
 * Follows an update answer from the server's text to what the user sees. The parser, the news
 * fields, the version comparison and the setting are checked alone first, then the query against a
 * local HTTP server. The manual and automatic checks then run as a whole, with scripted user
 * answers and a recording downloader in place of a real one. The query hands back version and size
 * through pointers but leaves the news in the object behind GetServerNews, which outlives a single
 * call.
 */
#include "app/core/update_check.h"

#include <gtest/gtest.h>

#include "app/core/update_flow.h"
#include "foundation/folders.h"
#include "foundation/user_interface.h"
#include "tests/support/local_http_server.h"
#include "tests/support/fake_user_interface.h"

namespace app {
namespace {

using taldor::test::LocalHttpServer;

// Keys are found in any letter case, with or without HTML around them, and with either kind of
// line end. A repeated key takes its last value, a key without "=" is ignored, and "922=x" still
// reads as 922. Without a version the result is -1, which tells an error page from a real answer;
// a missing size is 0.
TEST(UpdateAnswer, ReadsKeysInsideTheBody) {
  struct Case {
    const char* text;
    int version;
    int size;
    const char* info;
  };
  const Case cases[] = {
      {"<html><head><title>x</title></head><body class=\"a\">\nversion=921\nsize=5120\n</body>"
       "</html>",
       921, 5120, ""},
      {"version=921\r\nsize=12\r\n", 921, 12, ""},
      {"VERSION=930\nSize=1\ninfo=Hallo+a.php", 930, 1, "Hallo+a.php"},
      {"<html><body><h1>Not Found</h1></body></html>", -1, 0, ""},
      {"version\nversion=922=x\nsize=\n", 922, 0, ""},
      {"version=1\nversion=2\n", 2, 0, ""},
      {"", -1, 0, ""},
  };
  for (const Case& c : cases) {
    const UpdateAnswer answer = ParseUpdateAnswer(c.text);
    EXPECT_EQ(answer.serverVersion, c.version) << c.text;
    EXPECT_EQ(answer.installerSize, c.size) << c.text;
    EXPECT_EQ(answer.info, c.info) << c.text;
  }
}

// The parts are separated by "+" in the order text, link, picture, offer, and "&#61;" stands for
// "=" inside a part. The same object is used throughout, so the order of the calls matters: "Nur
// Text" has one part and leaves the other three as they were, and an empty string changes nothing.
// An offer of 2 is stored as 0.
TEST(UpdateAnswer, NewsInfoFillsTextLinkPictureAndOffer) {
  ServerNews news;
  ApplyNewsInfo("A&#61;B+news.php+pics/n.png+1", news);
  EXPECT_EQ(news.text, "A=B");
  EXPECT_EQ(news.link, "news.php");
  EXPECT_EQ(news.picture, "pics/n.png");
  EXPECT_EQ(news.offer, 1);
  ApplyNewsInfo("Nur Text", news);
  EXPECT_EQ(news.text, "Nur Text");
  EXPECT_EQ(news.link, "news.php");
  EXPECT_EQ(news.picture, "pics/n.png");
  EXPECT_EQ(news.offer, 1);
  ApplyNewsInfo("T+l+p+2", news);
  EXPECT_EQ(news.offer, 0);
  ApplyNewsInfo("", news);
  EXPECT_EQ(news.text, "T");
}

// The cases fit a comparison of the hundreds: 920 and 999 both give 9, so 999 is a release, while
// 1000 gives 10 and is a new generation. From 1005 the next generation begins at 1100. Equal,
// older and unknown (-1) versions all count as current, so a failed query never looks like an
// update.
TEST(UpdateVersion, ClassifiesServerVersionsAgainstTheOwn) {
  struct Case {
    int own;
    int server;
    UpdateVerdict verdict;
  };
  const Case cases[] = {
      {920, 921, UpdateVerdict::kNewRelease},     {920, 920, UpdateVerdict::kCurrent},
      {920, 919, UpdateVerdict::kCurrent},        {920, 999, UpdateVerdict::kNewRelease},
      {920, 1000, UpdateVerdict::kNewGeneration}, {920, 1005, UpdateVerdict::kNewGeneration},
      {1005, 1099, UpdateVerdict::kNewRelease},   {1005, 1100, UpdateVerdict::kNewGeneration},
      {920, -1, UpdateVerdict::kCurrent},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyServerVersion(c.own, c.server), c.verdict) << c.own << " vs " << c.server;
  }
}

// Only the empty value falls back to on; text that is not a number, such as "x", reads as off.
TEST(UpdateSetting, AnEmptyAutoUpdateSettingMeansOn) {
  foundation::CUniStammdaten settings(foundation::GetDataFilePath("auto.ini"));
  const std::pair<const char*, int> cases[] = {{"", 1}, {"0", 0}, {"1", 1}, {"x", 0}};
  for (const auto& [value, expected] : cases) {
    settings.PutGlobal("AutoUpdateService", value);
    EXPECT_EQ(ReadAutoUpdateSetting(settings), expected) << value;
  }
}

// The product number goes out as q and the own version as lv. The news text arrives with its
// entity already decoded, so the query passes the info line through the same decoding as
// ApplyNewsInfo.
TEST(UpdateQuery, AsksTheScriptAndKeepsTheNews) {
  LocalHttpServer server;
  server.Answer(200, "<body>\nversion=921\nsize=3\ninfo=Neu&#61;da+n.php\n</body>");
  int version = 0;
  int size = 0;
  ASSERT_TRUE(QueryUpdateServer(server.Url(""), 12, 920, &version, &size));
  EXPECT_EQ(server.Requests().back(), "GET /checkupdate.php?q=12&lv=920 HTTP/1.1");
  EXPECT_EQ(version, 921);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(GetServerNews().text, "Neu=da");
  EXPECT_EQ(GetServerNews().link, "n.php");
  // Nothing listens on this port, so the connection fails. The version must then be overwritten
  // with -1, or the 921 from the query before would pass for a fresh answer.
  const std::string closed = "http://127.0.0.1:" + std::to_string(taldor::test::UnusedLocalPort());
  EXPECT_FALSE(QueryUpdateServer(closed, 12, 920, &version, &size));
  EXPECT_EQ(version, -1);
}

// Stands in for the real download: it notes path, target and size as one string and reports the
// result set beforehand. The function captures this object by pointer, so the object must outlive
// every call made through it.
struct Download {
  std::vector<std::string> calls;
  bool result = true;
  UpdateDownloader Function() {
    return [this](const std::string& path, const std::string& target, int size) {
      calls.push_back(path + "|" + target + "|" + std::to_string(size));
      return result;
    };
  }
};

// The manual check answers the user in every case, also when there is nothing to do: older and
// equal versions share one message, and an answer without a version is reported as a missing
// connection. None of these outcomes may reach the downloader.
TEST(UpdateFlow, ManualCheckTellsEveryOutcome) {
  LocalHttpServer server;
  const UpdateProgram program{server.Url(""), "https://www.example.de", 12, 920};
  struct Case {
    int status;
    const char* answer;
    const char* message;
  };
  const Case cases[] = {
      {200, "version=920", "Ihre Programmversion ist aktuell"},
      {200, "version=919", "Ihre Programmversion ist aktuell"},
      {200, "version=1000", "Neues Produkt vorhanden"},
      {404, "<body>Not found</body>", "Keine Verbindung zum Internet"},
  };
  for (const Case& c : cases) {
    server.Answer(c.status, c.answer);
    // Made anew for each case, so the count of one message covers this case alone.
    taldor::test::FakeUserInterface ui;
    ui.answers = {1};
    ui.answer = 2;
    Download download;
    EXPECT_FALSE(RunManualUpdateCheck("Taldor9.exe", program, download.Function())) << c.answer;
    ASSERT_EQ(ui.messages.size(), 1u) << c.answer;
    EXPECT_NE(ui.messages[0].first.find(c.message), std::string::npos) << c.answer;
    EXPECT_EQ(ui.messages[0].second, 0x40u) << c.answer;
    EXPECT_TRUE(download.calls.empty()) << c.answer;
  }
  server.Answer(200, "version=1000");
  taldor::test::FakeUserInterface ui;
  ui.answers = {1};
  ui.answer = 2;
  Download download;
  RunManualUpdateCheck("Taldor9.exe", program, download.Function());
  EXPECT_NE(ui.messages[0].first.find("Weitere Informationen unter https://www.example.de"),
            std::string::npos);
}

// The result is false even though the download succeeded. The file name is used twice, below
// "download/" on the server and below the same folder in the root directory, and the size from the
// answer is handed on, so the recorded call ends in "|5120".
TEST(UpdateFlow, ANewReleaseIsDownloadedAndAnnouncedButNotStarted) {
  LocalHttpServer server;
  server.Answer(200, "version=921\nsize=5120");
  const UpdateProgram program{server.Url(""), "https://www.example.de", 12, 920};
  taldor::test::FakeUserInterface ui;
  ui.answers = {1, 1};
  ui.answer = 2;
  Download download;
  EXPECT_FALSE(RunManualUpdateCheck("Taldor9.exe", program, download.Function()));
  const std::string target = foundation::GetRootDirectory() + "download/Taldor9.exe";
  ASSERT_EQ(download.calls.size(), 1u);
  EXPECT_EQ(download.calls[0], "download/Taldor9.exe|" + target + "|5120");
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_NE(ui.messages[0].first.find("Neue Programmversion gefunden"), std::string::npos);
  EXPECT_EQ(ui.messages[0].second, 0x21u);
  EXPECT_NE(ui.messages[1].first.find(target), std::string::npos);
}

// Three ways to stop early. A declined question never calls the downloader; a failed download
// calls it once, and the question stays the only message; a file name with a folder is turned down
// before the downloader, although the user agreed.
TEST(UpdateFlow, CancelOrAFailedDownloadLeavesNothingAnnounced) {
  LocalHttpServer server;
  server.Answer(200, "version=921");
  const UpdateProgram program{server.Url(""), "", 12, 920};
  {
    taldor::test::FakeUserInterface ui;
    ui.answers = {2};
    ui.answer = 2;
    Download download;
    EXPECT_FALSE(RunManualUpdateCheck("Taldor9.exe", program, download.Function()));
    EXPECT_TRUE(download.calls.empty());
  }
  {
    taldor::test::FakeUserInterface ui;
    ui.answers = {1};
    ui.answer = 2;
    Download download;
    download.result = false;
    RunManualUpdateCheck("Taldor9.exe", program, download.Function());
    EXPECT_EQ(download.calls.size(), 1u);
    EXPECT_EQ(ui.messages.size(), 1u);
  }
  {
    taldor::test::FakeUserInterface ui;
    ui.answers = {1};
    ui.answer = 2;
    Download download;
    RunManualUpdateCheck("../evil.exe", program, download.Function());
    EXPECT_TRUE(download.calls.empty()) << "a file name with a folder is refused";
  }
}

// Unlike the manual check, this one stays silent about a new generation (1005) and about an answer
// without a version. Only a new release leads to a question, which carries other flags than the
// manual one, and here the answer 6 is what starts the download.
TEST(UpdateFlow, AutomaticCheckIsSilentUnlessANewReleaseExists) {
  LocalHttpServer server;
  const UpdateProgram program{server.Url(""), "", 12, 920};
  for (const char* answer : {"version=920", "version=1005", "nothing", "version=919"}) {
    server.Answer(200, answer);
    taldor::test::FakeUserInterface ui;
    ui.answers = {};
    ui.answer = 2;
    Download download;
    EXPECT_FALSE(
        RunAutomaticUpdateCheck("Taldor9.exe", "/opt/taldor/", program, download.Function()));
    EXPECT_TRUE(ui.messages.empty()) << answer;
  }
  server.Answer(200, "version=921\nsize=9");
  taldor::test::FakeUserInterface ui;
  ui.answers = {6, 1};
  ui.answer = 2;
  Download download;
  EXPECT_FALSE(
      RunAutomaticUpdateCheck("Taldor9.exe", "/opt/taldor/", program, download.Function()));
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].second, 0x124u);
  EXPECT_EQ(download.calls.size(), 1u);
  // Taken after the run that did ask the server. The server would still offer 921, so the silence
  // of the next run can only come from the program folder being a network path.
  const size_t requests = server.Requests().size();
  taldor::test::FakeUserInterface quiet;
  quiet.answers = {};
  quiet.answer = 2;
  EXPECT_FALSE(
      RunAutomaticUpdateCheck("Taldor9.exe", "\\\\server\\share\\", program, download.Function()));
  EXPECT_EQ(server.Requests().size(), requests) << "no query from a network share";
}

}  // namespace
}  // namespace app
