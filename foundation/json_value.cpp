/*
 * Builds, copies, searches and shows the tree of values that the parser fills. A value owns its
 * children through one array object, which is created only when needed. Copying recurses through
 * that array: assigning a value copies its children, and each child is built by the same
 * assignment. Lookups that fail end at one missing value per thread, so calls can be chained
 * without null checks.
 */
#include <new>
#include <string>

#include "foundation/amounts.h"
#include "foundation/json_reader.h"
#include "platform/unicase.h"

namespace foundation {

XJsonValue& GetMissingJsonValue() {
  thread_local XJsonValue missing;
  missing.Reset();
  // Reset keeps the name, so a name left on the shared value by a caller is cleared separately.
  missing.name_.clear();
  missing.type_ = XJsonValue::kMissing;
  return missing;
}

XJsonValue::XJsonValue() = default;

XJsonValue::XJsonValue(const char* text) {
  if (text == nullptr) {
    type_ = kNull;
  } else {
    type_ = kString;
    text_ = text;
  }
}

XJsonValue::XJsonValue(std::string_view text) : type_(kString), text_(text) {}

XJsonValue::XJsonValue(const XJsonValue& other) { Assign(other); }

XJsonValue& XJsonValue::operator=(const XJsonValue& other) {
  Assign(other);
  return *this;
}

XJsonValue::~XJsonValue() = default;

void XJsonValue::Assign(const XJsonValue& other) {
  if (&other == this) return;
  // Copy first: `other` may live inside this value's own children.
  std::unique_ptr<XJsonArray> children;
  if (other.children_) {
    children = std::make_unique<XJsonArray>();
    children->CopyFrom(*other.children_);
  }
  std::string name = other.name_;
  std::string text = other.text_;
  type_ = other.type_;
  number_ = other.number_;
  name_ = std::move(name);
  text_ = std::move(text);
  // This comes last because it frees the old children, and `other` may be one of them; nothing may
  // read `other` afterwards.
  children_ = std::move(children);
}

void XJsonValue::Reset() {
  type_ = kNone;
  number_ = 0;
  text_.clear();
  children_.reset();
}

int XJsonValue::GetCount() const { return children_ ? children_->GetCount() : 0; }

XJsonArray& XJsonValue::MakeChildren() {
  if (!children_) children_ = std::make_unique<XJsonArray>();
  return *children_;
}

XJsonValue& XJsonValue::GetAt(int index) {
  // The range is checked here because the array would answer a bad index with its default item of
  // type none, not with the missing value.
  if (!children_ || index < 0 || index >= children_->GetCount()) return GetMissingJsonValue();
  return children_->GetAt(index);
}

XJsonValue& XJsonValue::GetMember(std::string_view name) {
  if (!children_) return GetMissingJsonValue();
  // A name that is not found gives -1, which GetAt turns into the missing value.
  return GetAt(children_->FindMember(name));
}

bool XJsonValue::HasMember(std::string_view name) const {
  return children_ && children_->FindMember(name) >= 0;
}

const XJsonValue* XJsonValue::FindMember(std::string_view name) const {
  if (!children_) return nullptr;
  const int index = children_->FindMember(name);
  return index < 0 ? nullptr : &children_->GetAt(index);
}

XJsonValue& XJsonValue::SetMember(std::string_view name, const XJsonValue& value) {
  // Copy first: `value` may be this value or lie among the children that a
  // reset drops.
  auto member = std::make_unique<XJsonValue>(value);
  // The copy brought along the name of `value`, which is replaced here. `name` must be copied
  // before the reset below, as it may point into text that the reset frees.
  member->name_ = name;
  if (type_ != kObject) {
    Reset();
    type_ = kObject;
  }
  XJsonArray& children = MakeChildren();
  // An existing member of the same name is not replaced: the new one is appended behind it and
  // wins later lookups. The returned reference survives further additions, because the array holds
  // pointers to its values.
  return children.GetAt(children.Add(std::move(member)));
}

XJsonValue& XJsonValue::SetMemberText(std::string_view name, const char* text) {
  return SetMember(name, XJsonValue(text));
}

XJsonValue& XJsonValue::SetMemberText(std::string_view name, std::string_view text) {
  return SetMember(name, XJsonValue(text));
}

std::string XJsonValue::ToString() const {
  switch (type_) {
    case kNull:
      return "null";
    case kInteger:
      return std::to_string(number_);
    case kBoolean:
      return number_ == 1 ? "true" : "false";
    case kDecimal:
      return FormatAmountWithPoint(number_);
    case kObject:
      break;
    default:
      return text_;
  }
  // An object that describes a typed reference shows its useful field.
  const XJsonValue* typeMember = FindMember("__type");
  if (typeMember == nullptr) return text_;
  const std::string& type = typeMember->text_;
  auto memberText = [this](std::string_view name) {
    const XJsonValue* member = FindMember(name);
    // Only string members carry text, so a number stored under the name shows as empty, just like
    // an absent member.
    return member ? member->text_ : std::string();
  };
  if (platform::EqualsNoCase(type, "pointer")) return memberText("objectId");
  if (platform::EqualsNoCase(type, "file")) {
    // A "url" member wins by being present, even when its text is empty.
    return HasMember("url") ? memberText("url") : memberText("name");
  }
  if (platform::EqualsNoCase(type, "date")) return memberText("iso");
  return text_;
}

XJsonValue& XJsonArray::GetAt(int index) {
  if (index < 0 || index >= GetCount()) return GetDefaultItem();
  return *items_[static_cast<size_t>(index)];
}

const XJsonValue& XJsonArray::GetAt(int index) const {
  return const_cast<XJsonArray*>(this)->GetAt(index);
}

int XJsonArray::Add(std::unique_ptr<XJsonValue> value) {
  items_.push_back(std::move(value));
  return GetCount() - 1;
}

int XJsonArray::FindMember(std::string_view name) const {
  // With members "a" and "A" in that order, a search for "a" returns index 1.
  for (int i = GetCount() - 1; i >= 0; --i) {
    if (platform::EqualsNoCase(items_[static_cast<size_t>(i)]->GetName(), name)) return i;
  }
  return -1;
}

bool XJsonArray::CopyFrom(const XJsonArray& other) {
  try {
    std::vector<std::unique_ptr<XJsonValue>> copies;
    copies.reserve(other.items_.size());
    for (const auto& item : other.items_) copies.push_back(std::make_unique<XJsonValue>(*item));
    // Room is reserved before anything is moved, so the appends below cannot run out of memory
    // halfway and leave a partly extended list.
    items_.reserve(items_.size() + copies.size());
    for (auto& copy : copies) items_.push_back(std::move(copy));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace foundation
