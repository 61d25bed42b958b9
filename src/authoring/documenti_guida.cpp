/*
 * Draws the three driver documents from a compiled pair. The data is read once with dati_guida,
 * then the card, the slowdown order and the line book are drawn in turn, each document's lines
 * converted from Windows-1252 to UTF-8. One Caselle is shared by all three, so the warnings about
 * texts cut to their boxes collect in drawing order and are taken once all are drawn.
 */
#include "authoring/documenti_guida.h"

#include "authoring/caselle_documenti.h"
#include "authoring/dati_guida.h"
#include "authoring/ordine_rallentamenti.h"
#include "authoring/scheda_treno.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

// One output line per input line, converted from Windows-1252 to UTF-8.
std::vector<std::string> in_utf8(const std::vector<std::string>& righe) {
  std::vector<std::string> r;
  r.reserve(righe.size());
  for (const std::string& riga : righe) r.push_back(cp1252_a_utf8(riga));
  return r;
}

}  // namespace

DocumentiGuida documenti_guida(const AnalisiSorgenti& analisi, const ModelloPercorso& m,
                               const Intestazione& h, const OpzioniDocumenti& o) {
  const DatiGuida d = dati_guida(analisi, m);
  // Shared by all three drawings. Its warnings are read only after the last one.
  Caselle caselle(o.avvisi);
  DocumentiGuida r;
  r.scheda = in_utf8(scheda_treno(d, h, o.numero_treno, caselle));
  r.rallentamenti = in_utf8(ordine_rallentamenti(d, h, o.numero_treno, caselle));
  r.fascicolo = in_utf8(fascicolo_linea(d, h, o.numero_treno, o.soglia_pendenza, caselle));
  r.avvisi = caselle.avvisi();
  return r;
}

}  // namespace scenario
