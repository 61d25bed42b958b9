/*
 * Maps track positions in metres to 50 m cell indices for places, slowdowns and stations, rounding
 * binary64 quotients through arrotonda and forming 32-bit ends with somma32 and differenza32.
 * richiedi_celle is the bounds check an entry makes before writing; the other functions only
 * compute cells, returning nothing where a feature marks none.
 */
#include "compiler/posizioni.h"

#include <string>

#include "model/numeri.h"

namespace scenario {

void richiedi_celle(const ModelloPercorso& m, int64_t prima, int64_t ultima, const char* cosa) {
  int32_t n = m.ultima_cella();
  // Both ends are inclusive: ultima equal to N passes, N + 1 throws.
  if (prima < 0 || ultima > n) {
    throw GuastoEsecuzione(std::string(cosa) + " would write cells " + std::to_string(prima) +
                           ".." + std::to_string(ultima) + ", outside cells 0.." +
                           std::to_string(n));
  }
}

std::optional<int32_t> cella_del_luogo(RegolaCella regola, int64_t p) {
  switch (regola) {
    case RegolaCella::kTratto:
      return cella_tratto(p);
    case RegolaCella::kPunto:
      return cella_punto(p);
    case RegolaCella::kFineTratto:
      // The cell before the one where the section ends: p 500 gives round(9.0) = 9.
      return arrotonda(static_cast<double>(p) / 50.0 - 1.0);
    case RegolaCella::kNessuna:
    case RegolaCella::kStazione:
      break;
  }
  return std::nullopt;
}

std::optional<int32_t> cella_avviso_rallentamento(int32_t x) {
  const int32_t a = differenza32(x, kAnticipoAvviso);
  // x 1500 gets no warning; x 1550 puts the point at 350 m, cell round(7 + 1) = 8.
  if (x <= kInizioConAvviso) return std::nullopt;
  return cella_punto(a);
}

std::optional<int32_t> cella_preavviso_rallentamento(int32_t x) {
  const int32_t a = differenza32(x, kAnticipoAvviso);
  if (x <= kInizioConAvviso) return std::nullopt;
  // The same point by the section rule: 350 m gives cell 7.
  return cella_tratto(a);
}

CelleRallentamento celle_rallentamento(int32_t x, int32_t l, bool preavviso) {
  CelleRallentamento c;
  c.avviso = cella_avviso_rallentamento(x);
  if (preavviso) c.preavviso = cella_preavviso_rallentamento(x);
  c.inizio = cella_punto(x);
  c.fine = cella_punto(somma32(x, l));
  return c;
}

void area_stazione(int32_t p, uint8_t tipo, int32_t lunghezza, uint8_t opz6, int32_t& inizio,
                   int32_t& fine) {
  if (tipo == 5 || tipo == 6) {
    fine = somma32(p, 150);
    inizio = differenza32(p, lunghezza);
  } else if (tipo == 7 || tipo == 8) {
    inizio = differenza32(p, lunghezza);
    fine = somma32(p, lunghezza);
  } else {
    // An odd length leaves halves: p 1000, length 301 gives 849.5 and 1150.5, rounded ties-to-even
    // to 850 and 1150.
    inizio = arrotonda(static_cast<double>(p) - static_cast<double>(lunghezza) / 2.0);
    fine = arrotonda(static_cast<double>(p) + static_cast<double>(lunghezza) / 2.0);
    if (opz6 != 0) fine = somma32(fine, 50);
  }
}

AreaStazione area_stazione(int32_t p, uint8_t tipo, int32_t lunghezza, uint8_t opz6) {
  AreaStazione a;
  area_stazione(p, tipo, lunghezza, opz6, a.inizio, a.fine);
  return a;
}

std::optional<int32_t> cella_stazione(const AreaStazione& a) {
  const double q = static_cast<double>(a.fine) / 50.0 - 1.0;
  // End 100 gives q 1.0, which is refused; end 150 gives cell 2.
  if (!(q > 1.0)) return std::nullopt;
  return arrotonda(q);
}

std::optional<int32_t> cella_marca_stazione(const AreaStazione& a, int k) {
  // With k 1, end 200 gives q 2.0 and cell 2.
  const double q = static_cast<double>(a.fine) / 50.0 - k - 1.0;
  if (!(q > 1.0)) return std::nullopt;
  return arrotonda(q);
}

}  // namespace scenario
