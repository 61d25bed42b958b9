/*
 * Answers textDocument/references. For the route source it defers to scrivi_definizione, so there
 * references lead where go to definition does. For any other source it takes the analysed entry on
 * the cursor's line and links it by stazione_dopo. A station leads to every signal and slowdown
 * whose following station it is; a signal or slowdown leads to its following station.
 */
#include "lsp/riferimenti.h"

#include <optional>

#include "compiler/regole_segnali.h"
#include "lsp/definizione.h"
#include "lsp/protocollo.h"

namespace scenario {

void rispondi_riferimenti(ScrittoreJson& j, const StatoLsp& stato, const ValoreJson& p) {
  const PuntoRichiesta q = punto_richiesta(p);
  const std::optional<SorgenteFormato> sorgente = sorgente_di(q.uri);
  if (sorgente == SorgenteFormato::kLinea) return scrivi_definizione(j, stato.documenti, q);
  const SorgenteAnalizzata* s = stato.analisi(q.uri);
  const VoceAnalizzata* v =
      s != nullptr ? s->voce_alla_riga(static_cast<int>(q.riga) + 1) : nullptr;
  if (v == nullptr) return j.nullo();
  const ValoreJson* contesto = p.trova("context");
  const ValoreJson* dichiarazione =
      contesto != nullptr ? contesto->trova("includeDeclaration") : nullptr;
  // Only a boolean true counts. A missing context, a missing member or a non-boolean value leaves
  // the cursor's own entry out.
  const bool anche_questa = dichiarazione != nullptr &&
                            dichiarazione->tipo == ValoreJson::kBooleano && dichiarazione->booleano;
  const bool stazione = v->formato->genere == GenereVoce::kStazione;
  const bool prima_di_stazione =
      v->formato->id == IdVoce::kSegnale || v->formato->id == IdVoce::kRallentamento;
  // Entries that are neither a station nor a signal or slowdown answer null, not an empty list.
  if (!stazione && !prima_di_stazione) return j.nullo();
  j.apri_lista();
  if (anche_questa) scrivi_luogo_voce(j, q.uri, *s, *v);
  // A single pass in entry order. Entries with no position are skipped. From a station, every
  // signal or slowdown is kept whose following station is this one. From a signal or slowdown,
  // only its own row acts, adding at most its following station.
  for (const VoceAnalizzata& w : s->voci) {
    const std::optional<int64_t> posizione = w.posizione();
    if (!posizione) continue;
    if (stazione) {
      const bool davanti =
          w.formato->id == IdVoce::kSegnale || w.formato->id == IdVoce::kRallentamento;
      if (davanti && stazione_dopo(*s, *posizione) == v) scrivi_luogo_voce(j, q.uri, *s, w);
    } else if (&w == v) {
      if (const VoceAnalizzata* st = stazione_dopo(*s, *posizione)) {
        scrivi_luogo_voce(j, q.uri, *s, *st);
      }
    }
  }
  j.chiudi_lista();
}

}  // namespace scenario
