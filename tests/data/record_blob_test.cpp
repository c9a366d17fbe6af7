// Record blobs and the scrambled text fields of the archive.
#include "data/record_blob.h"

#include <gtest/gtest.h>

#include "data/booking.h"
#include "tests/data/store_test_support.h"

namespace data::test {
namespace {

TEST(RecordBlobTest, BlobsCarryIdLengthTypeAndImage) {
  RecordBlobArray blobs;
  TextRecord a(nullptr);
  a.text = "eins";
  a.value = 1;
  a.SetRecordId(7);
  TextRecord b(nullptr, kTypeAccount);
  b.text = "zwei";
  b.value = 2;
  b.SetRecordId(9);
  EXPECT_EQ(AppendRecordBlob(blobs, a), 0);
  EXPECT_EQ(AppendRecordBlob(blobs, b), 1);
  a.SetRecordId(9);
  a.value = 3;
  EXPECT_EQ(AppendRecordBlob(blobs, a), 2);
  EXPECT_EQ(blobs[0],
            (RecordBlob{7, 0, 0, 0, 9, 0, 0, 0, 11, 0, 0, 0, 'e', 'i', 'n', 's', 0, 1, 0, 0, 0}));

  TextRecord r(nullptr);
  ASSERT_TRUE(LoadRecordBlobAt(blobs, 1, r));
  EXPECT_EQ(r.text, "zwei");
  EXPECT_EQ(r.GetRecordId(), 9);
  ASSERT_TRUE(LoadRecordBlobById(blobs, 9, r));
  EXPECT_EQ(r.value, 2);  // the lowest index with id 9
  EXPECT_FALSE(LoadRecordBlobById(blobs, 8, r));
  EXPECT_FALSE(LoadRecordBlobAt(blobs, 3, r));
  EXPECT_FALSE(LoadRecordBlobAt(blobs, -1, r));
  blobs.push_back({});  // an empty slot
  EXPECT_FALSE(LoadRecordBlobAt(blobs, 3, r));
  blobs.push_back({1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 11, 0, 0, 0});  // length past its end
  EXPECT_FALSE(LoadRecordBlobAt(blobs, 4, r));
  RecordBlobArray none;
  EXPECT_FALSE(LoadRecordBlobById(none, 7, r));
}

TEST(RecordBlobTest, BookingSnapshotRoundTrips) {
  RecordBlobArray blobs;
  CBuchung b;
  b.m_text = "Porto";
  b.m_amount = -85;
  b.m_marking = kMarkingGreen;
  ASSERT_EQ(AppendRecordBlob(blobs, b), 0);
  CBuchung back;
  ASSERT_TRUE(LoadRecordBlobAt(blobs, 0, back));
  EXPECT_EQ(back.m_text, "Porto");
  EXPECT_EQ(back.m_amount, -85);
  EXPECT_EQ(back.m_marking, kMarkingGreen);
}

std::string RoundTrip(const std::string& text, std::vector<uint8_t>* image,
                      bool* sealed = nullptr) {
  CRecordArchive out(CRecordArchive::kStore);
  std::string t = text;
  out.SerializeEncodedString(t);
  image->assign(out.Image(), out.Image() + out.GetPosition());
  auto in = CRecordArchive::ForImage(image->data(), image->size());
  std::string back = "stale";
  in.SerializeEncodedString(back, sealed);
  return back;
}

TEST(ScrambledFieldTest, EncodedTextRoundTrips) {
  std::vector<uint8_t> image;
  for (const std::string text : {"", "IBAN DE02 1203 0000 0000 2020 51",
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e"}) {
    EXPECT_EQ(RoundTrip(text, &image), text) << text;
    EXPECT_EQ(image.back(), 0) << text;
  }
  // A stored encoded text of known bytes reads back as its text.
  const std::string stored("x44evj88a8lhzs\0", 15);
  auto in = CRecordArchive::ForImage(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
  std::string back;
  in.SerializeEncodedString(back);
  EXPECT_EQ(back, "Geheim");
}

// Bank and payment account records kept their credentials through a read of
// their own beside this field. They are read through it now: a value in the
// sealed form of stored secrets passes unchanged (and says so), the
// scrambled form of older data comes back in the clear, and the empty text
// keeps its single byte.
TEST(ScrambledFieldTest, EncodedTextPassesASealedValueAndTheEmptyTextUnchanged) {
  std::vector<uint8_t> image;
  bool sealed = false;
  const std::string value = "gcm1:00112233445566778899aabbccddeeff";
  EXPECT_EQ(RoundTrip(value, &image, &sealed), value);
  EXPECT_TRUE(sealed);
  EXPECT_EQ(std::string(image.begin(), image.end() - 1), value) << "stored as it is";
  EXPECT_EQ(RoundTrip("", &image, &sealed), "");
  EXPECT_FALSE(sealed);
  EXPECT_EQ(image, std::vector<uint8_t>{0});
  EXPECT_EQ(RoundTrip("Geheim", &image, &sealed), "Geheim");
  EXPECT_FALSE(sealed);
}

}  // namespace
}  // namespace data::test
