/*
 * Checks how the key=value text of a download record fills a DownloadInfo, first from strings and
 * then over HTTP from a local server.
 */
#include "app/core/download_info.h"

#include <gtest/gtest.h>

#include "tests/support/local_http_server.h"

namespace app {
namespace {

TEST(DownloadInfo, ReadsTheRecordFromTheBody) {
  DownloadInfo info;
  // Keys match regardless of case, so `FILE=` replaces the earlier `file=`. The product comes from
  // the argument, not from the text.
  ParseDownloadInfo(
      "<html><body bgcolor=\"#fff\">\nname=Taldor 9\nurl=https://x/t.exe\nfile=a.exe\nFILE=Taldor9."
      "exe\nversion=921\nsize=5120\nother=1\n</body></html>",
      12, info);
  EXPECT_EQ(info.product, 12);
  EXPECT_EQ(info.name, "Taldor 9");
  EXPECT_EQ(info.url, "https://x/t.exe");
  EXPECT_EQ(info.file, "Taldor9.exe") << "the last matching line wins";
  EXPECT_EQ(info.version, 921);
  EXPECT_EQ(info.size, 5120);
}

// Regression: a value ended at its next "=", so a download URL with a query
// lost its parameters.
TEST(DownloadInfo, AValueKeepsItsEqualsSignsAndMissingKeysStayReset) {
  DownloadInfo info;
  // The stale value shows that parsing resets the fields first, since the text has no `file` key.
  info.file = "old";
  ParseDownloadInfo("name=a=b\nurl=https://h.example/get?f=1&v=2\r\n", 7, info);
  EXPECT_EQ(info.name, "a=b");
  EXPECT_EQ(info.url, "https://h.example/get?f=1&v=2");
  EXPECT_EQ(info.file, "");
  EXPECT_EQ(info.size, 0);
  EXPECT_EQ(info.product, 7);
}

TEST(DownloadInfo, QueryAsksTheScriptAndFailsOnlyWithoutAnswer) {
  taldor::test::LocalHttpServer server;
  server.Answer(200, "file=x.exe\nname=X\n");
  DownloadInfo info;
  ASSERT_TRUE(QueryDownloadInfo(server.Url(""), 12, info));
  EXPECT_EQ(server.Requests().back(), "GET /getdownloadinfo.php?q=12 HTTP/1.1");
  EXPECT_EQ(info.file, "x.exe");
  // Status 500 still counts as an answer: the call returns true, but the body has no keys, so
  // `file` ends up empty.
  server.Answer(500, "<body>fehler</body>");
  EXPECT_TRUE(QueryDownloadInfo(server.Url(""), 12, info));
  EXPECT_EQ(info.file, "");
  const std::string closed = "http://127.0.0.1:" + std::to_string(taldor::test::UnusedLocalPort());
  // Without a connection the record is reset as well, product included: 0, not 12.
  EXPECT_FALSE(QueryDownloadInfo(closed, 12, info));
  EXPECT_EQ(info.product, 0);
}

}  // namespace
}  // namespace app
