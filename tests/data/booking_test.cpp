// The booking record: defaults, stored form and older images.
#include "data/booking.h"

#include <gtest/gtest.h>

#include "data/booking_list_entry.h"
#include "tests/data/store_test_support.h"

namespace data::test {
namespace {

using foundation::CDate;

// Checks the byte layout of a stored booking and what loading gives when an image lacks parts or
// breaks off early. Bookings are serialized in memory and compared byte for byte, sent through the
// book store, or loaded from images built by hand. OldImage builds such an image and LoadImage
// reads it into a booking that already holds stale values. The last test runs the short load of
// the amount fields against the full load on the same images, so the two must change together.
CDate Today() {
  CDate d;
  d.SetToday();
  return d;
}

// Text "T", date 02.01.2024, seven integers 1..7, then `flags` and `tail`.
std::vector<uint8_t> OldImage(uint8_t flags, const std::vector<uint8_t>& tail) {
  // The year is stored low byte first: 0xE8, 0x07 is 0x07E8, or 2024. The integers below use the
  // same byte order, four bytes each.
  std::vector<uint8_t> image = {'T', 0, 2, 1, 0xE8, 0x07};
  for (uint8_t i = 1; i <= 7; ++i) image.insert(image.end(), {i, 0, 0, 0});
  image.push_back(flags);
  image.insert(image.end(), tail.begin(), tail.end());
  return image;
}

// The document name and marking are filled before loading, so a part that is absent from the image
// must be reset by Serialize; a load that merely skipped it would leave "stale" and 3 behind.
CBuchung LoadImage(const std::vector<uint8_t>& image) {
  CBuchung b;
  b.m_documentName = "stale";
  b.m_marking = 3;
  auto ar = CRecordArchive::ForImage(image.data(), image.size());
  b.Serialize(ar);
  return b;
}

TEST(BookingTest, FreshBookingHasItsDefaults) {
  CBuchung b;
  EXPECT_EQ(b.GetRecordType(), 11);
  EXPECT_TRUE(b.m_text.empty());
  EXPECT_TRUE(b.m_date.IsEmpty());
  // A new booking gets today as its entry date, while the booking date and change date stay empty.
  EXPECT_EQ(b.m_entryDate, Today());
  EXPECT_TRUE(b.m_changeDate.IsEmpty());
  EXPECT_EQ(b.m_euCountry, -1);
  EXPECT_EQ(b.m_flag1, 1);
  EXPECT_EQ(b.m_flag2, 1);
  for (int32_t v : {b.m_financeAccount, b.m_bookingAccount, b.m_reserved, b.m_documentNumber,
                    b.m_amount, b.m_vatRate, b.m_bankItemId, b.m_marking, b.m_createRule,
                    b.m_splitAmount, b.m_renumber, b.GetRecordId()})
    EXPECT_EQ(v, 0);
}

TEST(BookingTest, StoredFormHasEveryPart) {
  CBuchung b;
  b.m_text = "Miete";
  b.m_date = CDate(1, 2, 2024);
  b.m_amount = -50000;
  b.m_documentName = "a.pdf";
  b.m_euCountry = 3;
  b.m_entryDate = CDate(3, 2, 2024);
  b.m_marking = 2;
  CRecordArchive ar(CRecordArchive::kStore);
  b.Serialize(ar);
  const std::vector<uint8_t> image(ar.Image(), ar.Image() + ar.GetPosition());
  std::vector<uint8_t> expected = {'M', 'i', 'e', 't', 'e', 0, 1, 2, 0xE8, 0x07};
  // The amount is the fifth of the seven integers; -50000 is stored in two's complement as B0 3C
  // FF FF.
  for (int32_t v : {0, 0, 0, 0, -50000, 0, 0}) {
    uint8_t bytes[4];
    PutInt32(bytes, v);
    expected.insert(expected.end(), bytes, bytes + 4);
  }
  // Both flags are 1 by default and share this byte with the bits that tell which parts follow.
  expected.push_back(0x1F);
  expected.insert(expected.end(), {'a', '.', 'p', 'd', 'f', 0, 3, 0, 0, 0});
  // Entry date 3.2.2024, four zero bytes for the empty change date, then the marking as an
  // integer.
  expected.insert(expected.end(), {3, 2, 0xE8, 0x07, 0, 0, 0, 0, 2, 0, 0, 0});
  EXPECT_EQ(image, expected);
}

TEST_F(BookStoreTest, BookingKeepsAllStoredFields) {
  CBuchung b;
  b.m_text = "B\xC3\xBCromaterial M\xC3\xA4rz \xE2\x82\xAC";
  b.m_date = CDate(31, 12, 2023);
  b.m_financeAccount = 1000;
  b.m_bookingAccount = 4930;
  b.m_reserved = 5;
  b.m_documentNumber = 17;
  b.m_amount = -11900;
  b.m_vatRate = 1900;
  b.m_bankItemId = 88;
  // The two flags differ so that a mix-up of their bits would show after loading.
  b.m_flag1 = 0;
  b.m_flag2 = 1;
  // The literal is split because a hex escape takes in all hex digits that follow: without the
  // break, the "d" would become part of \xB3.
  b.m_documentName =
      "Beleg \xC5\x81\xC3\xB3"
      "d\xC5\xBA.pdf";  // not in Windows-1252
  b.m_euCountry = 16;
  b.m_entryDate = CDate(2, 1, 2024);
  b.m_changeDate = CDate(5, 1, 2024);
  b.m_marking = 4;
  ASSERT_TRUE(GetBookStore().InsertRecord(b));
  CBuchung loaded;
  ASSERT_TRUE(GetBookStore().LoadRecord(loaded, b.GetRecordId()));
  EXPECT_EQ(loaded.m_text, b.m_text);
  EXPECT_EQ(loaded.m_date, b.m_date);
  EXPECT_EQ(loaded.m_financeAccount, 1000);
  EXPECT_EQ(loaded.m_bookingAccount, 4930);
  EXPECT_EQ(loaded.m_reserved, 5);
  EXPECT_EQ(loaded.m_documentNumber, 17);
  EXPECT_EQ(loaded.m_amount, -11900);
  EXPECT_EQ(loaded.m_vatRate, 1900);
  EXPECT_EQ(loaded.m_bankItemId, 88);
  EXPECT_EQ(loaded.m_flag1, 0);
  EXPECT_EQ(loaded.m_flag2, 1);
  EXPECT_EQ(loaded.m_documentName, b.m_documentName);
  EXPECT_EQ(loaded.m_euCountry, 16);
  EXPECT_EQ(loaded.m_entryDate, b.m_entryDate);
  EXPECT_EQ(loaded.m_changeDate, b.m_changeDate);
  EXPECT_EQ(loaded.m_marking, 4);
  // The text that fits Windows-1252 is stored in it: "B\xFCromaterial".
  const auto bytes = ReadFileBytes(path_);
  const std::string file(bytes.begin(), bytes.end());
  EXPECT_NE(file.find("B\xFCromaterial M\xE4rz \x80"), std::string::npos);
  // The name stays in UTF-8 as a whole: even the ó, which Windows-1252 has, is found as C3 B3.
  EXPECT_NE(file.find("Beleg \xC5\x81\xC3\xB3"), std::string::npos);
}

TEST(BookingTest, ImageWithoutDocumentPartLoadsDefaults) {
  // With flags 0x03 the bytes after the flags must be ignored; read as a document part they would
  // give the name "x" and country 9.
  const CBuchung b = LoadImage(OldImage(0x03, {'x', 0, 9, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(b.m_text, "T");
  EXPECT_EQ(b.m_date, CDate(2, 1, 2024));
  EXPECT_EQ(b.m_bankItemId, 7);
  EXPECT_TRUE(b.m_documentName.empty());
  EXPECT_EQ(b.m_euCountry, -1);
  EXPECT_TRUE(b.m_entryDate.IsEmpty());
  EXPECT_TRUE(b.m_changeDate.IsEmpty());
  EXPECT_EQ(b.m_marking, 0);
}

TEST(BookingTest, ImageWithoutEuCountryLoadsDocumentAndDates) {
  // 0x17 is 0x1F without 0x08, the bit of the EU country, so the entry date follows directly after
  // the name "d" and its NUL.
  const CBuchung b = LoadImage(OldImage(0x17, {'d', 0, 5, 3, 0xE8, 0x07, 0, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(b.m_documentName, "d");
  EXPECT_EQ(b.m_euCountry, -1);
  EXPECT_EQ(b.m_entryDate, CDate(5, 3, 2024));
  EXPECT_TRUE(b.m_changeDate.IsEmpty());
  EXPECT_EQ(b.m_marking, 1);
}

TEST(BookingTest, AmountFieldsLoadAsTheFullLoadGivesThem) {
  CBuchung stored;
  stored.m_text = "B\xC3\xBCromaterial \xE2\x82\xAC";
  stored.m_date = CDate(29, 2, 2024);
  stored.m_financeAccount = 1200;
  stored.m_bookingAccount = 8400;
  stored.m_reserved = 3;
  stored.m_documentNumber = 12;
  stored.m_amount = -11900;
  stored.m_vatRate = 1900;
  stored.m_bankItemId = 5;
  stored.m_documentName =
      "Beleg \xC5\x81\xC3\xB3"
      "d\xC5\xBA.pdf";
  stored.m_euCountry = 7;
  // Takes the booking by value, since Serialize works on a non-const object for both storing and
  // loading.
  auto imageOf = [](CBuchung b) {
    CRecordArchive ar(CRecordArchive::kStore);
    b.Serialize(ar);
    return std::vector<uint8_t>(ar.Image(), ar.Image() + ar.GetPosition());
  };
  const std::vector<uint8_t> current = imageOf(stored);
  CBuchung plain = stored;
  plain.m_documentName.clear();
  const std::vector<uint8_t> endless(40, 'x');  // a text without its NUL
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  };
  // The cuts count back from the end: country, two dates and marking take 16 bytes. Dropping 20
  // also removes "pdf" and the NUL of the name; dropping 15 leaves one byte of the country.
  const Case cases[] = {
      {"every part", current},
      {"no document name", imageOf(plain)},
      {"cut inside the document name", {current.begin(), current.end() - 20}},
      {"cut inside the EU country", {current.begin(), current.end() - 15}},
      {"without document part", OldImage(0x03, {'x', 0, 9, 0, 0, 0, 1, 1, 1, 1})},
      {"without EU country", OldImage(0x17, {'d', 0, 5, 3, 0xE8, 0x07, 0, 0, 0, 0, 1, 0, 0, 0})},
      {"text up to the image's end", endless},
      {"empty", {}},
  };
  // Flattens the fields into one list, so a single comparison covers them all and a failure prints
  // both lists.
  auto figures = [](const BookingAmountFields& f) {
    return std::vector<int32_t>{
        f.date.GetStoredDay(), f.date.GetMonth(), f.date.GetYear(), f.financeAccount,
        f.bookingAccount,      f.amount,          f.vatRate,        f.euCountry};
  };
  for (const Case& c : cases) {
    BookingAmountFields fields;
    // A stale amount, so that an image ending before the amount shows whether the short load
    // resets it.
    fields.amount = 99;
    auto image = CRecordArchive::ForImage(c.image.data(), c.image.size());
    LoadAmountFields(image, fields);
    EXPECT_EQ(figures(fields), figures(AmountFieldsOf(LoadImage(c.image)))) << c.what;
  }
  // Guards against both loads agreeing on the default -1: the country is reached only when the
  // text and the document name are skipped correctly.
  EXPECT_EQ(AmountFieldsOf(LoadImage(current)).euCountry, 7) << "the EU country follows both texts";
}

}  // namespace
}  // namespace data::test
