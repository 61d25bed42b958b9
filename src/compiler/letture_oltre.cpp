#include "compiler/letture_oltre.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "compiler/memorizza_dati.h"

namespace scenario {
namespace {

struct Fermata {
  bool linea = true;
  const VoceAnalizzata* voce = nullptr;
};

// The entry the reading stopped at: the first to which the reader recorded
// a code, the route source's before the service source's (a code standing
// from the route stops the service source again, at no fault of its own).
std::optional<Fermata> fermata(const AnalisiSorgenti& a) {
  for (const bool linea : {true, false}) {
    for (const VoceAnalizzata& v : (linea ? a.linea : a.treno).voci) {
      if (v.codice != 0) return Fermata{linea, &v};
    }
  }
  return std::nullopt;
}

// Blanks one field read by the reader: its characters become spaces, its
// separators and line ends stay, so that every other field keeps its place.
void cancella(std::string& testo, const SorgenteAnalizzata& s, const CampoLetto& c) {
  if (c.riga < 1 || static_cast<size_t>(c.riga) > s.inizi_righe.size() || c.larghezza <= 0) return;
  const size_t da =
      s.inizi_righe[static_cast<size_t>(c.riga) - 1] + static_cast<size_t>(c.colonna) - 1;
  for (size_t i = da; i < da + static_cast<size_t>(c.larghezza) && i < testo.size(); ++i) {
    if (testo[i] != '\r' && testo[i] != '\n') testo[i] = ' ';
  }
}

// The entry passed over: its keyword and every field it read, and the one
// it failed on where that stands on its own line (a failure on a later line
// is another entry's keyword).
void cancella_voce(std::string& testo, const SorgenteAnalizzata& s, const VoceAnalizzata& v) {
  cancella(testo, s, v.parola);
  for (const CampoLetto& c : v.campi) cancella(testo, s, c);
  if (v.fallito && v.fallito->riga == v.parola.riga) cancella(testo, s, *v.fallito);
}

// Whether `d` lies past the entry the reading before stopped at.
bool oltre(const Diagnostica& d, const Fermata& f, const AnalisiSorgenti& a) {
  const std::string& fermo = f.linea ? a.linea.nome : a.treno.nome;
  if (d.luogo.file.empty() || d.luogo.riga <= 0) return false;
  if (f.linea && d.luogo.file == a.treno.nome) return true;
  return d.luogo.file == fermo && d.luogo.riga > f.voce->parola.riga;
}

}  // namespace

std::vector<Diagnostica> letture_oltre_l_errore(const AnalisiSorgenti& prima,
                                                const LettureOltre& come) {
  std::vector<Diagnostica> trovate;
  std::string testi[2] = {prima.linea.testo, prima.treno.testo};
  AnalisiSorgenti a = prima;
  for (size_t n = 0; n < come.massimo; ++n) {
    const std::optional<Fermata> f = fermata(a);
    if (!f) break;
    cancella_voce(testi[f->linea ? 0 : 1], f->linea ? a.linea : a.treno, *f->voce);
    AnalisiSorgenti dopo = analizza_sorgenti({a.linea.nome, testi[0]}, {a.treno.nome, testi[1]},
                                             come.con_tracciato != 0);
    DiagnosticheLettura lettura(come.avvisi);
    AnnotazioneAnalisi annotazione(dopo, &lettura);
    SorgentiScenario s;
    s.linea = a.linea.nome;
    s.treno = a.treno.nome;
    s.elimina = false;
    s.testo_linea = testi[0];
    s.testo_treno = testi[1];
    s.osservatore = &annotazione;
    ModelloPercorso m;
    m.nome_scenario = come.nome_scenario;
    m.numero_treno = come.numero_treno;
    m.con_tracciato = come.con_tracciato;
    memorizza_dati(m, s);
    // With no cells the rest of the sources has nowhere to go.
    if (!m.celle_create) break;
    bool tenuta = false;  // a note goes with the problem before it
    for (const Diagnostica& d : lettura.diagnostiche(m)) {
      if (d.livello != Livello::kNota) tenuta = oltre(d, *f, a);
      if (tenuta) trovate.push_back(d);
    }
    a = std::move(dopo);
  }
  return trovate;
}

}  // namespace scenario
