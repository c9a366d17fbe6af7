#pragma once
// FinTS segment parser: a byte stream of segments ("ID:number:version[:ref]"
// then data elements joined by "+", components by ":", "'" at the end, "?"
// escaping, "@len@" binary data) into a CFinTsMessage. A bank's answer is
// outside input: every length is checked against the data, and a message
// with more segments than any answer holds is refused.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "onlinebanking/fints/fints_variables.h"

namespace onlinebanking {

class CFinTsSegment {
 public:
  // A user parameter segment (HIUPD) lists up to 999 allowed business
  // transactions of up to six components each, plus the account data and
  // its extension; a segment beyond this keeps its first components.
  static constexpr size_t kMaxComponents = 8192;

  void Reset();
  // Component k (from 1) of data element n (the header is element 1), or
  // an empty sentinel (kind 2) when there is none.
  const CFinTsVariable& GetElement(int n, int k) const;
  bool HasElement(int n, int k) const { return GetElement(n, k).kind != kFinTsSentinel; }
  const std::vector<CFinTsVariable>& Components() const { return components_; }

  std::string identifier;
  int32_t version = 0;
  int32_t number = 0;
  int32_t reference = 0;

 private:
  friend class CFinTsParser;
  std::vector<CFinTsVariable> components_;
  CFinTsVariable sentinel_{{}, 0, kFinTsSentinel, {}, {}};
};

class CFinTsMessage {
 public:
  const CFinTsSegment& GetSegment(int index) const;
  // Index of the first segment with `identifier` (any case) and, when
  // `reference` >= 0, that reference; -1 when none.
  int FindSegment(std::string_view identifier, int reference = -1) const;
  int Count() const { return static_cast<int>(segments.size()); }

  std::vector<CFinTsSegment> segments;

 private:
  CFinTsSegment sentinel_;
};

class CFinTsParser {
 public:
  // No answer holds anywhere near this many segments or components; the
  // caps keep a hostile answer from taking the memory of the program.
  static constexpr size_t kMaxSegments = 2000;
  static constexpr size_t kMaxMessageComponents = 262144;

  explicit CFinTsParser(std::string_view bytes) : bytes_(bytes) {}

  // Reads the next segment; false at the end of the data or on a malformed
  // segment (the position is then undefined).
  bool ParseSegment(CFinTsSegment& segment);
  // Parses every segment up to the first malformed one into `message`.
  // False (message emptied, reason in Error) when the data hold more than
  // kMaxSegments segments or kMaxMessageComponents components.
  bool ParseMessage(CFinTsMessage& message);
  // True when the last ParseMessage stopped at damaged data rather than at
  // the end.
  bool StoppedEarly() const { return stoppedEarly_; }
  const std::string& Error() const { return error_; }

 private:
  bool Next(char& c);
  std::string_view bytes_;
  size_t pos_ = 0;
  bool stoppedEarly_ = false;
  std::string error_;
};

}  // namespace onlinebanking
