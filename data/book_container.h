#pragma once
// The book container ".tdrx": a ZIP archive of a book file and the
// documents of its document folder (its PDF files and any other files its
// bookings name), all under their bare file names.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/document_folder.h"
#include "data/record_store.h"

namespace data {

// The documents of the book at `bookPath` that go along with it: every
// "*.pdf" directly in its document folder and those of `named` (plain names
// of files in that folder, such as DocumentsNamedByBookings gives; missing
// ones are left out), each once. Entries are looked at without following a
// link: a folder is no document, but a link, a FIFO or another entry that
// is not a regular file is listed, so that a pack or copy refuses it.
// std::nullopt when the document folder is there but is refused (a link of
// another owner, or no folder) or cannot be read; `error` then tells which.
// A link of the user's own is followed; a folder of another owner is read
// only when it is that of the owner of a shared book: a co-user's folder
// beside the user's own book is refused.
std::optional<std::vector<std::string>> PackedDocumentNames(const std::string& bookPath,
                                                            const std::vector<std::string>& named,
                                                            BookFileError* error = nullptr);

// Packs the book at `bookPath` and its PackedDocumentNames into the archive
// `targetPath`; an existing target is replaced only when the new archive
// was written completely. True when it was. A target that is the book or
// the open book (by device and inode, a link followed) is refused (EBUSY).
// Every source is taken through its folder, opened once (the document
// folder as DocumentFolder opens it), and only when it is a regular file
// of its own (the book also through a link of the user's own): a link, a
// FIFO or anything else fails the pack at once, `error` naming it, and
// leaves every file as it was. Each file taken is held open and read
// through that descriptor (ZipWriter::AddFileAt); a source for which no
// descriptor is left fails the pack, named (EMFILE).
// Before anything is written the pack refuses, naming why, what the unpack
// would not take back: more documents than MaxContainerDocuments, a file
// larger than the entry limit, more bytes in all than the total limit, or
// a document named like the book. The limits, and that the book is the
// file the book store holds, are checked again on the files taken.
bool PackBookFile(const std::string& bookPath, const std::string& targetPath,
                  const std::vector<std::string>& named = {}, BookFileError* error = nullptr);

// Asks where the book of the container is to be saved (the dialog, repeated
// after messages 414 and 415), extracts the container's PDF documents into
// the new book's document folder and its book under the chosen name. The
// new book's path, or "" when cancelled or the container holds no usable
// book (messages 416, 417). The new book's folder is opened once and its
// document folder opened or made in it as DocumentFolder does (a link or
// folder of another owner is refused, named, and another place asked
// for); every file is written through their descriptors. Every entry but
// the book is a document, a "*.tdr" one as well. Entries with folder escapes, absolute names,
// links or more than the entry limit's bytes are never written. No file is
// overwritten: a document already in the folder is kept under a free name
// "name (2).ext" (unless the container brought the same bytes), and of two
// entries with the same base name the second gets such a name. The book
// file written is noted (NoteMadeBook), pinned: the next open of the path
// returned takes only that file, never another one put at its name
// meanwhile.
std::string UnpackBookFile(const std::string& containerPath);

// Copies a book under another name: a ".tdrx" target is packed; otherwise
// the book and, when it has a document folder, its PackedDocumentNames into
// the target's document folder, each read as PackBookFile reads it. The
// target's folder is opened once; its document folder is opened or made
// in it as DocumentFolder does, and every file is written through their
// descriptors. A target that is the book or the open book is refused, as
// by PackBookFile, before anything is written. True on success; else
// `error` tells which file failed. `copy` (when given) gets the identity of
// the book file written, pinned at the create of the file that was then
// written and renamed in (unknown for a container), for the open that takes
// only that file (NoteMadeBook); without `copy` the file is not pinned,
// as it is not opened (it is written also where a pin could not be had).
bool CopyBookFileWithDocuments(const std::string& bookPath, const std::string& targetPath,
                               const std::vector<std::string>& named = {},
                               BookFileError* error = nullptr,
                               CVarBase::BookIdentity* copy = nullptr);

// Copies the book file alone to `targetPath`, read as PackBookFile reads
// it, and refusing the book itself as a target as it does. True on
// success; else `error` tells which file failed.
bool CopyBookFile(const std::string& bookPath, const std::string& targetPath,
                  BookFileError* error = nullptr);

// The largest entry that is extracted from a container, in bytes.
uint64_t GetContainerEntryLimit();
// Replaces the limit (0 restores the default); for tests.
void SetContainerEntryLimit(uint64_t bytes);
// The most documents a container holds beside its book.
size_t MaxContainerDocuments();
// Replaces the limits of a whole container: the bytes it may unpack in all
// (default 64 GiB) and its number of entries (default 100,001: a book and
// 100,000 documents); 0 restores a default. A container beyond them, or
// beyond the free space of the target, is refused before anything is
// written; a pack beyond them is refused before it writes. For tests.
void SetContainerTotalLimits(uint64_t bytes, size_t entries);

}  // namespace data
