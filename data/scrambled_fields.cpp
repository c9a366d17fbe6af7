// The encoded text field of the record archive: older data keep the
// protected texts of bank and payment account records there in scrambled
// form. It has no marker of its own in the image: a reader knows from the
// record's field order that a field is encoded.
#include "data/record_archive.h"
#include "foundation/secret_text.h"
#include "foundation/text_scrambler.h"
#include "platform/secure_memory.h"

namespace data {

void CRecordArchive::SerializeEncodedString(std::string& text, bool* sealed) {
  // The scrambled form holds digits and lower-case letters only, so a text
  // in the sealed form ("gcm1:...") can never be one: it passes unchanged,
  // as does the empty text (a record without the secret keeps its bytes).
  if (IsStoring()) {
    if (text.empty() || foundation::IsSealedSecretText(text)) {
      SerializeString(text);
      return;
    }
    std::string encoded = foundation::ScrambleString(text);
    SerializeString(encoded);
    return;
  }
  std::string stored;
  SerializeString(stored);
  const bool isSealed = foundation::IsSealedSecretText(stored);
  if (sealed) *sealed = isSealed;
  if (isSealed) {
    text = std::move(stored);
    return;
  }
  foundation::UnscrambleString(stored, text);
  platform::SecureClear(stored);
}

}  // namespace data
