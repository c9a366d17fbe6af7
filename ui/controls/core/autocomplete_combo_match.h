#pragma once
// The deciding part of the completing combo boxes: the account lists kept
// number-first and name-first, the filter by typed prefix, the buckets that
// narrow the duplicate search, and when a text change completes.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace controls {

// True when the first characters of `entry` equal `prefix` ignoring case
// (an empty prefix matches everything).
bool StartsWithNoCase(std::string_view entry, std::string_view prefix);

// The two lists of the account field.
class AccountCompletionLists {
 public:
  // Appends "<number> <name>" and "<name> <number>" with the padded number
  // text; with an empty number text (account number 0) the name alone.
  void AddAccount(const std::string& paddedNumber, const std::string& name);
  // The entries for `text`: from the number-first list when the text is
  // empty or starts with a digit, else from the name-first list; only those
  // that begin with the text ignoring case, in list order.
  std::vector<std::string> Filter(std::string_view text) const;

  const std::vector<std::string>& NumberFirst() const { return numberFirst_; }
  const std::vector<std::string>& NameFirst() const { return nameFirst_; }

 private:
  std::vector<std::string> numberFirst_;
  std::vector<std::string> nameFirst_;
};

// When a changed text completes: the typed length is the edit's length at
// the last check, -1 to complete at the next change. Returns true (and
// remembers the new length) when the text grew or the length was -1; a
// shorter text only remembers its length, so deleting never completes.
bool ShouldComplete(int& typedLength, int newLength);

// The bucket of the plain completing combo for `text`: digits 0..9 their
// value, A..Z 90 minus the code (Z 0 .. A 25), a..z 122 minus the code,
// anything else (and the empty text) 36.
int CompletionBucket(std::string_view text);

// Texts kept unique ignoring case, in 37 buckets by the first character.
class UniqueTextBuckets {
 public:
  // False for an empty text or one already present ignoring case;
  // otherwise keeps it and returns true.
  bool Add(const std::string& text);

 private:
  std::array<std::vector<std::string>, 37> buckets_;
};

}  // namespace controls
