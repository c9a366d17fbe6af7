/*
 * Queries a server for the newest version and turns the text it returns into numbers and news.
 * QueryUpdateServer fetches the text and hands it to TakeUpdateAnswer, which parses it, fills the
 * caller's numbers and merges the news into the shared ServerNews record. ClassifyServerVersion
 * then judges a version number on its own, without touching that state.
 */
#include "app/core/update_check.h"

#include "app/core/http_answer.h"
#include "app/core/http_client.h"
#include "foundation/text_helpers.h"

namespace app {

ServerNews& GetServerNews() {
  static ServerNews news;
  return news;
}

UpdateAnswer ParseUpdateAnswer(const std::string& text) {
  UpdateAnswer answer;
  ForEachAnswerPair(ExtractAnswerBody(text), [&](const std::string& key, const std::string& value) {
    if (SameKey(key, "version")) {
      answer.serverVersion = foundation::ReadLeadingInt(value);
    } else if (SameKey(key, "size")) {
      answer.installerSize = foundation::ReadLeadingInt(value);
    } else if (SameKey(key, "info")) {
      answer.info = value;
    }
  });
  return answer;
}

void ApplyNewsInfo(const std::string& info, ServerNews& news) {
  if (info.empty()) return;
  std::string text = info;
  // Decoding comes before the split at "+", and each pass steps over the "=" just written.
  for (size_t pos = text.find("&#61;"); pos != std::string::npos; pos = text.find("&#61;", pos)) {
    text.replace(pos, 5, "=");
    ++pos;
  }
  std::string parts[4];
  int count = 0;
  size_t start = 0;
  // Stops after four parts; text behind a fourth "+" is dropped.
  while (count < 4) {
    const size_t plus = text.find('+', start);
    parts[count++] =
        text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  news.text = parts[0];
  // "a+b" replaces text and link but leaves picture and offer alone, whereas "a++c" sets the link
  // to empty because that part is present.
  if (count > 1) news.link = parts[1];
  if (count > 2) news.picture = parts[2];
  if (count > 3) news.offer = foundation::ReadLeadingInt(parts[3]) == 1 ? 1 : 0;
}

std::string BuildUpdateQueryPath(int product, int version) {
  return "checkupdate.php?q=" + std::to_string(product) + "&lv=" + std::to_string(version);
}

bool QueryUpdateServer(const std::string& server, int product, int version, int* serverVersion,
                       int* installerSize) {
  std::string text;
  const bool answered = HttpGetRawText(server, BuildUpdateQueryPath(product, version), text);
  return TakeUpdateAnswer(answered, text, serverVersion, installerSize);
}

bool TakeUpdateAnswer(bool answered, const std::string& text, int* serverVersion,
                      int* installerSize) {
  // Both outputs are reset before the early return, so after a failure the caller reads -1 and 0
  // instead of old values. Either pointer may be null.
  if (serverVersion) *serverVersion = -1;
  if (installerSize) *installerSize = 0;
  if (!answered) return false;
  const UpdateAnswer answer = ParseUpdateAnswer(text);
  if (serverVersion) *serverVersion = answer.serverVersion;
  if (installerSize) *installerSize = answer.installerSize;
  ApplyNewsInfo(answer.info, GetServerNews());
  return true;
}

UpdateVerdict ClassifyServerVersion(int own, int server) {
  if (server <= own) return UpdateVerdict::kCurrent;
  // Integer division finds the start of the own hundred: for 920 the border is 1000, so 950 is a
  // new release and 1000 a new generation. A server version of -1 counts as current for any
  // non-negative own version.
  if (server >= (own / 100) * 100 + 100) return UpdateVerdict::kNewGeneration;
  return UpdateVerdict::kNewRelease;
}

// RunStartupChecks reads the same key with the same default of 1, so both must change together.
int ReadAutoUpdateSetting(const foundation::CUniStammdaten& settings) {
  const std::string value = settings.GetGlobal("AutoUpdateService", "");
  return value.empty() ? 1 : foundation::ReadLeadingInt(value);
}

}  // namespace app
