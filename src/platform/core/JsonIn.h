#pragma once
// A read-only JSON document for loading assets: one pass over the text into an arena, strings
// left in place where they hold no escapes, nesting limited. Its accessors follow the names of
// the JSON library used for writing, so readers look the same on both sides.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class JsonDocument;

// Thrown for malformed text; `byte` is the offset where reading stopped.
struct JsonSyntaxError : std::runtime_error {
  JsonSyntaxError(size_t b, const std::string& m) : std::runtime_error(m), byte(b) {}
  size_t byte;
};

class JsonIn {
 public:
  enum class Type : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

  class iterator {
   public:
    iterator(const JsonIn* owner, size_t i) : owner_(owner), i_(i) {}
    const JsonIn& operator*() const { return owner_->children_[i_]; }
    const JsonIn* operator->() const { return &owner_->children_[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const iterator& o) const { return i_ == o.i_ && owner_ == o.owner_; }
    bool operator!=(const iterator& o) const { return !(*this == o); }
    // The member name (objects only).
    std::string key() const { return std::string(owner_->keys_[i_]); }
    std::string_view keyView() const { return owner_->keys_[i_]; }
    const JsonIn& value() const { return owner_->children_[i_]; }

   private:
    const JsonIn* owner_;
    size_t i_;
  };

  Type type() const { return type_; }
  bool is_null() const { return type_ == Type::Null; }
  bool is_boolean() const { return type_ == Type::Bool; }
  bool is_number() const {
    return type_ == Type::Integer || type_ == Type::Unsigned || type_ == Type::Float;
  }
  bool is_number_integer() const { return type_ == Type::Integer || type_ == Type::Unsigned; }
  bool is_number_unsigned() const { return type_ == Type::Unsigned; }
  bool is_number_float() const { return type_ == Type::Float; }
  bool is_string() const { return type_ == Type::String; }
  bool is_array() const { return type_ == Type::Array; }
  bool is_object() const { return type_ == Type::Object; }

  template <class T>
  T get() const;

  // Elements of an array or members of an object.
  size_t size() const { return (type_ == Type::Array || type_ == Type::Object) ? count_ : 0; }
  bool empty() const { return size() == 0; }
  const JsonIn& operator[](size_t i) const;
  const JsonIn& operator[](std::string_view key) const;
  const JsonIn& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  bool contains(std::string_view key) const { return findIndex(key) < count_; }
  iterator find(std::string_view key) const { return {this, findIndex(key)}; }
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size()}; }
  template <class T>
  T value(std::string_view key, T fallback) const;
  std::string value(std::string_view key, const char* fallback) const {
    return value<std::string>(key, fallback);
  }

  static const JsonIn& null();

 private:
  friend class JsonDocument;
  friend class JsonParser;
  size_t findIndex(std::string_view key) const;

  Type type_ = Type::Null;
  uint32_t count_ = 0;  // children, or string length
  union {
    bool b_;
    int64_t i_;
    uint64_t u_;
    double d_;
    const char* s_;
  };
  const JsonIn* children_ = nullptr;
  const std::string_view* keys_ = nullptr;

 public:
  JsonIn() : i_(0) {}
};

template <>
inline bool JsonIn::get<bool>() const {
  return type_ == Type::Bool && b_;
}
template <>
inline int64_t JsonIn::get<int64_t>() const {
  return type_ == Type::Integer    ? i_
         : type_ == Type::Unsigned ? static_cast<int64_t>(u_)
         : type_ == Type::Float    ? static_cast<int64_t>(d_)
                                   : 0;
}
template <>
inline uint64_t JsonIn::get<uint64_t>() const {
  return type_ == Type::Unsigned ? u_ : static_cast<uint64_t>(get<int64_t>());
}
template <>
inline int JsonIn::get<int>() const {
  return static_cast<int>(get<int64_t>());
}
template <>
inline double JsonIn::get<double>() const {
  return type_ == Type::Float      ? d_
         : type_ == Type::Integer  ? static_cast<double>(i_)
         : type_ == Type::Unsigned ? static_cast<double>(u_)
                                   : 0.0;
}
template <>
inline float JsonIn::get<float>() const {
  return static_cast<float>(get<double>());
}
template <>
inline std::string_view JsonIn::get<std::string_view>() const {
  return type_ == Type::String ? std::string_view(s_, count_) : std::string_view();
}
template <>
inline std::string JsonIn::get<std::string>() const {
  return std::string(get<std::string_view>());
}

template <class T>
T JsonIn::value(std::string_view key, T fallback) const {
  const size_t i = findIndex(key);
  return i < count_ ? children_[i].get<T>() : fallback;
}

// Owns the text and the parsed nodes. Nesting deeper than maxDepth is a syntax error, so no
// input can exhaust the stack.
class JsonDocument {
 public:
  static JsonDocument parse(std::string text, int maxDepth = 256);
  JsonDocument(JsonDocument&&) noexcept = default;
  JsonDocument& operator=(JsonDocument&&) noexcept = default;
  ~JsonDocument();
  const JsonIn& root() const { return *root_; }

 private:
  JsonDocument() = default;
  friend class JsonParser;
  std::unique_ptr<std::string> text_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  const JsonIn* root_ = nullptr;
};

}  // namespace platform
