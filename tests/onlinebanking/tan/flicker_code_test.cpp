// The HHD flicker code, its display sequence and bar geometry, and the
// photoTAN container.
#include "onlinebanking/tan/flicker_code.h"

#include <gtest/gtest.h>

#include "onlinebanking/tan/photo_tan.h"

namespace onlinebanking {
namespace {

CTanChallenge Challenge(std::string data) {
  CTanChallenge challenge;
  challenge.data = std::move(data);
  return challenge;
}

TEST(FlickerCode, RendersChallengesWithLengthBytesAndCheckDigits) {
  struct Case {
    const char* challenge;
    const char* code;  // "" = not an HHD challenge
  } cases[] = {
      // HHD 1.4: BCD start code padded, BCD element, ASCII element (+0x40).
      {"0160312303456037,5", "0B02123F02456F43372C3557"},
      // A control byte keeps bit 7 of the start code's length byte.
      {"0168301123"
       "0245",
       "078201123F014523"},
      {"", ""},
      {"01", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFlickerCode(Challenge(c.challenge)), c.code) << c.challenge;
    EXPECT_EQ(HasFlickerCode(Challenge(c.challenge)), *c.code != 0) << c.challenge;
  }
}

TEST(FlickerCode, ControlBytesAreRefusedByHhd13AndCappedAtTen) {
  FlickerCode code;
  EXPECT_FALSE(code.Parse("0168301123", 0));
  const std::string ten =
      "016"
      "83"
      "818181818181818181"
      "01"
      "123";
  EXPECT_TRUE(code.Parse(ten, 1));
  EXPECT_EQ(code.startCode.controlBytes.size(), 10u);
  const std::string eleven =
      "016"
      "83"
      "81818181818181818181"
      "01"
      "123";
  EXPECT_FALSE(code.Parse(eleven, 1));
}

TEST(FlickerCode, TooLongElementFallsBackToWiderLengthsThenHhd13) {
  FlickerCode code;
  // With 2-digit lengths "00" is an empty element and "34" is too long for
  // the rest; with 3-digit lengths "003" takes "456".
  ASSERT_TRUE(
      code.Parse("01603123"
                 "003456",
                 1));
  EXPECT_EQ(code.elements[0].data, "456");
}

TEST(FlickerCode, LuhnAndXorDigits) {
  EXPECT_EQ(FlickerCode::LuhnChecksum("123F456F372C35"), "5");
  EXPECT_EQ(FlickerCode::LuhnChecksum(""), "0");
  EXPECT_EQ(XorChecksum("0B"), "B");
  EXPECT_EQ(XorChecksum("1G2"), "3");
  EXPECT_EQ(HexByteValue("8Z"), 8);
  EXPECT_EQ(HexByteValue(""), 0);
}

TEST(FlickerSequence, LowDigitFirstAfterTheStartPattern) {
  EXPECT_EQ(FlickerSequence("1A2"), (std::vector<uint8_t>{15, 0, 15, 15, 10, 1, 15, 2}));
  EXPECT_EQ(FlickerSequence("1a2"), FlickerSequence("1A2"));
  EXPECT_TRUE(FlickerSequence("").empty());
  EXPECT_EQ(FlickerSequenceText(FlickerSequence("1A2")), "F0FFA1F2");
}

TEST(FlickerGeometry, BarsOfAHundredPixelDisplay) {
  const FlickerGeometry g(100);
  EXPECT_EQ(g.margin, 8);
  EXPECT_EQ(g.inner, 84);
  EXPECT_EQ(g.pitch, 16);
  const int left[] = {10, 26, 42, 58, 74};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(g.BarLeft(i), left[i]) << i;
    EXPECT_EQ(g.BarRight(i), left[i] + 12) << i;
  }
}

std::string Container(const std::string& type, const std::string& image, size_t declared) {
  std::string data;
  data += static_cast<char>(type.size() >> 8);
  data += static_cast<char>(type.size() & 0xFF);
  data += type;
  data += static_cast<char>(declared >> 8);
  data += static_cast<char>(declared & 0xFF);
  return data + image;
}

// Stands for the display's image readers: a picture file is one that starts
// with the PNG signature; it is 40 x 20 pixels.
bool ReadPngSignature(std::string_view bytes, int& width, int& height) {
  if (!bytes.starts_with("\x89PNG")) return false;
  width = 40;
  height = 20;
  return true;
}

class PhotoTan : public ::testing::Test {
 protected:
  void SetUp() override { SetPictureReader(&ReadPngSignature); }
  void TearDown() override { SetPictureReader(nullptr); }
};

TEST_F(PhotoTan, ContainerIsSplitAndCheckedByType) {
  CPhotoTanImage image;
  ASSERT_TRUE(image.Decode(Container("Image/PNG", "\x89PNG....", 4)));
  EXPECT_EQ(image.mimeType, "image/png");
  EXPECT_EQ(image.image, "\x89PNG....");  // all remaining bytes, not only 4
  EXPECT_EQ(image.width, 40);
  EXPECT_EQ(image.height, 20);
  EXPECT_TRUE(image.HasSupportedType());

  EXPECT_FALSE(image.Decode(Container("image/png", "abc", 4)));  // cut short
  EXPECT_FALSE(image.Decode("\x00"));
  EXPECT_FALSE(HasPhotoTanImage(Challenge(Container("image/bmp", "\x89PNG", 4))));
  CPhotoTanImage bmp;
  EXPECT_TRUE(GetPhotoTanImage(Challenge(Container("image/bmp", "\x89PNG", 4)), bmp));
}

// A picture that does not load is no image: its container used to count as
// one, so the TAN dialog chose image mode and showed an empty picture.
TEST_F(PhotoTan, APictureThatDoesNotLoadIsNoImage) {
  const CTanChallenge unreadable = Challenge(Container("image/png", "PNG?garbage", 4));
  CPhotoTanImage image;
  EXPECT_FALSE(image.Decode(unreadable.data));
  EXPECT_EQ(image.width, 0);
  EXPECT_FALSE(GetPhotoTanImage(unreadable, image));
  EXPECT_FALSE(HasPhotoTanImage(unreadable));
  // Nor is the binary container read as a flicker code.
  EXPECT_FALSE(HasFlickerCode(unreadable));
  EXPECT_EQ(ChooseTanDisplayMode(kTanClassMobile, unreadable), kTanDisplayNone);
  SetPictureReader(nullptr);  // no reader installed: nothing loads
  EXPECT_FALSE(HasPhotoTanImage(Challenge(Container("image/png", "\x89PNG", 4))));
}

TEST_F(PhotoTan, ChallengeDataInStandardAndUrlSafeBase64) {
  // Bytes 0xFB 0xFF 0xBF: "+/+/" in standard, "-_-_" in URL-safe Base64.
  const std::string bytes = "\xFB\xFF\xBF\xFB\xFF\xBF";
  for (const char* text : {"+/+/+/+/", "-_-_-_-_", "+/+/\r\n-_-_"}) {
    CTanChallenge challenge;
    challenge.Set("Text", text);
    EXPECT_EQ(challenge.data, bytes) << text;
  }
}

TEST_F(PhotoTan, DisplayModeFollowsTheProcedureClassThenTheData) {
  const CTanChallenge flicker = Challenge("0160312303456037,5");
  const CTanChallenge photo = Challenge(Container("image/png", "\x89PNGDATA", 7));
  EXPECT_EQ(ChooseTanDisplayMode(kTanClassHhdOptic, flicker), kTanDisplayFlicker);
  EXPECT_EQ(ChooseTanDisplayMode(kTanClassHhdOptic, CTanChallenge()), kTanDisplayNone);
  EXPECT_EQ(ChooseTanDisplayMode(kTanClassMatrix, photo), kTanDisplayImage);
  EXPECT_EQ(ChooseTanDisplayMode(kTanClassMobile, photo), kTanDisplayImage);
  EXPECT_EQ(ChooseTanDisplayMode(kTanClassMobile, flicker), kTanDisplayFlicker);
  EXPECT_EQ(ChooseTanDisplayMode(kTanClassMobile, Challenge("abc")), kTanDisplayNone);
}

}  // namespace
}  // namespace onlinebanking
