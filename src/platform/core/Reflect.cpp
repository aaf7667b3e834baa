/*
 * Turns JSON values into typed fields and back, and walks a record's fields to read, write, copy
 * or remap them. The visitable functions take a callback that hands a visitor the fields one at a
 * time, and each field's FieldOps then do the work, which can lead back here for nested records.
 * Bad input ends in ReadContext::fail, which throws, so the code after a check relies on that
 * check having held.
 */
#include "platform/core/Reflect.h"

#include <cmath>
#include <limits>

namespace platform {

std::string jsonKindName(const JsonIn& j) {
  switch (j.type()) {
    case JsonIn::Type::Null:
      return "null";
    case JsonIn::Type::Bool:
      return "a bool";
    case JsonIn::Type::Integer:
    case JsonIn::Type::Unsigned:
      return "an integer";
    case JsonIn::Type::Float:
      return "a number";
    case JsonIn::Type::String:
      return "a string";
    case JsonIn::Type::Array:
      return "a list";
    case JsonIn::Type::Object:
      return "an object";
  }
  return "an unsupported value";
}

float readFloat(const JsonIn& j, ReadContext& ctx) {
  // JSON has no infinities; fields that default to "no limit" are written as these names.
  if (j.is_string() && j.get<std::string_view>() == "Infinity") return INFINITY;
  if (j.is_string() && j.get<std::string_view>() == "-Infinity") return -INFINITY;
  if (!j.is_number()) ctx.fail("expected a number, found " + jsonKindName(j));
  const double d = j.get<double>();
  // The range is tested while the value is still a double: 1e39 is finite there but above the
  // float maximum of about 3.4e38, and narrowing it would be undefined.
  if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
    ctx.fail("number out of range");
  }
  return static_cast<float>(d);
}

Json writeFloat(float f) {
  // These are the two names readFloat accepts, so an infinite limit survives a save and a load.
  if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
  if (std::isnan(f)) return 0.0f;  // never valid in a file; 0 keeps it loadable
  return f;
}

void readFloats(const JsonIn& j, float* out, size_t n, ReadContext& ctx) {
  // The count must match exactly, because the caller provides room for n floats and expects each
  // to be filled. A failure at a later element leaves the earlier ones already overwritten.
  if (!j.is_array() || j.size() != n) {
    ctx.fail("expected a list of " + std::to_string(n) + " numbers, found " + jsonKindName(j) +
             (j.is_array() ? " of " + std::to_string(j.size()) : std::string()));
  }
  for (size_t i = 0; i < n; ++i) {
    ctx.pushPath("[" + std::to_string(i) + "]");
    out[i] = readFloat(j[i], ctx);
    ctx.popPath();
  }
}

void FieldTraits<int>::read(void* v, const JsonIn& j, ReadContext& ctx) {
  if (!j.is_number_integer() && !j.is_number_unsigned()) {
    ctx.fail("expected an integer, found " + jsonKindName(j));
  }
  // Unsigned values are compared as uint64_t, since one beyond the int64_t range would not survive
  // a signed read. For example, 3000000000 exceeds 2147483647 and fails here.
  if (j.is_number_unsigned()) {
    const auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int>::max()))
      ctx.fail("integer out of range");
    *static_cast<int*>(v) = static_cast<int>(u);
    return;
  }
  const auto i = j.get<int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
    ctx.fail("integer out of range");
  }
  *static_cast<int*>(v) = static_cast<int>(i);
}

void FieldTraits<quat>::read(void* v, const JsonIn& j, ReadContext& ctx) {
  if (j.is_array() && j.size() == 4) {
    // The list order is x, y, z, w, but the quat constructor takes w first, hence f[3] in front.
    // Normalising turns [0, 0, 0, 2] into the unit rotation [0, 0, 0, 1].
    float f[4];
    readFloats(j, f, 4, ctx);
    *static_cast<quat*>(v) = glm::normalize(quat(f[3], f[0], f[1], f[2]));
    return;
  }
  float e[3];
  readFloats(j, e, 3, ctx);
  *static_cast<quat*>(v) = eulerToQuat(vec3(e[0], e[1], e[2]));
}

// Emits x, y, z, w, the order the four-element branch of read expects, so a written rotation loads
// without an Euler conversion.
Json FieldTraits<quat>::write(const void* v, WriteContext&) {
  const quat& q = *static_cast<const quat*>(v);
  return Json::array({q.x, q.y, q.z, q.w});
}

namespace {

// The strict field reader of components, data assets and nested records: unknown fields are
// errors.
class ReadVisitor : public FieldVisitor {
 public:
  ReadVisitor(const JsonIn& j, ReadContext& ctx) : json_(j), ctx_(ctx) {}
  void field(const char* name, void* value, const FieldOps& ops) override {
    auto it = json_.find(name);
    known_.push_back(name);
    // An absent field is no error: the value keeps what it held before the read, so defaults
    // survive.
    if (it == json_.end()) return;
    ctx_.pushPath(name);
    ops.read(value, *it, ctx_);
    ctx_.popPath();
  }
  // Must run after the visit, because field() fills known_ as it goes; run earlier, it would
  // reject valid keys.
  void checkUnknown() {
    for (auto it = json_.begin(); it != json_.end(); ++it) {
      bool found = false;
      for (const auto& k : known_) found = found || k == it.key();
      if (!found) ctx_.fail("unknown field \"" + it.key() + "\"");
    }
  }

 private:
  const JsonIn& json_;
  ReadContext& ctx_;
  std::vector<std::string> known_;
};

class WriteVisitor : public FieldVisitor {
 public:
  explicit WriteVisitor(WriteContext& ctx) : ctx_(ctx) {}
  void field(const char* name, void* value, const FieldOps& ops) override {
    out[name] = ops.write(value, ctx_);
  }
  Json out = Json::object();

 private:
  WriteContext& ctx_;
};

class RemapVisitor : public FieldVisitor {
 public:
  explicit RemapVisitor(const RemapTable& t) : table_(t) {}
  void field(const char*, void* value, const FieldOps& ops) override { ops.remap(value, table_); }

 private:
  const RemapTable& table_;
};

}  // namespace

void readVisitable(const JsonIn& j, ReadContext& ctx,
                   const std::function<void(FieldVisitor&)>& visit) {
  if (!j.is_object()) ctx.fail("expected an object, found " + jsonKindName(j));
  ReadVisitor v(j, ctx);
  visit(v);
  v.checkUnknown();
}

Json writeVisitable(WriteContext& ctx, const std::function<void(FieldVisitor&)>& visit) {
  WriteVisitor v(ctx);
  visit(v);
  return v.out;
}

// Pairs fields by position, not by name, and uses the destination's ops for both sides. Both
// visits must therefore list the same types in the same order.
void copyVisitable(const std::function<void(FieldVisitor&)>& visitDst,
                   const std::function<void(FieldVisitor&)>& visitSrc) {
  FieldCollector d, s;
  visitDst(d);
  visitSrc(s);
  for (size_t i = 0; i < d.fields.size() && i < s.fields.size(); ++i) {
    d.fields[i].ops->copy(d.fields[i].value, s.fields[i].value);
  }
}

void remapVisitable(const std::function<void(FieldVisitor&)>& visit, const RemapTable& table) {
  RemapVisitor v(table);
  visit(v);
}

}  // namespace platform
