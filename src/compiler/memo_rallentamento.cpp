/*
 * Records a slowdown as marked cells: a warning cell when the position has one, a start cell for
 * x, an end cell for x + l and, when f_ta is nonzero, four pre-warning cells. The warning, start
 * and end cells are tested free in that order, and the first taken one sets 17, 18 or 19 and
 * returns nothing with no cell written. On success it returns the cells it wrote.
 */
#include "compiler/posizioni.h"
#include "compiler/registratori.h"
#include "model/numeri.h"

namespace scenario {

std::optional<CelleRallentamento> memo_rallentamento(ModelloPercorso& m, int32_t x, int32_t v,
                                                     int32_t l, int32_t f_tt, int32_t f_ta,
                                                     int32_t d_v) {
  // Only a slowdown far enough from the start gets a warning point, and only a
  // warning point gets the four cells before it.
  const std::optional<int32_t> avviso = cella_avviso_rallentamento(x);
  if (avviso) {
    if (!cella_libera(m.cella(*avviso))) {
      m.codice_errore = 17;
      return std::nullopt;
    }
  } else {
    // With no warning cell there are no pre-warning cells either, whatever f_ta says.
    f_ta = 0;
  }
  const int32_t inizio = cella_punto(x);
  if (!cella_libera(m.cella(inizio))) {
    m.codice_errore = 18;
    return std::nullopt;
  }
  const int32_t fine = cella_punto(somma32(x, l));
  if (!cella_libera(m.cella(fine))) {
    m.codice_errore = 19;
    return std::nullopt;
  }
  // Every narrowing and the range test of the pre-warning cells come before the first write, so a
  // throw here leaves all cells unchanged.
  const int16_t velocita = restringi<int16_t>(v, "a slowdown's speed");
  const int16_t codice = restringi<int16_t>(f_tt, "a slowdown's f_tt");
  const int16_t secondo = restringi<int16_t>(d_v, "a slowdown's d_v");
  const int32_t b = cella_preavviso_rallentamento(x).value_or(0);  // pre-warning cells b to b - 3
  if (f_ta != 0) richiedi_celle(m, int64_t{b} - 3, b, "a slowdown's pre-warning cells");

  Cella& c_fine = m.cella(fine);
  c_fine.tipo = kFineRallentamento;
  if (d_v != 0) c_fine.dato2 = secondo;
  Cella& c_inizio = m.cella(inizio);
  c_inizio.tipo = kInizioRallentamento;  // start and end on one cell: a start cell
  if (d_v != 0) c_inizio.dato2 = secondo;
  if (avviso) {
    Cella& c_avviso = m.cella(*avviso);
    c_avviso.tipo = kAvvisoRallentamento;
    if (d_v != 0) c_avviso.dato2 = secondo;
    c_avviso.dato1 = velocita;
  }
  // Start and end share the speed and the f_tt code; the warning cell gets only the speed.
  for (Cella* c : {&c_inizio, &c_fine}) {
    c->dato1 = velocita;
    c->dato3 = codice;
  }
  CelleRallentamento scritte;
  scritte.avviso = avviso;
  scritte.inizio = inizio;
  scritte.fine = fine;

  // Pre-warning cells are tested only after the other three are written. A taken one records 20
  // but still returns those cells, with preavviso left unset.
  if (f_ta != 0) {
    for (int k = 0; k <= 3; ++k) {
      if (!cella_libera(m.cella(int64_t{b} - k))) {
        m.codice_errore = 20;
        return scritte;
      }
    }
    for (int k = 0; k <= 3; ++k) {
      Cella& c = m.cella(int64_t{b} - k);
      c.tipo = kPreavvisoRallentamento;
      // Counting back from b: cell b holds 1, b - 1 holds 2, and so on down to b - 3, which holds
      // 4.
      c.dato1 = static_cast<int16_t>(k + 1);
      if (d_v != 0) c.dato2 = static_cast<int16_t>(k + 1);
    }
    scritte.preavviso = b;
  }
  return scritte;
}

}  // namespace scenario
