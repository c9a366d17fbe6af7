/*
 * Turns the raw bytes of a FinTS message into segments and lets callers look up components by data
 * element and position. ParseMessage calls ParseSegment until the data end or a segment is
 * malformed; ParseSegment reads through Next, which moves the shared position pos_. The components
 * of a segment lie in one flat list, marked with their element number, and GetElement relies on
 * their order. A lookup without a match gives a sentinel or -1, and GetSegment accepts that -1, so
 * lookups can be chained without an index check.
 */
#include "onlinebanking/fints/fints_parser.h"

namespace onlinebanking {
namespace {

// Nine digits at most keep the value inside int32_t (999999999 is below 2147483647), which the
// casts in ParseSegment depend on. Empty text is refused, so a missing segment number or "@@"
// makes the segment malformed.
bool IsDigits(std::string_view text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

void CFinTsSegment::Reset() {
  identifier.clear();
  version = number = reference = 0;
  components_.clear();
}

const CFinTsVariable& CFinTsSegment::GetElement(int n, int k) const {
  if (k < 1) return sentinel_;
  for (size_t i = 0; i < components_.size(); ++i) {
    if (components_[i].element != n) continue;
    // Components of one element are adjacent, so component k sits k-1 places after the first. For
    // "+a:b+c", (2,2) gives b, while (2,3) lands on c, which belongs to element 3, and yields the
    // sentinel.
    const size_t target = i + static_cast<size_t>(k - 1);
    if (target < components_.size() && components_[target].element == n) {
      return components_[target];
    }
    return sentinel_;
  }
  return sentinel_;
}

const CFinTsSegment& CFinTsMessage::GetSegment(int index) const {
  if (index < 0 || index >= Count()) return sentinel_;
  return segments[static_cast<size_t>(index)];
}

int CFinTsMessage::FindSegment(std::string_view identifier, int reference) const {
  for (int i = 0; i < Count(); ++i) {
    const CFinTsSegment& segment = segments[static_cast<size_t>(i)];
    if (!FinTsSameName(segment.identifier, identifier)) continue;
    if (reference >= 0 && segment.reference != reference) continue;
    return i;
  }
  return -1;
}

bool CFinTsParser::Next(char& c) {
  if (pos_ >= bytes_.size()) return false;
  c = bytes_[pos_++];
  return true;
}

bool CFinTsParser::ParseSegment(CFinTsSegment& segment) {
  segment.Reset();
  // Line breaks between segments are tolerated.
  while (pos_ < bytes_.size() && (bytes_[pos_] == '\r' || bytes_[pos_] == '\n')) ++pos_;
  char c = 0;
  std::string field;
  auto readUntil = [&](std::string_view stops, char& stop) {
    field.clear();
    while (Next(c)) {
      if (stops.find(c) != std::string_view::npos) {
        stop = c;
        return true;
      }
      if (field.size() > 64) return false;  // no header field is that long
      field += c;
    }
    return false;
  };
  char stop = 0;
  if (!readUntil(":", stop) || field.empty()) return false;
  segment.identifier = field;
  if (!readUntil(":", stop) || !IsDigits(field)) return false;
  segment.number = static_cast<int32_t>(FinTsLeadingNumber(field));
  if (!readUntil("+:'", stop) || !IsDigits(field)) return false;
  segment.version = static_cast<int32_t>(FinTsLeadingNumber(field));
  if (stop == ':') {
    if (!readUntil("+'", stop)) return false;
    segment.reference = static_cast<int32_t>(FinTsLeadingNumber(field));
  }
  if (stop == '\'') return true;  // a header alone

  int32_t element = 2;
  std::string buffer;
  auto addText = [&] {
    CFinTsVariable component;
    component.element = element;
    component.value = std::move(buffer);
    // A moved-from string has no specified content, so it is emptied before the next component is
    // collected.
    buffer.clear();
    segment.components_.push_back(std::move(component));
  };
  auto full = [&] { return segment.components_.size() >= CFinTsSegment::kMaxComponents; };
  while (true) {
    if (full()) {
      // Keep the first components; skip the rest of the segment.
      while (Next(c)) {
        if (c == '\'') return true;
      }
      return false;
    }
    if (!Next(c)) {
      addText();  // data ending without "'" still give a complete segment
      return true;
    }
    switch (c) {
      case '+':
        addText();
        ++element;
        break;
      case ':':
        addText();
        break;
      case '\'':
        addText();
        return true;
      case '?':
        // The escaped character is taken as plain text: "?+" adds a "+" without starting a new
        // element. Data that end right after "?" are malformed.
        if (!Next(c)) return false;
        buffer += c;
        break;
      case '@': {
        std::string digits;
        while (true) {
          if (!Next(c)) return false;
          if (c == '@') break;
          digits += c;
        }
        if (!IsDigits(digits)) return false;
        // "@0@" is an empty binary element (a statement without bookings).
        const size_t length = static_cast<size_t>(FinTsLeadingNumber(digits));
        // Compared with what is left rather than by adding to pos_. pos_ is at most the size, so
        // the subtraction cannot wrap.
        if (length > bytes_.size() - pos_) return false;
        CFinTsVariable component;
        component.element = element;
        // The length alone decides where the data end, so a "'" or "+" inside them does not split
        // anything.
        component.SetBinary(bytes_.substr(pos_, length));
        pos_ += length;
        buffer.clear();
        segment.components_.push_back(std::move(component));
        // This loop consumes the delimiter after the data itself; left to the switch, it would add
        // an empty extra component. "@3@abc+x" gives abc in element 2 and x in element 3.
        while (true) {
          if (!Next(c)) return true;
          if (c == '\'') return true;
          if (c == '+') {
            ++element;
            break;
          }
          if (c == ':') break;
        }
        break;
      }
      default:
        buffer += c;
    }
  }
}

// A malformed segment ends the loop but not the result: the segments before it stay in `message`
// and the return value is true. Callers that care must ask StoppedEarly.
bool CFinTsParser::ParseMessage(CFinTsMessage& message) {
  message.segments.clear();
  pos_ = 0;
  stoppedEarly_ = false;
  error_.clear();
  size_t components = 0;
  while (pos_ < bytes_.size()) {
    const size_t start = pos_;
    CFinTsSegment segment;
    if (!ParseSegment(segment)) {
      // Trailing line breaks are no damage.
      stoppedEarly_ = bytes_.find_first_not_of("\r\n", start) != std::string_view::npos;
      break;
    }
    // Summed over the whole message, since kMaxComponents limits a single segment.
    components += segment.Components().size();
    if (message.segments.size() >= kMaxSegments || components > kMaxMessageComponents) {
      message.segments.clear();
      error_ = "too many segments";
      return false;
    }
    message.segments.push_back(std::move(segment));
  }
  return true;
}

}  // namespace onlinebanking
