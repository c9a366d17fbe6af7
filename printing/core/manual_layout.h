#pragma once
// The program manual as a print document: a small text format laid out on
// A4 pages, with a table of contents whose lines link to the chapters and
// one bookmark per chapter. The build turns the manual's source into
// "Handbuch.pdf" with it.
//
// The format, line by line (UTF-8):
//   "% Title"      the manual's title on the first page
//   "# Chapter"    a chapter: starts a new page, gets a bookmark and a line
//                  in the table of contents
//   "## Section"   a section heading
//   "- text"       a list item
//   ""             ends a paragraph
//   anything else  paragraph text (lines of one paragraph are joined)

#include <string>

namespace printing {

class CPrintDocument;

// Clears `doc` and lays the manual `source` out into it. Returns the number
// of chapters; 0 (and an empty document) when the source has none.
int LayoutManual(const std::string& source, CPrintDocument& doc);

}  // namespace printing
