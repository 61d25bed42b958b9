#pragma once
// The values the recorders pack several fields of an entry into, packed and
// unpacked in one place: a signal's codes (dato1 to dato3), its kinds (dato4),
// its time (tempo) and its approach marks; the speed indicator boards' speeds
// (dato1 to dato3) and stripes (dato4). Packing fails (GuastoEsecuzione) where
// the result does not fit its member, naming it by `cosa`, except where the
// format says it wraps; unpacking is pure, for whoever reads a compiled cell.

#include <cstdint>

namespace scenario {

// A signal's dato1, dato2, dato3: 10 x the left signal's code + the right one's.
int16_t impacca_codici(int32_t sinistro, int32_t destro, const char* cosa);
struct CodiciSegnale {
  int32_t sinistro = 0;
  int32_t destro = 0;
};
CodiciSegnale spacchetta_codici(int16_t dato);

// A signal's combined kind, sx x 3 + dx: the tens digit of its approach marks.
int32_t tipo_combinato(int32_t sx, int32_t dx);

// A signal's dato4: 10 x rapp + the combined kind.
int16_t impacca_tipi(int32_t rapp, int32_t combinato, const char* cosa);
struct TipiSegnale {
  int32_t rapp = 0;
  int32_t sx = 0;
  int32_t dx = 0;
};
TipiSegnale spacchetta_tipi(int16_t dato4);

// The time a signal entry keeps: 1 to 100 are raised to 101, the others stay.
int32_t tempo_segnale(int32_t tempo);
// A signal's tempo member: the time's low byte for a second left signal
// (sx 2), else 0.
uint8_t impacca_tempo(int32_t sx, int32_t tempo);

// Approach mark k (1 the nearest to the signal, to 4): 10 x the combined kind + k.
uint8_t impacca_marca(int32_t combinato, int32_t k, const char* cosa);
struct MarcaAvvicinamento {
  int32_t combinato = 0;  // a station's marks read as the combined kind 8
  int32_t k = 0;
};
MarcaAvvicinamento spacchetta_marca(uint8_t marcatore);

// Speed indicator boards' dato1, dato2, dato3: round(right / 5 + left x 20),
// one speed of each board.
int16_t impacca_velocita(int32_t sinistra, int32_t destra, const char* cosa);
// The pair a packed value reads as: a right speed of 100 km/h or more carries
// into the left one (100 / 5 = 20), so the reading is the one pair whose
// right speed is below 100 km/h.
struct VelocitaCartelli {
  int32_t sinistra = 0;  // km/h
  int32_t destra = 0;    // km/h, a multiple of 5
};
VelocitaCartelli spacchetta_velocita(int16_t dato);
// The factor of the left speed and the step of the right one.
inline constexpr int32_t kFattoreSinistra = 20;
inline constexpr int32_t kPassoDestra = 5;

// Speed indicator boards' dato4: the low 16 bits of 10 x the left stripes +
// the right stripes, each taken on its low 16 bits.
int16_t impacca_strisce(int32_t sinistra, int32_t destra);
struct StrisceCartelli {
  int32_t sinistra = 0;
  int32_t destra = 0;
};
StrisceCartelli spacchetta_strisce(int16_t dato4);

}  // namespace scenario
