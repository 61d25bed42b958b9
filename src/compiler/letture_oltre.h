#pragma once
// What the reader records past the place where compiling stopped, had it got
// there: the entry that recorded the error is passed over (its fields blanked
// in a copy of its source, every line and column kept) and both sources are
// read again by the reader itself, until a reading goes through, stops where
// no entry is to blame, leaves no cell array, or `massimo` readings were
// made. So a later problem the reader would record is reported as the reader
// reports it, with its code, whatever stopped it first.

#include <cstddef>
#include <string>
#include <vector>

#include "compiler/analisi_sorgenti.h"
#include "compiler/diagnostiche_lettura.h"
#include "model/diagnostica.h"

namespace scenario {

struct LettureOltre {
  std::string nome_scenario;  // Windows-1252, as the model holds them
  std::string numero_treno;
  int32_t con_tracciato = 1;
  OpzioniAvvisi avvisi;
  size_t massimo = 20;  // readings past the first
};

// `analisi`: the pair's form as the first reading left it, each entry with
// what the reader made of it. The diagnostics of the later readings that lie
// past the place where the reading before stopped, in order.
std::vector<Diagnostica> letture_oltre_l_errore(const AnalisiSorgenti& analisi,
                                                const LettureOltre& come);

}  // namespace scenario
