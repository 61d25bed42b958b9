#pragma once
// The driver's documents drawn from a compiled pair of sources: the
// timetable card, the slowdown order and the line book, each in its fixed
// form, with the warnings of every text cut to its box.

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/fascicolo_linea.h"
#include "authoring/intestazione_documenti.h"
#include "compiler/analisi_sorgenti.h"
#include "compiler/diagnostiche_lettura.h"
#include "model/diagnostica.h"
#include "model/modello.h"

namespace scenario {

struct OpzioniDocumenti {
  std::string numero_treno;  // Windows-1252: the train, when the header gives none
  int64_t soglia_pendenza = kSogliaPendenza;
  OpzioniAvvisi avvisi;
};

struct DocumentiGuida {
  // Each document's lines, UTF-8, as the text writer takes them.
  std::vector<std::string> scheda, rallentamenti, fascicolo;
  std::vector<Diagnostica> avvisi;  // in the order the documents are drawn
};

// `analisi`: the pair's analysed form as compiling left it; `m`: the model it built.
DocumentiGuida documenti_guida(const AnalisiSorgenti& analisi, const ModelloPercorso& m,
                               const Intestazione& h, const OpzioniDocumenti& o);

}  // namespace scenario
