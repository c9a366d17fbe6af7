#pragma once
// The photoTAN image of a TAN challenge: the challenge data is a container
// of a MIME type and a picture file (big-endian 2-byte lengths). The picture
// is loaded by the reader the display installs (its image readers), so only
// a picture that can be shown counts as an image.

#include <string>
#include <string_view>

#include "onlinebanking/fints/fints_tan.h"

namespace onlinebanking {

// Loads the picture file `bytes` and gives its size in pixels; false when
// they hold no picture it can read.
using PictureReader = bool (*)(std::string_view bytes, int& width, int& height);
// Installs the reader CPhotoTanImage::Decode loads pictures with; null (the
// start) loads none, so no challenge data is an image.
void SetPictureReader(PictureReader reader);

struct CPhotoTanImage {
  // Splits the container (type length m, MIME type, image length L, image:
  // all remaining bytes, at least L) and loads the picture. False for a
  // short or cut container or a picture that does not load; the sizes are
  // then 0.
  bool Decode(std::string_view data);
  // A PNG, JPEG, GIF or TIFF picture with bytes.
  bool HasSupportedType() const;

  std::string mimeType;  // lower case
  std::string image;     // the picture file's bytes
  int width = 0;         // of the loaded picture, in pixels
  int height = 0;
};

// Decodes the challenge's data; false when it holds no loadable picture.
bool GetPhotoTanImage(const CTanChallenge& challenge, CPhotoTanImage& image);
bool HasPhotoTanImage(const CTanChallenge& challenge);

// How a TAN dialog shows the challenge.
enum TanDisplayMode : int { kTanDisplayNone = 0, kTanDisplayFlicker = 1, kTanDisplayImage = 2 };
// By the chosen procedure's class: optical chipTAN shows a flicker code,
// photoTAN and QR procedures an image (each when there is challenge data);
// other classes whatever the data holds.
TanDisplayMode ChooseTanDisplayMode(int32_t procedureClass, const CTanChallenge& challenge);

}  // namespace onlinebanking
