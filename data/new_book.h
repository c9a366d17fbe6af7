#pragma once
// Creating a new book file with a chart of accounts and its first settings.

#include <cstdint>
#include <string>

namespace data {

// Creates the book `path` with the accounts of `chartType` (0..7; below 0:
// the chart of the regional settings' country), stores the cash account
// (setting 4), the VAT flag (5), the regional currency (3) and decimal
// separator (22) and the creation date (42), then loads it and puts it at
// the top of the recent books. Type 7
// copies the accounts of the book `sourcePath` (read without opening it); an
// empty or unreadable source gives the chart of type 0. A VAT rate below 0
// means the regional normal rate. A book with VAT whose regional country is
// in the EU list keeps both rates as that country's rates (an EuLand record)
// when they differ from the built-in ones; a reduced rate below 0 means the
// regional reduced rate. The book is filled before it is loaded: False,
// with the previous book still open and no new file left, when `path` names
// an existing non-empty file or the book cannot be created, filled or
// loaded (a file error of the store is shown; nothing else is).
bool CreateNewBookFile(const std::string& path, int chartType, int usesVat,
                       const std::string& sourcePath, int32_t standardVatRate,
                       int32_t reducedVatRate = -1);

// The book whose accounts a new book takes over (chart type 7), chosen with
// the open dialog (OpenBookFileWithDialog). A book with a password is taken
// only after its password was entered (AskBookPassword); empty when the
// choice was cancelled or the password refused.
std::string ChooseChartSourceBook();

// The new-book dialog: on OK creates the chosen book (CreateNewBookFile)
// with, besides, the lock mode (setting 26) when above 0, for the daily cash
// lock setting 46 = today, and the chosen logo (setting 49) when it is
// shorter than 60,000 characters and fits into a record. True when the book
// was created and is the open book; a creation that failed is shown (once)
// and leaves the previous book open.
bool CreateBookWithDialog(std::string& path);

}  // namespace data
