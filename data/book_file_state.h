#pragma once
// The program-wide state of the open book, shared by the files of the book's
// life (not for other callers: they use data/book_file.h).

#include <string>

#include "data/book_file.h"

namespace data {

struct BookFileState {
  std::string currentPath;
  std::string documentFolder;  // "" until a book is loaded
  bool changed = false;
  BookPrintValues printValues;
  // The book file a copy or an unpack just wrote, for the next open of its
  // path (NoteMadeBook).
  CVarBase::BookIdentity madeBook;
  // The book chosen as a new book's chart, as its password was checked
  // (ChooseChartSourceBook), for the read of its accounts.
  CVarBase::BookIdentity chartSource;
  // The empty file CanOpenOrCreateFile made, pinned, for the new book that
  // is made at its path next (CreateNewBookFile).
  CVarBase::BookIdentity checkMade;
};

BookFileState& GetBookFileState();

}  // namespace data
