#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "picture/pannelli.h"

namespace scenario {
namespace {

constexpr double kRigaEtichetta = 13;  // one row of labels along the distance axis
constexpr int kRigheLungoPercorso = 8;
constexpr int kRigheSopra = 2;
constexpr double kSpazioCoppia = 4;  // px between the labels of a pair of signals
// How far a leader may slant from its mark to a label of a pair, in px.
constexpr double kScartoGuida = 60;

}  // namespace

double lungo_percorso(Tela& t, ScrittoreSvg& s, double y) {
  s.apri("g")
      .attributo("id", "along")
      .riga()
      .apri("text")
      .attributo("x", kMargineSinistro)
      .attributo("y", y)
      .attributo("class", "pannello")
      .testo("Features along the route")
      .chiudi()
      .riga();
  // The few most telling labels (stations, the ends, slowdowns, speed
  // indicator boards) in rows above the line, the signals and the boards
  // below it.
  const double linea = y + 16 + kRigheSopra * kRigaEtichetta;
  s.apri("line")
      .attributo("x1", kMargineSinistro)
      .attributo("y1", linea)
      .attributo("x2", kLarghezza - kMargineDestro)
      .attributo("y2", linea)
      .attributo("stroke", "#1f4e9c")
      .attributo("stroke-width", "1.2")
      .chiudi()
      .riga();
  // The most telling first; each kind in route order, so that the rows
  // fill from the left.
  std::vector<const Elemento*> ordinati;
  for (const Elemento& e : t.elementi().elementi()) {
    if (t.nel_tratto(e.posizione)) ordinati.push_back(&e);
  }
  std::stable_sort(ordinati.begin(), ordinati.end(), [](const Elemento* a, const Elemento* b) {
    return std::pair(precedenza(a->genere), a->posizione) <
           std::pair(precedenza(b->genere), b->posizione);
  });
  const double prima_riga = linea + 10;
  const Rettangolo area{kMargineSinistro - 40, prima_riga, kLarghezza,
                        prima_riga + kRigheLungoPercorso * kRigaEtichetta};
  const Rettangolo area_tutta{area.x0, y + 4, area.x1, area.y1};
  Posatore& posatore = t.posatore();
  int righe = 0, senza = 0;
  ScrittoreSvg marche, guide, testi;
  // A label at r for the mark at x, with its leader from the line to it.
  const auto posa = [&](const Elemento& e, double x, const Rettangolo& r) {
    const double xq = std::clamp(x, r.x0 + 2, r.x1 - 2);
    const bool sopra = r.y1 <= linea;
    if (sopra) {
      posatore.riserva({std::min(x, xq) - 1.5, r.y1, std::max(x, xq) + 1.5, linea - 6});
    } else {
      righe = std::max(righe, static_cast<int>((r.y0 - prima_riga) / kRigaEtichetta + 1.5));
      posatore.riserva({std::min(x, xq) - 1.5, prima_riga, std::max(x, xq) + 1.5, r.y0});
    }
    guide.apri("line")
        .attributo("class", "leader")
        .attributo("x1", x)
        .attributo("y1", sopra ? linea - 5 : linea + 5)
        .attributo("x2", xq)
        .attributo("y2", sopra ? r.y1 : r.y0)
        .attributo("stroke", "#999")
        .attributo("stroke-width", "0.5")
        .chiudi()
        .riga();
    etichetta(testi, r, e.etichetta);
    testi.riga();
  };
  // Whether a leader from x on the line to a label at c crosses no other label.
  const auto guida_libera = [&](double x, const Rettangolo& c) {
    const double xq = std::clamp(x, c.x0 + 2, c.x1 - 2);
    if (c.y1 <= linea) {
      return c.y1 >= linea - 9 ||
             posatore.libero({std::min(x, xq) - 0.5, c.y1, std::max(x, xq) + 0.5, linea - 6});
    }
    return c.y0 <= prima_riga + 1 ||
           posatore.libero({std::min(x, xq) - 0.5, prima_riga, std::max(x, xq) + 0.5, c.y0});
  };
  // A distant and a home signal of one station: their labels side by side
  // in one row, the distant's first, or each on its own when they find no
  // such place.
  std::map<const Elemento*, const Elemento*> coppia_di;
  for (const CoppiaSegnali& c : t.elementi().coppie()) coppia_di[c.avviso] = c.protezione;
  std::set<const Elemento*> posati;
  const auto posa_coppia = [&](const Elemento& a, const Elemento& b) {
    if (!t.nel_tratto(a.posizione) || !t.nel_tratto(b.posizione)) return false;
    const double xa = t.x_distanza(static_cast<double>(a.posizione));
    const double xb = t.x_distanza(static_cast<double>(b.posizione));
    const double wa = scatola(0, 0, a.etichetta).x1, wb = scatola(0, 0, b.etichetta).x1;
    const double h = scatola(0, 0, a.etichetta).y1 - 1;
    for (bool con_guide : {true, false}) {
      for (int r = 0; r < kRigheLungoPercorso; ++r) {
        const double y0 = prima_riga + r * kRigaEtichetta;
        for (double x0 : {xa + 2 - wa, xb - 2 - kSpazioCoppia - wa, xa - 2,
                          area.x1 - wb - kSpazioCoppia - wa, area.x0}) {
          const Rettangolo ra{x0, y0, x0 + wa, y0 + h};
          const Rettangolo rb{ra.x1 + kSpazioCoppia, y0, ra.x1 + kSpazioCoppia + wb, y0 + h};
          if (!ra.dentro(area) || !rb.dentro(area) || !posatore.libero(ra) || !posatore.libero(rb))
            continue;
          // Each label near its mark: a leader slants at most this far.
          const auto vicino = [](double x, const Rettangolo& q) {
            return std::abs(std::clamp(x, q.x0 + 2, q.x1 - 2) - x) <= kScartoGuida;
          };
          if (!vicino(xa, ra) || !vicino(xb, rb)) continue;
          if (con_guide && (!guida_libera(xa, ra) || !guida_libera(xb, rb))) continue;
          posatore.riserva(ra);
          posatore.riserva(rb);
          posa(a, xa, ra);
          posa(b, xb, rb);
          return true;
        }
      }
    }
    return false;
  };
  for (const Elemento* e : ordinati) {
    const double x = t.x_distanza(static_cast<double>(e->posizione));
    if (e->genere == Genere::kRallentamento) {
      // Its stretch on the line, its warning point and pre-warning cells.
      const double x1 = std::max(t.x_distanza(static_cast<double>(e->fine)), x + 2);
      marche.apri("g").apri("title").testo(e->titolo).chiudi();
      marche.apri("line")
          .attributo("class", "slowdown-stretch")
          .attributo("x1", x)
          .attributo("y1", linea)
          .attributo("x2", x1)
          .attributo("y2", linea)
          .attributo("stroke", "#ff7f0e")
          .attributo("stroke-width", "5")
          .attributo("stroke-opacity", "0.7")
          .chiudi();
      for (int64_t p : e->preavvisi) {
        simbolo(marche, Genere::kPreavviso, 0, t.x_distanza(static_cast<double>(p)), linea);
      }
      if (e->avviso >= 0) {
        simbolo(marche, Genere::kAvviso, 0, t.x_distanza(static_cast<double>(e->avviso)), linea);
      }
      marche.chiudi().riga();
    }
    marche.apri("g").apri("title").testo(e->titolo).chiudi();
    simbolo(marche, e->genere, e->sottotipo, x, linea);
    marche.chiudi().riga();
    if (posati.count(e) != 0 || senza > kTentativiVani) {
      if (posati.count(e) == 0) ++senza;
      continue;
    }
    if (const auto c = coppia_di.find(e); c != coppia_di.end() && posa_coppia(*e, *c->second)) {
      posati.insert(c->second);
      continue;
    }
    const Rettangolo base = scatola(0, 0, e->etichetta);
    std::vector<Rettangolo> candidati;
    if (precedenza(e->genere) <= precedenza(Genere::kIndicatori)) {
      for (int r = 0; r < kRigheSopra; ++r) {
        const double y1 = linea - 8 - r * kRigaEtichetta;
        candidati.push_back({x - 2, y1 - base.y1 + 1, x - 2 + base.x1, y1});
        candidati.push_back({x + 2 - base.x1, y1 - base.y1 + 1, x + 2, y1});
      }
    }
    for (int r = 0; r < kRigheLungoPercorso; ++r) {
      const double y0 = prima_riga + r * kRigaEtichetta;
      candidati.push_back({x - 2, y0, x - 2 + base.x1, y0 + base.y1 - 1});
      candidati.push_back({x + 2 - base.x1, y0, x + 2, y0 + base.y1 - 1});
    }
    // A place whose leader, from the line down to the label, crosses no
    // label above it; else the first free place (the label's halo keeps it
    // readable over a leader).
    std::optional<Rettangolo> r = posatore.posa(
        candidati, area_tutta, [&](const Rettangolo& c) { return guida_libera(x, c); });
    if (!r) r = posatore.posa(candidati, area_tutta);
    if (!r) {
      ++senza;
      continue;
    }
    posa(*e, x, *r);
  }
  // Leaders first: the labels' halo keeps them readable where one passes.
  s.inserisci(guide).inserisci(testi).inserisci(marche);
  const double fondo = prima_riga + righe * kRigaEtichetta;
  if (senza > 0) {
    s.apri("text")
        .attributo("x", kLarghezza - kMargineDestro)
        .attributo("y", fondo + 12)
        .attributo("text-anchor", "end")
        .attributo("class", "piccolo")
        .testo(std::to_string(senza) +
               " labels left out for want of room (hover the marks, or draw a stretch with --from "
               "and --to)")
        .chiudi()
        .riga();
  }
  // Direction of travel along the axis.
  s.apri("text")
      .attributo("x", kLarghezza - kMargineDestro)
      .attributo("y", y)
      .attributo("text-anchor", "end")
      .attributo("class", "piccolo")
      .testo("direction of travel \u2192")
      .chiudi()
      .riga()
      .chiudi()
      .riga();
  return fondo + (senza > 0 ? 16 : 0) + kSpazioProfili;
}

}  // namespace scenario
