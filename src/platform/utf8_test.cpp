#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace scenario {
namespace {

// The well-formed sequences and what the standard refuses: each is told at
// the byte where it starts.
TEST(Utf8Test, TellsWellFormedSequencesFromTheRest) {
  struct Caso {
    const char* nome;
    std::string byte;
    size_t lunghezza;  // 0: not well-formed
    char32_t punto;
  };
  const Caso casi[] = {
      {"ASCII", "a", 1, U'a'},
      {"two bytes", "\xC3\xA0", 2, U'\u00E0'},
      {"three bytes", "\xE2\x82\xAC", 3, U'\u20AC'},
      {"four bytes", "\xF0\x9F\x9A\x86", 4, U'\U0001F686'},
      {"a stray continuation byte", "\xA0", 0, 0},
      {"an overlong form", "\xC0\xAF", 0, 0},
      {"an overlong three-byte form", "\xE0\x80\xAF", 0, 0},
      {"a surrogate", "\xED\xA0\x80", 0, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"a lead byte no sequence has", "\xF5\x80\x80\x80", 0, 0},
      {"cut short", "\xE2\x82", 0, 0},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(sequenza_utf8(c.byte, 0), c.lunghezza);
    if (c.lunghezza == 0) continue;
    EXPECT_EQ(punto_utf8(c.byte, 0, c.lunghezza), c.punto);
    std::string scritto;
    aggiungi_utf8(scritto, c.punto);
    EXPECT_EQ(scritto, c.byte);
  }
  // A byte that starts nothing counts as one character.
  EXPECT_EQ(caratteri_utf8("Citt\xC3\xA0 \xA0!"), 8u);
}

}  // namespace
}  // namespace scenario
