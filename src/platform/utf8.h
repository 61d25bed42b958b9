#pragma once
// UTF-8, read and written in one place for the whole system: paths, the
// editors' text, JSON, the terminal, the picture's labels. Well-formed means
// what the standard allows: no stray continuation byte, no overlong form, no
// surrogate, nothing past U+10FFFF, no sequence cut short.

#include <cstddef>
#include <string>
#include <string_view>

namespace scenario {

// The length of the well-formed sequence that starts at s[i], or 0 when none does.
size_t sequenza_utf8(std::string_view s, size_t i);

// The code point of the well-formed sequence of `n` bytes at s[i].
char32_t punto_utf8(std::string_view s, size_t i, size_t n);

// Appends code point `cp` (at most U+10FFFF, no surrogate) as UTF-8.
void aggiungi_utf8(std::string& s, char32_t cp);

// The characters of a UTF-8 text; a byte that starts no well-formed sequence
// counts as one.
size_t caratteri_utf8(std::string_view s);

}  // namespace scenario
