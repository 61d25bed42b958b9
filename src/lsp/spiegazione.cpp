/*
 * Answers a hover by finding the entry on the asked line and the field under the cursor. It builds
 * a text naming the entry's format and the field's name, unit and meaning, and takes the field's
 * columns as the range. For a place field it adds the metres, the chainage from the last compiled
 * model's records, and the cell. For the first field of a station or signal in a service source it
 * adds what that model holds there. rispondi_spiegazione feeds the open source and its model to
 * spiega_campo, and scrivi_spiegazione writes the result or null.
 */
#include "lsp/spiegazione.h"

#include "compiler/posizioni.h"
#include "lsp/protocollo.h"
#include "model/numeri.h"
#include "output/descrizione_compilati.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

// The cell the place in field `k` (1-based) lands on, by its field's rule;
// nothing for a place that marks no cell (a curve, a chainage reference).
std::optional<int32_t> cella_del_campo(const VoceAnalizzata& v, size_t k, int64_t p) {
  // Places below 0 or past kLunghezzaMassima land on no cell.
  if (p < 0 || p > kLunghezzaMassima) return std::nullopt;
  const RegolaCella regola = v.formato->campi[k - 1].cella;
  // A station field takes the cell the entry itself was given (role kPropria), or nothing when it
  // has none; other rules derive the cell from the place.
  if (regola != RegolaCella::kStazione) return cella_del_luogo(regola, p);
  for (const CellaVoce& c : v.celle) {
    if (c.ruolo == RuoloCella::kPropria) return c.indice;
  }
  return std::nullopt;
}

// The compiled model's word on a station (the item the n-th station of the
// source becomes) or a signal (its cell).
std::string nel_modello(const SorgenteAnalizzata& s, const VoceAnalizzata& v, int64_t p,
                        const ModelloCompilato& m) {
  // The suffix gives the error code and place where the model's reading stopped, so a missing item
  // or cell can be read against it.
  const std::string fermata = m.codice_errore != 0 ? " (the reading stopped at error " +
                                                         std::to_string(m.codice_errore) + ", " +
                                                         std::to_string(m.posizione_errore) + " m)"
                                                   : "";
  // The reading stopped on this very entry, so nothing of it reached the model.
  if (m.riga_errore_treno == v.parola.riga) {
    return "\n\nNot in the compiled model: the reading stopped at this entry, error " +
           std::to_string(m.codice_errore);
  }
  if (v.formato->id == IdVoce::kSegnale) {
    // A signal is found only if the cell at its place exists and holds a signal.
    const int32_t c = cella_punto(p);
    if (c < 0 || static_cast<size_t>(c) >= m.celle.size() || m.celle[c].tipo != kSegnale)
      return "\n\nNot in the compiled model: cell " + std::to_string(c) + " holds no signal" +
             fermata;
    const Cella& k = m.celle[c];
    return "\n\nIn the compiled model: cell " + std::to_string(c) + ", a signal (dato1 " +
           std::to_string(k.dato1) + ", dato2 " + std::to_string(k.dato2) + ", dato3 " +
           std::to_string(k.dato3) + ", dato4 " + std::to_string(k.dato4) + ")";
  }
  // Stations take items 1, 2, ... in the order they are read.
  int64_t n = 0;
  // n counts stations up to and including v, so the third station of the source gives n = 3 and
  // item 3.
  for (const VoceAnalizzata& w : s.voci) {
    if (w.formato->genere == GenereVoce::kStazione) ++n;
    if (&w == &v) break;
  }
  // The item is accepted only within the station items, at the same place, and with a name.
  if (n < 1 || n >= kPrimaVoceCartelli || m.voci[n].posizione != p || m.voci[n].nome.empty())
    return "\n\nNot in the compiled model as item " + std::to_string(n) + fermata;
  const Voce& i = m.voci[n];
  std::string r = "\n\nIn the compiled model: item " + std::to_string(n) + ", station " +
                  cp1252_a_utf8(i.nome) + ", its area " + std::to_string(i.inizio) + " to " +
                  std::to_string(i.fine) + " m";
  const std::optional<int32_t> c = cella_stazione(AreaStazione{i.inizio, i.fine});
  // The cell of the station's area is reported only if it is a station cell pointing back to item
  // n.
  if (c && static_cast<size_t>(*c) < m.celle.size() && m.celle[*c].tipo == kStazione &&
      m.celle[*c].dato1 == n) {
    r += ", marked in cell " + std::to_string(*c);
  }
  return r;
}

}  // namespace

std::optional<Spiegazione> spiega_campo(const SorgenteAnalizzata& s, int64_t numero_riga,
                                        int64_t carattere, const ModelloCompilato* modello,
                                        bool markdown) {
  // numero_riga is zero-based; r is the 1-based line the analysis uses.
  if (numero_riga < 0 || numero_riga >= static_cast<int64_t>(s.inizi_righe.size()))
    return std::nullopt;
  const int r = static_cast<int>(numero_riga) + 1;
  const std::string_view riga = s.riga(r);
  // A cursor just past the line's last character is still accepted.
  if (carattere < 0 || static_cast<uint64_t>(carattere) > riga.size()) return std::nullopt;
  const VoceAnalizzata* v = s.voce_alla_riga(r);
  if (v == nullptr) return std::nullopt;
  const VoceFormato& vf = *v->formato;
  // campo_al_posto takes a 1-based column; 0 means the cursor is on the keyword.
  const size_t indice = campo_al_posto(s, *v, r, static_cast<int>(carattere) + 1);
  Spiegazione sp;
  sp.riga = numero_riga;
  sp.markdown = markdown;
  const std::string voce =
      (markdown ? "**" + std::string(vf.parola) + "**" : std::string(vf.parola)) + " (" +
      std::string(nome_sorgente(vf.sorgente)) + ", " + std::string(vf.sezione) +
      "): " + std::string(vf.significato);
  // On the keyword, the range is the keyword and the text lists the format's field names.
  if (indice == 0) {
    sp.da = static_cast<size_t>(v->parola.colonna - 1);
    sp.a = sp.da + static_cast<size_t>(v->parola.larghezza);
    sp.testo = voce + "\n\nFields:";
    for (size_t i = 0; i < vf.campi.size(); ++i) {
      sp.testo += (i == 0 ? " " : ", ") + std::string(vf.campi[i].nome);
    }
    return sp;
  }
  // Past the format's fields, the range runs from after the last field read to the line's end.
  if (indice > vf.campi.size()) {
    sp.da = static_cast<size_t>(v->campi.back().colonna_dopo - 1);
    sp.a = riga.size();
    sp.testo = voce + "\n\nField " + std::to_string(indice) + ": more fields than the " +
               std::to_string(vf.campi.size()) + " the entry has";
    return sp;
  }
  const CampoLetto* campo = v->campo(indice);
  // The field may be missing or read on another line of the entry; then the range is empty at the
  // cursor.
  const bool sulla_riga = campo != nullptr && campo->riga == r;
  sp.da = sulla_riga ? static_cast<size_t>(campo->colonna - 1) : static_cast<size_t>(carattere);
  sp.a = sulla_riga ? sp.da + static_cast<size_t>(campo->larghezza) : sp.da;
  const CampoFormato& f = vf.campi[indice - 1];
  // The field name is set in backticks for markdown.
  const std::string nome = markdown ? "`" + std::string(f.nome) + "`" : std::string(f.nome);
  sp.testo = voce + "\n\nField " + std::to_string(indice) + ", " + nome;
  if (!f.unita.empty()) sp.testo += " (" + std::string(f.unita) + ")";
  sp.testo += ": " + std::string(f.significato);
  // A place on the route: its chainage, as km+m, and its cell.
  const std::optional<int64_t> metri =
      f.ruolo == RuoloCampo::kLuogo && sulla_riga && campo->larghezza > 0 ? v->valore(indice)
                                                                          : std::nullopt;
  // Metres come only from a place field read on this line with some text; no value, or a negative
  // one, ends the text here.
  if (!metri || *metri < 0) return sp;
  // The chainage needs the route's chainage records: those of the last
  // compiled model, when there is one.
  sp.testo += "\n\nAt " + std::to_string(*metri) + " m";
  if (modello != nullptr) {
    sp.testo += ", chainage km " + testo_progressiva(progressiva(modello->voci, *metri));
  }
  if (const auto c = cella_del_campo(*v, indice, *metri)) {
    sp.testo += ", in cell " + std::to_string(*c);
  }
  // The model detail is only for a service source's first field of a station or signal.
  if (modello != nullptr && s.quale == SorgenteFormato::kTreno && indice == 1 &&
      (vf.genere == GenereVoce::kStazione || vf.id == IdVoce::kSegnale)) {
    sp.testo += nel_modello(s, *v, *metri, *modello);
  }
  return sp;
}

void scrivi_spiegazione(ScrittoreJson& j, const std::optional<Spiegazione>& s) {
  // With no explanation, the hover result is null.
  if (!s) {
    j.nullo();
    return;
  }
  j.apri_oggetto();
  j.chiave("contents");
  j.apri_oggetto();
  // contents is a MarkupContent whose kind follows the client's markdown support.
  j.campo("kind", s->markdown ? "markdown" : "plaintext");
  j.campo("value", s->testo);
  j.chiudi_oggetto();
  scrivi_intervallo(j, s->riga, static_cast<int64_t>(s->da), static_cast<int64_t>(s->a));
  j.chiudi_oggetto();
}

void rispondi_spiegazione(ScrittoreJson& j, const StatoLsp& stato, const ValoreJson& p) {
  const PuntoRichiesta q = punto_richiesta(p);
  std::optional<Spiegazione> s;
  // A file not open has nothing to explain: the answer is empty.
  if (const SorgenteAnalizzata* a = stato.analisi(q.uri)) {
    // The model is the one last compiled for this URI, possibly none, which drops the chainage and
    // model details.
    s = spiega_campo(*a, q.riga, q.carattere, stato.modello(q.uri),
                     stato.cliente.markdown_spiegazione);
  }
  scrivi_spiegazione(j, s);
}

}  // namespace scenario
