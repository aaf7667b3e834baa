/*
 * Parses JSON text into a tree of JsonIn nodes and offers lookups on it. JsonDocument::parse hands
 * the text to a JsonParser, which descends recursively, collects children on shared stacks and
 * copies each finished list or object into memory blocks owned by the document. Strings without
 * escapes are views into the document's text, decoded ones live in the blocks, so nodes are valid
 * only while the document exists. Malformed input throws JsonSyntaxError with the byte offset
 * where parsing stopped.
 */
#include "platform/core/JsonIn.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace platform {

// One shared node stands for whatever is missing, so a lookup can return a reference without
// creating anything.
const JsonIn& JsonIn::null() {
  static const JsonIn n;
  return n;
}

const JsonIn& JsonIn::operator[](size_t i) const {
  // Objects can be indexed by position too, which gives their member values in file order.
  return (type_ == Type::Array || type_ == Type::Object) && i < count_ ? children_[i] : null();
}

const JsonIn& JsonIn::operator[](std::string_view key) const {
  const size_t i = findIndex(key);
  return i < count_ ? children_[i] : null();
}

size_t JsonIn::findIndex(std::string_view key) const {
  if (type_ != Type::Object) return size();
  // At most one name can match, because the parser refuses repeated ones.
  for (size_t i = 0; i < count_; ++i) {
    if (keys_[i] == key) return i;
  }
  return count_;
}

JsonDocument::~JsonDocument() = default;

// A single forward pass over one document. Each parse method starts with p_ on the first character
// of its value and leaves it just past the last one; the callers rely on this to check the
// separator that follows.
class JsonParser {
 public:
  JsonParser(JsonDocument& doc, int maxDepth) : doc_(doc), maxDepth_(maxDepth) {
    p_ = doc.text_->data();
    begin_ = p_;
    end_ = p_ + doc.text_->size();
  }

  // The root is built in a local and then copied into the document's blocks, so the returned
  // pointer outlives the parser.
  const JsonIn* run() {
    skipSpace();
    JsonIn root;
    parseValue(root, 0);
    skipSpace();
    if (p_ != end_) fail("unexpected text after the end of the document");
    JsonIn* r = alloc<JsonIn>(1);
    *r = root;
    return r;
  }

 private:
  // The reported offset is wherever p_ stands, so moving the cursor before a check also moves the
  // reported position.
  [[noreturn]] void fail(const std::string& m) {
    throw JsonSyntaxError(static_cast<size_t>(p_ - begin_), m);
  }

  template <class T>
  T* alloc(size_t n) {
    // Empty lists and objects therefore have null arrays with a count of 0.
    if (n == 0) return nullptr;
    const size_t bytes = n * sizeof(T);
    constexpr size_t ALIGN = alignof(std::max_align_t);
    // Rounds up to the alignment so the next allocation starts aligned: with an alignment of 16,
    // 20 bytes take 32.
    size_t need = (bytes + ALIGN - 1) & ~(ALIGN - 1);
    // The unused tail of the old block is abandoned. A request above 64 KiB gets a block of
    // exactly its own size, leaving nothing over.
    if (need > left_) {
      const size_t size = std::max<size_t>(need, 64 * 1024);
      doc_.blocks_.push_back(std::make_unique<char[]>(size));
      cur_ = doc_.blocks_.back().get();
      left_ = size;
    }
    T* out = reinterpret_cast<T*>(cur_);
    cur_ += need;
    left_ -= need;
    // The blocks are freed as plain char arrays and no destructor runs, so only types that need
    // none may be allocated here.
    for (size_t i = 0; i < n; ++i) new (out + i) T();
    return out;
  }

  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // Checks just the letters of the word. In "truex" the x is left over and refused by whoever
  // called parseValue.
  void expectLiteral(const char* lit) {
    const size_t n = std::strlen(lit);
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, lit, n) != 0) fail("invalid literal");
    p_ += n;
  }

  // depth is the number of lists and objects around this value; only those two add to it. Any
  // character that starts no other kind of value falls through to parseNumber, which reports it.
  void parseValue(JsonIn& out, int depth) {
    if (p_ >= end_) fail("unexpected end of input");
    switch (*p_) {
      case '{':
        parseObject(out, depth + 1);
        return;
      case '[':
        parseArray(out, depth + 1);
        return;
      case '"': {
        std::string_view s = parseString();
        out.type_ = JsonIn::Type::String;
        out.s_ = s.data();
        out.count_ = static_cast<uint32_t>(s.size());
        return;
      }
      case 't':
        expectLiteral("true");
        out.type_ = JsonIn::Type::Bool;
        out.b_ = true;
        return;
      case 'f':
        expectLiteral("false");
        out.type_ = JsonIn::Type::Bool;
        out.b_ = false;
        return;
      case 'n':
        expectLiteral("null");
        out.type_ = JsonIn::Type::Null;
        return;
      default:
        parseNumber(out);
        return;
    }
  }

  // Walks the number by JSON's grammar first, because from_chars alone would also take forms JSON
  // forbids, such as 007 or inf.
  void parseNumber(JsonIn& out) {
    const char* start = p_;
    if (p_ < end_ && *p_ == '-') ++p_;
    if (p_ >= end_ || *p_ < '0' || *p_ > '9') fail("invalid value");
    // A leading zero stands alone: in 01 the number ends after the 0 and the 1 is refused by the
    // caller.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    // Spelling decides the type, not value: 1.0 and 1e2 become Float although they are whole.
    bool isFloat = false;
    if (p_ < end_ && *p_ == '.') {
      isFloat = true;
      ++p_;
      if (p_ >= end_ || *p_ < '0' || *p_ > '9') fail("invalid number");
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      isFloat = true;
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ >= end_ || *p_ < '0' || *p_ > '9') fail("invalid number");
      while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    }
    if (!isFloat) {
      if (*start == '-') {
        int64_t v = 0;
        auto [ptr, ec] = std::from_chars(start, p_, v);
        if (ec == std::errc() && ptr == p_) {
          out.type_ = JsonIn::Type::Integer;
          out.i_ = v;
          return;
        }
      } else {
        uint64_t v = 0;
        auto [ptr, ec] = std::from_chars(start, p_, v);
        if (ec == std::errc() && ptr == p_) {
          // Non-negative numbers are Integer up to 9223372036854775807, so Unsigned appears only
          // for larger ones, up to 18446744073709551615.
          if (v <= static_cast<uint64_t>(INT64_MAX)) {
            out.type_ = JsonIn::Type::Integer;
            out.i_ = static_cast<int64_t>(v);
          } else {
            out.type_ = JsonIn::Type::Unsigned;
            out.u_ = v;
          }
          return;
        }
      }
      // Too large for 64 bits: keep it as a float.
    }
    double d = 0;
    auto [ptr, ec] = std::from_chars(start, p_, d);
    // An out-of-range result still consumes the whole number; it is sorted out below instead of
    // being refused here.
    if (ptr != p_ || (ec != std::errc() && ec != std::errc::result_out_of_range))
      fail("invalid number");
    if (ec == std::errc::result_out_of_range) {
      // from_chars leaves `d` at 0 here. Too small rounds to 0 as intended; too large must not
      // read as 0 (or as infinity) in a field that expects a real number.
      const double rounded = std::strtod(std::string(start, p_).c_str(), nullptr);
      // 1e400 becomes infinity and is refused, while 1e-400 becomes 0 and is kept.
      if (std::isinf(rounded)) fail("number " + std::string(start, p_) + " is out of range");
      d = rounded;
    }
    out.type_ = JsonIn::Type::Float;
    out.d_ = d;
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // The cursor moves only after four valid digits, so an error points at the first of them. 00e9
  // gives 14 * 16 + 9 = 233.
  unsigned parseHex4() {
    if (end_ - p_ < 4) fail("truncated \\u escape");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = hexDigit(p_[i]);
      if (h < 0) fail("invalid \\u escape");
      v = v * 16 + static_cast<unsigned>(h);
    }
    p_ += 4;
    return v;
  }

  // Expects p_ on the opening quote. Text up to the closing quote is returned as a view without
  // copying; only a backslash leads to the slower decoding path.
  std::string_view parseString() {
    ++p_;  // opening quote
    const char* start = p_;
    while (p_ < end_ && *p_ != '"' && *p_ != '\\') {
      // The cast matters: where char is signed, UTF-8 bytes from 0x80 up would be negative and be
      // taken for control characters.
      if (static_cast<unsigned char>(*p_) < 0x20) fail("control character in a string");
      ++p_;
    }
    if (p_ >= end_) fail("unterminated string");
    if (*p_ == '"') {
      ++p_;
      return {start, static_cast<size_t>(p_ - 1 - start)};
    }
    // Escapes: decode into the arena.
    std::string s(start, static_cast<size_t>(p_ - start));
    while (true) {
      if (p_ >= end_) fail("unterminated string");
      const char c = *p_;
      if (c == '"') {
        ++p_;
        break;
      }
      if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
      if (c != '\\') {
        s.push_back(c);
        ++p_;
        continue;
      }
      ++p_;
      if (p_ >= end_) fail("unterminated string");
      // Steps past the escape letter, so parseHex4 starts on the first digit.
      const char e = *p_++;
      switch (e) {
        case '"':
          s.push_back('"');
          break;
        case '\\':
          s.push_back('\\');
          break;
        case '/':
          s.push_back('/');
          break;
        case 'b':
          s.push_back('\b');
          break;
        case 'f':
          s.push_back('\f');
          break;
        case 'n':
          s.push_back('\n');
          break;
        case 'r':
          s.push_back('\r');
          break;
        case 't':
          s.push_back('\t');
          break;
        case 'u': {
          unsigned cp = parseHex4();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // The second half needs six characters: a backslash, a u and four digits.
            if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u')
              fail("unpaired surrogate in \\u escape");
            p_ += 2;
            const unsigned lo = parseHex4();
            if (lo < 0xDC00 || lo > 0xDFFF) fail("unpaired surrogate in \\u escape");
            // Joins the ten low bits of each half: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            fail("unpaired surrogate in \\u escape");
          }
          // Encodes the code point as one to four UTF-8 bytes: E9 takes the two-byte form and
          // becomes C3 A9.
          if (cp < 0x80) {
            s.push_back(static_cast<char>(cp));
          } else if (cp < 0x800) {
            s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
          } else if (cp < 0x10000) {
            s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
          } else {
            s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
          }
          break;
        }
        default:
          fail("invalid escape in a string");
      }
    }
    // The extra byte is zero from alloc and is not counted in the size. Strings viewed in the text
    // have no such terminator, so readers must go by the length.
    char* mem = alloc<char>(s.size() + 1);
    std::memcpy(mem, s.data(), s.size());
    return {mem, s.size()};
  }

  // Elements gather on stack_ above base, and nested values push above them and cut back when
  // done. In [1,[2,3]] the inner list starts at base 2, copies out two elements and shrinks the
  // stack to 2 again.
  void parseArray(JsonIn& out, int depth) {
    // The limit bounds the recursion and so the call stack: with a maximum of 2, [[1]] parses and
    // [[[1]]] fails.
    if (depth > maxDepth_) fail("nesting deeper than " + std::to_string(maxDepth_) + " levels");
    ++p_;
    const size_t base = stack_.size();
    skipSpace();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
    } else {
      while (true) {
        skipSpace();
        stack_.emplace_back();
        // Parsed into a local, not into the reserved slot, because nested values may reallocate
        // stack_ and leave a reference dangling.
        JsonIn v;
        parseValue(v, depth);
        stack_[stack_.size() - 1] = v;
        skipSpace();
        if (p_ >= end_) fail("unexpected end of input in a list");
        if (*p_ == ',') {
          // A value must follow the comma, so [1,] fails at the bracket.
          ++p_;
          continue;
        }
        if (*p_ == ']') {
          ++p_;
          break;
        }
        fail("expected ',' or ']' in a list");
      }
    }
    const size_t n = stack_.size() - base;
    JsonIn* kids = alloc<JsonIn>(n);
    for (size_t i = 0; i < n; ++i) kids[i] = stack_[base + i];
    stack_.resize(base);
    out.type_ = JsonIn::Type::Array;
    out.count_ = static_cast<uint32_t>(n);
    out.children_ = kids;
  }

  // Works like parseArray with a second stack for names. Name and value sit at the same distance
  // above their bases, which is how they are paired at the end.
  void parseObject(JsonIn& out, int depth) {
    if (depth > maxDepth_) fail("nesting deeper than " + std::to_string(maxDepth_) + " levels");
    ++p_;
    const size_t base = stack_.size();
    const size_t keyBase = keyStack_.size();
    skipSpace();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
    } else {
      while (true) {
        skipSpace();
        if (p_ >= end_ || *p_ != '"') fail("expected a member name in quotes");
        keyStack_.push_back(parseString());
        skipSpace();
        if (p_ >= end_ || *p_ != ':') fail("expected ':' after a member name");
        ++p_;
        skipSpace();
        stack_.emplace_back();
        JsonIn v;
        parseValue(v, depth);
        stack_[stack_.size() - 1] = v;
        skipSpace();
        if (p_ >= end_) fail("unexpected end of input in an object");
        if (*p_ == ',') {
          ++p_;
          continue;
        }
        if (*p_ == '}') {
          ++p_;
          break;
        }
        fail("expected ',' or '}' in an object");
      }
    }
    const size_t n = stack_.size() - base;
    // Must run before the name stack is cut back, since it reads this object's names from there.
    checkDistinctNames(keyBase);
    JsonIn* kids = alloc<JsonIn>(n);
    // Only the views are copied; the characters stay in the text or in a decoded string's block.
    std::string_view* keys = alloc<std::string_view>(n);
    for (size_t i = 0; i < n; ++i) {
      kids[i] = stack_[base + i];
      keys[i] = keyStack_[keyBase + i];
    }
    stack_.resize(base);
    keyStack_.resize(keyBase);
    out.type_ = JsonIn::Type::Object;
    out.count_ = static_cast<uint32_t>(n);
    out.children_ = kids;
    out.keys_ = keys;
  }

  // A repeated name would make one of the values unreachable: refuse it. Sorted, so that an
  // object of many members costs n log n rather than n squared.
  void checkDistinctNames(size_t keyBase) {
    const size_t n = keyStack_.size() - keyBase;
    if (n < 2) return;
    if (n <= 16) {  // the usual small object: comparing pairs is cheaper than sorting
      for (size_t i = keyBase + 1; i < keyStack_.size(); ++i) {
        for (size_t k = keyBase; k < i; ++k) {
          if (keyStack_[k] == keyStack_[i])
            fail("member \"" + std::string(keyStack_[i]) + "\" appears twice");
        }
      }
      return;
    }
    sorted_.clear();
    // Pairing each name with its position makes equal names neighbours, ordered by where they
    // stand in the file.
    for (size_t i = 0; i < n; ++i) sorted_.emplace_back(keyStack_[keyBase + i], i);
    std::sort(sorted_.begin(), sorted_.end());
    // Name the repeat that comes first in the file, as a reader going down it would find it.
    size_t first = n;
    // The later of two equal neighbours is the repeat. If positions 3 and 9 match and so do 5 and
    // 7, the candidates are 9 and 7, and 7 is reported.
    for (size_t i = 1; i < n; ++i) {
      if (sorted_[i].first == sorted_[i - 1].first) first = std::min(first, sorted_[i].second);
    }
    if (first < n) fail("member \"" + std::string(keyStack_[keyBase + first]) + "\" appears twice");
  }

  JsonDocument& doc_;
  int maxDepth_;
  const char* p_;
  const char* begin_;
  const char* end_;
  // The free tail of the newest block and its size in bytes; starting at 0 makes the first
  // allocation create a block.
  char* cur_ = nullptr;
  size_t left_ = 0;
  std::vector<JsonIn> stack_;
  std::vector<std::string_view> keyStack_;
  // Scratch space for checkDistinctNames, kept here so large objects reuse its capacity.
  std::vector<std::pair<std::string_view, size_t>> sorted_;
};

JsonDocument JsonDocument::parse(std::string text, int maxDepth) {
  JsonDocument doc;
  // The string lives on the heap so its characters keep their address when the document is moved;
  // a short string held inline would move and break the views into it.
  doc.text_ = std::make_unique<std::string>(std::move(text));
  JsonParser parser(doc, maxDepth);
  // If parsing throws, the local document frees the text and the blocks built so far.
  doc.root_ = parser.run();
  return doc;
}

}  // namespace platform
