/*
 * Computes SHA-256 over a byte string and returns the digest as 64 lower-case hex digits. sha256
 * feeds each full 64-byte block of the input to blocco, then builds the padded tail in a local
 * buffer and feeds its one or two blocks as well. Every block updates the same eight-word state,
 * which is finally printed word by word, most significant nibble first.
 */
#pragma once
// Test support: SHA-256 of a byte string, as lower-case hex, to hold the
// compiled files to their recorded digests without keeping their bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace scenario {

namespace sha256_dettaglio {

// Round constants: blocco adds entry i in round i, alongside schedule word w[i].
inline constexpr std::array<uint32_t, 64> kCostanti = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Right rotation of a 32-bit word; callers pass n from 2 to 25, so neither shift reaches 32.
inline uint32_t ruota(uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

// One 64-byte block into the state.
inline void blocco(std::array<uint32_t, 8>& h, const unsigned char* b) {
  // The message schedule: the first 16 words are read from the block, and the other 48 are derived
  // from earlier words.
  std::array<uint32_t, 64> w{};
  for (size_t i = 0; i < 16; ++i) {
    // Big-endian read, so bytes 0x01 0x02 0x03 0x04 give the word 0x01020304.
    w[i] = uint32_t{b[4 * i]} << 24 | uint32_t{b[4 * i + 1]} << 16 | uint32_t{b[4 * i + 2]} << 8 |
           uint32_t{b[4 * i + 3]};
  }
  for (size_t i = 16; i < 64; ++i) {
    const uint32_t s0 = ruota(w[i - 15], 7) ^ ruota(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = ruota(w[i - 2], 17) ^ ruota(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // Working copies of the eight state words; the state itself changes only at the end, when these
  // are added back.
  uint32_t a = h[0], bb = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
  for (size_t i = 0; i < 64; ++i) {
    const uint32_t S1 = ruota(e, 6) ^ ruota(e, 11) ^ ruota(e, 25);
    const uint32_t ch = (e & f) ^ (~e & g);
    const uint32_t t1 = hh + S1 + ch + kCostanti[i] + w[i];
    const uint32_t S0 = ruota(a, 2) ^ ruota(a, 13) ^ ruota(a, 22);
    const uint32_t maj = (a & bb) ^ (a & c) ^ (bb & c);
    const uint32_t t2 = S0 + maj;
    // Each round shifts the eight words down one place, and only e and a take newly computed
    // values.
    hh = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = bb;
    bb = a;
    a = t1 + t2;
  }
  // These additions, like all the others here, wrap modulo 2^32 because the arithmetic is
  // unsigned.
  h[0] += a;
  h[1] += bb;
  h[2] += c;
  h[3] += d;
  h[4] += e;
  h[5] += f;
  h[6] += g;
  h[7] += hh;
}

}  // namespace sha256_dettaglio

// The digest of `byte`, 64 lower-case hex digits.
inline std::string sha256(std::string_view byte) {
  using namespace sha256_dettaglio;
  // The standard's initial hash state; every call starts from it, so calls share nothing.
  std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                               0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  const auto* dati = reinterpret_cast<const unsigned char*>(byte.data());
  const size_t interi = byte.size() / 64;
  for (size_t i = 0; i < interi; ++i) blocco(h, dati + 64 * i);

  // The tail, the 0x80 marker, zeros, and the length in bits (big-endian)
  // in the last 8 bytes: one block, or two when the tail leaves fewer than 9.
  std::array<unsigned char, 128> coda{};
  const size_t resto = byte.size() % 64;
  // Copies the leftover bytes that did not fill a whole block.
  for (size_t i = 0; i < resto; ++i) coda[i] = dati[64 * interi + i];
  coda[resto] = 0x80;
  // Worked: 55 leftover bytes put 0x80 at index 55 and the length at 56..63, which fits one block.
  // With 56 leftover bytes, 0x80 lands at 56 and no 8 bytes remain for the length, so the tail
  // takes two blocks.
  const size_t lunghezza_coda = resto < 56 ? 64 : 128;
  // The length field counts bits: a 3-byte input gives 24, stored as 0x18 in the very last byte
  // with zeros before it.
  const uint64_t bit = static_cast<uint64_t>(byte.size()) * 8;
  for (size_t i = 0; i < 8; ++i) {
    coda[lunghezza_coda - 1 - i] = static_cast<unsigned char>(bit >> (8 * i));
  }
  for (size_t i = 0; i < lunghezza_coda; i += 64) blocco(h, coda.data() + i);

  static constexpr char kCifre[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(64);
  for (uint32_t parola : h) {
    // Shifts of 28, 24, ..., 0 give eight hex digits per word, high nibble first, so 0x6a09e667
    // prints as "6a09e667".
    for (int s = 28; s >= 0; s -= 4) hex += kCifre[(parola >> s) & 0xf];
  }
  return hex;
}

}  // namespace scenario
