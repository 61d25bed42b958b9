/*
 * Answers inlay-hint requests by reading the requested line range and the document's analysed
 * entries, then writing one parameter hint per field found on each entry's keyword line.
 */
#include "lsp/suggerimenti.h"

#include "lsp/protocollo.h"

namespace scenario {

void scrivi_suggerimenti(ScrittoreJson& j, const SorgenteAnalizzata& s, int64_t prima,
                         int64_t ultima) {
  j.apri_lista();
  for (const VoceAnalizzata& v : s.voci) {
    // Entry lines are 1-based and protocol lines zero-based; the break relies on entries coming in
    // line order.
    const int64_t riga = v.parola.riga - 1;
    if (riga < prima) continue;
    if (riga > ultima) break;
    // The fields on the entry's own line: one the reader takes from the next
    // line belongs to what the author wrote there.
    for (size_t k = 0; k < v.campi.size() && v.campi[k].riga == v.parola.riga; ++k) {
      j.apri_oggetto(true);
      j.chiave("position");
      // The field's column is 1-based too, so the hint lands on the value's first character.
      scrivi_posizione(j, riga, v.campi[k].colonna - 1);
      j.campo("label", std::string(v.formato->campi[k].nome) + ":");
      j.campo("kind", int64_t{2});  // parameter
      j.chiave("paddingRight");
      j.booleano(true);
      j.chiudi_oggetto();
    }
  }
  j.chiudi_lista();
}

void rispondi_suggerimenti(ScrittoreJson& j, const StatoLsp& stato, const ValoreJson& p) {
  const std::string& uri = uri_richiesta(p);
  const ValoreJson& intervallo = membro(p, "range", ValoreJson::kOggetto);
  const auto riga = [&](const char* estremo) {
    return membro(membro(intervallo, estremo, ValoreJson::kOggetto), "line", ValoreJson::kIntero)
        .intero;
  };
  const int64_t prima = riga("start"), ultima = riga("end");
  const SorgenteAnalizzata* a = stato.analisi(uri);
  // A document not open, or one the naming rule does not name, gets a null result rather than an
  // empty list.
  if (a == nullptr) return j.nullo();
  scrivi_suggerimenti(j, *a, prima, ultima);
}

}  // namespace scenario
