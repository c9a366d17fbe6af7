/*
 * Process-wide slots through which the data layer reaches the installed dialogs and converter;
 * getters read the current pointer, so a replacement counts from the next call.
 */
#include "data/book_dialogs.h"

namespace data {
namespace {

// The interface's own method bodies are the default, so a pure virtual method added there would
// break this object.
IBookFileDialogs g_cancellingBookDialogs;
IBookFileDialogs* g_bookDialogs = &g_cancellingBookDialogs;
// Has no default object, since its interface is abstract: callers must test for null.
IOldBookConverter* g_oldBookConverter = nullptr;
IRecordDialogs g_cancellingRecordDialogs;
IRecordDialogs* g_recordDialogs = &g_cancellingRecordDialogs;

}  // namespace

IBookFileDialogs& BookFileDialogs() { return *g_bookDialogs; }
void SetBookFileDialogs(IBookFileDialogs* dialogs) {
  g_bookDialogs = dialogs ? dialogs : &g_cancellingBookDialogs;
}

IOldBookConverter* OldBookConverter() { return g_oldBookConverter; }
void SetOldBookConverter(IOldBookConverter* converter) { g_oldBookConverter = converter; }

IRecordDialogs& RecordDialogs() { return *g_recordDialogs; }
// Only the pointer is kept: install null before destroying `dialogs`, or later calls reach a dead
// object.
void SetRecordDialogs(IRecordDialogs* dialogs) {
  g_recordDialogs = dialogs ? dialogs : &g_cancellingRecordDialogs;
}

}  // namespace data
