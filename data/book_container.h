#pragma once
// The book container ".tdrx": a ZIP archive of a book file and the
// documents of its document folder (its PDF files and any other files its
// bookings name), all under their bare file names.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace data {

// Why a pack or copy of a book failed: the file it could not read or write
// (a source that is a link, a FIFO or anything else than a regular file of
// its own is named itself) and the system's error number.
struct BookFileError {
  std::string path;
  int error = 0;
};

// The documents of the book at `bookPath` that go along with it: every
// "*.pdf" directly in its document folder and those of `named` (plain names
// of files in that folder, such as DocumentsNamedByBookings gives; missing
// ones are left out), each once. Entries are looked at without following a
// link: a folder is no document, but a link, a FIFO or another entry that
// is not a regular file is listed, so that a pack or copy refuses it.
// std::nullopt when the document folder is there but is not a folder of
// its own (a link to one, say) or cannot be read.
std::optional<std::vector<std::string>> PackedDocumentNames(const std::string& bookPath,
                                                            const std::vector<std::string>& named);

// Packs the book at `bookPath` and its PackedDocumentNames into the archive
// `targetPath`; an existing target is replaced only when the new archive
// was written completely. True when it was. Every source is read through
// its folder, opened once (the document folder without following a link),
// and only when it is a regular file of its own: a link, a FIFO or anything
// else fails the pack at once, `error` naming it, and leaves every file as
// it was.
bool PackBookFile(const std::string& bookPath, const std::string& targetPath,
                  const std::vector<std::string>& named = {}, BookFileError* error = nullptr);

// Asks where the book of the container is to be saved (the dialog, repeated
// after messages 414 and 415), extracts the container's PDF documents into
// the new book's document folder and its book under the chosen name. The
// new book's path, or "" when cancelled or the container holds no usable
// book (messages 416, 417). Entries with folder escapes, absolute names,
// links or more than the entry limit's bytes are never written. No file is
// overwritten: a document already in the folder is kept under a free name
// "name (2).ext" (unless the container brought the same bytes), and of two
// entries with the same base name the second gets such a name.
std::string UnpackBookFile(const std::string& containerPath);

// Copies a book under another name: a ".tdrx" target is packed; otherwise
// the book and, when it has a document folder, its PackedDocumentNames into
// the target's document folder, each read as PackBookFile reads it. True on
// success; else `error` tells which file failed.
bool CopyBookFileWithDocuments(const std::string& bookPath, const std::string& targetPath,
                               const std::vector<std::string>& named = {},
                               BookFileError* error = nullptr);

// Copies the book file alone to `targetPath`, read as PackBookFile reads
// it. True on success; else `error` tells which file failed.
bool CopyBookFile(const std::string& bookPath, const std::string& targetPath,
                  BookFileError* error = nullptr);

// The largest entry that is extracted from a container, in bytes.
uint64_t GetContainerEntryLimit();
// Replaces the limit (0 restores the default); for tests.
void SetContainerEntryLimit(uint64_t bytes);
// Replaces the limits of a whole container: the bytes it may unpack in all
// (default 4 GiB) and its number of entries (default 10,000); 0 restores a
// default. A container beyond them, or beyond the free space of the target,
// is refused before anything is written. For tests.
void SetContainerTotalLimits(uint64_t bytes, size_t entries);

}  // namespace data
