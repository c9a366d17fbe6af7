#pragma once
// Writing what the user changed in a dialog into a record as the book holds
// it now. The dialog showed the record as it was when it opened (`seen`);
// another program may have saved it since (`stored`). A field the user
// changed takes the user's value; a field the user left keeps what the book
// holds, so another program's save of it stays. A field both changed, to
// different values, is not decided in silence: it is noted for the caller,
// who tells the user and writes nothing; the user's entry stays in the
// dialog, and once `seen` took what the book holds in those fields
// (TakeStoredWhereBothChanged), another OK writes the entry over them.
//
// A record's fields are listed once, in a function that calls a visitor
// with (field, target, seen, edited) for each member and, where its members
// have no ==, a comparison: FieldMerge merges through that list, and
// TakeStoredWhereBothChanged goes through it again to make `seen` ready for
// another OK. `field` is the caller's number for the name it tells; several
// members may share one.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace data {

class FieldMerge {
 public:
  // What a field both changed gets.
  enum class OnConflict {
    kTell,     // the record's value stays, and the field is noted
    kOursWin,  // the user's value is written all the same (noted too): a
               // change whose values are facts, as a fetch's from the bank
  };
  explicit FieldMerge(OnConflict onConflict = OnConflict::kTell) : onConflict_(onConflict) {}

  // One member: `stored` as the record holds it now (written here), `seen`
  // as the dialog showed it, `edited` as the user left it.
  template <class T, class Same = std::equal_to<>>
  void operator()(int field, T& stored, const T& seen, const T& edited, Same same = {}) {
    if (same(edited, seen)) return;
    Set(field, stored, seen, edited, same);
  }
  // One member that the user sets to `value` whatever the dialog showed of
  // it (one value given for many records at once).
  template <class T, class Same = std::equal_to<>>
  void Set(int field, T& stored, const T& seen, const T& value, Same same = {}) {
    if (same(stored, value)) return;
    if (!same(stored, seen)) {
      Conflict(field);
      if (onConflict_ == OnConflict::kTell) return;
    }
    stored = value;
    changed_ = true;
  }
  // Writes `value` into `stored`, a change its caller decided itself.
  template <class T>
  void Write(T& stored, const T& value) {
    if (stored == value) return;
    stored = value;
    changed_ = true;
  }
  // Notes `field` as changed by both.
  void Conflict(int field) {
    if (std::find(conflicts_.begin(), conflicts_.end(), field) == conflicts_.end()) {
      conflicts_.push_back(field);
    }
  }

  bool Tells() const { return onConflict_ == OnConflict::kTell; }
  // Whether a member was written.
  bool Changed() const { return changed_; }
  // The fields both changed, in the order met.
  const std::vector<int>& Conflicts() const { return conflicts_; }

 private:
  OnConflict onConflict_;
  bool changed_ = false;
  std::vector<int> conflicts_;
};

// Merges a change into `record` (as the book holds it now): `fields`
// (void(Record& merged, FieldMerge&)) goes through the record's field list
// with the FieldMerge on a copy. True when that copy changed and no field
// was changed by both; `record` then takes it. `conflicts` gets the fields
// both changed (then `record` stays as it was).
template <class Record, class Fields>
bool MergeInto(Record& record, Fields&& fields, std::vector<int>& conflicts) {
  Record merged = record;
  FieldMerge merge;
  fields(merged, merge);
  conflicts = merge.Conflicts();
  if (!conflicts.empty() || !merge.Changed()) return false;
  record = merged;
  return true;
}

// The parts of one field of a refusal that both programs changed (what the
// book holds differs from what the dialog showed and from the user's entry,
// which differs from what it showed as well), for a field the user knows as
// one whose parts are merged one by one (an account's export options): each
// named with what the book holds there now, "name: value", joined by ", ".
class BothChangedParts {
 public:
  // `format` (std::string(const T&)) gives the value ("" names the part
  // alone).
  template <class T, class Format>
  void Add(const std::string& name, const T& seen, const T& stored, const T& edited,
           Format&& format) {
    if (seen == edited || seen == stored || stored == edited) return;
    const std::string value = format(stored);
    text_ += (text_.empty() ? "" : ", ") + (value.empty() ? name : name + ": " + value);
  }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The line of a field both changed in a refusal: its `name` and, when not
// empty, `value`, what the book holds there now (markup escaped).
std::string ChangedFieldLine(const std::string& name, const std::string& value);

// Tells that a save was refused because another program changed the same
// fields: text `textId` formatted with `subject` (the record as the user
// knows it, markup escaped) and `lines` (ChangedFieldLine), one per line.
void TellChangedByBoth(unsigned textId, const std::string& subject,
                       const std::vector<std::string>& lines);

// The visitor that, called as (field, seen, stored, edited) through a
// record's field list, makes `seen` take what the book holds in every member
// both changed (the conflicts a FieldMerge of the same three noted), so that
// another OK writes the user's entry there and still keeps the other
// program's change of the rest.
struct TakeStoredWhereBothChanged {
  template <class T, class Same = std::equal_to<>>
  void operator()(int, T& seen, const T& stored, const T& edited, Same same = {}) const {
    if (!same(edited, seen) && !same(stored, seen) && !same(stored, edited)) seen = stored;
  }
};

}  // namespace data
