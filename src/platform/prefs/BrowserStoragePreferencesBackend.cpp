/*
 * Stores all preferences as one text value in browser storage, or in a process-wide map when not
 * built for the browser. load() reads the text, decodes it and keeps the result in stored_;
 * commit() applies changes to a copy of stored_, encodes the whole copy and writes it in one call.
 * So load() has to run before the first commit(), or the text written would hold only that
 * commit's changes. Keys and strings travel as hex, which keeps spaces, newlines and NULs out of
 * the line format.
 */
#include "platform/prefs/BrowserStoragePreferencesBackend.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <map>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {

// The newline belongs to the header, so the first entry starts right at HEADER.size().
constexpr std::string_view HEADER = "marionette-prefs 1\n";

#ifdef __EMSCRIPTEN__
// Local storage when the page may use it (private modes and node have none, or refuse writes).
EM_JS(char*, storageRead, (const char* key), {
  var k = UTF8ToString(key);
  var v = null;
  try {
    if (typeof localStorage != "undefined") v = localStorage.getItem(k);
  } catch (e) {
  }
  if (v == null) {
    // Reached when local storage threw, is absent or has no such key. Returning 0 gives the caller
    // a null pointer, meaning nothing is stored.
    if (!Module.marionetteStorage || !(k in Module.marionetteStorage)) return 0;
    v = Module.marionetteStorage[k];
  }
  var n = lengthBytesUTF8(v) + 1;
  var p = _malloc(n);
  stringToUTF8(v, p, n);
  return p;
});
EM_JS(int, storageWrite, (const char* key, const char* value), {
  var k = UTF8ToString(key);
  var v = UTF8ToString(value);
  try {
    if (typeof localStorage != "undefined") {
      // setItem throws when the quota is full or storage is disabled; the catch turns that into 0,
      // so the commit fails instead of falling back to page memory that a reload would lose.
      localStorage.setItem(k, v);
      return 1;
    }
  } catch (e) {
    return 0;
  }
  Module.marionetteStorage = Module.marionetteStorage || {};
  Module.marionetteStorage[k] = v;
  return 1;
});
#else
std::map<std::string, std::string>& processStore() {
  static std::map<std::string, std::string> store;
  return store;
}
#endif

bool readStorage(const std::string& key, std::string& out) {
#ifdef __EMSCRIPTEN__
  // The script side allocates this buffer with _malloc, so it has to be freed here once copied.
  char* p = storageRead(key.c_str());
  if (!p) return false;
  // This copy ends at the first NUL, which loses nothing because encodePreferences writes only
  // printable characters and newlines.
  out = p;
  std::free(p);
  return true;
#else
  auto it = processStore().find(key);
  if (it == processStore().end()) return false;
  out = it->second;
  return true;
#endif
}

bool writeStorage(const std::string& key, const std::string& value) {
#ifdef __EMSCRIPTEN__
  return storageWrite(key.c_str(), value.c_str()) != 0;
#else
  processStore()[key] = value;
  return true;
#endif
}

void appendHex(std::string& out, std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  // Going through unsigned char keeps bytes above 127 from becoming negative indexes: byte 0xE9
  // gives digits 14 and 9, "e9".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
}

// Accepts lower case only, matching what appendHex writes; -1 marks any other character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool parseHex(std::string_view hex, std::string& out) {
  // An even length also guarantees that hex[i + 1] exists in the loop. Empty input passes and
  // yields an empty string, so empty keys and values survive a round trip.
  if (hex.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += char(hi * 16 + lo);
  }
  return true;
}

// Splits "kind key value": for "i 61 42" the kind is 'i', the search from index 2 finds the space
// at 4, the key decodes to "a" and the rest is "42".
bool parseLine(std::string_view line, std::string& key, PrefValue& value) {
  if (line.size() < 3 || line[1] != ' ') return false;  // "s  ": an empty key and string
  const size_t space = line.find(' ', 2);
  if (space == std::string_view::npos || !parseHex(line.substr(2, space - 2), key)) return false;
  const std::string_view rest = line.substr(space + 1);
  const char* end = rest.data() + rest.size();
  switch (line[0]) {
    case 'i': {
      int v = 0;
      auto [p, ec] = std::from_chars(rest.data(), end, v);
      // Requiring p == end rejects trailing characters; an empty or out-of-range number already
      // fails through ec.
      if (ec != std::errc{} || p != end) return false;
      value = v;
      return true;
    }
    case 'f': {
      uint32_t bits = 0;
      auto [p, ec] = std::from_chars(rest.data(), end, bits, 16);
      // Exactly eight digits are required, as the encoder pads to that width: 1.0f is "3f800000".
      if (ec != std::errc{} || p != end || rest.size() != 8) return false;
      value = std::bit_cast<float>(bits);
      return true;
    }
    case 's': {
      std::string s;
      if (!parseHex(rest, s)) return false;
      value = std::move(s);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::string encodePreferences(const PrefMap& entries) {
  std::string out(HEADER);
  for (const auto& [key, value] : entries) {
    // The letter is picked by variant index, so the order int, float, string in PrefValue is part
    // of the stored format.
    out += "ifs"[value.index()];
    out += ' ';
    appendHex(out, key);
    out += ' ';
    if (const int* i = std::get_if<int>(&value)) {
      out += std::to_string(*i);
    } else if (const float* f = std::get_if<float>(&value)) {
      char buf[9];
      auto [p, ec] = std::to_chars(buf, buf + 8, std::bit_cast<uint32_t>(*f), 16);
      // to_chars writes no leading zeros: 0.0f comes out as "0", so p - buf is 1 and seven zeros
      // go in front.
      out.append(size_t(8 - (p - buf)), '0');  // fixed width keeps the format strict
      out.append(buf, p);
    } else {
      appendHex(out, std::get<std::string>(value));
    }
    out += '\n';
  }
  return out;
}

bool decodePreferences(std::string_view text, PrefMap& out, std::string& error) {
  // substr clamps to the text's length, so a text shorter than the header, even an empty one,
  // simply compares unequal.
  if (text.substr(0, HEADER.size()) != HEADER) {
    error = "not a preferences store";
    return false;
  }
  size_t pos = HEADER.size();
  int lineNumber = 1;
  while (pos < text.size()) {
    ++lineNumber;
    const size_t newline = text.find('\n', pos);
    // The encoder ends every entry with a newline, so a last line without one means the text was
    // truncated, even if it would parse.
    if (newline == std::string_view::npos) {
      error = "line " + std::to_string(lineNumber) + " is cut short";
      return false;
    }
    std::string key;
    PrefValue value;
    if (!parseLine(text.substr(pos, newline - pos), key, value)) {
      error = "line " + std::to_string(lineNumber) + " is damaged";
      return false;
    }
    // If a key occurs twice, the later line wins.
    out.insert_or_assign(std::move(key), std::move(value));
    pos = newline + 1;
  }
  return true;
}

BrowserStoragePreferencesBackend::BrowserStoragePreferencesBackend(std::string storageKey)
    : storageKey_(std::move(storageKey)) {}

PreferencesLoad BrowserStoragePreferencesBackend::load() {
  PreferencesLoad result;
  std::string text;
  // Nothing stored yet is a normal first run: no entries and no error.
  if (!readStorage(storageKey_, text)) return result;
  std::string error;
  if (!decodePreferences(text, result.entries, error))
    result.errors.push_back("preferences in browser storage \"" + storageKey_ + "\": " + error);
  stored_ = result.entries;
  return result;
}

bool BrowserStoragePreferencesBackend::commit(const PreferencesChanges& changes,
                                              std::string& error) {
  // Changes go into a copy, so a refused write leaves stored_ equal to what the browser still
  // holds and a later commit starts from the right base.
  PrefMap next = changes.clearAll ? PrefMap{} : stored_;
  for (const auto& [key, value] : changes.entries) {
    if (value) {
      next.insert_or_assign(key, *value);
    } else {
      next.erase(key);
    }
  }
  if (!writeStorage(storageKey_, encodePreferences(next))) {
    error = "the browser refused to store the preferences (storage full or disabled)";
    return false;
  }
  stored_ = std::move(next);
  return true;
}

}  // namespace platform
