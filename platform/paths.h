#pragma once
// Where the program's files live on this system, and the few file-system
// calls the folder and file helpers build on. Paths use "/"; a folder text
// ends in "/".

#include <sys/types.h>
#include <string>
#include <string_view>

namespace platform {

// The writable root of the program's files, ending in "/": $TALDOR_HOME when
// set and not empty, else $XDG_DATA_HOME/taldor, else $HOME/.local/share/taldor,
// else the current folder. Creates the folder (and its parents) when missing;
// the result is returned even when that fails.
std::string ComputeWritableRoot();

// The folder of the running executable, ending in "/", or "" when the system
// does not say (/proc/self/exe unreadable).
std::string ExecutableFolder();

// The full path of the running executable, or "".
std::string ExecutablePath();

// Creates `folder` and its missing parents. New folders get `mode` (less the
// umask; by default private to the user). True when the folder exists
// afterwards.
bool EnsureFolder(const std::string& folder, mode_t mode = 0700);

// Makes the file `path` readable and writable by its owner only (0600).
// Files the program creates with the user's data (books, containers,
// backups, documents, downloads) are private whatever the umask.
bool MakeFilePrivate(const std::string& path);

// Creates `folder` (and parents) and makes sure the folder itself is private
// (0700), also when it already existed. True when it exists and is private.
bool EnsurePrivateFolder(const std::string& folder);

// True when `path` names an existing regular file (links are followed).
bool FileExists(const std::string& path);

// True when `path` names an existing folder.
bool FolderExists(const std::string& path);

// The current working folder, ending in "/", or "" when unknown.
std::string CurrentFolder();

// A path with every "\" turned into "/".
std::string ToSlashes(std::string_view path);

}  // namespace platform
