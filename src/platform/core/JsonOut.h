#pragma once
// A JSON value being built for writing: what the field writers of Reflect.h produce. It is a plain
// tree (objects keep their members in insertion order); the writers of files turn it into the
// JSON library's value (JsonOutText.h), so the headers every component includes stay free of that
// library. JsonIn is the reading side.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class JsonOut {
 public:
  enum class Type : uint8_t { Null, Bool, Integer, Float, String, Array, Object };

  JsonOut() = default;
  JsonOut(std::nullptr_t) {}
  JsonOut(bool b) : type_(Type::Bool), bool_(b) {}
  template <std::integral I>
  requires(!std::same_as<I, bool>) JsonOut(I i)
      : type_(Type::Integer), int_(static_cast<int64_t>(i)) {}
  template <std::floating_point F>
  JsonOut(F f) : type_(Type::Float), float_(static_cast<double>(f)) {}
  JsonOut(std::string s) : type_(Type::String), string_(std::move(s)) {}
  JsonOut(const char* s) : type_(Type::String), string_(s) {}

  static JsonOut array(std::initializer_list<JsonOut> items = {});
  static JsonOut object();

  Type type() const { return type_; }
  bool is_null() const { return type_ == Type::Null; }
  bool is_array() const { return type_ == Type::Array; }
  bool is_object() const { return type_ == Type::Object; }
  bool empty() const { return size() == 0; }
  size_t size() const;

  // Arrays (a null value becomes an empty array first).
  void push_back(JsonOut value);
  // Objects: the member of that name, added as null when missing (a null value becomes an
  // object first).
  JsonOut& operator[](const std::string& key);
  // The member of that name, or nullptr.
  const JsonOut* find(const std::string& key) const;

  bool boolValue() const { return bool_; }
  int64_t intValue() const { return int_; }
  double floatValue() const { return float_; }
  const std::string& stringValue() const { return string_; }
  const std::vector<JsonOut>& elements() const { return elements_; }
  const std::vector<std::pair<std::string, JsonOut>>& members() const { return members_; }

  bool operator==(const JsonOut& other) const;

 private:
  Type type_ = Type::Null;
  bool bool_ = false;
  int64_t int_ = 0;
  double float_ = 0.0;
  std::string string_;
  std::vector<JsonOut> elements_;
  std::vector<std::pair<std::string, JsonOut>> members_;
};

}  // namespace platform
