#pragma once
// Program-wide settings in the INI file "daten/data.ini" below the root: the
// section "GLOBAL" holds what every workstation shares, one section per
// computer what differs between workstations. A settings object is cheap and
// short-lived; it caches nothing, so every read sees the file as it is and
// every write reaches the file at once (see platform/profile_file.h for how
// concurrent writers are kept apart).

#include <string>

#include "foundation/date.h"

namespace foundation {

class CUniStammdaten {
 public:
  // The longest value a read returns, in characters.
  static constexpr size_t kMaxValueLength = 8095;

  // Settings on "data.ini" in the data folder.
  CUniStammdaten();
  // Settings on another file of the same layout.
  explicit CUniStammdaten(std::string iniFilePath);
  virtual ~CUniStammdaten() = default;

  // The value of `key` in `section`, at most kMaxValueLength characters;
  // `def` when the key, the section or the file is missing.
  virtual std::string GetString(const std::string& section, const std::string& key,
                                const std::string& def) const;
  // Writes key=value, creating the file and section when missing. False when
  // the file cannot be written or the key is not storable (empty, "=").
  virtual bool PutString(const std::string& section, const std::string& key,
                         const std::string& value);
  virtual std::string GetGlobal(const std::string& key, const std::string& def) const;
  virtual bool PutGlobal(const std::string& key, const std::string& value);
  virtual std::string GetLocal(const std::string& key, const std::string& def) const;
  virtual bool PutLocal(const std::string& key, const std::string& value);
  // Removes `key` from "GLOBAL"; true when it is gone.
  virtual bool DeleteGlobal(const std::string& key);

  bool PutGlobalInt(const std::string& key, int value);
  // The local value as a leading decimal integer ("12abc" is 12, "abc" is 0);
  // `def` when the value is missing or empty.
  int GetLocalInt(const std::string& key, int def) const;
  bool PutLocalInt(const std::string& key, int value);

  // The "GLOBAL" date stored as "dd.mm.yyyy" (missing month or year taken
  // from today); `def` when the value is empty or does not read as a date.
  CDate GetGlobalDate(const std::string& key, const CDate& def) const;
  // Writes the date as "dd.mm.yyyy" into "GLOBAL"; the empty date as "".
  bool PutGlobalDate(const std::string& key, const CDate& date);

  const std::string& GetIniFilePath() const { return iniFilePath_; }
  const std::string& GetLocalSectionName() const { return localSection_; }

 protected:
  void SetIniFilePath(std::string path) { iniFilePath_ = std::move(path); }

 private:
  std::string iniFilePath_;
  std::string globalSection_;
  std::string localSection_;
};

// The section of this computer: MakeAsciiFileName of its name; "GLOBAL"
// when nothing remains.
std::string LocalSectionName(const std::string& computerName);

// Reads a leading decimal integer the way settings store them: ReadLeadingInt
// (white space, an optional sign, digits; 0 when there are none; clamped to
// the int range).
int ParseLeadingInt(const std::string& text);

}  // namespace foundation
