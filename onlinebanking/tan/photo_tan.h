#pragma once
// The photoTAN image of a TAN challenge: the challenge data is a container
// of a MIME type and a picture file (big-endian 2-byte lengths). Loading the
// picture itself is the display's business (Qt's image readers).

#include <string>
#include <string_view>

#include "onlinebanking/fints/fints_tan.h"

namespace onlinebanking {

struct CPhotoTanImage {
  // Splits the container: type length m, MIME type, image length L, image
  // (all remaining bytes, at least L). False for a short or cut container.
  bool Decode(std::string_view data);
  // A PNG, JPEG, GIF or TIFF picture with bytes.
  bool HasSupportedType() const;

  std::string mimeType;  // lower case
  std::string image;     // the picture file's bytes
  int width = 0;         // set by whoever loads the picture
  int height = 0;
};

// The container of the challenge's data; false when there is none.
bool GetPhotoTanImage(const CTanChallenge& challenge, CPhotoTanImage& image);
bool HasPhotoTanImage(const CTanChallenge& challenge);

// How a TAN dialog shows the challenge.
enum TanDisplayMode : int { kTanDisplayNone = 0, kTanDisplayFlicker = 1, kTanDisplayImage = 2 };
// By the chosen procedure's class: optical chipTAN shows a flicker code,
// photoTAN and QR procedures an image (each when there is challenge data);
// other classes whatever the data holds.
TanDisplayMode ChooseTanDisplayMode(int32_t procedureClass, const CTanChallenge& challenge);

}  // namespace onlinebanking
