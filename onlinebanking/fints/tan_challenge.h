#pragma once
// `CTanChallenge`: what the bank sends when it asks for a TAN, the text the
// user reads and, for optical procedures, the challenge data (a flicker
// code or a photoTAN image). Storing a challenge cleans its text up and
// takes an HHD 1.3 code that some banks embed in the text as the data.

#include <string>
#include <string_view>

namespace onlinebanking {

struct CTanChallenge {
  void Clear() {
    text.clear();
    data.clear();
  }
  // Stores a new challenge: the text as it came (UTF-8) and the bytes of the
  // Base64 text `dataBase64` (standard or URL-safe alphabet). Then takes an
  // embedded code out of the text (ExtractEmbeddedCode) and, when the text
  // has "<br>" breaks, trims every line and turns "<i>" and "<u>" into "<b>".
  void Set(std::string_view challengeText, std::string_view dataBase64);
  // A code between "CHLGUC" plus a 4-character length and "CHLGTEXT" (found
  // in upper case, ignoring blanks and line breaks) becomes the data when it
  // is shorter than 100 characters; the markers, the code and the 4
  // characters after "CHLGTEXT" (and a digit after them) leave the text when
  // they stand there in upper case. A longer code that is not Base64 leaves
  // text and data as they are; one that is keeps the data.
  void ExtractEmbeddedCode();

  std::string text;
  std::string data;
};

}  // namespace onlinebanking
