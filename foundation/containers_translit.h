/*
 * Rewrites a UTF-8 text in place: each character is decoded, and either its ASCII replacement or
 * its original bytes go to a second buffer that finally takes the place of the text. "Größe"
 * becomes "Groesse".
 */
#pragma once
// Stand-in until the text lookup's TransliterateAccents lands: replaces the
// accented letters that the list sorts treat specially by plain ASCII
// letters (umlauts by two letters), copying every other character.

#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace foundation::containers_detail {

inline void TransliterateAccentsStandIn(std::string& text) {
  bool ascii = true;
  // Every byte of a multi-byte UTF-8 character is 0x80 or higher, so a text without such bytes
  // cannot hold a letter from the switch.
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) return;
  std::string out;
  out.reserve(text.size() + 8);
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = 0;
    // `len` moves the loop on and must be at least 1, or the loop would not end.
    const size_t len = platform::DecodeUtf8At(text, pos, cp);
    const char* repl = nullptr;
    switch (cp) {
      case U'Ä':
        repl = "AE";
        break;
      case U'Ö':
        repl = "OE";
        break;
      case U'Ü':
        repl = "UE";
        break;
      case U'ß':
        repl = "ss";
        break;
      case U'ä':
        repl = "ae";
        break;
      case U'ö':
        repl = "oe";
        break;
      case U'ü':
        repl = "ue";
        break;
      case U'Á':
      case U'Â':
        repl = "A";
        break;
      case U'É':
      case U'È':
        repl = "E";
        break;
      case U'Í':
        repl = "I";
        break;
      case U'Ó':
        repl = "O";
        break;
      case U'Ú':
        repl = "U";
        break;
      case U'á':
      case U'â':
        repl = "a";
        break;
      case U'é':
      case U'è':
        repl = "e";
        break;
      case U'í':
        repl = "i";
        break;
      case U'ó':
        repl = "o";
        break;
      case U'ú':
        repl = "u";
        break;
      case U'Ñ':
        repl = "N";
        break;
      case U'ñ':
        repl = "n";
        break;
      default:
        break;
    }
    if (repl != nullptr) {
      out += repl;
    } else {
      // The source bytes are copied rather than encoded anew from `cp`, so characters without a
      // replacement stay byte for byte the same.
      out.append(text, pos, len);
    }
    pos += len;
  }
  text = std::move(out);
}

}  // namespace foundation::containers_detail
