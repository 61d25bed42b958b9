/*
 * Records a set of speed indicator boards on the cell for a route position. A taken cell sets
 * codice_errore 21 and returns with nothing written, and a negative position throws
 * GuastoEsecuzione. The three speed pairs and the stripe pair are all packed before the cell is
 * touched, so a packing step that throws leaves the cell as it was.
 */
#include <string>

#include "compiler/posizioni.h"
#include "compiler/registratori.h"
#include "compiler/valori_impaccati.h"

namespace scenario {

void memo_indicatori_v_max(ModelloPercorso& m, int32_t posizione, int32_t vas, int32_t vbs,
                           int32_t vcs, int32_t strisces, int32_t vad, int32_t vbd, int32_t vcd,
                           int32_t strisced) {
  const int32_t q = cella_punto(posizione);
  if (!cella_libera(m.cella(q))) {
    m.codice_errore = 21;
    return;
  }
  if (posizione < 0) {
    throw GuastoEsecuzione("speed indicator boards at position " + std::to_string(posizione));
  }
  const int16_t dato1 = impacca_velocita(vas, vad, "a speed indicator value");
  const int16_t dato2 = impacca_velocita(vbs, vbd, "a speed indicator value");
  const int16_t dato3 = impacca_velocita(vcs, vcd, "a speed indicator value");
  const int16_t dato4 = impacca_strisce(strisces, strisced);

  Cella& c = m.cella(q);
  c.tipo = kIndicatoriVMax;
  c.dato1 = dato1;
  c.dato2 = dato2;
  c.dato3 = dato3;
  c.dato4 = dato4;
}

}  // namespace scenario
