// Arbitrary bytes as an all-language file and as a per-language file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/text_lookup.h"

// Writes the input to files in a temporary folder, then has the language table load by path and
// translates one word. The folder is created once per process and reused by each later input; if
// mkdtemp fails, /tmp itself serves.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    char pattern[] = "/tmp/taldor-lang-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  for (const char* name : {"/all.ini", "/one_com.ini"}) {
    const std::string path = folder + name;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
      std::fwrite(data, 1, size, file);
      std::fclose(file);
    }
  }
  foundation::g_nLanguage = 2;
  foundation::GetLanguageTable().LoadFile(folder + "/all.ini");
  foundation::GetLanguageTable().LoadFile(folder + "/one_de.ini");
  foundation::TranslateText("Abbrechen");
  return 0;
}
