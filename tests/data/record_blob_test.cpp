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

std::string RoundTrip(const std::string& text, bool encoded, std::vector<uint8_t>* image) {
  CRecordArchive out(CRecordArchive::kStore);
  std::string t = text;
  if (encoded) {
    out.SerializeEncodedString(t);
  } else {
    out.SerializeScrambledString(t);
  }
  image->assign(out.Image(), out.Image() + out.GetPosition());
  auto in = CRecordArchive::ForImage(image->data(), image->size());
  std::string back = "stale";
  if (encoded) {
    in.SerializeEncodedString(back);
  } else {
    in.SerializeScrambledString(back);
  }
  return back;
}

TEST(ScrambledFieldTest, ScrambledTextFoldsCaseAndKeepsOtherCharacters) {
  std::vector<uint8_t> image;
  EXPECT_EQ(RoundTrip("", false, &image), "");
  EXPECT_EQ(image, std::vector<uint8_t>{0});
  EXPECT_EQ(RoundTrip("Konto 4711", false, &image), "konto 4711");
  ASSERT_EQ(image.size(), 11u);
  EXPECT_EQ(image[5], ' ');
  EXPECT_NE(std::string(image.begin(), image.begin() + 5), "konto");
  // The stored bytes themselves, so a change of the scrambler's alphabet
  // fails here and not only in books written and read by this program.
  EXPECT_EQ(std::string(image.begin(), image.end()), std::string("c55hy m0sm\0", 11));
}

TEST(ScrambledFieldTest, EncodedTextRoundTrips) {
  std::vector<uint8_t> image;
  for (const std::string text : {"", "IBAN DE02 1203 0000 0000 2020 51",
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e"}) {
    EXPECT_EQ(RoundTrip(text, true, &image), text) << text;
    EXPECT_EQ(image.back(), 0) << text;
  }
  // A stored encoded text of known bytes reads back as its text.
  const std::string stored("x44evj88a8lhzs\0", 15);
  auto in = CRecordArchive::ForImage(reinterpret_cast<const uint8_t*>(stored.data()), stored.size());
  std::string back;
  in.SerializeEncodedString(back);
  EXPECT_EQ(back, "Geheim");
}

}  // namespace
}  // namespace data::test
