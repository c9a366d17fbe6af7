#pragma once
// The data files beside the program that help to set up a FinTS account:
// the bank list "fints_institute.csv" (bank code -> institute, PIN/TAN
// address, protocol version) and the bank hints "finhelp.txt" (a help text
// per server address).

#include <cstdint>
#include <string>

namespace banking {

inline constexpr char kFinTsBankListFile[] = "fints_institute.csv";
inline constexpr char kFinTsHelpFile[] = "finhelp.txt";

struct CBankListEntry {
  std::string bankCode;
  std::string instituteName;  // empty when the file has no "Institut" column
  std::string serverAddress;
  int32_t hbciVersion = 220;  // 300 when the "VERSION" field holds "3.0"
};

// Looks `bankCode` up in the bank list at `path`: a ";" separated file
// whose title line names the columns "BLZ", "PIN/TAN-Zugang URL" and
// "VERSION" (and optionally "Institut"); the first line whose BLZ field
// equals the code (ignoring case) is the result. False when the file is
// missing or malformed, or no line matches.
bool FindFinTsInstitute(const std::string& path, const std::string& bankCode,
                        CBankListEntry& entry);

// The help text for `serverAddress` from the hints file at `path`: the text
// of the last "key=text" line whose key occurs in the address, else the
// text of the "*" line. A matched text gets `instituteName` (when not
// empty) between its first "<h1>" and "</h1>". "" without the file.
std::string LoadFinTsHelpText(const std::string& path, const std::string& serverAddress,
                              const std::string& instituteName);

}  // namespace banking
