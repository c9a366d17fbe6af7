// Feeds arbitrary text to the readers of the maker's update and news
// answers (key=value lines and the "+"-joined news info).
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/core/update_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const app::UpdateAnswer answer = app::ParseUpdateAnswer(text);
  app::ServerNews news;
  app::ApplyNewsInfo(answer.info.empty() ? text : answer.info, news);
  return news.text.size() + news.link.size() == static_cast<size_t>(-1) ? 1 : 0;
}
