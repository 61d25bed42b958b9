#include "authoring/correzioni.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "compiler/diagnostiche_lettura.h"
#include "compiler/formato.h"
#include "compiler/lettore_campi.h"
#include "compiler/posizioni.h"
#include "platform/percorsi_utf8.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

// Where a diagnostic stands in the form: its source, and the entry and field
// (0 the keyword) or the other keyword-position field at its place.
struct Posto {
  const SorgenteAnalizzata* s = nullptr;
  const VoceAnalizzata* voce = nullptr;
  size_t k = 0;
  const CampoChiave* altro = nullptr;
};

bool al_posto(const CampoLetto& c, const LuogoSorgente& l) {
  return c.riga == l.riga && c.colonna == l.colonna;
}

Posto trova(const AnalisiSorgenti& a, const Diagnostica& d) {
  Posto p;
  for (const SorgenteAnalizzata* s : {&a.linea, &a.treno}) {
    if (!d.luogo.file.empty() &&
        (s->nome == d.luogo.file || utf8_di(percorso_utf8(s->nome).filename()) == d.luogo.file)) {
      p.s = s;
    }
  }
  if (p.s == nullptr || d.luogo.riga <= 0) return p;
  for (const VoceAnalizzata& v : p.s->voci) {
    if (al_posto(v.parola, d.luogo)) {
      p.voce = &v;
      return p;
    }
    for (size_t k = 0; k < v.campi.size(); ++k) {
      if (al_posto(v.campi[k], d.luogo)) {
        p.voce = &v;
        p.k = k + 1;
        return p;
      }
    }
  }
  for (const CampoChiave& c : p.s->altri) {
    if (al_posto(c.campo, d.luogo)) p.altro = &c;
  }
  return p;
}

// A field's characters as its line holds them.
std::string_view scritto(const SorgenteAnalizzata& s, const CampoLetto& c) {
  const std::string_view r = s.riga(c.riga);
  const size_t da = static_cast<size_t>(c.colonna - 1);
  return da >= r.size() ? std::string_view{} : r.substr(da, static_cast<size_t>(c.larghezza));
}

ModificaTesto al_posto_di(const SorgenteAnalizzata& s, const CampoLetto& c, std::string testo) {
  return {s.nome, c.riga, c.colonna, c.colonna + c.larghezza, std::move(testo)};
}

Correzione correzione(std::string titolo, std::vector<ModificaTesto> m) {
  return {std::move(titolo), std::move(m), false, std::nullopt};
}

std::string citata(std::string_view cp1252) {
  return "\"" + cp1252_a_utf8(cp1252) + "\"";
}

// The keyword an author meant by `parola`, to be written in its place: the
// entry's own, with the class and side of a curve and the code system of
// the signal repetition taken from what was written.
std::string da_scrivere(const VoceFormato& v, std::string_view parola) {
  if (v.id == IdVoce::kCurva) {
    const std::optional<ClasseCurva> c = classe_curva(parola);
    return c ? parola_curva(c->classe, c->sinistra) : "";
  }
  if (v.id == IdVoce::kRipetizioneSegnali) {
    const bool nove =
        parola.find('9') != std::string_view::npos && parola.find('4') == std::string_view::npos;
    return parola_ripetizione(nove ? 9 : 4);
  }
  return std::string(v.parola);
}

bool in_generale(const SorgenteAnalizzata& s, const CampoLetto& c) {
  return s.quale == SorgenteFormato::kLinea && s.generale &&
         s.intestazione_alla_riga(c.riga) == &*s.generale;
}

std::vector<Correzione> parola_vicina(const SorgenteAnalizzata& s, const CampoChiave& c) {
  const std::string parola(scritto(s, c.campo));
  const bool fase = in_generale(s, c.campo);
  std::string nuova;
  if (c.genere == GenereCampoChiave::kIgnorato) {
    const VoceFormato* v = voce_per_parola(parola);
    if (v != nullptr && v->esatte && !riconosce(*v, parola)) {
      nuova = std::string(v->parola);  // read only in lower case
    } else {
      // A curve's comes with its side and class.
      const std::string vicina = parola_chiave_vicina(parola, s.quale, fase);
      const VoceFormato* w = voce_per_parola(vicina);
      nuova = w != nullptr ? da_scrivere(*w, parola) : vicina;
    }
  } else if (c.genere == GenereCampoChiave::kCommento) {
    // A hyphen inside a keyword: the entry it would be with an underscore,
    // else the nearest keyword.
    const size_t da = parola.find_first_not_of(" \t");
    if (da == std::string::npos || parola[da] == '-') return {};
    std::string senza = parola;
    std::replace(senza.begin(), senza.end(), '-', '_');
    const VoceFormato* v = voce_riconosciuta(senza, s.quale, fase);
    if (v != nullptr) {
      nuova = da_scrivere(*v, parola);
    } else {
      const std::string vicina = parola_chiave_vicina(parola, s.quale, fase);
      const VoceFormato* w = voce_per_parola(vicina);
      nuova = w != nullptr ? da_scrivere(*w, parola) : vicina;
    }
  }
  if (nuova.empty() || nuova == parola || voce_riconosciuta(nuova, s.quale, fase) == nullptr) {
    return {};
  }
  return {correzione("write " + citata(nuova) + " for " + citata(parola),
                     {al_posto_di(s, c.campo, nuova)})};
}

std::vector<Correzione> lato_curva(const SorgenteAnalizzata& s, const VoceAnalizzata& v) {
  const std::optional<ClasseCurva> c = classe_curva(v.parola.testo);
  if (!c) return {};
  std::vector<Correzione> r;
  for (const bool sinistra : {false, true}) {
    const std::string p = parola_curva(c->classe, sinistra);
    r.push_back(
        correzione("write " + citata(p) + ": a curve to the " + (sinistra ? "left" : "right"),
                   {al_posto_di(s, v.parola, p)}));
  }
  return r;
}

// The values nearest to `x` that field `c` takes: in its range, a multiple
// of its multiple; two when two are as near.
std::vector<int64_t> valori_ammessi(const CampoFormato& c, int64_t x) {
  const int64_t m = c.multiplo > 1 ? c.multiplo : 1;
  const int64_t y = std::clamp(x, c.minimo, c.massimo);
  if (y % m == 0) return {y};
  // The multiples either side of y (rounded towards minus infinity first).
  const int64_t sotto = (y >= 0 ? y / m : (y - m + 1) / m) * m;
  const int64_t sopra = sotto + m;
  std::vector<int64_t> r;
  const bool sotto_ok = sotto >= c.minimo, sopra_ok = sopra <= c.massimo;
  if (sotto_ok && (!sopra_ok || y - sotto <= sopra - y)) r.push_back(sotto);
  if (sopra_ok && (!sotto_ok || sopra - y <= y - sotto)) r.push_back(sopra);
  return r;
}

std::vector<Correzione> valore_ammesso(const SorgenteAnalizzata& s, const VoceAnalizzata& v,
                                       size_t k) {
  const CampoFormato& c = v.formato->campi[k - 1];
  const std::optional<int64_t> x = v.valore(k);
  const CampoLetto* f = v.campo(k);
  if (!x || f == nullptr || f->larghezza == 0) return {};
  std::vector<Correzione> r;
  for (const int64_t y : valori_ammessi(c, *x)) {
    if (y == *x) continue;
    const std::string come =
        y < c.minimo || y > c.massimo || *x < c.minimo || *x > c.massimo
            ? (*x < c.minimo ? "the least " : "the most ") + std::string(c.nome) + " takes"
            : "the nearest multiple of " + std::to_string(c.multiplo);
    r.push_back(correzione("write " + std::to_string(y) + " for " + citata(scritto(s, *f)) +
                               " in field " + std::to_string(k) + " (" + std::string(c.nome) +
                               "), " + come,
                           {al_posto_di(s, *f, std::to_string(y))}));
  }
  return r;
}

std::vector<Correzione> senza_virgolette(const SorgenteAnalizzata& s, const VoceAnalizzata& v,
                                         size_t k) {
  const CampoLetto* f = v.campo(k);
  if (f == nullptr || v.formato->campi[k - 1].genere != GenereCampo::kTesto) return {};
  const std::string_view t = scritto(s, *f);
  std::vector<ModificaTesto> m;
  std::string resta;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '"') {
      resta += t[i];
      continue;
    }
    const int col = f->colonna + static_cast<int>(i);
    m.push_back({s.nome, f->riga, col, col + 1, ""});
  }
  if (m.empty() || resta.find_first_not_of(" \t") == std::string::npos) return {};
  const size_t da = resta.find_first_not_of(" \t"), a = resta.find_last_not_of(" \t");
  return {correzione("write " + citata(resta.substr(da, a - da + 1)) + " without its double quotes",
                     std::move(m))};
}

// The cells the entries of both sources give a kind to, but `salvo`'s.
std::set<int32_t> celle_prese(const AnalisiSorgenti& a, const VoceAnalizzata* salvo) {
  std::set<int32_t> r;
  for (const SorgenteAnalizzata* s : {&a.linea, &a.treno}) {
    for (const VoceAnalizzata& v : s->voci) {
      if (&v == salvo) continue;
      for (const CellaVoce& c : v.celle) r.insert(c.indice);
    }
  }
  return r;
}

std::optional<int64_t> lunghezza_percorso(const AnalisiSorgenti& a) {
  std::optional<int64_t> l;
  for (const VoceAnalizzata& v : a.linea.voci) {
    if (v.formato->id == IdVoce::kLunghezzaPercorso && v.valore(1)) l = *v.valore(1);
  }
  return l;
}

// A signal on a taken cell, moved to the nearest free one: the position of
// that cell (a multiple of 50 m), within the route and far enough from its
// start for the marks the signal sets up to 400 m before it.
std::vector<Correzione> segnale_spostato(const AnalisiSorgenti& a, const SorgenteAnalizzata& s,
                                         const VoceAnalizzata& v,
                                         const std::set<int32_t>& prese_in_piu) {
  const std::optional<int64_t> p = v.valore(1);
  const CampoLetto* f = v.campo(1);
  if (!p || f == nullptr || v.formato->id != IdVoce::kSegnale) return {};
  std::set<int32_t> prese = celle_prese(a, &v);
  prese.insert(prese_in_piu.begin(), prese_in_piu.end());
  const int32_t c = cella_punto(*p);
  const std::optional<int64_t> fine = lunghezza_percorso(a);
  constexpr int32_t kPrimaCella = 8;  // its farthest mark, 8 cells back, on cell 0
  constexpr int32_t kLontano = 2000;  // cells looked through either way
  const auto libera = [&](int64_t cella) {
    const int64_t pos = (cella - 1) * 50;
    return cella >= kPrimaCella && (!fine || pos <= *fine) &&
           !prese.count(static_cast<int32_t>(cella));
  };
  std::vector<Correzione> r;
  for (int32_t d = 1; d <= kLontano && r.empty(); ++d) {
    for (const int64_t cella : {int64_t{c} - d, int64_t{c} + d}) {
      if (!libera(cella)) continue;
      const int64_t pos = (cella - 1) * 50;
      r.push_back(correzione("move the segnale to " + std::to_string(pos) +
                                 " m, the nearest free cell " + (cella < c ? "before" : "after") +
                                 " the one it was refused",
                             {al_posto_di(s, *f, std::to_string(pos))}));
      r.back().cella = static_cast<int32_t>(cella);
    }
  }
  return r;
}

// The field a recorded error's code refuses for not being a multiple of its
// 50 or 100 m: the signal repetition's start (3) and end (4), a station's
// position (8) and length (9).
bool multiplo_rifiutato(int32_t codice, IdVoce voce, size_t k) {
  switch (codice) {
    case 3:
      return voce == IdVoce::kRipetizioneSegnali && k == 1;
    case 4:
      return voce == IdVoce::kRipetizioneSegnali && k == 2;
    case 8:
      return voce == IdVoce::kStazione && k == 1;
    case 9:
      return voce == IdVoce::kStazione && k == 3;
    default:
      return false;
  }
}

}  // namespace

namespace {

std::vector<Correzione> correzioni(const AnalisiSorgenti& a, const Diagnostica& d,
                                   const std::set<int32_t>& prese_in_piu) {
  if (d.livello == Livello::kNota) return {};
  const Posto p = trova(a, d);
  if (p.s == nullptr) return {};
  std::vector<Correzione> r;
  if (p.altro != nullptr && d.avviso == "unknown-keyword") {
    r = parola_vicina(*p.s, *p.altro);
  } else if (p.voce != nullptr) {
    const VoceAnalizzata& v = *p.voce;
    if (d.avviso == "curve-side" && p.k == 0) {
      r = lato_curva(*p.s, v);
    } else if ((d.avviso == "out-of-range" || d.avviso == "wrapped-value") && p.k > 0) {
      r = valore_ammesso(*p.s, v, p.k);
    } else if (d.avviso == "quoted-text" && p.k > 0) {
      r = senza_virgolette(*p.s, v, p.k);
    } else if (d.codice == 16 && p.k == 1) {
      r = segnale_spostato(a, *p.s, v, prese_in_piu);
    } else if (d.codice != 0 && p.k > 0 && multiplo_rifiutato(d.codice, v.formato->id, p.k)) {
      r = valore_ammesso(*p.s, v, p.k);
    }
  }
  if (!r.empty()) r.front().preferita = true;
  return r;
}

}  // namespace

std::vector<Correzione> correzioni(const AnalisiSorgenti& a, const Diagnostica& d) {
  return correzioni(a, d, {});
}

std::vector<Correzione> correzioni_da_fare(const AnalisiSorgenti& a,
                                           const std::vector<Diagnostica>& diagnostiche) {
  std::vector<Correzione> fatte;
  // The cells signals are moved to: two refused signals never get one cell.
  std::set<int32_t> date;
  for (const Diagnostica& d : diagnostiche) {
    std::vector<Correzione> c = correzioni(a, d, date);
    if (c.empty()) continue;
    bool libera = true;
    for (const Correzione& f : fatte) {
      for (const ModificaTesto& x : f.modifiche) {
        for (const ModificaTesto& y : c.front().modifiche)
          libera = libera && !si_sovrappongono(x, y);
      }
    }
    if (!libera) continue;
    if (c.front().cella) date.insert(*c.front().cella);
    fatte.push_back(std::move(c.front()));
  }
  return fatte;
}

}  // namespace scenario
