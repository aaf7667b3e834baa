/*
 * Builds and compares a mutable JSON tree. A null node becomes a container on first use: push_back
 * makes it an array, operator[] an object. Members sit in a vector searched front to back, so
 * lookup slows as members are added.
 */
#include "platform/core/JsonOut.h"

namespace platform {

JsonOut JsonOut::array(std::initializer_list<JsonOut> items) {
  JsonOut a;
  a.type_ = Type::Array;
  a.elements_.assign(items.begin(), items.end());
  return a;
}

JsonOut JsonOut::object() {
  JsonOut o;
  o.type_ = Type::Object;
  return o;
}

size_t JsonOut::size() const {
  switch (type_) {
    case Type::Null:
      return 0;
    case Type::Array:
      return elements_.size();
    case Type::Object:
      return members_.size();
    default:
      // A scalar counts as one, so empty() is false even for a string with no characters.
      return 1;
  }
}

void JsonOut::push_back(JsonOut value) {
  if (type_ == Type::Null) type_ = Type::Array;
  elements_.push_back(std::move(value));
}

JsonOut& JsonOut::operator[](const std::string& key) {
  if (type_ == Type::Null) type_ = Type::Object;
  for (auto& [name, value] : members_) {
    if (name == key) return value;
  }
  members_.emplace_back(key, JsonOut());
  // This points into the vector, so adding another member may invalidate it.
  return members_.back().second;
}

const JsonOut* JsonOut::find(const std::string& key) const {
  for (const auto& [name, value] : members_) {
    if (name == key) return &value;
  }
  return nullptr;
}

bool JsonOut::operator==(const JsonOut& other) const {
  if (type_ != other.type_) return false;
  switch (type_) {
    case Type::Null:
      return true;
    case Type::Bool:
      return bool_ == other.bool_;
    case Type::Integer:
      return int_ == other.int_;
    case Type::Float:
      return float_ == other.float_;
    case Type::String:
      return string_ == other.string_;
    case Type::Array:
      return elements_ == other.elements_;
    case Type::Object:
      // operator[] never adds a name twice, so equal counts plus a match for each name prove
      // equality in any order.
      if (members_.size() != other.members_.size()) return false;
      for (const auto& [name, value] : members_) {
        const JsonOut* theirs = other.find(name);
        if (!theirs || !(*theirs == value)) return false;
      }
      return true;
  }
  return false;
}

}  // namespace platform
