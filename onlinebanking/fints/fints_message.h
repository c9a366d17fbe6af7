#pragma once
// The PIN/TAN envelope of a FinTS message (HNHBK, HNVSK, HNVSD with the
// signed message HNSHK ... HNSHA inside, HNHBS), its removal from an answer,
// and the protocol file "protokoll.txt" with PIN and TAN masked.

#include <string>
#include <string_view>
#include <vector>

#include "onlinebanking/fints/fints_parser.h"
#include "onlinebanking/fints/fints_variables.h"

namespace onlinebanking {

// Appends to "protokoll.txt" below the writable root (or the file given),
// opened as onlinebanking/service_protocol.h describes (private, no link,
// capped), line ends written as CR LF. Best effort: a file that cannot
// be written loses the entry. Requests are written with PIN and TAN masked
// where they stand (MaskSignature), so no other field is touched.
class CFinTsProtocol {
 public:
  CFinTsProtocol();
  explicit CFinTsProtocol(std::string path) : path_(std::move(path)) {}

  // The text and a line break.
  void Text(std::string_view text);
  // The heading and the message dump: bytes below 32 and from 128 up as
  // ".", a line break after every "'".
  void Message(std::string_view heading, std::string_view bytes);
  const std::string& Path() const { return path_; }

  // `message` with the PIN and the TAN of its signature trailer (HNSHA,
  // data element 4) replaced: the PIN by as many "P" as its escaped form
  // has characters, a TAN by "TTTTTT". A message without HNSHA is returned
  // as it is.
  static std::string MaskSignature(std::string message);

 private:
  void Append(std::string_view text);
  std::string path_;
  bool cut_ = false;
};

// The protocol file's name below the writable root.
inline constexpr char kFinTsProtocolFile[] = "protokoll.txt";

class CFinTsRequest {
 public:
  // Frames the business segment templates with HNSHK/HNSHA, fills them from
  // `vars` and wraps the result into the envelope (`out`). False when a
  // template names a variable the table does not hold (its name in
  // `missing`).
  static bool SignAndWrap(const std::vector<std::string>& segments, CFinTsVariables& vars,
                          std::string& out, std::string* missing = nullptr);
  // The finished message around a signed message; logs it.
  static std::string BuildEnvelope(std::string_view signedMessage, CFinTsVariables& vars);
};

class CFinTsResponse;

// Takes the envelope off an answer: logs it, records the dialog id and puts
// the inner message into `inner`. False when the answer does not start
// with HNHBK, or an encrypted answer lacks HNVSK and HNVSD in second and
// third place.
bool UnwrapFinTsAnswer(std::string_view answer, CFinTsVariables& vars, std::string& inner);

}  // namespace onlinebanking
