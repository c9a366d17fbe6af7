#pragma once
// The encodings of the program's text files and their byte-order marks.

#include <cstddef>
#include <optional>
#include <string_view>

namespace foundation {

// Encoding numbers as the text-file classes store them.
inline constexpr int kEncodingUtf16Le = 0;
inline constexpr int kEncodingAnsi = 1;  // Windows-1252 on disk
inline constexpr int kEncodingUtf8 = 2;

struct ByteOrderMark {
  int encoding;   // kEncodingUtf16Le or kEncodingUtf8
  size_t length;  // bytes of the mark: 2 or 3
};

// The byte-order mark at the start of `leadingBytes` (FF FE: UTF-16LE,
// EF BB BF: UTF-8), or nullopt when there is none, also when the bytes end
// inside a mark ("EF BB" alone).
std::optional<ByteOrderMark> DetectByteOrderMark(std::string_view leadingBytes);

}  // namespace foundation
