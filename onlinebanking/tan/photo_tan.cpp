/*
 * Unpacks the picture of a TAN challenge from its length-prefixed container and picks how a dialog
 * shows the challenge. The free functions hand the challenge data to CPhotoTanImage::Decode, which
 * depends on the shared g_reader: until SetPictureReader has installed one, decoding fails.
 */
#include "onlinebanking/tan/photo_tan.h"

#include <atomic>

#include "onlinebanking/tan/flicker_code.h"

namespace onlinebanking {
namespace {

std::atomic<PictureReader> g_reader{nullptr};

size_t BigEndian16(std::string_view data, size_t at) {
  // The casts keep bytes from 0x80 up from turning negative where char is signed; bytes 01 02 give
  // 258. The caller ensures that at + 1 lies inside data.
  return static_cast<size_t>(static_cast<uint8_t>(data[at])) * 256 +
         static_cast<uint8_t>(data[at + 1]);
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

void SetPictureReader(PictureReader reader) { g_reader = reader; }

bool CPhotoTanImage::Decode(std::string_view data) {
  *this = CPhotoTanImage();
  if (data.size() < 2) return false;
  const size_t typeLength = BigEndian16(data, 0);
  // At least one image byte must follow both length fields: a type of 9 bytes needs 14 bytes of
  // data. This also keeps the second length read in range.
  if (typeLength + 4 >= data.size()) return false;
  std::string_view type = data.substr(2, typeLength);
  type = type.substr(0, type.find('\0'));
  const size_t imageLength = BigEndian16(data, typeLength + 2);
  const size_t rest = data.size() - typeLength - 4;
  if (rest < imageLength) return false;
  mimeType = Lower(std::string(type));
  image = data.substr(typeLength + 4);
  const PictureReader reader = g_reader;
  if (!reader || !reader(image, width, height) || width <= 0 || height <= 0) {
    // mimeType and image stay filled here, so callers must go by the result.
    width = height = 0;
    return false;
  }
  return true;
}

bool CPhotoTanImage::HasSupportedType() const {
  if (mimeType.empty() || image.empty()) return false;
  for (const char* kind : {"png", "jpeg", "jpg", "gif", "tiff"}) {
    if (mimeType.find(kind) != std::string::npos) return true;
  }
  return false;
}

bool GetPhotoTanImage(const CTanChallenge& challenge, CPhotoTanImage& image) {
  image = CPhotoTanImage();
  return !challenge.data.empty() && image.Decode(challenge.data);
}

bool HasPhotoTanImage(const CTanChallenge& challenge) {
  CPhotoTanImage image;
  return GetPhotoTanImage(challenge, image) && image.HasSupportedType();
}

TanDisplayMode ChooseTanDisplayMode(int32_t procedureClass, const CTanChallenge& challenge) {
  const bool hasData = !challenge.data.empty();
  if (procedureClass == kTanClassHhdOptic) return hasData ? kTanDisplayFlicker : kTanDisplayNone;
  if (procedureClass == kTanClassMatrix || procedureClass == kTanClassQr) {
    return hasData ? kTanDisplayImage : kTanDisplayNone;
  }
  // The image is tried first, so data that also holds a flicker code is shown as an image.
  if (HasPhotoTanImage(challenge)) return kTanDisplayImage;
  return HasFlickerCode(challenge) ? kTanDisplayFlicker : kTanDisplayNone;
}

}  // namespace onlinebanking
