// Text fields of the record archive that keep their text in scrambled form.
// Neither kind has a marker of its own in the image: a reader knows from the
// record's field order that a field is scrambled.
#include "data/record_archive.h"
#include "foundation/scramble_text.h"
#include "foundation/text_scrambler.h"

namespace data {

void CRecordArchive::SerializeScrambledString(std::string& text) {
  if (IsStoring()) {
    std::string scrambled = foundation::ScrambleText(text, true);
    SerializeString(scrambled);
    return;
  }
  std::string stored;
  SerializeString(stored);
  text = foundation::ScrambleText(stored, false);
}

void CRecordArchive::SerializeEncodedString(std::string& text) {
  if (IsStoring()) {
    std::string encoded = foundation::ScrambleString(text);
    SerializeString(encoded);
    return;
  }
  std::string stored;
  SerializeString(stored);
  foundation::UnscrambleString(stored, text);
}

}  // namespace data
