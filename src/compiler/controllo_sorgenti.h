#pragma once
// The checking pass: goes through the analysed form of both sources, driven
// by the format table and the signalling rules beside it, and reports every
// problem it finds, each at its field: fields the reader cannot read (as the
// reader reports them, error 25), cells taken twice (with the code the reader
// records), and named warnings for what the reader accepts but an author
// almost surely did not mean. It never changes what the reader records or
// what is written; where the reader stops at the first error, this pass
// tells the author everything else at once.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "compiler/analisi_sorgenti.h"
#include "compiler/diagnostiche_lettura.h"
#include "model/diagnostica.h"

namespace scenario {

// One problem with the notes that name the other entries it involves.
struct ProblemaSorgente {
  Diagnostica d;
  std::vector<Diagnostica> note;
  // Says better than the reader why the reader's own diagnostic on the same
  // line arose: its sentence takes that diagnostic's place, the code stays.
  bool spiega = false;
};

struct EsitoControllo {
  // In source order, the route source first.
  std::vector<ProblemaSorgente> problemi;
  // The route source's header that looks like "[generale]", when it has none.
  std::optional<LuogoSorgente> come_generale;
  // The entry whose cell is cell 1, where the check codes go.
  std::optional<Diagnostica> in_cella_uno;
};

EsitoControllo controlla_sorgenti(const AnalisiSorgenti& analisi, const OpzioniAvvisi& avvisi);

// The problems one after the other, each followed by its notes.
std::vector<Diagnostica> in_fila(const std::vector<ProblemaSorgente>& problemi);

}  // namespace scenario
