#pragma once
// The automatic backup of the open book when it is left after a change.

namespace data {

// When the local setting "AutoBackup" is on and the book changed (or its
// last backup failed): copies the book into the backup folder, or, when it
// has documents (a "*.pdf" in its document folder or a file a booking
// names), packs the book with them into "<name>.tdrx" there. The changed
// flag is cleared only when that worked. A failure keeps the old backup as
// it was, is shown naming the backup folder, and is noted in the local
// setting "BackupPending", so the next time this book is left (also in a
// later run) the backup is tried again. True when it worked or nothing had
// to be done; false when it failed or the backup would be the book itself.
bool BackupBookOnExit();

}  // namespace data
