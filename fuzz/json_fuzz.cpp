// Feeds arbitrary bytes to the JSON reader and exercises what callers do
// with a tree: lookups, display texts, deep copies and building members.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/json_reader.h"

namespace {

// Visits every node, as a caller walking a reply would.
void Walk(foundation::XJsonValue& value) {
  (void)value.ToString();
  (void)value.HasMember("id");
  (void)value.GetMember("__type").ToString();
  for (int i = 0; i < value.GetCount(); ++i) Walk(value.GetAt(i));
  (void)value.GetAt(-1);
  (void)value.GetAt(value.GetCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  foundation::XJsonValue value;
  if (value.Parse(text)) {
    Walk(value);
    foundation::XJsonValue copy(value);
    copy.SetMember("copy", value);
    Walk(copy);
  }
  foundation::XJsonValue utf8;
  if (utf8.ParseUtf8(text)) Walk(utf8);
  return 0;
}
