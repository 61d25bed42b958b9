/*
 * Answers textDocument/codeAction. rispondi_azioni reads the asked range and the context's
 * diagnostics, then recompiles the pair with compila_coppia_lsp. For each of the asked document's
 * diagnostics that overlaps the range, or matches a client diagnostic by line and code, it writes
 * every fix from correzioni as an action. Each action carries that diagnostic and a WorkspaceEdit
 * whose 1-based positions have 1 subtracted and whose text is turned from CP-1252 into UTF-8.
 */
#include "lsp/azioni.h"

#include <tuple>

#include "authoring/correzioni.h"
#include "lsp/diagnostiche.h"
#include "lsp/protocollo.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

using Punto = std::tuple<int64_t, int64_t>;  // line, character

Punto punto(const ValoreJson& p) {
  return {membro(p, "line", ValoreJson::kIntero).intero,
          membro(p, "character", ValoreJson::kIntero).intero};
}

// Whether the client asks for quick fixes: no kinds named, or one that
// quickfix falls under.
bool vuole_correzioni(const ValoreJson* contesto) {
  const ValoreJson* solo = contesto != nullptr ? contesto->trova("only") : nullptr;
  // No context, or no "only" list, means every kind is wanted.
  if (solo == nullptr || solo->tipo != ValoreJson::kLista) return true;
  for (const ValoreJson& k : solo->lista) {
    // An empty kind string is accepted as well as quickfix itself.
    if (k.tipo == ValoreJson::kStringa && (k.stringa.empty() || k.stringa == "quickfix")) {
      return true;
    }
  }
  return false;
}

// The start of a diagnostic the client sends back: its line and its code.
struct DelCliente {
  // Stays -1 when the client's range has no integer start line, so it never equals a diagnostic's
  // line, which is 0 or more.
  int64_t riga = -1;
  std::string codice;
};

std::vector<DelCliente> del_cliente(const ValoreJson* contesto) {
  std::vector<DelCliente> r;
  const ValoreJson* d = contesto != nullptr ? contesto->trova("diagnostics") : nullptr;
  if (d == nullptr || d->tipo != ValoreJson::kLista) return r;
  for (const ValoreJson& x : d->lista) {
    DelCliente c;
    if (const ValoreJson* g = x.trova("range"); g && g->ha("start")) {
      if (const ValoreJson* l = (*g)["start"].trova("line"); l && l->tipo == ValoreJson::kIntero) {
        c.riga = l->intero;
      }
    }
    if (const ValoreJson* k = x.trova("code")) {
      // A code may arrive as a number or a string; both become text so they compare with
      // codice_di.
      c.codice = k->tipo == ValoreJson::kIntero    ? std::to_string(k->intero)
                 : k->tipo == ValoreJson::kStringa ? k->stringa
                                                   : "";
    }
    r.push_back(std::move(c));
  }
  return r;
}

std::string codice_di(const Diagnostica& d) {
  // A nonzero code prints as its number; a code of 0 falls back to the avviso string.
  return d.codice != 0 ? std::to_string(d.codice) : d.avviso;
}

void scrivi_azione(ScrittoreJson& j, const std::string& uri, const Diagnostica& d,
                   const Correzione& c) {
  j.apri_oggetto();
  j.campo("title", c.titolo);
  j.campo("kind", "quickfix");
  j.chiave("diagnostics");
  j.apri_lista();
  scrivi_diagnostica(j, d);
  j.chiudi_lista();
  j.chiave("isPreferred");
  j.booleano(c.preferita);
  j.chiave("edit");
  j.apri_oggetto();
  j.chiave("changes");
  j.apri_oggetto();
  j.chiave(uri);
  j.apri_lista();
  for (const ModificaTesto& m : c.modifiche) {
    j.apri_oggetto(true);
    // Edits hold 1-based line and columns, while the protocol counts from 0.
    scrivi_intervallo(j, m.riga - 1, m.da - 1, m.a - 1);
    j.campo("newText", cp1252_a_utf8(m.testo));
    j.chiudi_oggetto();
  }
  j.chiudi_lista();
  j.chiudi_oggetto();
  j.chiudi_oggetto();
  j.chiudi_oggetto();
}

}  // namespace

void rispondi_azioni(ScrittoreJson& r, const StatoLsp& stato, const ValoreJson& p) {
  const std::string& uri = uri_richiesta(p);
  const ValoreJson& intervallo = membro(p, "range", ValoreJson::kOggetto);
  const Punto da = punto(membro(intervallo, "start", ValoreJson::kOggetto));
  const Punto a = punto(membro(intervallo, "end", ValoreJson::kOggetto));
  const ValoreJson* contesto = p.trova("context");
  const std::vector<DelCliente> cliente = del_cliente(contesto);
  r.apri_lista();
  // Nothing to mend where the client shows no diagnostic.
  if (!vuole_correzioni(contesto) || cliente.empty() || !stato.documenti.count(uri)) {
    r.chiudi_lista();
    return;
  }
  const EsitoCoppiaLsp e = compila_coppia_lsp(stato.documenti, uri);
  for (const DiagnosticheFile& f : e.file) {
    // Only the asked document's diagnostics count, and only when the compile produced the analysis
    // correzioni needs.
    if (f.uri != uri || !e.analisi) continue;
    for (const Diagnostica& d : f.diagnostiche) {
      // Notes and diagnostics with no line get no actions.
      if (d.livello == Livello::kNota || d.luogo.riga <= 0) continue;
      const int64_t riga = d.luogo.riga - 1;
      const Punto inizio{riga, d.luogo.colonna - 1};
      // A zero-width diagnostic still spans one character, so a cursor at its column touches it.
      const Punto fine{riga, d.luogo.colonna - 1 + std::max(d.larghezza, 1)};
      // Tuples compare by line, then character, so the spans touch unless one ends before the
      // other starts. A request at (4,13) touches a diagnostic spanning (4,12) to (4,16).
      bool tocca = !(fine < da || a < inizio);
      for (const DelCliente& c : cliente) {
        // A client diagnostic on the same 0-based line with the same code also selects it, even
        // outside the range.
        tocca = tocca || (c.riga == riga && c.codice == codice_di(d));
      }
      if (!tocca) continue;
      for (const Correzione& c : correzioni(*e.analisi, d)) scrivi_azione(r, uri, d, c);
    }
  }
  r.chiudi_lista();
}

}  // namespace scenario
