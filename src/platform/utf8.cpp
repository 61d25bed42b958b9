/*
 * Validates, decodes, encodes and counts UTF-8. sequenza_utf8 judges a sequence by its lead byte
 * and a narrowed range for the second byte. punto_utf8 expects n to be what sequenza_utf8
 * returned, and it does no checking itself. aggiungi_utf8 is its inverse, and caratteri_utf8
 * advances by the lengths sequenza_utf8 reports.
 */
#include "platform/utf8.h"

namespace scenario {

size_t sequenza_utf8(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned char min = 0x80, max = 0xBF;  // the second byte's range
  // C0 and C1 are left out because they could only form overlong encodings. E0 needs a second byte
  // of A0 or above, which refuses "\xE0\x80\xAF"; ED caps it at 9F, which keeps surrogates out. F0
  // needs 90 or above, and F4 is capped at 8F, which stops sequences past U+10FFFF.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) min = 0xA0;
    if (c == 0xED) max = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) min = 0x90;
    if (c == 0xF4) max = 0x8F;
  } else {
    return 0;
  }
  // The length is tested first, so || never reads past the end.
  if (i + n > s.size() || b(i + 1) < min || b(i + 1) > max) return 0;
  for (size_t k = 2; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  }
  return n;
}

char32_t punto_utf8(std::string_view s, size_t i, size_t n) {
  const auto b = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[k])); };
  if (n == 1) return b(i);
  // For "\xE2\x82\xAC": 2, then (2<<6)|0x02 = 0x82, then (0x82<<6)|0x2C = 0x20AC.
  char32_t cp = b(i) & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (b(i + k) & 0x3F);
  return cp;
}

void aggiungi_utf8(std::string& s, char32_t cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For U+00E0: 0xE0>>6 = 3 gives 0xC3, and 0xE0&0x3F gives 0xA0.
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t caratteri_utf8(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    const size_t l = sequenza_utf8(s, i);
    // A bad byte moves on by one, so the loop always advances. "Citt\xC3\xA0 \xA0!" counts 8.
    i += l == 0 ? 1 : l;
  }
  return n;
}

}  // namespace scenario
