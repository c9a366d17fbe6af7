/*
 * Keeps one shared JournalExportDialogs, built on the first call.
 */
#include "evaluations/journal_output.h"

namespace evaluations {

JournalExportDialogs& GetJournalExportDialogs() {
  static JournalExportDialogs dialogs;
  return dialogs;
}

}  // namespace evaluations
