#pragma once
// Included before every C++ file of the browser build only (scripts/web). The browser toolchain's
// standard library is a release behind the desktop's: it parses no floating-point numbers with
// from_chars and has no bit_cast. Both are filled in here with the standard's meaning, so that the
// game's code stays written against the standard alone.
#ifdef __cplusplus
#include <bit>
#include <cerrno>
#include <cmath>
#include <limits>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
           is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

namespace web_compat {
// strtod on a bounded copy: from_chars takes no leading space or '+', never reads past `last`
// and leaves `value` alone when nothing parses.
template <class T>
from_chars_result parseFloat(const char* first, const char* last, T& value, chars_format fmt) {
  if (first == last || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
    return {first, errc::invalid_argument};
  const char* end = first;
  if (end != last && *end == '-') ++end;
  // Hexadecimal input is only for chars_format::hex, which takes it without the "0x".
  if (fmt != chars_format::hex && last - end >= 2 && end[0] == '0' && (end[1] == 'x' || end[1] == 'X'))
    last = end + 1;
  string copy(first, last);
  if (fmt == chars_format::hex) copy.insert(copy[0] == '-' ? 1 : 0, "0x");
  char* stop = nullptr;
  errno = 0;
  long double parsed = strtold(copy.c_str(), &stop);
  ptrdiff_t used = stop - copy.c_str();
  if (fmt == chars_format::hex) used -= 2;
  if (used <= 0) return {first, errc::invalid_argument};
  const char* ptr = first + used;
  if (errno == ERANGE) return {ptr, errc::result_out_of_range};
  if constexpr (!is_same_v<T, long double>) {
    if (isfinite(parsed) && fabsl(parsed) > (long double)numeric_limits<T>::max())
      return {ptr, errc::result_out_of_range};
  }
  value = static_cast<T>(parsed);
  return {ptr, errc{}};
}
}  // namespace web_compat

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
  return web_compat::parseFloat(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
  return web_compat::parseFloat(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, long double& value,
                                    chars_format fmt = chars_format::general) {
  return web_compat::parseFloat(first, last, value, fmt);
}

}  // namespace std
#endif
#endif
