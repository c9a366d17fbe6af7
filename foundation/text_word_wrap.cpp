#include "foundation/text_word_wrap.h"

#include "platform/codepage.h"

namespace foundation {
namespace {

// Code points of `text` outside tags (every code point when !copyTags).
size_t VisibleLength(std::string_view text, bool copyTags) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size();) {
    if (copyTags && text[pos] == '<') {
      const size_t close = text.find('>', pos);
      if (close == std::string_view::npos) break;
      pos = close + 1;
      continue;
    }
    char32_t cp;
    pos += platform::DecodeUtf8At(text, pos, cp);
    ++count;
  }
  return count;
}

class LineBuilder {
 public:
  LineBuilder(size_t maxLength, std::vector<std::string>& lines) : max_(maxLength), lines_(lines) {}

  void AddToWord(std::string_view bytes, bool counted) {
    word_ += bytes;
    if (counted) ++wordLength_;
  }
  size_t WordLength() const { return wordLength_; }

  // Appends the word to the line while the line stays below the limit,
  // otherwise the word begins the next line.
  void CloseWord() {
    if (lineLength_ + wordLength_ < max_) {
      line_ += word_;
      lineLength_ += wordLength_;
    } else {
      if (!line_.empty()) lines_.push_back(line_);
      line_ = word_;
      lineLength_ = wordLength_;
    }
    ClearWord();
  }

  void EndLine() {
    if (lineLength_ + wordLength_ > max_) {
      if (!line_.empty()) lines_.push_back(line_);
      lines_.push_back(word_);
    } else {
      lines_.push_back(line_ + word_);
    }
    ClearLine();
    ClearWord();
  }

  // A word that filled a whole line becomes a line of its own.
  void BreakLongWord() {
    if (!line_.empty()) lines_.push_back(line_);
    lines_.push_back(word_);
    ClearLine();
    ClearWord();
  }

  void Finish() {
    CloseWord();
    if (!line_.empty()) lines_.push_back(line_);
  }

 private:
  void ClearWord() {
    word_.clear();
    wordLength_ = 0;
  }
  void ClearLine() {
    line_.clear();
    lineLength_ = 0;
  }

  size_t max_;
  std::vector<std::string>& lines_;
  std::string line_, word_;
  size_t lineLength_ = 0, wordLength_ = 0;
};

}  // namespace

int WrapTextToLines(std::string_view text, int maxLength, std::vector<std::string>& lines,
                    bool copyTags) {
  lines.clear();
  if (maxLength < 1 || (text.find('\n') == std::string_view::npos &&
                        VisibleLength(text, copyTags) <= static_cast<size_t>(maxLength))) {
    lines.emplace_back(text);
    return 1;
  }
  LineBuilder builder(static_cast<size_t>(maxLength), lines);
  size_t pos = 0;
  while (pos < text.size()) {
    if (copyTags && text[pos] == '<') {
      // A tag, or several in a row, is copied whole into the word without
      // being counted, so no line ever ends inside a tag.
      const size_t close = text.find('>', pos);
      if (close == std::string_view::npos) {
        builder.AddToWord(text.substr(pos), false);
        break;
      }
      builder.AddToWord(text.substr(pos, close + 1 - pos), false);
      pos = close + 1;
      continue;
    }
    char32_t cp;
    const size_t len = platform::DecodeUtf8At(text, pos, cp);
    const std::string_view bytes = text.substr(pos, len);
    pos += len;
    switch (cp) {
      case U' ':
      case U'-':
      case U',':
      case U'+':
        builder.AddToWord(bytes, true);
        builder.CloseWord();
        break;
      case U'\n':
        builder.EndLine();
        break;
      case U'\r':
        break;
      default:
        builder.AddToWord(bytes, true);
        if (builder.WordLength() >= static_cast<size_t>(maxLength)) builder.BreakLongWord();
        break;
    }
  }
  builder.Finish();
  return static_cast<int>(lines.size());
}

}  // namespace foundation
