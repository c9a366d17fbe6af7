#pragma once
// What another program did to a record while this program's dialog showed
// it, and what the refusal of this program's save then says (and must not
// say).

namespace taldor::test {

struct DeletedOrSavedAnew {
  const char* what;
  bool deleted;         // else the other program saved it anew
  const char* told;     // in the message
  const char* notTold;  // not in the message
};

inline constexpr DeletedOrSavedAnew kDeletedOrSavedAnew[] = {
    {"deleted meanwhile", true, "gelöscht", "geändert"},
    {"saved anew meanwhile", false, "geändert", "gelöscht"},
};

}  // namespace taldor::test
