/*
 * Answers signature help for the entry on the cursor's line. rispondi_firma turns the request into
 * a document and a position, and scrivi_firma does the rest. It asks campo_al_posto which field
 * the cursor is in, then writes one signature: the keyword followed by each field's name, comma
 * separated, with each parameter labelled by its byte offsets in that label. The result is null
 * when the document has no analysis, when there is no entry on the line, when the entry has no
 * fields, or when the cursor is past the last field.
 */
#include "lsp/firma.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

#include "lsp/protocollo.h"

namespace scenario {
namespace {

// What a field holds and the range it keeps to, in one line.
std::string documentazione(const CampoFormato& c) {
  std::string s(c.nome);
  if (!c.unita.empty()) s += " (" + std::string(c.unita) + ")";
  s += ": " + std::string(c.significato);
  if (c.genere == GenereCampo::kNumero) {
    // A minimum at or below INT32_MIN counts as no lower bound, so only the maximum is shown.
    // Otherwise the text reads like "name (unit): meaning; 0 to 99, a multiple of 5".
    s += c.minimo <= INT32_MIN
             ? "; at most " + std::to_string(c.massimo)
             : "; " + std::to_string(c.minimo) + " to " + std::to_string(c.massimo);
    if (c.multiplo > 1) s += ", a multiple of " + std::to_string(c.multiplo);
  }
  return s;
}

}  // namespace

void scrivi_firma(ScrittoreJson& j, const SorgenteAnalizzata& s, int64_t riga, int64_t carattere) {
  // Protocol lines are zero-based and the source's are 1-based, so r is the source line.
  const int r = static_cast<int>(riga) + 1;
  // A negative position, or a line past the source's known line starts, finds no entry and so
  // gives null.
  const VoceAnalizzata* v =
      riga >= 0 && carattere >= 0 && riga < static_cast<int64_t>(s.inizi_righe.size())
          ? s.voce_alla_riga(r)
          : nullptr;
  // A cursor past the line's end is at its end.
  const int64_t fine = static_cast<int64_t>(s.riga(r).size());
  // The column passed is 1-based. As activeParameter below reads it, 0 means the keyword and k
  // means the k-th field.
  const size_t indice =
      v != nullptr ? campo_al_posto(s, *v, r, static_cast<int>(std::min(carattere, fine)) + 1) : 0;
  // An index above the field count means the cursor has gone past the entry's last field.
  if (v == nullptr || v->formato->campi.empty() || indice > v->formato->campi.size()) {
    j.nullo();
    return;
  }
  const VoceFormato& vf = *v->formato;
  std::string etichetta(vf.parola);
  // Holds the offsets of each field name in etichetta. For example, keyword "segnale" with first
  // field "posizione" gives "segnale, posizione" and the pair (9, 18).
  std::vector<std::pair<size_t, size_t>> parametri;
  for (const CampoFormato& c : vf.campi) {
    etichetta += ", ";
    parametri.emplace_back(etichetta.size(), etichetta.size() + c.nome.size());
    etichetta += c.nome;
  }
  j.apri_oggetto();
  j.chiave("signatures");
  j.apri_lista();
  j.apri_oggetto();
  j.campo("label", etichetta);
  j.campo("documentation", vf.significato);
  j.chiave("parameters");
  j.apri_lista();
  // Parameters follow the order of campi, so parametri[i] lines up with vf.campi[i].
  for (size_t i = 0; i < vf.campi.size(); ++i) {
    j.apri_oggetto(true);
    j.chiave("label");
    j.apri_lista(true);
    j.intero(static_cast<int64_t>(parametri[i].first));
    j.intero(static_cast<int64_t>(parametri[i].second));
    j.chiudi_lista();
    j.campo("documentation", documentazione(vf.campi[i]));
    j.chiudi_oggetto();
  }
  j.chiudi_lista();
  j.chiudi_oggetto();
  j.chiudi_lista();
  // Only one signature is ever written, so its index is 0.
  j.campo("activeSignature", int64_t{0});
  // On the keyword the first field is next.
  j.campo("activeParameter", static_cast<int64_t>(indice == 0 ? 0 : indice - 1));
  j.chiudi_oggetto();
}

void rispondi_firma(ScrittoreJson& j, const StatoLsp& stato, const ValoreJson& p) {
  const PuntoRichiesta q = punto_richiesta(p);
  const SorgenteAnalizzata* a = stato.analisi(q.uri);
  if (a == nullptr) return j.nullo();
  scrivi_firma(j, *a, q.riga, q.carattere);
}

}  // namespace scenario
