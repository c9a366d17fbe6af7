/*
 * Each accessor hands out its own static document, so callers share whatever the last layout left
 * in it.
 */
#include "printing/core/print_documents.h"

namespace printing {

CPrintDocument& GetPortraitPrintDocument() {
  static CPrintDocument document;
  return document;
}

CPrintDocument& GetLandscapePrintDocument() {
  static CPrintDocument document;
  return document;
}

}  // namespace printing
