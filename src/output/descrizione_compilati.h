#pragma once
// What the values of a compiled scenario mean to a person: the names of the
// cell kinds and item roles, the readings the records' descriptions give
// their members (a cell's gradient and speed, a signal's packed codes...), and
// the chainage (kilometre reading) of a route position. Used to show and to
// verify compiled files.

#include <array>
#include <cstdint>
#include <string>

#include "model/modello.h"
#include "output/registri_compilati.h"

namespace scenario {

// "signal", "station", "text board"...; "-" for 0, "kind N" for an unknown kind.
std::string nome_tipo_cella(uint8_t tipo);
// Whether an entry or the placement pass makes cells of this kind (0 included).
bool tipo_cella_noto(uint8_t tipo);

// The number a reading gives: the speed in km/h (raw x 5), the gradient in
// per mille (raw - 100); the raw value itself for every other reading.
inline constexpr int64_t kPassoVelocita = 5;
inline constexpr int64_t kBasePendenza = 100;
constexpr int64_t valore_letto(Lettura lettura, int64_t grezzo) {
  if (lettura == Lettura::kPasso5KmH) return grezzo * kPassoVelocita;
  if (lettura == Lettura::kPiu100) return grezzo - kBasePendenza;
  return grezzo;
}

// The gradient in per mille and the speed limit in km/h of a cell.
inline int pendenza_cella(const Cella& c) {
  return static_cast<int>(valore_letto(Lettura::kPiu100, c.pendenza));
}
inline int velocita_cella(const Cella& c) {
  return static_cast<int>(valore_letto(Lettura::kPasso5KmH, c.vel_limite));
}

// What a member's raw value says beyond the number, as the hex dump and
// verify show it beside the number: "60 km/h", "-3 per mille", "signal",
// "s1 3, d1 3", "item 5"; empty where the number says it all. `ordine` is a
// point feature's value (Membro::ordine); cell 1 carries the marker and the
// check code in its first two.
std::string lettura_cella(size_t indice, const Cella& c, Lettura lettura, int ordine,
                          int64_t grezzo);
// The same for item i's members: a station's time as hours, minutes, seconds.
std::string lettura_voce(int i, const Voce& v, Lettura lettura, int64_t grezzo);

// The role of item i: "unused", "station", "text board", "empty", "chainage",
// "make-up", "scenario", "train". Items 1 to 80 are told apart by content:
// a text board carries only its text.
std::string ruolo_voce(int i, const Voce& v);

// The chainage in metres at a route position, from the chainage records
// (items 81 to 83, the largest starting position first): the reading of the
// last record that starts at or before the position, plus the distance from
// its start. Without any chainage, the position itself.
int64_t progressiva(const std::array<Voce, kNumeroVoci>& voci, int64_t posizione);

// "132+100": a chainage in kilometres and metres.
std::string testo_progressiva(int64_t metri);

}  // namespace scenario
