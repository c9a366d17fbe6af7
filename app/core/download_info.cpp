/*
 * Turns a server's answer of key and value lines into one record: the query fetches the text, the
 * parser cuts out the body and fills a field for each key it knows.
 */
#include "app/core/download_info.h"

#include "app/core/http_answer.h"
#include "app/core/http_client.h"
#include "foundation/text_helpers.h"

namespace app {

void ParseDownloadInfo(const std::string& text, int product, DownloadInfo& info) {
  info = DownloadInfo();
  ForEachAnswerPair(ExtractAnswerBody(text), [&](const std::string& key, const std::string& value) {
    if (SameKey(key, "version")) {
      info.version = foundation::ReadLeadingInt(value);
    } else if (SameKey(key, "name")) {
      info.name = value;
    } else if (SameKey(key, "url")) {
      info.url = value;
    } else if (SameKey(key, "file")) {
      info.file = value;
    } else if (SameKey(key, "size")) {
      info.size = foundation::ReadLeadingInt(value);
    }
  });
  // Comes from the caller, not the answer: the reset above cleared it, and none of the keys sets
  // it.
  info.product = product;
}

bool QueryDownloadInfo(const std::string& server, int product, DownloadInfo& info) {
  info = DownloadInfo();
  std::string text;
  if (!HttpGetText(server, "getdownloadinfo.php?q=" + std::to_string(product), text)) return false;
  ParseDownloadInfo(text, product, info);
  return true;
}

}  // namespace app
