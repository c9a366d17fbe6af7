/*
 * Checks how text files are read, written and buffered, byte for byte. Most tests walk a table:
 * for reading, WriteBytes puts raw bytes on disk and the file class has to return the expected
 * lines or content; for writing, the class produces a file and ReadBytes fetches it. The expected
 * bytes therefore do not depend on the class under test, except in the round trip of many lines,
 * where it reads its own output. The buffered writer is tested apart from this, mostly against a
 * sink in memory that records the size of each write. The files share one folder, in which
 * missing.txt must not be created, since two tests need it absent.
 */
#include "foundation/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/text_file_buffered_writer.h"
#include "foundation/text_file_encoding.h"
#include "foundation/text_file_memory.h"

namespace foundation {
namespace {

using V = std::vector<std::string>;

// An empty name gives the folder itself with a trailing slash, which the test of failing opens
// uses as a path that is a directory.
std::string PathInHome(const std::string& name) {
  const char* home = std::getenv("TALDOR_HOME");
  return std::string(home != nullptr ? home : "/tmp") + "/" + name;
}

std::string WriteBytes(const std::string& name, const std::string& bytes) {
  const std::string path = PathInHome(name);
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete when the path is returned.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  // For an empty file this inserts nothing and sets the fail bit of `out`, but str() still returns
  // "", as the case without texts expects.
  out << in.rdbuf();
  return out.str();
}

// The loop goes by the return value. An empty line in the file is kept as "", and what ReadString
// leaves in `line` at the end is not added.
V ReadAllLines(CUniStdioFile& file) {
  V lines;
  std::string line;
  while (file.ReadString(line)) lines.push_back(line);
  return lines;
}

TEST(DetectByteOrderMark, Cases) {
  // Literals such as "\xFF\xFE" "A" are split because a hex escape takes in all hex digits that
  // follow: "\xFEA" would be one escape.
  const struct {
    std::string bytes;
    int encoding;  // -1: no mark
    size_t length;
  } cases[] = {
      {"", -1, 0},
      {"\xFF", -1, 0},
      {"\xFF\xFE", kEncodingUtf16Le, 2},
      {"\xFF\xFE"
       "A",
       kEncodingUtf16Le, 2},
      {"\xEF\xBB", -1, 0},  // cut off before BF
      {"\xEF", -1, 0},
      {"\xEF\xBB\xBF", kEncodingUtf8, 3},
      {"\xEF\xBB"
       "A",
       -1, 0},
      {"\xFE\xFF", -1, 0},
  };
  for (const auto& c : cases) {
    const auto mark = DetectByteOrderMark(c.bytes);
    // A missing mark is mapped to encoding -1 and length 0, so one table covers both outcomes.
    EXPECT_EQ(mark ? mark->encoding : -1, c.encoding) << testing::PrintToString(c.bytes);
    EXPECT_EQ(mark ? mark->length : 0, c.length) << testing::PrintToString(c.bytes);
  }
}

// A complete mark decides the encoding; without one, or with one cut short, the file is read as
// ANSI and its first bytes belong to the text. A carriage return is dropped just before a line
// feed: "a\r\n\r\nb\r" gives "a", "" and "b\r". A final line feed adds no empty line, so "a\n" is
// one line, "\n" is one empty line and an empty file has none.
TEST(CUniStdioFileRead, EncodingsAndLines) {
  const struct {
    // Texts with zero bytes need the constructor with a length, since the one without stops at the
    // first zero. In UTF-16 a lone surrogate or an odd byte at the end becomes U+FFFD, the bytes
    // EF BF BD.
    std::string bytes;
    int encoding;
    V lines;
  } cases[] = {
      {std::string("\xFF\xFE"
                   "A\0\r\0\n\0B\0",
                   10),
       kEncodingUtf16Le,
       {"A", "B"}},
      {"\xEF\xBB\xBF"
       "Gr\xC3\xBC\xC3\x9F"
       "e",
       kEncodingUtf8,
       {"Grüße"}},
      {"\xEF\xBB"
       "ab\n",
       kEncodingAnsi,
       {"ï»ab"}},  // read as ANSI from the first byte
      {"\xEF\xBB", kEncodingAnsi, {"ï»"}},
      {"Gr\xFC\xDF"
       "e\r\nx",
       kEncodingAnsi,
       {"Grüße", "x"}},
      {"Grüße\n", kEncodingAnsi, {"Grüße"}},  // UTF-8 without mark
      {"a\nb", kEncodingAnsi, {"a", "b"}},
      {"a\n", kEncodingAnsi, {"a"}},
      {"\n", kEncodingAnsi, {""}},
      {"", kEncodingAnsi, {}},
      {"a\r\n\r\nb\r", kEncodingAnsi, {"a", "", "b\r"}},
      {std::string("\xFF\xFE"
                   "A\0\n\0B",
                   7),
       kEncodingUtf16Le,
       {"A", "\xEF\xBF\xBD"}},  // odd length
      {"\xFF\xFE"
       "A",
       kEncodingUtf16Le,
       {"\xEF\xBF\xBD"}},
      {"\xFF\xFE", kEncodingUtf16Le, {}},
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), kEncodingUtf16Le, {"😀"}},
      {std::string("\xFF\xFE\x3D\xD8"
                   "x\0",
                   6),
       kEncodingUtf16Le,
       {"\xEF\xBF\xBDx"}},
      {std::string("\xFF\xFE\x0A\x01\n\0", 6), kEncodingUtf16Le, {"Ċ"}},  // 0A 01 is no line feed
      {std::string("\xFF\xFE"
                   "A\0\r\0",
                   6),
       kEncodingUtf16Le,
       {"A\r"}},
      {"\xEF\xBB\xBF"
       "a\xFF\n\xC3",
       kEncodingUtf8,
       {"a\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = WriteBytes("read" + std::to_string(n++) + ".txt", c.bytes);
    CUniStdioFile file;
    ASSERT_TRUE(file.Open(path, CUniStdioFile::modeRead)) << path;
    EXPECT_EQ(file.GetReadEncoding(), c.encoding) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ReadAllLines(file), c.lines) << testing::PrintToString(c.bytes);
    // The files are used up by now, and another read must still fail. What happens to `line`
    // differs by encoding and is checked in the next test.
    std::string line = "unchanged";
    EXPECT_FALSE(file.ReadString(line));
  }
}

// Callers must go by the return value: after the failed read an ANSI file leaves "", while a file
// with a mark leaves the last line in place.
TEST(CUniStdioFileRead, AtTheEndAnsiEmptiesTheLineOtherModesKeepIt) {
  const struct {
    std::string bytes;
    const char* after;
  } cases[] = {
      {"x", ""},
      {"\xEF\xBB\xBF"
       "x",
       "x"},
      {std::string("\xFF\xFE"
                   "x\0",
                   4),
       "x"},
  };
  for (const auto& c : cases) {
    const std::string path = WriteBytes("end.txt", c.bytes);
    CUniStdioFile file;
    ASSERT_TRUE(file.Open(path, CUniStdioFile::modeRead));
    std::string line;
    // This read puts "x" into `line`, so the value after the second call shows whether that call
    // touched it.
    EXPECT_TRUE(file.ReadString(line));
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_EQ(line, c.after) << testing::PrintToString(c.bytes);
  }
}

TEST(CUniStdioFileRead, ReadEncodingCanBeSetAfterOpening) {
  const std::string path = WriteBytes("utf8.txt",
                                      "Gr\xC3\xBC\xC3\x9F"
                                      "e \xFC\n");
  CUniStdioFile file;
  ASSERT_TRUE(file.Open(path, CUniStdioFile::modeRead));
  // Without a mark, Open has chosen ANSI, so the encoding is changed before the first read. The
  // lone FC byte shows that it took effect: as UTF-8 it is invalid and becomes U+FFFD.
  file.SetReadEncoding(kEncodingUtf8);
  EXPECT_EQ(ReadAllLines(file), (V{"Grüße \xEF\xBF\xBD"}));
}

TEST(CUniStdioFileRead, BinaryModeKeepsCarriageReturns) {
  const std::string path = WriteBytes("binary.txt", "a\r\nb");
  CUniStdioFile file;
  // typeBinary leaves the carriage return in the line, but the line feed still ends the line and
  // is removed.
  ASSERT_TRUE(file.Open(path, CUniStdioFile::modeRead | CUniStdioFile::typeBinary));
  EXPECT_EQ(ReadAllLines(file), (V{"a\r", "b"}));
}

TEST(CUniStdioFileOpen, FailuresReportErrno) {
  // modeWrite alone does not create a missing file, and modeCreate does not create missing
  // folders. The empty name stands for the folder itself, which already fails in Open and not at
  // the first read.
  const struct {
    std::string path;
    unsigned flags;
    int error;
  } cases[] = {
      {PathInHome("missing.txt"), CUniStdioFile::modeRead, ENOENT},
      {PathInHome("missing.txt"), CUniStdioFile::modeWrite, ENOENT},
      {PathInHome("no/folder/x.txt"), CUniStdioFile::modeCreate | CUniStdioFile::modeWrite, ENOENT},
      {PathInHome(""), CUniStdioFile::modeRead, EISDIR},
  };
  for (const auto& c : cases) {
    CUniStdioFile file;
    int error = 0;
    EXPECT_FALSE(file.Open(c.path, c.flags, &error)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    // After a failed Open the object can still be called: reading and writing return false.
    EXPECT_FALSE(file.IsOpen());
    std::string line;
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_FALSE(file.WriteString("x"));
  }
}

// UTF-16 files get a mark, once, however many texts follow; UTF-8 and ANSI files get none. With no
// text written the file stays empty, without even the mark. In text mode a lone "\n" becomes CR
// LF. The pair is recognised across calls too: "a\r\nb\r" followed by "\nc" gives a CR LF b CR LF
// c, with no second CR. Characters that Windows-1252 lacks are written as "?", and invalid UTF-8
// as U+FFFD.
TEST(CUniStdioFileWrite, BytesOnDisk) {
  const struct {
    int encoding;  // -1: the default
    unsigned extraFlags;
    V texts;
    std::string bytes;
  } cases[] = {
      {-1,
       0,
       {"A\nB"},
       std::string("\xFF\xFE"
                   "A\0\r\0\n\0B\0",
                   10)},
      {kEncodingUtf16Le,
       0,
       {"A", "\n", "B"},
       std::string("\xFF\xFE"
                   "A\0\r\0\n\0B\0",
                   10)},
      {kEncodingUtf16Le, 0, {"Ċ😀"}, std::string("\xFF\xFE\x0A\x01\x3D\xD8\x00\xDE", 8)},
      {kEncodingAnsi,
       0,
       {"Grüße\n", "Zł €\n"},
       "Gr\xFC\xDF"
       "e\r\nZ? \x80\r\n"},
      {kEncodingAnsi, 0, {"a\r\nb\r", "\nc"}, "a\r\nb\r\nc"},  // CR LF stays CR LF
      {kEncodingAnsi, CUniStdioFile::typeBinary, {"a\nb"}, "a\nb"},
      {kEncodingUtf8,
       0,
       {"Grüße\n"},
       "Gr\xC3\xBC\xC3\x9F"
       "e\r\n"},
      {kEncodingUtf8, 0, {"a\xFF"}, "a\xEF\xBF\xBD"},
      {kEncodingUtf16Le, 0, {}, ""},
      {kEncodingUtf16Le, CUniStdioFile::typeBinary, {"\n"}, std::string("\xFF\xFE\n\0", 4)},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string path = PathInHome("write" + std::to_string(n++) + ".txt");
    CUniStdioFile file;
    ASSERT_TRUE(
        file.Open(path, CUniStdioFile::modeCreate | CUniStdioFile::modeWrite | c.extraFlags));
    // With -1 the default stays in force, which the first row shows to be UTF-16 with its mark.
    if (c.encoding >= 0) file.SetWriteEncoding(c.encoding);
    for (const auto& text : c.texts) EXPECT_TRUE(file.WriteString(text));
    // The file is closed before ReadBytes opens it, so that no text is still waiting in a buffer.
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadBytes(path), c.bytes) << path;
  }
}

// With modeNoTruncate writing starts at the front and the rest of the old content stays: "ab" over
// "0123456789" leaves "ab23456789". Without the flag the old content is gone.
TEST(CUniStdioFileWrite, ModeCreateReplacesNoTruncateKeeps) {
  const std::string path = WriteBytes("replace.txt", "0123456789");
  {
    // There is no call to Close here; the end of the block destroys the file object, and the bytes
    // must be on disk after that.
    CUniStdioFile file;
    ASSERT_TRUE(file.Open(path, CUniStdioFile::modeCreate | CUniStdioFile::modeWrite |
                                    CUniStdioFile::modeNoTruncate));
    file.SetWriteEncoding(kEncodingAnsi);
    file.WriteString("ab");
  }
  EXPECT_EQ(ReadBytes(path), "ab23456789");
  {
    CUniStdioFile file;
    ASSERT_TRUE(file.Open(path, CUniStdioFile::modeCreate | CUniStdioFile::modeWrite));
    file.SetWriteEncoding(kEncodingAnsi);
    file.WriteString("x");
  }
  EXPECT_EQ(ReadBytes(path), "x");
}

TEST(CUniStdioFile, ManyLinesAcrossBufferBoundariesRoundTrip) {
  V lines;
  for (int i = 0; i < 5000; ++i) {
    // The changing run of 0 to 96 "x" shifts where the line ends and the multi-byte characters
    // fall, so that buffer boundaries cut lines in different places.
    lines.push_back(std::string(static_cast<size_t>(i % 97), 'x') + "Grüße " + std::to_string(i) +
                    (i % 3 == 0 ? " 😀" : ""));
  }
  lines.push_back(std::string(600000, 'L'));  // longer than any line buffer
  // An empty line at the very end has to survive as well: it is written as a bare line end and
  // must be read back as "".
  lines.push_back("");
  for (int encoding : {kEncodingUtf16Le, kEncodingUtf8, kEncodingAnsi}) {
    const std::string path = PathInHome("many" + std::to_string(encoding) + ".txt");
    {
      CUniStdioFile file;
      ASSERT_TRUE(file.Open(path, CUniStdioFile::modeCreate | CUniStdioFile::modeWrite));
      file.SetWriteEncoding(encoding);
      // WriteString adds no line end of its own, so the test appends it.
      for (const auto& line : lines) ASSERT_TRUE(file.WriteString(line + "\n"));
      ASSERT_TRUE(file.Close());
    }
    CUniStdioFile file;
    ASSERT_TRUE(file.Open(path, CUniStdioFile::modeRead));
    const V read = ReadAllLines(file);
    ASSERT_EQ(read.size(), lines.size()) << encoding;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string expected = lines[i];
      // Windows-1252 has no emoji: it is written as "?".
      if (encoding == kEncodingAnsi && i % 3 == 0 && i < 5000) {
        // The emoji is the last character of the line and takes four bytes in UTF-8, which one "?"
        // replaces. The limit i < 5000 keeps out the two extra lines: index 5001 is divisible by 3
        // too, but that line is empty and size() - 4 would wrap around.
        expected.replace(expected.size() - 4, 4, "?");
      }
      ASSERT_EQ(read[i], expected) << encoding << " line " << i;
    }
  }
}

// The content is the raw bytes after the mark, not converted: UTF-16 "A" stays two bytes. A mark
// overrides the encoding set before; without a complete mark that encoding is kept and no byte is
// removed.
TEST(CUniStdioFile2, LoadsTheFileWithoutItsMark) {
  const struct {
    std::string bytes;
    int encodingBefore;
    int encoding;
    std::string content;
  } cases[] = {
      {std::string("\xFF\xFE"
                   "A\0",
                   4),
       kEncodingAnsi, kEncodingUtf16Le, std::string("A\0", 2)},
      {"\xEF\xBB\xBF"
       ":20:x",
       kEncodingAnsi, kEncodingUtf8, ":20:x"},
      {"\xEF\xBB"
       ":20:x",
       kEncodingAnsi, kEncodingAnsi,
       "\xEF\xBB"
       ":20:x"},
      {"\xEF\xBB", kEncodingUtf8, kEncodingUtf8, "\xEF\xBB"},  // keeps the encoding set
      {"", kEncodingAnsi, kEncodingAnsi, ""},
      {"\xFF", kEncodingAnsi, kEncodingAnsi, "\xFF"},
  };
  for (const auto& c : cases) {
    const std::string path = WriteBytes("memory.txt", c.bytes);
    CUniStdioFile2 file;
    file.SetEncoding(c.encodingBefore);
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.GetEncoding(), c.encoding) << testing::PrintToString(c.bytes);
    EXPECT_EQ(file.GetContent(), c.content) << testing::PrintToString(c.bytes);
    EXPECT_EQ(file.GetPosition(), 0u);
  }
}

// Read returns how many bytes it delivered: of 70000 bytes, the first call for 50000 gets them
// all, the second gets the remaining 20000 and the third gets 0.
TEST(CUniStdioFile2, ReadMovesThePositionAndStopsAtTheEnd) {
  const std::string big(70000, 'z');
  const std::string path = WriteBytes("memory2.txt", "\xEF\xBB\xBF" + big);
  CUniStdioFile2 file;
  ASSERT_TRUE(file.Open(path));
  EXPECT_EQ(file.GetContent(), big);
  std::string buffer(50000, '\0');
  EXPECT_EQ(file.Read(buffer.data(), buffer.size()), 50000u);
  EXPECT_EQ(file.Read(buffer.data(), buffer.size()), 20000u);
  EXPECT_EQ(file.Read(buffer.data(), buffer.size()), 0u);
  file.SeekToBegin();
  EXPECT_EQ(file.GetPosition(), 0u);

  int error = 0;
  // A failed Open also drops the content of the file loaded before, so old text cannot be mistaken
  // for the new file's.
  EXPECT_FALSE(file.Open(PathInHome("missing.txt"), &error));
  EXPECT_EQ(error, ENOENT);
  EXPECT_EQ(file.GetContent(), "");
}

// Records the size of every write; fails on purpose when asked.
class RecordingSink : public IByteSink {
 public:
  bool WriteBytes(const char* data, size_t size) override {
    // The bytes are recorded even when the write then reports failure, so `writes` counts
    // attempts, not successes.
    writes.push_back(size);
    bytes.append(data, size);
    return !fail;
  }
  std::vector<size_t> writes;
  std::string bytes;
  bool fail = false;
};

TEST(CBufferedFileWriter, LargeDataGoesStraightToTheFile) {
  RecordingSink sink;
  CBufferedFileWriter writer(&sink);
  ASSERT_EQ(writer.GetCapacity(), 300000u);
  // 400000 bytes exceed the capacity of 300000, so they reach the sink in one write and nothing
  // stays in the buffer.
  const std::string data(400000, 'a');
  EXPECT_TRUE(writer.Write(data.data(), data.size()));
  EXPECT_EQ(sink.writes, (std::vector<size_t>{400000}));
  EXPECT_EQ(writer.GetUsed(), 0u);
}

TEST(CBufferedFileWriter, SecondWriteFlushesTheFirst) {
  RecordingSink sink;
  CBufferedFileWriter writer(&sink);
  const std::string first(200000, 'a');
  const std::string second(200000, 'b');
  EXPECT_TRUE(writer.Write(first.data(), first.size()));
  EXPECT_TRUE(sink.writes.empty());
  // 200000 + 200000 exceeds 300000, so the first block is flushed to make room. The second fits
  // into the emptied buffer and waits there until Flush, which keeps the order of the bytes.
  EXPECT_TRUE(writer.Write(second.data(), second.size()));
  EXPECT_EQ(sink.writes, (std::vector<size_t>{200000}));
  EXPECT_EQ(writer.GetUsed(), 200000u);
  EXPECT_TRUE(writer.Flush());
  EXPECT_EQ(sink.bytes, first + second);
  EXPECT_TRUE(writer.Flush());  // nothing waiting
  // The second Flush had nothing to write and must not call the sink with zero bytes, so the count
  // stays at two.
  EXPECT_EQ(sink.writes.size(), 2u);
}

TEST(CBufferedFileWriter, FailedFlushDropsTheBytesAndSaysSo) {
  RecordingSink sink;
  sink.fail = true;
  CBufferedFileWriter writer(&sink);
  // Three bytes fit into the buffer, so the write succeeds although the sink is failing; the error
  // shows up in Flush. The buffer is emptied all the same, so another Flush would not retry these
  // bytes.
  EXPECT_TRUE(writer.Write("abc", 3));
  EXPECT_FALSE(writer.Flush());
  EXPECT_EQ(writer.GetUsed(), 0u);
  // One byte more than the capacity: the data bypasses the buffer, and the sink's failure comes
  // back from Write itself.
  const std::string big(300001, 'x');
  EXPECT_FALSE(writer.Write(big.data(), big.size()));
  writer.FreeBuffer();
  EXPECT_FALSE(writer.Write("abc", 3));
  EXPECT_EQ(writer.GetCapacity(), 0u);
}

// Regression: a write that had to flush first ignored the failed flush and
// reported success, though the waiting bytes were lost.
TEST(CBufferedFileWriter, AWriteWhoseFlushFailsFails) {
  RecordingSink sink;
  CBufferedFileWriter writer(&sink);
  const std::string first(200000, 'a');
  ASSERT_TRUE(writer.Write(first.data(), first.size()));
  // The first block is only buffered so far. The sink fails from here on, so the second write
  // meets the error while flushing the first block.
  sink.fail = true;
  const std::string second(200000, 'b');
  EXPECT_FALSE(writer.Write(second.data(), second.size()));
}

TEST(CBufferedFileWriter, WritesThroughAFileDescriptor) {
  const std::string path = PathInHome("buffered.bin");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  {
    // The sink uses the descriptor of `f`, so the block ends the sink and the writer before fclose
    // closes it.
    FdByteSink sink(fileno(f));
    CBufferedFileWriter writer(&sink);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(writer.Write("0123456789", 10));
    // All 10000 bytes fit into the buffer, so it is this Flush that brings them to the file.
    ASSERT_TRUE(writer.Flush());
  }
  std::fclose(f);
  EXPECT_EQ(ReadBytes(path).size(), 10000u);
}

}  // namespace
}  // namespace foundation
