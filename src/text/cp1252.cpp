/*
 * Converts text between UTF-8 and Windows-1252 and lowercases Windows-1252 bytes. Bytes below 0x80
 * and bytes 0xA0..0xFF map to the code point of the same value. Only 0x80..0x9F go through kAlti,
 * in both directions, so the two conversions agree on every defined byte.
 */
#include "text/cp1252.h"

#include <array>
#include <cstdint>

#include "platform/utf8.h"

namespace scenario {
namespace {

// Code points of bytes 0x80..0x9F; 0 where the code page defines nothing.
constexpr std::array<char32_t, 32> kAlti = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Worked: U+20AC matches table index 0 and gives byte 0x80; a code point found nowhere gives -1.
int byte_di(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (size_t i = 0; i < kAlti.size(); ++i) {
    if (kAlti[i] != 0 && kAlti[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

}  // namespace

std::string utf8_a_cp1252(std::string_view u) {
  std::string out;
  out.reserve(u.size());
  for (size_t i = 0; i < u.size();) {
    const size_t n = sequenza_utf8(u, i);
    // A zero length is taken as a byte that does not start well-formed UTF-8. It becomes one "?"
    // and only that byte is skipped, so the next byte is tried afresh.
    if (n == 0) {
      out += '?';
      ++i;
      continue;
    }
    const int byte = byte_di(punto_utf8(u, i, n));
    out += byte < 0 ? '?' : static_cast<char>(byte);
    i += n;
  }
  return out;
}

std::string cp1252_a_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    unsigned char b = static_cast<unsigned char>(ch);
    char32_t cp = b;
    // The five undefined bytes become U+FFFD rather than a C1 control code point.
    if (b >= 0x80 && b <= 0x9F) cp = kAlti[b - 0x80] != 0 ? kAlti[b - 0x80] : 0xFFFD;
    aggiungi_utf8(out, cp);
  }
  return out;
}

std::string utf8_mostrabile(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = sequenza_utf8(s, i);
    if (n > 0) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      // A stray byte such as 0xE8 is converted as Windows-1252 ("è"), so the output stays
      // well-formed UTF-8.
      out += cp1252_a_utf8(s.substr(i, 1));
      ++i;
    }
  }
  return out;
}

unsigned char minuscola_cp1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // Capitals 0xC0..0xDE sit 32 below their lower cases. 0xD7 is excluded because it is not a
  // letter.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  // Š, Œ and Ž at 0x8A, 0x8C and 0x8E sit 16 below š, œ and ž, while Ÿ at 0x9F pairs with ÿ at
  // 0xFF.
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
  if (c == 0x9F) return 0xFF;
  return c;
}

std::string minuscolo_cp1252(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(minuscola_cp1252(static_cast<unsigned char>(c)));
  return out;
}

std::optional<ByteEstraneo> primo_non_cp1252(std::string_view t) {
  for (size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    // The undefined bytes are reported with utf8 false.
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
      return ByteEstraneo{i, false};
    // Only a sequence of two or more bytes counts as UTF-8; plain ASCII passes.
    if (sequenza_utf8(t, i) >= 2) return ByteEstraneo{i, true};
  }
  return std::nullopt;
}

}  // namespace scenario
