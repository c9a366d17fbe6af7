#pragma once
// The GDPdU export of a list page: asks for the target folder with a save
// dialog proposing "index.xml" and writes the data set there.

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/period.h"

namespace evaluations {

// The save dialog proposing "index.xml" (XML or all files, no initial
// folder); true with `folder` set to the folder of the chosen path, false
// when cancelled.
bool ChooseGdpduFolder(QWidget* parent, std::string& folder);

// Asks for the folder and writes index.xml, the two CSV files and the DTD
// copy for the accounts and the bookings `bookingIds` (record ids in list
// order) dated in `period`. Whatever name is typed, only its folder is used.
// True when everything was written; false on cancel or after a failure that
// has been shown.
bool RunGdpduExportDialog(QWidget* parent, const std::vector<int32_t>& bookingIds,
                          const foundation::CPeriod& period);

}  // namespace evaluations
