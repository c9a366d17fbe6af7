#pragma once
// The automatic backup of the open book when it is left after a change.

namespace data {

// When the book changed and the local setting "AutoBackup" is on: clears
// the changed flag and copies the book into the backup folder, or, when its
// document folder holds PDF documents, packs both into "<name>.tdrx" there.
// True when it worked or nothing had to be done; false when the copy or the
// packing failed (the old backup then stays as it was) or the backup would
// be the book itself.
bool BackupBookOnExit();

}  // namespace data
