/*
 * Records a signal on the cell for a position, plus four approach marks behind it. A taken cell
 * sets codice_errore 16 and writes nothing; the range of the marks and every packed value are
 * checked before the first write. The caller's running `tempo` is advanced through tempo_segnale,
 * and its new value is packed with sx into the cell.
 */
#include "compiler/posizioni.h"
#include "compiler/registratori.h"
#include "compiler/valori_impaccati.h"

namespace scenario {

void memo_segnale(ModelloPercorso& m, int32_t posizione, int32_t sx, int32_t s1, int32_t s2,
                  int32_t s3, int32_t rapp, int32_t dx, int32_t d1, int32_t d2, int32_t d3,
                  int32_t& tempo) {
  const int32_t c = cella_punto(posizione);
  if (!cella_libera(m.cella(c))) {
    m.codice_errore = 16;
    return;
  }
  // The approach marks lie 2, 4, 6 and 8 cells back; every value must fit its
  // member before anything is written.
  richiedi_celle(m, int64_t{c} - 8, c, "a signal with its approach marks");
  const int32_t combinato = tipo_combinato(sx, dx);
  const int16_t dato4 = impacca_tipi(rapp, combinato, "a signal's dato4");
  const int16_t dato1 = impacca_codici(s1, d1, "a signal's dato1");
  const int16_t dato2 = impacca_codici(s2, d2, "a signal's dato2");
  const int16_t dato3 = impacca_codici(s3, d3, "a signal's dato3");
  uint8_t marca[5] = {};
  for (int k = 1; k <= 4; ++k) marca[k] = impacca_marca(combinato, k, "a signal's approach mark");

  Cella& cella = m.cella(c);
  cella.tipo = kSegnale;
  cella.dato4 = dato4;
  cella.dato1 = dato1;
  cella.dato2 = dato2;
  cella.dato3 = dato3;
  tempo = tempo_segnale(tempo);
  cella.tempo = impacca_tempo(sx, tempo);
  // Mark k goes 2k cells back: a signal on cell 531 marks cells 529, 527, 525 and 523.
  for (int k = 1; k <= 4; ++k) m.cella(int64_t{c} - 2 * k).marcatore = marca[k];
}

}  // namespace scenario
