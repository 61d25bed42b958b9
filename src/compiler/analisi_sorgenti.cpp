/*
 * Builds the analysed form of a source and checks it against a real compile. analizza_sorgente
 * records where each line starts and runs the line or train reader dry over an in-memory copy of
 * the source, handing it the form to fill. It then derives each entry's cells from its values. The
 * lookups on SorgenteAnalizzata rely on voci and altri being in source order. During a real
 * compile, AnnotazioneAnalisi finds each entry the reader reports, writes what the reader did into
 * it, and collects disagreements. It forwards every observation to poi_ when one is given.
 */
#include "compiler/analisi_sorgenti.h"

#include <algorithm>
#include <utility>

#include "compiler/lettura_sorgenti.h"
#include "compiler/posizioni.h"
#include "model/numeri.h"
#include "platform/guasto.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

// Inclusive at both ends: fra(255, 0, 255) is true and fra(256, 0, 255) is false.
bool fra(int64_t v, int64_t minimo, int64_t massimo) {
  return v >= minimo && v <= massimo;
}

// The cells an entry's place gives a kind to, by the rules its recorder
// follows; none where its values leave the reader no cell (it refuses them).
std::vector<CellaVoce> celle_della_voce(const VoceAnalizzata& v) {
  std::vector<CellaVoce> celle;
  // An entry whose first field is not a place, or was not read as a number, gives no cells.
  const std::optional<int64_t> p = v.posizione();
  if (!p) return celle;
  try {
    switch (v.formato->genere) {
      case GenereVoce::kPunto:
        // A slowdown's cells come from its place, field 3 and whether field 5 is nonzero. In the
        // test, 5000, 30, 400, 1, 1 gives warning 77, start 101 and end 109.
        if (v.formato->id == IdVoce::kRallentamento) {
          const std::optional<int64_t> l = v.valore(3);
          const std::optional<int64_t> f_ta = v.valore(5);
          if (!l || !f_ta) break;
          const CelleRallentamento c =
              celle_rallentamento(static_cast<int32_t>(*p), static_cast<int32_t>(*l), *f_ta != 0);
          if (c.avviso) celle.push_back({*c.avviso, RuoloCella::kAvviso});
          celle.push_back({c.inizio, RuoloCella::kInizio});
          // Start and end on one cell: the start takes it.
          if (c.fine != c.inizio) celle.push_back({c.fine, RuoloCella::kFine});
          // The pre-warning cell and the three below it; with a pre-warning of 76 these are 76,
          // 75, 74 and 73.
          for (int k = 0; c.preavviso && k <= 3; ++k) {
            celle.push_back({*c.preavviso - k, RuoloCella::kPreavviso});
          }
        } else if (const auto c = cella_del_luogo(v.formato->campi[0].cella, *p)) {
          celle.push_back({*c, RuoloCella::kPropria});
        }
        break;
      case GenereVoce::kStazione: {
        const std::optional<int64_t> tipo = v.valore(2), lunghezza = v.valore(3),
                                     opz6 = v.valore(6);
        // A type or field 6 that does not fit its byte is refused before the area.
        if (!tipo || !lunghezza || !opz6 || !fra(*tipo, 0, 255) || !fra(*opz6, 0, 255)) break;
        // Such types mark no cell, like the test's station of type 30.
        if (*tipo >= kStazioneSenzaCella) break;
        const AreaStazione a =
            area_stazione(static_cast<int32_t>(*p), static_cast<uint8_t>(*tipo),
                          static_cast<int32_t>(*lunghezza), static_cast<uint8_t>(*opz6));
        if (const auto c = cella_stazione(a)) celle.push_back({*c, RuoloCella::kPropria});
        break;
      }
      case GenereVoce::kImpostazione:
      case GenereVoce::kProfilo:
      case GenereVoce::kTratto:
        break;
    }
  } catch (const GuastoEsecuzione&) {
    celle.clear();  // a sum past 32 bits: the reader refuses the entry
  }
  return celle;
}

// Only the walked source is filled in; the other one's name and text stay empty.
SorgentiScenario sorgenti_in_memoria(SorgenteFormato quale, const TestoSorgente& s) {
  SorgentiScenario sorgenti;
  sorgenti.elimina = false;
  if (quale == SorgenteFormato::kLinea) {
    sorgenti.linea = s.nome;
    sorgenti.testo_linea = s.testo;
  } else {
    sorgenti.treno = s.nome;
    sorgenti.testo_treno = s.testo;
  }
  return sorgenti;
}

}  // namespace

// Returns a view into testo for the 1-based line n; n below 1 or past the last line gives an empty
// view. The first CR or LF ends the line, so a CR LF line stops at its CR.
std::string_view SorgenteAnalizzata::riga(int n) const {
  if (n < 1 || static_cast<size_t>(n) > inizi_righe.size()) return {};
  const size_t da = inizi_righe[static_cast<size_t>(n) - 1];
  size_t a = testo.find_first_of("\r\n", da);
  if (a == std::string::npos) a = testo.size();
  return std::string_view(testo).substr(da, a - da);
}

// For "  [Segnali] x" this gives "[segnali]". With no "]" it keeps everything from "[" to the end,
// and with no "[" it gives "".
std::string nome_sezione(const CampoLetto& intestazione) {
  std::string_view t = intestazione.testo;
  const size_t da = t.find('[');
  if (da == std::string_view::npos) return "";
  t.remove_prefix(da);
  const size_t a = t.find(']');
  return minuscolo_cp1252(t.substr(0, a == std::string_view::npos ? t.size() : a + 1));
}

// Field i's span starts at the (riga_dopo, colonna_dopo) of field i-1, with pairs compared line
// first. In the test, the keyword ends at column 10, so column 9 returns 0 and column 10 returns
// 1.
size_t campo_al_posto(const SorgenteAnalizzata& s, const VoceAnalizzata& v, int riga, int colonna) {
  const auto prima = [&](const CampoLetto& c) {
    return std::pair(c.riga_dopo, c.colonna_dopo) <= std::pair(riga, colonna);
  };
  size_t k = 0;
  const CampoLetto* precedente = &v.parola;
  for (size_t i = 1; i <= v.formato->campi.size(); ++i) {
    if (!prima(*precedente)) return k;
    k = i;
    if (i > v.campi.size()) return k;  // the field not read: nothing after it is known
    precedente = &v.campi[i - 1];
  }
  // Past the last field's separator, on its line, where the line goes on.
  if (prima(*precedente) && precedente->riga_dopo == riga &&
      s.riga(riga).find_first_not_of(" \t", static_cast<size_t>(precedente->colonna_dopo - 1)) !=
          std::string_view::npos) {
    return k + 1;
  }
  return k;
}

// [generale] counts only if it stands on or above riga. A later header on or above riga overrides
// it, and the loop stops at the first field past riga.
const CampoLetto* SorgenteAnalizzata::intestazione_alla_riga(int riga) const {
  const CampoLetto* trovata = generale && generale->riga <= riga ? &*generale : nullptr;
  for (const CampoChiave& c : altri) {
    if (c.campo.riga > riga) break;
    if (c.genere == GenereCampoChiave::kIntestazione) trovata = &c.campo;
  }
  return trovata;
}

const VoceAnalizzata* SorgenteAnalizzata::voce_alla_riga(int riga) const {
  // The binary search needs voci sorted by keyword line. Entries sharing one keyword field share
  // its line, and lower_bound lands on the first of them.
  const auto it =
      std::lower_bound(voci.begin(), voci.end(), riga,
                       [](const VoceAnalizzata& v, int r) { return v.parola.riga < r; });
  return it != voci.end() && it->parola.riga == riga ? &*it : nullptr;
}

// Among fields at the same column, the first one scanned wins because the comparison is strict.
const CampoLetto* SorgenteAnalizzata::primo_campo_alla_riga(int riga) const {
  const CampoLetto* primo = nullptr;
  auto candidato = [&](const CampoLetto& c) {
    if (c.riga == riga && (primo == nullptr || c.colonna < primo->colonna)) primo = &c;
  };
  // An entry whose keyword lies past riga cannot have fields on riga, so the scan can stop there.
  for (const VoceAnalizzata& v : voci) {
    if (v.parola.riga > riga) break;
    candidato(v.parola);
    for (const CampoLetto& c : v.campi) candidato(c);
  }
  for (const CampoChiave& c : altri) candidato(c.campo);
  for (const CampoLetto& c : prima_di_generale) candidato(c);
  if (generale) candidato(*generale);
  return primo;
}

SorgenteAnalizzata analizza_sorgente(SorgenteFormato quale, const TestoSorgente& s,
                                     bool con_tracciato) {
  SorgenteAnalizzata a;
  a.quale = quale;
  a.nome = s.nome;
  a.testo = s.testo;
  // Where each line starts: CR LF, a lone LF and a lone CR each end one.
  a.inizi_righe.push_back(0);
  for (size_t i = 0; i < a.testo.size(); ++i) {
    const char c = a.testo[i];
    // Skipping the LF of a CR LF pair makes the pair end only one line.
    if (c == '\r' && i + 1 < a.testo.size() && a.testo[i + 1] == '\n') ++i;
    if ((c == '\r' || c == '\n') && i + 1 < a.testo.size()) a.inizi_righe.push_back(i + 1);
  }
  ModelloPercorso m;  // read by nothing: the walk writes no model
  m.con_tracciato = con_tracciato ? 1 : 0;
  const SorgentiScenario sorgenti = sorgenti_in_memoria(quale, s);
  LetturaSorgenti l(m, sorgenti, &a);
  // The walk only fills the form, so its end through this error still leaves every entry recorded
  // before it.
  try {
    if (quale == SorgenteFormato::kLinea) {
      leggi_linea(l);
    } else {
      leggi_treno(l);
    }
  } catch (const ErroreLettura&) {
    // A keyword read at the end of the source, where a field hid the end from
    // the walk (a comment as the last field): the walk is over.
  }
  // Cells are derived after the walk, once every field of every entry is in place.
  for (VoceAnalizzata& v : a.voci) v.celle = celle_della_voce(v);
  return a;
}

AnalisiSorgenti analizza_sorgenti(const TestoSorgente& linea, const TestoSorgente& treno,
                                  bool con_tracciato) {
  AnalisiSorgenti a;
  a.con_tracciato = con_tracciato;
  a.linea = analizza_sorgente(SorgenteFormato::kLinea, linea, con_tracciato);
  a.treno = analizza_sorgente(SorgenteFormato::kTreno, treno, con_tracciato);
  return a;
}

// One keyword field can start several entries, so the match needs row, column and format row. The
// search resumes at the last match, not past it, so began, error and recorded for one entry all
// find it. This relies on the reader reporting entries in source order.
VoceAnalizzata* AnnotazioneAnalisi::trova(const VoceLetta& voce) {
  if (voce.formato == nullptr) return nullptr;
  SorgenteAnalizzata& s = voce.linea ? analisi_.linea : analisi_.treno;
  size_t& da = prossima_[voce.linea ? 0 : 1];
  for (size_t i = da; i < s.voci.size(); ++i) {
    VoceAnalizzata& v = s.voci[i];
    if (v.parola.riga == voce.luogo.riga && v.parola.colonna == voce.luogo.colonna &&
        v.formato == voce.formato) {
      da = i;
      return &v;
    }
  }
  return nullptr;
}

void AnnotazioneAnalisi::campo_ignorato(const LuogoSorgente& luogo, const std::string& campo) {
  if (poi_ != nullptr) poi_->campo_ignorato(luogo, campo);
}

void AnnotazioneAnalisi::valore_avvolto(const LuogoSorgente& luogo, IdVoce voce, int64_t letto,
                                        int64_t memorizzato) {
  if (poi_ != nullptr) poi_->valore_avvolto(luogo, voce, letto, memorizzato);
}

void AnnotazioneAnalisi::fuori_ordine(const LuogoSorgente& luogo, IdVoce voce, int32_t posizione,
                                      int32_t raggiunta) {
  if (poi_ != nullptr) poi_->fuori_ordine(luogo, voce, posizione, raggiunta);
}

// The code reaches the form only when the entry is found there; the observation is forwarded
// either way.
void AnnotazioneAnalisi::errore_registrato(const VoceLetta& voce, int32_t codice, int32_t posizione,
                                           const std::string& perche) {
  if (VoceAnalizzata* v = trova(voce)) v->codice = codice;
  if (poi_ != nullptr) poi_->errore_registrato(voce, codice, posizione, perche);
}

void AnnotazioneAnalisi::voce_iniziata(const VoceLetta& voce) {
  VoceAnalizzata* v = trova(voce);
  if (v == nullptr) {
    discordanze_.push_back(voce.luogo.file + ":" + std::to_string(voce.luogo.riga) + ":" +
                           std::to_string(voce.luogo.colonna) + ": the reader began " +
                           std::string(voce.formato->parola) + ", which the form does not hold");
  } else {
    v->letta = true;
  }
  if (poi_ != nullptr) poi_->voce_iniziata(voce);
}

// The recorded entry is turned into a VoceLetta key so trova can be reused.
void AnnotazioneAnalisi::voce_registrata(const VoceRegistrata& r) {
  VoceLetta chiave;
  chiave.luogo = r.luogo;
  chiave.formato = r.formato;
  chiave.linea = r.linea;
  if (VoceAnalizzata* v = trova(chiave)) {
    v->registrata = true;
    v->marcate = r.celle;
    v->voce = r.voce;
    // The form's own reading of the entry is the reader's.
    const bool stessi_campi = v->campi.size() >= r.campi.size() &&
                              std::equal(r.campi.begin(), r.campi.end(), v->campi.begin());
    // Only the sets of cell indices are compared, since sorting and unique drop roles, order and
    // repeats.
    std::vector<int32_t> dal_form;
    for (const CellaVoce& c : v->celle) dal_form.push_back(c.indice);
    std::vector<int32_t> dal_lettore = r.celle;
    std::sort(dal_form.begin(), dal_form.end());
    dal_form.erase(std::unique(dal_form.begin(), dal_form.end()), dal_form.end());
    std::sort(dal_lettore.begin(), dal_lettore.end());
    dal_lettore.erase(std::unique(dal_lettore.begin(), dal_lettore.end()), dal_lettore.end());
    const std::string dove = r.luogo.file + ":" + std::to_string(r.luogo.riga) + ": " +
                             std::string(r.formato->parola) + ": ";
    if (!stessi_campi) discordanze_.push_back(dove + "the form read other fields than the reader");
    if (dal_form != dal_lettore) {
      discordanze_.push_back(dove + "the form names other cells than the reader marked");
    }
  }
  if (poi_ != nullptr) poi_->voce_registrata(r);
}

}  // namespace scenario
