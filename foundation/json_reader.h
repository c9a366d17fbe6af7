#pragma once
// A small reader of JSON documents into a tree of values, with lookup by
// index and by member name, building of objects member by member and the
// display text of a value. There is no writer of JSON text.
//
// Numbers are read as 32-bit integers or as fixed-point decimals in
// hundredths (12.34 is 1234); an exponent is not read. Texts are the
// program's UTF-8. Member names match without regard to letter case, and of
// several members with the same name the last one wins.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class XJsonArray;

class XJsonValue {
 public:
  enum Type : int {
    kNone = 0,  // a new or reset value
    kNull = 1,
    kInteger = 2,
    kBoolean = 3,
    kString = 4,
    kDecimal = 5,
    kArray = 6,
    kObject = 7,
    kMissing = 8,  // what a lookup that does not resolve returns
  };

  // Arrays and objects nested deeper than this fail the parse.
  static constexpr int kMaxDepth = 256;

  // A value of type none.
  XJsonValue();
  // A string value holding `text`, or a null value when `text` is null.
  explicit XJsonValue(const char* text);
  explicit XJsonValue(std::string_view text);
  XJsonValue(const XJsonValue& other);
  XJsonValue& operator=(const XJsonValue& other);
  ~XJsonValue();

  // Makes this a deep copy of `other`: type, name, number, text and copies of
  // all children. `other` may be this value or one of its descendants.
  void Assign(const XJsonValue& other);
  // Type none, number 0, empty text, no children; the name stays.
  void Reset();

  // Resets the value and reads one JSON value from `text` after leading
  // blanks (tab, line feed, carriage return, space); what follows the value
  // is not examined. The text ends at its first zero byte. A \u escape
  // becomes the UTF-8 of its character (a surrogate pair one character, a
  // lone surrogate "?"); the escape of code unit 0 fails. Returns false on
  // malformed input, on a number that does not fit (integers and hundredths
  // are signed 32-bit) and on nesting deeper than kMaxDepth; the value then
  // holds what was read so far and is not to be used.
  bool Parse(std::string_view text);
  // Parse of UTF-8 text from outside; invalid byte sequences are replaced
  // with U+FFFD first.
  bool ParseUtf8(std::string_view text);

  // The child at `index`, or the shared missing value when there is none.
  XJsonValue& GetAt(int index);
  // The last member named `name` (ignoring case), or the shared missing value.
  XJsonValue& GetMember(std::string_view name);
  bool HasMember(std::string_view name) const;

  // Appends a deep copy of `value` named `name`; a value that is not an
  // object is reset and becomes an empty object first. `value` may be this
  // value or one of its descendants. Returns the new member.
  XJsonValue& SetMember(std::string_view name, const XJsonValue& value);
  // SetMember with a string member, or a null member when `text` is null.
  XJsonValue& SetMemberText(std::string_view name, const char* text);
  XJsonValue& SetMemberText(std::string_view name, std::string_view text);

  // The value as display text: "null"; integers in decimal; "true"/"false";
  // decimals with a point ("1234.56", "-0.05"); the text of a string; for an
  // object describing a typed reference ("__type" pointer, file or date) the
  // text of its useful member; the empty text for everything else.
  std::string ToString() const;

  const std::string& GetName() const { return name_; }
  Type GetType() const { return type_; }
  // Integer: the value; boolean: 1 or 0; decimal: hundredths; else 0.
  int32_t GetNumber() const { return number_; }
  const std::string& GetText() const { return text_; }
  // Number of children (elements of an array, members of an object).
  int GetCount() const;
  // The children, or null for values without any.
  const XJsonArray* GetChildren() const { return children_.get(); }

 private:
  friend class JsonParser;
  friend XJsonValue& GetMissingJsonValue();

  XJsonArray& MakeChildren();
  const XJsonValue* FindMember(std::string_view name) const;

  std::string name_;
  Type type_ = kNone;
  int32_t number_ = 0;
  std::string text_;
  std::unique_ptr<XJsonArray> children_;
};

// The owned elements or members of an array or object, in document order.
class XJsonArray {
 public:
  XJsonArray() = default;
  XJsonArray(const XJsonArray&) = delete;
  XJsonArray& operator=(const XJsonArray&) = delete;
  virtual ~XJsonArray() = default;

  int GetCount() const { return static_cast<int>(items_.size()); }
  // The value at `index`, or the list's default item (type none) when the
  // index is outside 0 .. count-1.
  XJsonValue& GetAt(int index);
  const XJsonValue& GetAt(int index) const;
  // Appends `value` (ownership passes); returns its index.
  int Add(std::unique_ptr<XJsonValue> value);
  void RemoveAll() { items_.clear(); }

  // Index of the last value whose name equals `name` ignoring case, searching
  // from the last to the first; -1 when there is none.
  int FindMember(std::string_view name) const;
  // Appends deep copies of all values of `other`; false when memory runs out
  // (the list then stays as it was).
  bool CopyFrom(const XJsonArray& other);

  virtual XJsonValue& GetDefaultItem() { return defaultItem_; }

 private:
  std::vector<std::unique_ptr<XJsonValue>> items_;
  XJsonValue defaultItem_;
};

// The shared missing value, reset to type missing (number 0, empty text, no
// children) on every call. Lookups that do not resolve return it; a change
// made to it lasts only until the next failed lookup. Each thread has its own.
XJsonValue& GetMissingJsonValue();

}  // namespace foundation
