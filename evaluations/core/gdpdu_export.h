#pragma once
// The GDPdU export of a book: the accounts ("Konten") and the listed
// bookings of a period ("Buchungen") as CSV files with their description
// "index.xml" and a copy of the standard's DTD, all in one folder. The Qt
// layer asks for the folder and calls RunGdpduExport.

#include <cstdint>
#include <string>
#include <vector>

#include "evaluations/core/gdpdu_data_set.h"
#include "foundation/named_fields.h"
#include "foundation/period.h"

namespace evaluations {

// The DTD's file name, beside the program and beside the exported files.
inline constexpr const char* kGdpduDtdFileName = "gdpdu-01-08-2002.dtd";

struct GdpduExportOptions {
  std::string folder;               // target folder ("/" appended when missing)
  foundation::CPeriod period;       // the exported period (validity of both tables)
  std::vector<int32_t> bookingIds;  // record ids of the listed bookings, in list order
  std::string bookFilePath;         // the open book (its name names the supplier)
};

// The two table descriptions with `period` as validity.
GdpuTable MakeGdpduAccountsTable(const foundation::CPeriod& period);
GdpuTable MakeGdpduBookingsTable(const foundation::CPeriod& period);

// One row per stored account, by ascending number (the account cache is
// rebuilt on the way). False when the walk over the accounts was cut short
// (the user has been told), as for FillGdpduBookingRows.
[[nodiscard]] bool FillGdpduAccountRows(foundation::CSqlItemTable& rows);
// One row per id of `bookingIds` whose stored booking lies in `period`, in
// the order of the ids.
[[nodiscard]] bool FillGdpduBookingRows(const std::vector<int32_t>& bookingIds,
                                        const foundation::CPeriod& period,
                                        foundation::CSqlItemTable& rows);

// Writes index.xml, "Konten.csv", "Buchungen.csv" and the DTD copy into the
// folder and shows the success message. On a failure the file error naming
// the file has been shown and false is returned; what was written before
// stays, and no file is left half written. When a walk over the book is cut
// short no file is written at all.
bool RunGdpduExport(const GdpduExportOptions& options);

}  // namespace evaluations
