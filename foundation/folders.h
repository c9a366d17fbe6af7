#pragma once
// The program's folders. Writable files live below one root (see
// platform::ComputeWritableRoot); read-only program data lies beside the
// executable. Every folder text ends in "/".

#include <string>

namespace foundation {

// The writable root, ending in "/"; computed and created on the first call,
// then cached.
std::string GetRootDirectory();

// The folder of the program's read-only data (the executable's folder),
// ending in "/"; the root folder when the executable's folder is unknown.
std::string GetProgramDirectory();

// GetProgramDirectory() followed by `fileName`.
std::string GetProgramFilePath(const std::string& fileName);

// The root, "daten/", then `fileName`; with an empty name the data folder
// itself. Creates the data folder when missing.
std::string GetDataFilePath(const std::string& fileName);

// The root, "tmp/", then `fileName`; with an empty name the tmp folder. The
// tmp folder is created private (0700) when missing.
std::string GetTmpFilePath(const std::string& fileName);

// A new folder of its own below the tmp folder ("<prefix>" plus six random
// characters, created 0700), ending in "/"; "" when it cannot be made. Files
// that must not meet those of another dialog or program go there; the
// caller removes it with RemoveTmpFolder after use.
std::string MakeTmpWorkFolder(const std::string& prefix);

// Removes `folder` and everything in it when it lies inside the tmp folder
// (anything else is left alone).
void RemoveTmpFolder(const std::string& folder);

// Removes the work folders of `prefix` below the tmp folder that were last
// changed more than `ageSeconds` ago (left behind by an earlier hand-off).
void RemoveOldTmpFolders(const std::string& prefix, long ageSeconds);

// The folder "backup/" below the root (created when missing).
std::string GetDefaultBackupFolder();

// Overrides the cached root or program folder (a "/" is appended when
// missing); an empty text drops the override so the next call computes it
// again. For start-up options and tests.
void SetRootDirectory(const std::string& folder);
void SetProgramDirectory(const std::string& folder);

// The text of the file-error message: string 29022 filled with the system's
// text for `errorNumber` and the file name.
std::string FormatFileErrorText(const std::string& fileName, int errorNumber);

// Shows the file-error message for `fileName` with the system's text for the
// current errno, through the installed user interface.
void ShowFileError(const std::string& fileName);

// The same for an explicit errno value.
void ShowFileError(const std::string& fileName, int errorNumber);

}  // namespace foundation
