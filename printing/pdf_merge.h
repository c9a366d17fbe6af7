#pragma once
// Joining PDF files: the pages of several files, in order, into one new file.

#include <string>
#include <vector>

namespace printing {

// Writes the pages of every file of `sources`, in order, to `target`
// (replaced only when the whole file was written). False with a German
// reason in `error` when a source cannot be read, has no pages, or the
// target cannot be written; `target` is then unchanged.
bool MergePdfFiles(const std::vector<std::string>& sources, const std::string& target,
                   std::string& error);

}  // namespace printing
