// The record archive: field encodings, the guard, blocks.
#include "data/record_archive.h"

#include <gtest/gtest.h>

#include "foundation/date.h"
#include "foundation/date_time.h"
#include "platform/codepage.h"

#include <string>
#include <vector>

namespace data {
namespace {

// Copies up to the current position only, which for a storing archive is the number of bytes
// written so far.
std::vector<uint8_t> ImageOf(const CRecordArchive& ar) {
  return std::vector<uint8_t>(ar.Image(), ar.Image() + ar.GetPosition());
}

// Some tests pass a temporary, as in LoadOf({7, 0, 0, 0}), which is gone before the first read.
// They count on the archive not needing the vector after this call.
CRecordArchive LoadOf(const std::vector<uint8_t>& image) {
  return CRecordArchive::ForImage(image.data(), image.size());
}

TEST(RecordArchiveTest, IntegersAreLittleEndian) {
  CRecordArchive ar(CRecordArchive::kStore);
  // -2 covers the sign: in two's complement it is 0xFFFFFFFE, stored low byte first as FE FF FF
  // FF.
  int32_t a = 0x01020304, b = -2;
  ar.SerializeInt(a);
  ar.SerializeInt(b);
  EXPECT_EQ(ImageOf(ar), (std::vector<uint8_t>{4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF}));
  auto in = LoadOf(ImageOf(ar));
  int32_t x = 0, y = 0;
  in.SerializeInt(x);
  in.SerializeInt(y);
  EXPECT_EQ(x, a);
  EXPECT_EQ(y, b);
}

TEST(RecordArchiveTest, TextsAreStoredWithNulInTheirStoredEncoding) {
  // Each pair is checked in both directions: the text must store as these bytes, and these bytes
  // must load as the text.
  struct Case {
    std::string text;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"", {0}},
      {"Kasse", {'K', 'a', 's', 's', 'e', 0}},
      // Fits Windows-1252: one byte per umlaut.
      {"B\xC3\xBC"
       "ro Gr\xC3\xBC\xC3\x9F"
       "e",
       {'B', 0xFC, 'r', 'o', ' ', 'G', 'r', 0xFC, 0xDF, 'e', 0}},
      // The euro sign is 0x80 in Windows-1252.
      {"5 \xE2\x82\xAC", {'5', ' ', 0x80, 0}},
      // Does not fit Windows-1252: stored as UTF-8.
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       {0xC5, 0x81, 0xC3, 0xB3, 'd', 0xC5, 0xBA, 0}},
  };
  for (auto& c : cases) {
    CRecordArchive ar(CRecordArchive::kStore);
    std::string t = c.text;
    ar.SerializeString(t);
    EXPECT_EQ(ImageOf(ar), c.bytes) << c.text;
    auto in = LoadOf(c.bytes);
    // Starts non-empty so that the empty case proves the old content is replaced, not just left
    // alone.
    std::string back = "old";
    in.SerializeString(back);
    EXPECT_EQ(back, c.text) << c.text;
    // The terminating NUL is consumed too: "Kasse" moves the position by 6, so the next field
    // starts right behind it.
    EXPECT_EQ(in.GetPosition(), c.bytes.size()) << c.text;
  }
}

TEST(RecordArchiveTest, LoadedTextsFollowTheStoredTextRule) {
  // Mixes valid UTF-8, lone high bytes, a valid sequence followed by a stray byte, and a sequence
  // cut off before its last byte.
  std::vector<std::string> samples = {"",
                                      "abc",
                                      "\xFC",
                                      "Gr\xC3\xBC\xC3\x9F"
                                      "e",
                                      "\xC3\xA4\xFC",
                                      "\x80\x81\x9F\xA0\xFF",
                                      "a\xE2\x82",
                                      "\xF0\x9F\x98\x80"};
  // Starts at 1 because a zero byte would end the text. The "x" behind it means a UTF-8 lead byte
  // is followed by something that cannot continue it.
  for (int b = 1; b < 256; ++b) samples.push_back(std::string(1, static_cast<char>(b)) + "x");
  for (const auto& sample : samples) {
    std::vector<uint8_t> image(sample.begin(), sample.end());
    image.push_back(0);
    auto in = LoadOf(image);
    std::string text = "old text";
    in.SerializeString(text);
    // The expectation comes from DecodeStoredText itself, so archive and decoder have to agree
    // even on malformed input; a change to that rule needs no new table here.
    EXPECT_EQ(text, platform::DecodeStoredText(sample)) << testing::PrintToString(sample);
  }
}

TEST(RecordArchiveTest, WindowsProgramTextWithUmlautsLoads) {
  // "Büromaterial für März" as the Windows program wrote it.
  const std::vector<uint8_t> image = {'B', 0xFC, 'r', 'o',  'm', 'a', 't', 'e',  'r', 'i', 'a',
                                      'l', ' ',  'f', 0xFC, 'r', ' ', 'M', 0xE4, 'r', 'z', 0};
  auto in = LoadOf(image);
  std::string text;
  in.SerializeString(text);
  EXPECT_EQ(text, "B\xC3\xBCromaterial f\xC3\xBCr M\xC3\xA4rz");
}

TEST(RecordArchiveTest, TextsLoadAtEveryOffsetAndLength) {
  const std::string samples[] = {"",
                                 "Kasse",
                                 "Buchung 1234",
                                 "Buchung 12345 B\xFCromaterial",
                                 "\xFC",
                                 "Gr\xC3\xBC\xC3\x9F"
                                 "e und mehr Text",
                                 "1234567\x80"};
  for (const std::string& sample : samples) {
    // Nine offsets put the start of the text at each position modulo 8, and one beyond.
    for (size_t offset = 0; offset < 9; ++offset) {
      for (const bool ended : {true, false}) {
        std::vector<uint8_t> image(offset, 'p');
        image.insert(image.end(), sample.begin(), sample.end());
        // The first 0 ends the text and the other four bytes are the integer 7. Without them the
        // image stops right after the last character.
        if (ended) image.insert(image.end(), {0, 7, 0, 0, 0});
        const std::string tag = testing::PrintToString(sample) + " at " + std::to_string(offset) +
                                (ended ? "" : " without NUL");
        auto in = LoadOf(image);
        int32_t skipped = 0;
        // Each call consumes one byte, which moves the read position to the start of the text.
        for (size_t k = 0; k < offset; ++k) in.SerializeFlags8(&skipped);
        std::string text = "old text";
        int32_t after = -1;
        in.SerializeString(text);
        in.SerializeInt(after);
        EXPECT_EQ(text, platform::DecodeStoredText(sample)) << tag;
        // Past the image the integer reads as zero.
        EXPECT_EQ(after, ended ? 7 : 0) << tag;
        // The 5 is one NUL plus four integer bytes. It counts even when the image lacks them:
        // "Kasse" at offset 2 ends at 2 + 5 + 5 = 12 in both variants.
        EXPECT_EQ(in.GetPosition(), offset + sample.size() + 5) << tag;
      }
    }
  }
}

TEST(RecordArchiveTest, TextFillingTheWholeBufferEndsAtItsLastByte) {
  const std::vector<uint8_t> image(kArchiveSize, 'a');
  auto in = LoadOf(image);
  std::string text;
  in.SerializeString(text);
  // With no NUL in the buffer, the last byte is given up as the terminator's place, so one
  // character fewer than the buffer size comes back.
  EXPECT_EQ(text, std::string(kArchiveSize - 1, 'a'));
  EXPECT_EQ(in.GetPosition(), kArchiveSize);
  // A read at the very end must give an empty text, not the previous one and not bytes behind the
  // buffer.
  in.SerializeString(text);
  EXPECT_EQ(text, "");
}

TEST(RecordArchiveTest, JoinedBlockTextStopsAtThePayloadEnd) {
  // One block read in place: its payload is full of text without a NUL.
  std::vector<uint8_t> block(kBlockSize, 'b');
  // The last payload byte differs from the rest, so the result shows that it was read. Alone it is
  // no valid UTF-8 and decodes as Windows-1252, giving the two bytes C3 A4.
  block[kBlockHeaderSize + kBlockPayload - 1] = 0xE4;
  CRecordArchive in(CRecordArchive::kLoad);
  in.JoinBlocks(block.data(), 1);
  std::string text;
  in.SerializeString(text);
  EXPECT_EQ(text, std::string(kBlockPayload - 1, 'b') + "\xC3\xA4");
  // The missing NUL is counted as if it were there, one position past the payload.
  EXPECT_EQ(in.GetPosition(), kBlockPayload + 1);
}

TEST(RecordArchiveTest, ImageEndingEarlyLoadsZerosAndEmptyTexts) {
  auto in = LoadOf({7, 0, 0, 0});
  // Non-zero start values, so that a field left untouched could not pass for one loaded as zero.
  int32_t a = 5, b = 5;
  std::string t = "x";
  std::vector<int32_t> list = {1, 2};
  in.SerializeInt(a);
  in.SerializeInt(b);
  in.SerializeString(t);
  in.SerializeIntArray(list);
  EXPECT_EQ(a, 7);
  // Past the image but still inside the archive buffer, a field is overwritten with zero. Only the
  // end of the buffer itself makes a load keep the old value, see
  // GuardedFieldKeepsItsValueOnLoadPastTheEnd.
  EXPECT_EQ(b, 0);
  EXPECT_EQ(t, "");
  // The count itself reads as 0, which must clear the two old elements.
  EXPECT_TRUE(list.empty());
}

TEST(RecordArchiveTest, ListsStoreCountThenElements) {
  CRecordArchive ar(CRecordArchive::kStore);
  std::vector<std::string> texts = {"a", "", "bc"};
  std::vector<int32_t> ints = {3, -1};
  ar.SerializeStringArray(texts);
  ar.SerializeIntArray(ints);
  // The texts take 4 bytes of count plus 2 + 1 + 3 bytes with their NULs; an empty text still
  // costs one byte. The integers take 4 + 2 * 4, which makes 22 bytes in all.
  EXPECT_EQ(ImageOf(ar), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 0, 0, 'b',  'c',  0,    2,
                                               0, 0, 0, 3, 0,   0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  auto in = LoadOf(ImageOf(ar));
  std::vector<std::string> t2 = {"old"};
  std::vector<int32_t> i2 = {9};
  // Stored with SerializeStringArray and loaded with SerializeStringVector: both must keep the
  // same layout.
  in.SerializeStringVector(t2);
  in.SerializeIntArray(i2);
  EXPECT_EQ(t2, texts);
  EXPECT_EQ(i2, ints);
}

TEST(RecordArchiveTest, DamagedCountsEndAtTheBuffer) {
  // Counts of two billion must neither hang nor read past the buffer.
  auto in = LoadOf({0xFF, 0xFF, 0xFF, 0x7F});
  std::vector<std::string> texts;
  in.SerializeStringArray(texts);
  // A text uses up at least its NUL, so the buffer cannot hold more texts than it has bytes.
  EXPECT_LE(texts.size(), kArchiveSize);
  auto in2 = LoadOf({0xFF, 0xFF, 0xFF, 0x7F});
  std::vector<int32_t> ints;
  in2.SerializeIntArray(ints);
  // An integer needs four bytes, hence a quarter of the limit for texts.
  EXPECT_LE(ints.size(), kArchiveSize / 4);
}

TEST(RecordArchiveTest, FlagBytesAndSixteenFlags) {
  CRecordArchive ar(CRecordArchive::kStore);
  int32_t f0 = 1, f1 = 0, f2 = 5, f4 = -1;
  // Slot n goes to bit n and any non-zero value counts as set, so 5 and -1 store like 1. The null
  // slot 3 stores a 0 bit: 0x01 + 0x04 + 0x10 = 0x15.
  ar.SerializeFlags5(&f0, &f1, &f2, nullptr, &f4);
  std::array<int32_t, 16> sixteen{};
  sixteen[0] = 1;
  sixteen[9] = 3;
  sixteen[15] = 1;
  // Two bytes, flags 0 to 7 first. Flag 9 is bit 1 and flag 15 is bit 7 of the second byte: 0x02 +
  // 0x80 = 0x82.
  ar.SerializeFlags16(sixteen);
  EXPECT_EQ(ImageOf(ar), (std::vector<uint8_t>{0x15, 0x01, 0x82}));
  // 0x1F also sets bit 3, whose slot is null on load. The bit must be skipped, so g[3] keeps its
  // 7.
  auto in = LoadOf({0x1F, 0x01, 0x82});
  int32_t g[5] = {7, 7, 7, 7, 7};
  in.SerializeFlags5(&g[0], &g[1], &g[2], nullptr, &g[4]);
  EXPECT_EQ(std::vector<int32_t>(g, g + 5), (std::vector<int32_t>{1, 1, 1, 7, 1}));
  std::array<int32_t, 16> back{};
  in.SerializeFlags16(back);
  std::array<int32_t, 16> expected{};
  // Flags load as 0 or 1; the 3 stored for flag 9 does not survive.
  expected[0] = expected[9] = expected[15] = 1;
  EXPECT_EQ(back, expected);
}

TEST(RecordArchiveTest, OverlongTextIsRefusedNotWritten) {
  CRecordArchive ar(CRecordArchive::kStore);
  // With its NUL this text needs one byte more than the buffer has. It is refused as a whole: the
  // position stays at 0 and no cut-off part is written.
  std::string big(kArchiveSize, 'a');
  ar.SerializeString(big);
  EXPECT_TRUE(ar.Overflowed());
  EXPECT_EQ(ar.GetPosition(), 0u);
  // The longest text that fits: its NUL takes the last byte.
  std::string fits(kArchiveSize - 1, 'a');
  CRecordArchive ar2(CRecordArchive::kStore);
  ar2.SerializeString(fits);
  EXPECT_FALSE(ar2.Overflowed());
  EXPECT_EQ(ar2.GetPosition(), kArchiveSize);
  int32_t i = 1, flag = 1;
  // The archive is exactly full now, so even a single flag byte must be refused and the position
  // must not move.
  ar2.SerializeInt(i);
  ar2.SerializeFlags2(&flag, nullptr);
  EXPECT_TRUE(ar2.Overflowed());
  EXPECT_EQ(ar2.GetPosition(), kArchiveSize);
}

TEST(RecordArchiveTest, GuardedFieldKeepsItsValueOnLoadPastTheEnd) {
  // The text and its NUL leave two bytes of the buffer, too few for a four-byte integer. The guard
  // then skips the field entirely: no partial read, no zero and no step forward.
  std::vector<uint8_t> image(kArchiveSize - 2, 'a');
  image.back() = 0;
  auto in = LoadOf(image);
  std::string t;
  in.SerializeString(t);
  int32_t v = 42;
  in.SerializeInt(v);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(in.GetPosition(), kArchiveSize - 2);
}

TEST(RecordArchiveTest, SplitAndJoinBlocks) {
  // A block carries 248 payload bytes, so the cases sit on both sides of each limit: 248 bytes
  // still fit one block and 249 need a second. An empty archive gives no block at all.
  struct Case {
    size_t length;
    size_t blocks;
  } cases[] = {{0, 0}, {1, 1}, {248, 1}, {249, 2}, {496, 2}, {497, 3}};
  for (const auto& c : cases) {
    CRecordArchive ar(CRecordArchive::kStore);
    for (size_t i = 0; i < c.length; ++i) {
      // Alternating 0 and 1 makes a byte lost or doubled at a block border show up as a mismatch
      // in the loop below.
      int32_t flag = static_cast<int32_t>(i & 1);
      ar.SerializeFlags8(&flag);  // one byte each
    }
    const auto blocks = ar.SplitIntoBlocks();
    ASSERT_EQ(blocks.size(), c.blocks * kBlockSize) << "length " << c.length;
    for (size_t b = 0; b < c.blocks; ++b) {
      // The header holds the block's index from 0 in byte 1 and the number of blocks in byte 2;
      // byte 0 is still 0 after the split.
      EXPECT_EQ(blocks[b * kBlockSize + 1], b) << "length " << c.length;
      EXPECT_EQ(blocks[b * kBlockSize + 2], c.blocks) << "length " << c.length;
      EXPECT_EQ(blocks[b * kBlockSize + 0], 0) << "length " << c.length;
    }
    CRecordArchive in(CRecordArchive::kLoad);
    in.JoinBlocks(blocks.data(), c.blocks);
    for (size_t i = 0; i < c.length; ++i) {
      int32_t flag = -1;
      in.SerializeFlags8(&flag);
      ASSERT_EQ(flag, static_cast<int32_t>(i & 1)) << "length " << c.length << " byte " << i;
    }
  }
}

TEST(RecordArchiveTest, JoinTakesAtMost241Blocks) {
  std::vector<uint8_t> blocks(250 * kBlockSize, 0);
  // Only the first payload byte of a block is set, so each joined block contributes exactly one
  // "a".
  for (size_t b = 0; b < 250; ++b) blocks[b * kBlockSize + kBlockHeaderSize] = 'a';
  CRecordArchive in(CRecordArchive::kLoad);
  in.JoinBlocks(blocks.data(), 250);
  // Read 241 one-character texts separated by 247 zero bytes each.
  int texts = 0;
  // Ends because a read consumes at least one byte: a zero byte loads as an empty text and moves
  // on by one. Those empty texts are not counted.
  while (in.GetPosition() < kArchiveSize) {
    std::string t;
    in.SerializeString(t);
    if (t == "a") ++texts;
  }
  EXPECT_EQ(texts, 241);
}

TEST(RecordArchiveTest, DatesArePackedAndCheckedOnLoad) {
  // The day is the low byte, the month the next and the year the upper 16 bits. 31.12.2999 is
  // stored as 1F 0C B7 0B, since 2999 is 0x0BB7.
  struct Case {
    const char* name;
    uint32_t packed;
    int day, month, year;  // 0, 0, 0 = the empty date
  } cases[] = {
      {"31.12.2999", 31 | 12 << 8 | 2999u << 16, 31, 12, 2999},
      {"day 32 kept", 32 | 1 << 8 | 2016u << 16, 32, 1, 2016},
      {"year 3000", 1 | 1 << 8 | 3000u << 16, 0, 0, 0},
      {"month 13", 1 | 13 << 8 | 2016u << 16, 0, 0, 0},
      {"day 0", 0 | 5 << 8 | 2016u << 16, 0, 0, 0},
      {"zero", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::vector<uint8_t> image = {
        static_cast<uint8_t>(c.packed), static_cast<uint8_t>(c.packed >> 8),
        static_cast<uint8_t>(c.packed >> 16), static_cast<uint8_t>(c.packed >> 24)};
    auto in = LoadOf(image);
    // Starts from a valid date, so that a refused value is seen to empty the date and not to leave
    // it as it was.
    foundation::CDate date(1, 1, 2020);
    in.SerializeDate(date);
    EXPECT_EQ(date.GetStoredDay(), c.day) << c.name;
    EXPECT_EQ(date.GetMonth(), c.month) << c.name;
    EXPECT_EQ(date.GetYear(), c.year) << c.name;
    // A refused date has become empty and would store as zeros, not as the bytes it was loaded
    // from, so the way back is checked for accepted dates only.
    if (c.day == 0) continue;
    CRecordArchive out(CRecordArchive::kStore);
    out.SerializeDate(date);
    EXPECT_EQ(ImageOf(out), image) << c.name;
  }
  CRecordArchive out(CRecordArchive::kStore);
  foundation::CDate empty;
  out.SerializeDate(empty);
  EXPECT_EQ(ImageOf(out), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(RecordArchiveTest, TimesOfDay) {
  // An hour of 255 with minute 0 means "no time" and loads as hour -1. Other impossible values
  // leave the target unchanged, unlike dates, which become empty.
  struct Case {
    const char* name;
    uint8_t hour, minute;
    int expectHour, expectMinute;  // from a start value of 12:34
  } cases[] = {
      {"09:30", 9, 30, 9, 30},
      {"no time", 255, 0, -1, 0},
      {"255 with minute 5 keeps the value", 255, 5, 12, 34},
      {"hour 24 keeps the value", 24, 0, 12, 34},
  };
  for (const auto& c : cases) {
    auto in = LoadOf({c.hour, c.minute});
    foundation::CTimeOfDay time;
    time.Set(12, 34);
    in.SerializeTime(time);
    EXPECT_EQ(time.GetHour(), c.expectHour) << c.name;
    EXPECT_EQ(time.GetMinute(), c.expectMinute) << c.name;
  }
  CRecordArchive out(CRecordArchive::kStore);
  foundation::CTimeOfDay none;
  out.SerializeTime(none);
  // A time never set stores the same pair that loads as "no time", so the state survives a round
  // trip.
  EXPECT_EQ(ImageOf(out), (std::vector<uint8_t>{255, 0}));
}

TEST(RecordArchiveTest, DateTimeRoundTrip) {
  foundation::CDateTime value;
  // The first word packs the date like SerializeDate; the second has the hour in the low byte,
  // then minute and second.
  value.SetPacked(5 | 6 << 8 | 2024u << 16, 13 | 45 << 8 | 59u << 16);
  CRecordArchive out(CRecordArchive::kStore);
  out.SerializeDateTime(value);
  // 2024 is 0x07E8, hence E8 07. The last byte is the unused top byte of the time word.
  EXPECT_EQ(ImageOf(out), (std::vector<uint8_t>{5, 6, 0xE8, 0x07, 13, 45, 59, 0}));
  auto in = LoadOf(ImageOf(out));
  foundation::CDateTime back;
  in.SerializeDateTime(back);
  EXPECT_EQ(back.m_day, 5);
  EXPECT_EQ(back.m_year, 2024);
  EXPECT_EQ(back.m_second, 59);
  foundation::CDateTime empty;
  CRecordArchive out2(CRecordArchive::kStore);
  out2.SerializeDateTime(empty);
  // An empty value stores midnight as zeros here, not the 255 that marks a missing time of day.
  EXPECT_EQ(ImageOf(out2), std::vector<uint8_t>(8, 0));
}

}  // namespace
}  // namespace data
