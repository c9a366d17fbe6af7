#pragma once
// What the journal's exports need from the rest of the program: the
// month-lock dialog of the DATEV export, installed by its owner. The
// journal prints through the pages' print output
// (printing/page_print_output.h).

#include <functional>

#include "foundation/date.h"

class QWidget;

namespace evaluations {

// The dialog the DATEV export's month lock opens; empty: no lock is offered.
struct JournalExportDialogs {
  // The month-lock dialog proposing `date`; true on OK with the chosen date.
  std::function<bool(QWidget* parent, foundation::CDate& date)> monthLock;
};

JournalExportDialogs& GetJournalExportDialogs();

}  // namespace evaluations
