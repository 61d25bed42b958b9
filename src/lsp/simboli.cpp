/*
 * Builds the documentSymbol answer for an analysed source: one namespace symbol per section
 * header, with each analysed entry as a child symbol, written as nested JSON. Headers are gathered
 * first, the general one and then the others of header kind. Each section runs to the line before
 * the next header. Entries are then walked in source order and hung under the last header at or
 * above their keyword line. For a service source, a cursor over the signal–station pairs lends
 * each signal its kind and station.
 */
#include "lsp/simboli.h"

#include <optional>
#include <string_view>
#include <vector>

#include "compiler/regole_segnali.h"
#include "lsp/protocollo.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

// Lines are zero-based; riga is the first line and fine the last, inclusive; kind is the LSP
// SymbolKind number.
struct Simbolo {
  std::string nome, dettaglio;
  int64_t riga = 0, fine = 0;
  int64_t kind = 0;
  std::vector<Simbolo> figli;
};

void scrivi(ScrittoreJson& j, const Simbolo& s) {
  j.apri_oggetto();
  j.campo("name", s.nome);
  if (!s.dettaglio.empty()) j.campo("detail", s.dettaglio);
  j.campo("kind", s.kind);
  // The range ends at column 0 of the line after fine, so the last line is whole; the selection is
  // the first line only.
  scrivi_intervallo(j, "range", s.riga, 0, s.fine + 1, 0);
  scrivi_intervallo(j, "selectionRange", s.riga, 0, s.riga + 1, 0);
  // An entry with no children gets no children key at all, rather than an empty list.
  if (!s.figli.empty()) {
    j.chiave("children");
    j.apri_lista();
    for (const Simbolo& f : s.figli) scrivi(j, f);
    j.chiudi_lista();
  }
  j.chiudi_oggetto();
}

// What tells an entry from its neighbours of the same keyword: a station's
// name, a signal's place, kind and the station it stands before, a board's
// place and text, any other entry's place.
std::string nome_simbolo(const VoceAnalizzata& v, const SegnaleStazione* segnale) {
  std::string nome(v.formato->parola);
  if (v.formato->genere == GenereVoce::kStazione) {
    if (v.completa()) nome += " " + cp1252_a_utf8(v.campi.back().testo);
    return nome;
  }
  // An entry without a readable place is named by its keyword alone.
  const std::optional<int64_t> p = v.posizione();
  if (!p) return nome;
  nome += " " + std::to_string(*p) + " m";
  if (segnale != nullptr && segnale->tipo != TipoSegnale::kNessuno) {
    nome += ", " + std::string(nome_tipo_segnale(segnale->tipo));
    nome += segnale->stazione != nullptr && segnale->stazione->completa()
                ? " of " + cp1252_a_utf8(segnale->stazione->campi.back().testo)
                : ", no station after it";
  }
  const size_t k = v.formato->campi.size();
  // A point entry whose format ends in a text field, and which has all its fields, adds that text
  // after a colon, such as a board's caption.
  if (v.formato->genere == GenereVoce::kPunto && k > 1 &&
      v.formato->campi[k - 1].ruolo == RuoloCampo::kTesto && v.completa()) {
    nome += ": " + cp1252_a_utf8(v.campi.back().testo);
  }
  return nome;
}

}  // namespace

void scrivi_simboli(ScrittoreJson& j, const SorgenteAnalizzata& s) {
  std::vector<Simbolo> sezioni;
  std::vector<const CampoLetto*> intestazioni;
  if (s.generale) intestazioni.push_back(&*s.generale);
  for (const CampoChiave& c : s.altri) {
    if (c.genere == GenereCampoChiave::kIntestazione) intestazioni.push_back(&c.campo);
  }
  // Zero-based index of the source's last line.
  const int64_t ultima = static_cast<int64_t>(s.inizi_righe.size()) - 1;
  for (size_t i = 0; i < intestazioni.size(); ++i) {
    const CampoLetto& h = *intestazioni[i];
    Simbolo sezione;
    const std::string_view t = h.testo;
    const size_t da = t.find('['), a = t.find(']', da);
    // Keeps from '[' through ']' inclusive, so "[segnali] ; x" gives "[segnali]"; with no ']' the
    // rest of the text is kept.
    sezione.nome = cp1252_a_utf8(t.substr(da, a == std::string_view::npos ? a : a - da + 1));
    sezione.riga = h.riga - 1;
    // To the line before the next header, the last one to the source's end.
    sezione.fine = i + 1 < intestazioni.size() ? intestazioni[i + 1]->riga - 2 : ultima;
    sezione.kind = 3;  // namespace
    sezioni.push_back(std::move(sezione));
  }
  const std::vector<SegnaleStazione> segnali =
      s.quale == SorgenteFormato::kTreno ? segnali_e_stazioni(s) : std::vector<SegnaleStazione>{};
  size_t g = 0;  // the next of `segnali`, which are in source order
  size_t k = 0;
  for (const VoceAnalizzata& v : s.voci) {
    while (k + 1 < intestazioni.size() && intestazioni[k + 1]->riga <= v.parola.riga) ++k;
    // With no headers there is nowhere to hang entries, and the answer is an empty list.
    if (sezioni.empty()) break;
    Simbolo simbolo;
    const SegnaleStazione* segnale = nullptr;
    // Pairs are matched by the entry's address, so the cursor advances only when the next pair
    // belongs to this entry.
    if (g < segnali.size() && segnali[g].segnale == &v) segnale = &segnali[g++];
    simbolo.nome = nome_simbolo(v, segnale);
    const bool stazione = v.formato->genere == GenereVoce::kStazione;
    // The detail is the first field's text with metres, when the format gives that field in m and
    // it was read.
    if (!v.formato->campi.empty() && v.formato->campi[0].unita == "m" && !v.campi.empty()) {
      simbolo.dettaglio = cp1252_a_utf8(v.campi[0].testo) + " m";
    }
    simbolo.riga = simbolo.fine = v.parola.riga - 1;
    simbolo.kind = stazione ? 19 : 14;  // object, constant
    sezioni[k].figli.push_back(std::move(simbolo));
  }
  j.apri_lista();
  for (const Simbolo& sezione : sezioni) scrivi(j, sezione);
  j.chiudi_lista();
}

void rispondi_simboli(ScrittoreJson& j, const StatoLsp& stato, const ValoreJson& p) {
  const SorgenteAnalizzata* a = stato.analisi(uri_richiesta(p));
  // A document with no analysis answers null.
  if (a == nullptr) return j.nullo();
  scrivi_simboli(j, *a);
}

}  // namespace scenario
