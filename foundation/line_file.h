#pragma once
// Line files in the ANSI form of the exports (the list files, the journal's
// text export, the MOSS file, the totals CSV): every line in Windows-1252
// ("?" for what has no byte there) followed by CR LF, no byte-order mark.
// One writer for all of them, through a replacing file.

#include <string>
#include <vector>

namespace foundation {

// Writes `lines` to `path` through a replacing file: the target is replaced
// only once the whole file is written and synced, so a failure leaves it as
// it was. With `asUtf8` the lines are written as they stand (UTF-8). 0 when
// written, else the system's error number (EIO when the failing call gave
// none); nothing is shown. CMyStringArray::WriteToFile writes through it.
int WriteLineFile(const std::string& path, const std::vector<std::string>& lines,
                  bool asUtf8 = false);

// As WriteLineFile, and a failure is shown once with the file's name. True
// when written.
bool WriteLineFileOrReport(const std::string& path, const std::vector<std::string>& lines);

}  // namespace foundation
