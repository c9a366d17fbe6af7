// Feeds arbitrary text to the reader of dialogs, menus and accelerator
// tables. It may report faults but must never crash, loop or read out of
// bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/resource_dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const foundation::ResourceDialogs dialogs = foundation::ParseResourceDialogs(text);
  (void)foundation::FindDuplicateResourceIds(foundation::ParseResourceScript(text), dialogs);
  return 0;
}
