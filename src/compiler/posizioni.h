#pragma once
// Positions (whole metres) to cells (50 m each), shared by the readers and the
// recorders. Every quotient is taken in binary64 and rounded ties-to-even.

#include <cstdint>
#include <optional>

#include "compiler/formato.h"
#include "model/modello.h"
#include "model/numeri.h"

namespace scenario {

// The cell where a section value changes at position p: round(p / 50).
inline int32_t cella_tratto(int64_t p) {
  return arrotonda(static_cast<double>(p) / 50.0);
}

// The cell of a point feature at position p, the one after the cell holding p:
// round(p / 50 + 1).
inline int32_t cella_punto(int64_t p) {
  return arrotonda(static_cast<double>(p) / 50.0 + 1.0);
}

// The cell of a place at p by the rule its field follows (the format
// table's column); nothing for a place that marks no cell of its own, or for
// a station (area_stazione gives its cell).
std::optional<int32_t> cella_del_luogo(RegolaCella regola, int64_t p);

// A slowdown starting at x gets a warning point 1200 m before it only when
// it starts past 1500 m: the point's cell, and the nearest of the four cells
// before the point (the others below it) that pre-warning asks for.
inline constexpr int32_t kAnticipoAvviso = 1200;
inline constexpr int32_t kInizioConAvviso = 1500;
std::optional<int32_t> cella_avviso_rallentamento(int32_t x);
std::optional<int32_t> cella_preavviso_rallentamento(int32_t x);

// The cells a slowdown from x, l metres long, gives a kind to: its warning
// point, its start and its end, and with pre-warning cells asked for the
// four from `preavviso` down. A sum that leaves 32 bits is a run-time failure.
struct CelleRallentamento {
  std::optional<int32_t> avviso;
  int32_t inizio = 0;
  int32_t fine = 0;
  std::optional<int32_t> preavviso;  // the nearest of the four; the others below it
};
CelleRallentamento celle_rallentamento(int32_t x, int32_t l, bool preavviso);

// A station's area: types 5 and 6 reach back by the length and 150 m forward,
// types 7 and 8 the length both ways, all others are centred on the position
// (and end 50 m further with field 6 set). Ends that leave 32 bits are a
// run-time failure.
struct AreaStazione {
  int32_t inizio = 0;
  int32_t fine = 0;
};
AreaStazione area_stazione(int32_t posizione, uint8_t tipo, int32_t lunghezza, uint8_t opz6);
// The same into the reader's own members, one end after the other, so that
// an end computed before a failure stays where the reader put it.
void area_stazione(int32_t posizione, uint8_t tipo, int32_t lunghezza, uint8_t opz6,
                   int32_t& inizio, int32_t& fine);

// A station of a type below 25 marks the cell before its area's end, when
// that cell lies past cell 1; its approach marks go in the k-th cell before
// it (k 1 to 4), those past cell 1.
inline constexpr int kStazioneSenzaCella = 25;
std::optional<int32_t> cella_stazione(const AreaStazione& a);
std::optional<int32_t> cella_marca_stazione(const AreaStazione& a, int k);

// An entry at position p is taken only when (p + margine) / 50, unrounded, is
// not above N (margine 100 for every entry, 800 for a station).
inline bool entro_celle(const ModelloPercorso& m, int32_t p, int32_t margine) {
  return static_cast<double>(somma32(p, margine)) / 50.0 <= static_cast<double>(m.ultima_cella());
}

// Refuses, as a run-time failure, a write to cells outside 0..N: the check each
// entry makes before its first write, so that a refused entry writes nothing.
void richiedi_celle(const ModelloPercorso& m, int64_t prima, int64_t ultima, const char* cosa);

}  // namespace scenario
