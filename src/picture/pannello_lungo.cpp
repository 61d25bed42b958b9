#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "picture/pannelli.h"

namespace scenario {
namespace {

constexpr double kRigaEtichetta = 13;  // one row of labels along the distance axis
constexpr int kRigheLungoPercorso = 8;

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
  const double linea = y + 16;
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
  Posatore& posatore = t.posatore();
  int righe = 0, senza = 0;
  ScrittoreSvg marche, guide, testi;
  for (const Elemento* e : ordinati) {
    const double x = t.x_distanza(static_cast<double>(e->posizione));
    marche.apri("g").apri("title").testo(e->titolo).chiudi();
    simbolo(marche, e->genere, e->sottotipo, x, linea);
    marche.chiudi().riga();
    const Rettangolo base = scatola(0, 0, e->etichetta);
    std::vector<Rettangolo> candidati;
    for (int r = 0; r < kRigheLungoPercorso; ++r) {
      const double y0 = prima_riga + r * kRigaEtichetta;
      candidati.push_back({x - 2, y0, x - 2 + base.x1, y0 + base.y1 - 1});
      candidati.push_back({x + 2 - base.x1, y0, x + 2, y0 + base.y1 - 1});
    }
    // A place whose leader, from the line down to the label, crosses no
    // label above it; else the first free place (the label's halo keeps it
    // readable over a leader).
    std::optional<Rettangolo> r;
    if (senza <= kTentativiVani) {
      r = posatore.posa(candidati, area, [&](const Rettangolo& c) {
        return c.y0 <= prima_riga + 1 || posatore.libero({x - 0.5, prima_riga, x + 0.5, c.y0});
      });
      if (!r) r = posatore.posa(candidati, area);
    }
    if (!r) {
      ++senza;
      continue;
    }
    righe = std::max(righe, static_cast<int>((r->y0 - prima_riga) / kRigaEtichetta + 1.5));
    posatore.riserva({x - 1.5, prima_riga, x + 1.5, r->y0});
    guide.apri("line")
        .attributo("class", "leader")
        .attributo("x1", x)
        .attributo("y1", linea + 5)
        .attributo("x2", x)
        .attributo("y2", r->y0)
        .attributo("stroke", "#999")
        .attributo("stroke-width", "0.5")
        .chiudi()
        .riga();
    etichetta(testi, *r, e->etichetta);
    testi.riga();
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
