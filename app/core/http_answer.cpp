/*
 * Cuts the body out of a script's HTML page and hands its lines to a callback as keys and values,
 * with a comparison for telling the keys apart.
 */
#include "app/core/http_answer.h"

#include <strings.h>
#include <cstring>

namespace app {

std::string ExtractAnswerBody(const std::string& text) {
  std::string body = text;
  const size_t tag = body.find("<body");
  if (tag != std::string::npos) {
    const size_t close = body.find('>', tag);
    // A tag that is not closed leaves an empty text, which yields no pairs.
    body = close == std::string::npos ? std::string() : body.substr(close + 1);
    const size_t end = body.find("</body>");
    if (end != std::string::npos && end > 0) body.erase(end);
  }
  return body;
}

void ForEachAnswerPair(
    const std::string& body,
    const std::function<void(const std::string& key, const std::string& value)>& onPair) {
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string::npos) end = body.size();
    std::string line = body.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    // The value is everything after the first "=" (a URL's query keeps its
    // own "=").
    if (eq != std::string::npos) onPair(line.substr(0, eq), line.substr(eq + 1));
    // After a last line without a newline this is size + 1, which ends the loop.
    start = end + 1;
  }
}

bool SameKey(const std::string& a, const char* b) {
  // The lengths must match first, or "urls" could pass for "url".
  return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

}  // namespace app
