#pragma once
// The download information of the maker's server: "getdownloadinfo.php?q=
// <product>" describes the installer of a product (name, URL, file under
// "download/", version and size).

#include <string>

namespace app {

struct DownloadInfo {
  int product = 0;
  std::string url;
  std::string name;
  int version = 0;
  std::string file;
  int size = 0;
};

// Reads an answer of the script into `info` (reset first): keys "version",
// "name", "url", "file" and "size" ignoring case, the last line of a key
// wins; then product = `product`.
void ParseDownloadInfo(const std::string& text, int product, DownloadInfo& info);

// Asks `server` for the information of `product`. False only when no text
// arrived (the record is reset all the same); missing keys keep their reset
// values, so callers test what they need.
bool QueryDownloadInfo(const std::string& server, int product, DownloadInfo& info);

}  // namespace app
