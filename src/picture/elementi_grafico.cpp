/*
 * Builds the labelled features and curves a route picture shows, from the compiled items and cells
 * and, when present, the sources' analysed form. The constructor first lists each recorded source
 * entry as a place and indexes it by format id and marked cell, then takes the station items from
 * item 1 upward. raccogli turns these and the cells into elements, and raccogli_curve adds curves.
 * Every title gives metres and chainage through km. When sources are present, a title also gives
 * its entry's file and line through detto. Elements end stably ordered by precedenza.
 */
#include "picture/elementi_grafico.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "authoring/curve_dal_tracciato.h"
#include "compiler/posizioni.h"
#include "compiler/valori_impaccati.h"
#include "output/descrizione_compilati.h"
#include "text/cp1252.h"

namespace scenario {

// Ranks a kind for label placement, lower first. Boards, and any kind not listed, get 5, the last.
int precedenza(Genere g) {
  switch (g) {
    case Genere::kStazione:
      return 0;
    case Genere::kInizioPercorso:
    case Genere::kFinePercorso:
      return 1;
    case Genere::kRallentamento:
    case Genere::kAvviso:
    case Genere::kPreavviso:
      return 2;
    case Genere::kIndicatori:
      return 3;
    case Genere::kSegnale:
      return 4;
    case Genere::kCartello:
      break;
  }
  return 5;
}

// The group a kind is drawn in. Both route ends, and any kind not listed, fall to "ends".
const char* gruppo_di(Genere g) {
  switch (g) {
    case Genere::kStazione:
      return "stations";
    case Genere::kSegnale:
      return "signals";
    case Genere::kCartello:
      return "boards";
    case Genere::kIndicatori:
      return "speed-boards";
    case Genere::kRallentamento:
    case Genere::kAvviso:
    case Genere::kPreavviso:
      return "slowdown-marks";
    case Genere::kInizioPercorso:
    case Genere::kFinePercorso:
      break;
  }
  return "ends";
}

// Splits a board's text into lines at each parenthesis, trims spaces from both ends of each and
// joins the non-empty ones with " / ". For example, "(Roma)(Termini)" gives "Roma / Termini". When
// no line is left, as with empty or all-space text, the text comes back unchanged.
std::string righe_cartello(const std::string& testo) {
  std::string r;
  std::string riga;
  // Ends the pending line: right-trim it, skip its leading spaces, append what remains, then start
  // an empty line.
  const auto chiudi = [&] {
    while (!riga.empty() && riga.back() == ' ') riga.pop_back();
    size_t i = riga.find_first_not_of(' ');
    if (i != std::string::npos) {
      if (!r.empty()) r += " / ";
      r += riga.substr(i);
    }
    riga.clear();
  };
  for (char c : testo) {
    if (c == '(' || c == ')') {
      chiudi();
    } else {
      riga += c;
    }
  }
  chiudi();
  return r.empty() ? testo : r;
}

ElementiGrafico::ElementiGrafico(const DatiGrafico& d, int32_t lunghezza)
    : d_(d), lunghezza_(lunghezza) {
  if (d.analisi != nullptr) {
    // luoghi_ keeps pointers into the analysis's entries, so the analysis must outlive this
    // object.
    for (const SorgenteAnalizzata* f : {&d.analisi->linea, &d.analisi->treno}) {
      for (const VoceAnalizzata& v : f->voci) {
        if (v.registrata) luoghi_.push_back({&v, f->nome});
      }
    }
  }
  // Point features by entry and cell; the first entry of a cell is the one it holds.
  for (const Luogo& l : luoghi_) {
    // The map keeps pointers to elements of luoghi_, so luoghi_ must not grow after this loop: a
    // push_back could move them.
    for (const int32_t c : l.voce->marcate) {
      luoghi_per_cella_.emplace(std::pair(l.voce->formato->id, int64_t{c}), &l);
    }
  }
  // Station items: 1 upward, for as long as they hold a station.
  for (int i = 1; i < kVoceProgressivaTre; ++i) {
    const Voce& v = d_.voci[static_cast<size_t>(i)];
    // The first item that is not a station ends the list, so only stations contiguous from item 1
    // are drawn. indici_stazioni_ runs parallel to stazioni_ for luogo_stazione.
    if (ruolo_voce(i, v) != "station") break;
    stazioni_.push_back(&v);
    indici_stazioni_.push_back(i);
  }
  // raccogli needs stazioni_ filled, both for the station elements and for stazione_dopo.
  raccogli();
  raccogli_curve();
}

std::string ElementiGrafico::km(int64_t pos) const {
  return testo_progressiva(progressiva(d_.voci, pos));
}

std::string ElementiGrafico::detto(const Luogo& l) {
  return "; " + std::string(l.voce->formato->parola) + " entry at " + l.file + ":" +
         std::to_string(l.voce->parola.riga);
}

// Empty when no entry marked that cell, as always when drawn from compiled files.
std::string ElementiGrafico::luogo_cella(IdVoce voce, size_t k) const {
  const auto it = luoghi_per_cella_.find({voce, static_cast<int64_t>(k)});
  return it == luoghi_per_cella_.end() ? "" : detto(*it->second);
}

// The first station entry recorded into item `item`, or empty.
std::string ElementiGrafico::luogo_stazione(int item) const {
  for (const Luogo& l : luoghi_) {
    if (l.voce->formato->id == IdVoce::kStazione && l.voce->voce == item) return detto(l);
  }
  return "";
}

// The montagna entry whose first field falls in cell `cella`. Entries without a position are
// skipped, and it gives nullptr when none matches.
const VoceAnalizzata* ElementiGrafico::voce_montagna(size_t cella) const {
  for (const Luogo& l : luoghi_) {
    if (l.voce->formato->id != IdVoce::kMontagna) continue;
    const auto p = l.voce->posizione();
    if (!p) continue;
    const auto c = cella_del_luogo(l.voce->formato->campi[0].cella, *p);
    if (c && *c == static_cast<int64_t>(cella)) return l.voce;
  }
  return nullptr;
}

// The montagna as its entry's tipo says it: the kind, 10 more when lit. The
// kind the cells hold is the entry's, or 3 where it joins the one before.
// Lit, drawn from compiled files, is what the markers in every fourth cell
// tell.
std::string ElementiGrafico::titolo_montagna(size_t inizio, size_t fine, uint8_t tipo) const {
  const VoceAnalizzata* v = voce_montagna(inizio);
  bool accesa = false;
  std::optional<int64_t> scritto;
  if (v != nullptr) scritto = v->valore(3);
  // A written tipo decides on its own: above 10 is lit. Without one, cells inizio+3, inizio+7 and
  // so on are checked for the marker.
  if (scritto) {
    accesa = *scritto > 10;
  } else {
    for (size_t k = inizio + 3; k < fine && k < d_.celle.size(); k += 4) {
      accesa = accesa || d_.celle[k].tipo == kSegnoMontagna;
    }
  }
  const int64_t tipo_voce = scritto ? *scritto : tipo + (accesa ? 10 : 0);
  std::string t = "montagna, tipo " + std::to_string(tipo_voce) + ": kind " +
                  std::to_string(static_cast<int>(tipo));
  // A written tipo of 13 names kind 3 itself, so "joined" is added only when the cells hold 3 and
  // the entry wrote something else.
  if (tipo == 3 && (!scritto || *scritto % 10 != 3)) t += ", joined to the montagna before it";
  t += accesa ? ", lit" : ", not lit";
  // Cells are 50 m long: cells 40 to 60 read 2000 to 3000 m.
  const int64_t da = static_cast<int64_t>(inizio) * 50, a = static_cast<int64_t>(fine) * 50;
  t += "; " + std::to_string(da) + " to " + std::to_string(a) + " m, km " + km(da) + " to " + km(a);
  if (v != nullptr) {
    for (const Luogo& l : luoghi_) {
      if (l.voce == v) t += detto(l);
    }
  }
  return t;
}

// Signals taken in position order. A distant (sottotipo 1) directly followed by a home (2)
// protecting the same non-empty station makes a pair. The index then skips the home so that it
// starts no pair of its own.
std::vector<CoppiaSegnali> ElementiGrafico::coppie() const {
  std::vector<const Elemento*> segnali;
  for (const Elemento& e : elementi_) {
    if (e.genere == Genere::kSegnale) segnali.push_back(&e);
  }
  std::sort(segnali.begin(), segnali.end(),
            [](const Elemento* a, const Elemento* b) { return a->posizione < b->posizione; });
  std::vector<CoppiaSegnali> r;
  for (size_t i = 0; i + 1 < segnali.size(); ++i) {
    const Elemento* a = segnali[i];
    const Elemento* b = segnali[i + 1];
    if (a->sottotipo == 1 && b->sottotipo == 2 && !a->stazione.empty() &&
        a->stazione == b->stazione) {
      r.push_back({a, b});
      ++i;
    }
  }
  return r;
}

void ElementiGrafico::raccogli_curve() {
  const auto titolo = [&](const CurvaGrafico& c, const std::string& parola) {
    // kCurvatureClassi is indexed by classe - 1, so classe must be 1 or more and within the table.
    // The radius is 1 / curvature, rounded.
    const double curvatura = kCurvatureClassi[c.classe - 1];
    return parola + ": " + (c.sinistra ? "left" : "right") + " curve, radius class " +
           std::to_string(c.classe) + " (radius " +
           std::to_string(static_cast<int>(std::lround(1 / curvatura))) + " m), from " +
           std::to_string(c.inizio) + " m (" + km(c.inizio) + ") to " + std::to_string(c.fine) +
           " m, " + std::to_string(c.fine - c.inizio) + " m";
  };
  // With sources, only curves that were read and are complete, with a class, a start and a length,
  // are drawn. The return means the plan table is then not consulted.
  if (d_.analisi != nullptr) {
    // A curve turns the plan table's rows; it gives no cell a kind: every
    // curve the reader read is drawn.
    for (const VoceAnalizzata& v : d_.analisi->linea.voci) {
      if (v.formato->id != IdVoce::kCurva || !v.letta || !v.completa()) continue;
      const Luogo l{&v, d_.analisi->linea.nome};
      const auto classe = classe_curva(v.parola.testo);
      const auto inizio = v.valore(1), lunghezza = v.valore(2);
      if (!classe || !inizio || !lunghezza) continue;
      CurvaGrafico c{*inizio, *inizio + *lunghezza, classe->classe, classe->sinistra, ""};
      c.titolo = titolo(c, v.parola.testo) + detto(l);
      curve_.push_back(c);
    }
    return;
  }
  // Without sources, curves come from the plan table, and only when it exists and was created.
  if (d_.tracciato == nullptr || !d_.tracciato->creato()) return;
  for (const CurvaRitrovata& r : curve_dal_tracciato(*d_.tracciato).curve) {
    CurvaGrafico c{r.inizio, int64_t{r.inizio} + r.lunghezza, r.classe, r.sinistra, ""};
    c.titolo = titolo(c, parola_curva(r.classe, r.sinistra)) + ", as the plan table turns";
    curve_.push_back(c);
  }
}

// The next station at or beyond a position: the one a signal there protects.
std::string ElementiGrafico::stazione_dopo(int64_t pos) const {
  // Stations are scanned in item order, so the first at or beyond pos is the nearest only when the
  // items ascend by position.
  for (const Voce* v : stazioni_) {
    if (v->posizione >= pos) return cp1252_a_utf8(v->nome);
  }
  return "";
}

namespace {

// A point feature in cell k stands at the start of the cell before it.
int64_t posizione_punto(size_t k) {
  // For example, cell 3 gives 100 m and cell 1 gives 0. Cell 0 gives -50.
  return (static_cast<int64_t>(k) - 1) * 50;
}

}  // namespace

void ElementiGrafico::raccogli() {
  const std::vector<Cella>& celle = d_.celle;
  // For each cell, the first slowdown end from it on.
  std::vector<size_t> fine_da(celle.size() + 1, celle.size());
  for (size_t k = celle.size(); k-- > 0;) {
    fine_da[k] = celle[k].tipo == kFineRallentamento ? k : fine_da[k + 1];
  }
  elementi_.push_back(
      {Genere::kInizioPercorso, 0, 0, "Start " + km(0), "start of the route, 0 m (" + km(0) + ")"});
  for (size_t s = 0; s < stazioni_.size(); ++s) {
    const Voce& v = *stazioni_[s];
    const std::string nome = cp1252_a_utf8(v.nome);
    const int32_t p = v.posizione;
    elementi_.push_back({Genere::kStazione, p, 0, nome,
                         "station " + nome + " at " + std::to_string(p) + " m (" + km(p) +
                             "), type " + std::to_string(v.tipo) + ", from " +
                             std::to_string(v.inizio) + " to " + std::to_string(v.fine) + " m" +
                             luogo_stazione(indici_stazioni_[s])});
  }
  // Index 0 is unused, so kinds 1 and 2 index their names directly.
  const char* nomi_segnale[] = {"", "Distant", "Home"};
  for (size_t k = 0; k < celle.size(); ++k) {
    const Cella& c = celle[k];
    const int64_t pos = posizione_punto(k);
    if (c.tipo == kSegnale) {
      // The kinds of the left and the right signal, as the recorder packed them.
      const TipiSegnale tipi = spacchetta_tipi(c.dato4);
      // abs drops the sign. The left kind names the signal, and the right one does so only when
      // there is no left signal.
      const int sx = std::abs(tipi.sx), dx = std::abs(tipi.dx);
      const int tipo = sx != 0 ? sx : dx;
      const std::string nome = tipo >= 1 && tipo <= 2 ? nomi_segnale[tipo] : "Signal";
      std::string lati;
      if (sx != 0 && dx != 0) {
        // When the kinds differ, only the right one is named after "L,". A right kind above 2
        // shows as "?".
        lati = sx == dx ? " L+R" : " L, " + std::string(dx <= 2 ? nomi_segnale[dx] : "?") + " R";
      } else if (dx != 0) {
        lati = " R";
      }
      const std::string stazione = stazione_dopo(pos);
      const std::string testo = nome + lati + (stazione.empty() ? "" : " (" + stazione + ")");
      std::string titolo = (tipo == 1   ? "distant signal"
                            : tipo == 2 ? "home signal"
                                        : "signal") +
                           lati + " at " + std::to_string(pos) + " m (" + km(pos) + ")";
      if (!stazione.empty()) titolo += ", protecting " + stazione;
      Elemento e{Genere::kSegnale, pos, tipo, testo, titolo + luogo_cella(IdVoce::kSegnale, k)};
      e.stazione = stazione;
      elementi_.push_back(e);
    } else if (c.tipo == kCartello) {
      // dato1 is the item holding the board's text. Out of range, the text is empty.
      const int i = c.dato1;
      const std::string testo =
          i >= 0 && i < kNumeroVoci ? cp1252_a_utf8(d_.voci[static_cast<size_t>(i)].nome) : "";
      elementi_.push_back({Genere::kCartello, pos, 0, righe_cartello(testo),
                           "text board at " + std::to_string(pos) + " m (" + km(pos) +
                               "): " + testo + luogo_cella(IdVoce::kCartelloIndicatore, k)});
    } else if (c.tipo == kIndicatoriVMax) {
      // Each of dato1 to dato3 holds one speed of each board, as the recorder packed them.
      Elemento e{Genere::kIndicatori, pos, 0, "", ""};
      std::array<int, 3> destra{};
      const int16_t dati[3] = {c.dato1, c.dato2, c.dato3};
      for (size_t j = 0; j < 3; ++j) {
        const VelocitaCartelli v = spacchetta_velocita(dati[j]);
        e.velocita_tabella[j] = v.sinistra;
        destra[j] = v.destra;
      }
      const auto tre = [](const std::array<int, 3>& v) {
        return std::to_string(v[0]) + "/" + std::to_string(v[1]) + "/" + std::to_string(v[2]);
      };
      e.etichetta = "V " + tre(e.velocita_tabella);
      // Right speeds are shown only when any of the three is non-zero.
      const bool con_destra = destra != std::array<int, 3>{};
      if (con_destra) e.etichetta += " R " + tre(destra);
      e.titolo = "speed indicator boards at " + std::to_string(pos) + " m (" + km(pos) +
                 "): left " + tre(e.velocita_tabella) + " km/h" +
                 (con_destra ? ", right " + tre(destra) + " km/h" : "") +
                 luogo_cella(IdVoce::kIndicatoriVMax, k);
      elementi_.push_back(e);
    } else if (c.tipo == kInizioRallentamento) {
      // The end is the first end cell from the start on; a start and end
      // on one cell is a start cell.
      const size_t f = fine_da[k + 1];
      // With no end cell after the start, the slowdown ends where it starts, 0 m long.
      const int64_t fine = f < celle.size() ? posizione_punto(f) : pos;
      int64_t avviso = -1;
      // Searches backward, nearest first, for a warning with the same speed at most 1400 m before
      // the start. For a start at 1950 m, cells down to position 550, cell 12, are searched.
      for (size_t w = k; w-- > 0 && posizione_punto(w) >= pos - 1400;) {
        if (celle[w].tipo == kAvvisoRallentamento && celle[w].dato1 == c.dato1) {
          avviso = posizione_punto(w);
          break;
        }
      }
      Elemento e{Genere::kRallentamento, pos, 0, "", ""};
      // The pre-warning cells, the four just before the warning point's.
      if (avviso >= 0) {
        // w is the warning's cell index. j runs from w - 1 down to w - 4, so a warning in cell 20
        // checks cells 19 to 16. Nearest first, so preavvisi.back() is the earliest.
        const size_t w = static_cast<size_t>(avviso / 50 + 1);
        for (size_t j = w; j-- > 0 && j + 4 >= w;) {
          if (celle[j].tipo == kPreavvisoRallentamento) e.preavvisi.push_back(posizione_punto(j));
        }
      }
      e.avviso = avviso;
      e.fine = fine;
      e.velocita = c.dato1;
      e.etichetta = "Slowdown " + std::to_string(c.dato1) + " km/h";
      e.titolo =
          "slowdown to " + std::to_string(c.dato1) + " km/h from " + std::to_string(pos) + " m (" +
          km(pos) + ") to " + std::to_string(fine) + " m, " + std::to_string(fine - pos) + " m" +
          (avviso >= 0 ? ", warning at " + std::to_string(avviso) + " m" : "") +
          (e.preavvisi.empty()
               ? ""
               : ", " + std::to_string(e.preavvisi.size()) + " pre-warning cells before it, from " +
                     std::to_string(e.preavvisi.back()) + " m") +
          luogo_cella(IdVoce::kRallentamento, k);
      elementi_.push_back(e);
    }
  }
  elementi_.push_back(
      {Genere::kFinePercorso, lunghezza_, 0, "End " + km(lunghezza_),
       "end of the route, " + std::to_string(lunghezza_) + " m (" + km(lunghezza_) + ")"});
  // The order labels are placed in: the most telling first, so that on a
  // crowded picture the signals and boards are the ones left unlabelled.
  std::stable_sort(elementi_.begin(), elementi_.end(), [](const Elemento& a, const Elemento& b) {
    return precedenza(a.genere) < precedenza(b.genere);
  });
}

}  // namespace scenario
