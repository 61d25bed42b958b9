/*
 * Draws the profile panels of the route picture as SVG (gradient, line-speed limit and adhesion)
 * as steps over 50 m cells, with station lines and a kilometre axis. Every panel goes through
 * profilo, which scans the stretch's cells for a value range, rounds it outward to a grid step and
 * maps values to pixels through y_di. The speed panel passes a callback that draws slowdowns and
 * speed boards with that same mapping. Horizontal positions all come from the Tela's x_distanza,
 * so the panels share one distance axis. Each panel function returns the y where the next one
 * starts.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "output/descrizione_compilati.h"
#include "picture/pannelli.h"

namespace scenario {
namespace {

constexpr double kAltezzaProfilo = 130;

// A profile's value in a cell, and whether the cell has one.
using ValoreCella = std::function<double(const Cella&)>;
using ValidoCella = std::function<bool(const Cella&)>;
// What a panel draws over its profile, given its scale.
using Sopra =
    std::function<void(const std::function<double(double)>& y_di, double top, double bottom)>;

// The montagna stretches, one shaded box per run of cells of one type.
void montagne(Tela& t, ScrittoreSvg& s, size_t da, size_t celle, double top) {
  const std::vector<Cella>& c = t.dati().celle;
  s.apri("g")
      .attributo("id", "montagna")
      .attributo("fill", "#c8a165")
      .attributo("fill-opacity", "0.35")
      .riga();
  // Scans cells from the stretch's first up to the panel's cell limit; type 0 means no montagna
  // and is skipped one cell at a time.
  size_t k = da;
  while (k < celle) {
    if (c[k].montagna == 0) {
      ++k;
      continue;
    }
    const size_t inizio = k;
    const uint8_t tipo = c[k].montagna;
    while (k < celle && c[k].montagna == tipo) ++k;
    // Cell k covers metres k*50 to (k+1)*50, so a run of cells 4 to 6 (k ends at 7) spans metres
    // 200 to 350.
    const double x0 = t.x_distanza(static_cast<double>(inizio) * 50);
    const double x1 = t.x_distanza(static_cast<double>(k) * 50);
    // The width is at least 1 px, so a single short run stays visible when the stretch is long.
    s.apri("rect")
        .attributo("x", x0)
        .attributo("y", top)
        .attributo("width", std::max(x1 - x0, 1.0))
        .attributo("height", kAltezzaProfilo)
        .apri("title")
        .testo(t.elementi().titolo_montagna(inizio, k, tipo))
        .chiudi()
        .chiudi()
        .riga();
  }
  s.chiudi().riga();
}

// A profile panel drawn as steps, one per run of equal cells, over the stretch.
double profilo(Tela& t, ScrittoreSvg& s, double y, const char* id, const char* titolo,
               bool montagna, const ValoreCella& valore, const ValidoCella& valido,
               const Sopra& extra) {
  const std::vector<Cella>& c = t.dati().celle;
  double lo = 0, hi = 0;
  bool qualcuno = false;
  // Cells are 50 m long. For a stretch from 120 to 1010 m, da is cell 2 and celle is cell 21,
  // rounded up so that the cell holding the last metre is included, and capped at the table's
  // size.
  const size_t da = static_cast<size_t>(t.da() / 50);
  const size_t celle = std::min(c.size(), static_cast<size_t>((t.a() + 49) / 50));
  // The first value sets both bounds, so no sentinel values are needed.
  const auto conta = [&](double v) {
    lo = qualcuno ? std::min(lo, v) : v, hi = qualcuno ? std::max(hi, v) : v;
    qualcuno = true;
  };
  for (size_t k = da; k < celle; ++k) {
    if (valido(c[k])) conta(valore(c[k]));
  }
  // Only the speed panel has an extra. Slowdown speeds and each board's first table speed widen
  // its range even when they lie outside the stretch, so their marks stay inside the frame.
  if (extra) {
    for (const Elemento& e : t.elementi().elementi()) {
      if (e.genere == Genere::kRallentamento) conta(e.velocita);
      if (e.genere == Genere::kIndicatori) conta(e.velocita_tabella[0]);
    }
  }
  // Zero is always within the range, and the margin goes below it only when some value is
  // negative, so an all-positive profile sits on its frame's bottom.
  const bool sotto_zero = lo < 0;
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  // A margin, so that no line runs along the frame, then the range rounded
  // outward to a step that gives a few grid lines.
  const double margine = std::max((hi - lo) * 0.1, 1.0);
  hi += margine;
  if (sotto_zero) lo -= margine;
  const double passo = passo_tondo(hi - lo, 6);
  lo = std::floor(lo / passo) * passo;
  hi = std::ceil(hi / passo) * passo;
  // Guards the division in y_di when the range collapses to one value.
  if (hi == lo) hi = lo + passo;
  const double top = y + 10, bottom = top + kAltezzaProfilo;
  // Maps lo to the bottom edge and hi to the top. With lo 0 and hi 120, a value of 60 lands 65 px
  // above the bottom.
  const auto y_di = [&](double v) { return bottom - (v - lo) / (hi - lo) * kAltezzaProfilo; };

  s.apri("g")
      .attributo("id", id)
      .riga()
      .apri("text")
      .attributo("x", kMargineSinistro)
      .attributo("y", y)
      .attributo("class", "pannello")
      .testo(titolo)
      .chiudi()
      .riga();
  if (montagna) montagne(t, s, da, celle, top);
  const double destra = kLarghezza - kMargineDestro;
  // Half a step of slack lets the top grid line be drawn despite rounding in the repeated
  // additions.
  for (double v = lo; v <= hi + passo / 2; v += passo) {
    s.apri("line")
        .attributo("class", "griglia")
        .attributo("x1", kMargineSinistro)
        .attributo("y1", y_di(v))
        .attributo("x2", destra)
        .attributo("y2", y_di(v))
        .chiudi()
        .apri("text")
        .attributo("x", kMargineSinistro - 6)
        .attributo("y", y_di(v) + 4)
        .attributo("text-anchor", "end")
        .attributo("class", "piccolo")
        .testo(breve(v))
        .chiudi()
        .riga();
  }
  // With a negative range, zero gets a darker line of its own, since it is then not the bottom
  // edge.
  if (lo < 0) {
    s.apri("line")
        .attributo("x1", kMargineSinistro)
        .attributo("y1", y_di(0))
        .attributo("x2", destra)
        .attributo("y2", y_di(0))
        .attributo("stroke", "#888")
        .attributo("stroke-width", "0.8")
        .chiudi()
        .riga();
  }
  PercorsoSvg d;
  bool primo = true;
  double ultimo = 0, x_corsa = 0;
  // On the panel with labels, the line is kept clear of them.
  Posatore& posatore = t.posatore();
  // On the speed panel only, reserves the horizontal run just finished at the old height ultimo,
  // then the vertical step at x1, so that labels placed later keep off the line.
  const auto corsa = [&](double x1, double y_dopo) {
    if (!extra) return;
    posatore.riserva({x_corsa, ultimo - 1.5, x1, ultimo + 1.5});
    posatore.riserva({x1 - 1, std::min(ultimo, y_dopo), x1 + 1, std::max(ultimo, y_dopo)});
    x_corsa = x1;
  };
  for (size_t k = da; k < celle; ++k) {
    // An invalid cell breaks the line, and the next valid cell starts a new subpath with a move.
    if (!valido(c[k])) {
      primo = true;
      continue;
    }
    const double yv = y_di(valore(c[k]));
    const double x0 = t.x_distanza(static_cast<double>(k) * 50);
    if (primo) {
      d.m(x0, yv);
      x_corsa = x0;
    } else if (yv != ultimo) {
      d.h(x0).v(yv);
      corsa(x0, yv);
    }
    ultimo = yv;
    primo = false;
    // The run ends where the next cell differs, or at the end.
    if (k + 1 == celle || !valido(c[k + 1])) {
      const double x1 = t.x_distanza(static_cast<double>(k + 1) * 50);
      d.h(x1);
      corsa(x1, yv);
    }
  }
  s.apri("path")
      .attributo("class", "profile")
      .attributo("fill", "none")
      .attributo("stroke", montagna ? "#8c2d04" : "#1f4e9c")
      .attributo("stroke-width", "1.4")
      .attributo("d", d)
      .chiudi()
      .riga();
  // Runs after the profile line has been reserved, so the extra's labels avoid it.
  if (extra) extra(y_di, top, bottom);
  // The frame is drawn last. The two closes end the rect and then the panel's group opened above.
  s.apri("rect")
      .attributo("class", "cornice")
      .attributo("x", kMargineSinistro)
      .attributo("y", top)
      .attributo("width", t.larghezza_utile())
      .attributo("height", kAltezzaProfilo)
      .chiudi()
      .riga()
      .chiudi()
      .riga();
  return bottom + kSpazioProfili;
}

// The slowdowns and the speed indicator boards on the speed panel.
void velocita_extra(Tela& t, ScrittoreSvg& s, const std::function<double(double)>& y_di, double top,
                    double bottom) {
  const Rettangolo area{kMargineSinistro, top, kLarghezza - kMargineDestro, bottom};
  Posatore& posatore = t.posatore();
  s.apri("g").attributo("id", "slowdowns").riga();
  for (const Elemento& e : t.elementi().elementi()) {
    if (e.genere != Genere::kRallentamento) continue;
    // Keeps any slowdown that overlaps the stretch, even if it runs past the stretch's ends.
    if (e.fine < t.da() || e.posizione > t.a()) continue;
    const double x0 = t.x_distanza(static_cast<double>(e.posizione));
    // At least 2 px wide, so a very short slowdown still shows.
    const double x1 = std::max(t.x_distanza(static_cast<double>(e.fine)), x0 + 2);
    const double yv = y_di(e.velocita);
    s.apri("g").apri("title").testo(e.titolo).chiudi();
    // What the driver obeys over the slowdown's stretch: the line limit
    // lowered to the slowdown's speed, where that is lower.
    const std::vector<Cella>& c = t.dati().celle;
    // Where a cell has no line-speed limit, the slowdown's own speed stands in. A negative
    // position is read as cell 0.
    const auto linea = [&](int64_t metri) {
      const size_t k = static_cast<size_t>(std::max<int64_t>(metri, 0) / 50);
      return k < c.size() && c[k].vel_limite != 0 ? velocita_cella(c[k]) : e.velocita;
    };
    const auto obbedito = [&](int64_t metri) { return std::min(linea(metri), e.velocita); };
    PercorsoSvg d;
    // Starts at the line limit, drops to the obeyed speed, steps at each 50 m cell boundary where
    // the obeyed speed changes, then rises back to the line limit at the end. With a line limit of
    // 100 and a slowdown of 80, the path drops 100→80 and later returns 80→100.
    d.m(x0, y_di(linea(e.posizione)));
    int corrente = obbedito(e.posizione);
    d.v(y_di(corrente));
    for (int64_t m = (e.posizione / 50 + 1) * 50; m < e.fine; m += 50) {
      if (obbedito(m) == corrente) continue;
      corrente = obbedito(m);
      d.h(t.x_distanza(static_cast<double>(m))).v(y_di(corrente));
    }
    d.h(x1).v(y_di(linea(e.fine)));
    s.apri("path")
        .attributo("class", "slowdown")
        .attributo("d", d)
        .attributo("fill", "none")
        .attributo("stroke", "#ff7f0e")
        .attributo("stroke-width", "2.2")
        .chiudi();
    // From the warning point (its pre-warning cells before it) to the start.
    if (e.avviso >= 0) {
      const double xa = t.x_distanza(static_cast<double>(e.avviso));
      s.apri("line")
          .attributo("x1", xa)
          .attributo("y1", yv)
          .attributo("x2", x0)
          .attributo("y2", yv)
          .attributo("stroke", "#ff7f0e")
          .attributo("stroke-width", "1")
          .attributo("stroke-dasharray", "3 2")
          .chiudi();
      // Pre-warning marks are drawn at the slowdown's speed height, along the dashed line.
      for (int64_t p : e.preavvisi) {
        simbolo(s, Genere::kPreavviso, 0, t.x_distanza(static_cast<double>(p)), yv);
      }
      simbolo(s, Genere::kAvviso, 0, xa, yv);
    }
    const Punto p{x0, yv};
    // The lowered stretch, its sides included, is kept clear of labels.
    for (const double xl : {x0, x1}) {
      const double yl = y_di(linea(xl == x0 ? e.posizione : e.fine));
      posatore.riserva({xl - 1.5, std::min(yl, yv) - 1, xl + 1.5, std::max(yl, yv) + 1});
    }
    posatore.riserva({x0 - 1, yv - 1, x1 + 1, yv + 1});
    std::vector<Rettangolo> candidati;
    const Rettangolo b = scatola(0, 0, e.etichetta);
    // Twenty candidate boxes: five heights, each with four offsets, right and left of the start of
    // the slowdown.
    for (double dy : {-16.0, -30.0, 4.0, 18.0, -44.0}) {
      for (double dx : {2.0, -b.x1 - 2, 20.0, -b.x1 - 20}) {
        candidati.push_back({p.x + dx, p.y + dy, p.x + dx + b.x1, p.y + dy + b.y1});
      }
    }
    // If no candidate is free, the slowdown is drawn without a label and without a leader.
    if (const auto r = posatore.posa(candidati, area)) {
      linea_guida(s, p, *r);
      etichetta(s, *r, e.etichetta);
    }
    s.chiudi().riga();
  }
  // Closes the slowdowns group before opening the one for the boards' marks.
  s.chiudi().riga().apri("g").attributo("id", "speed-board-marks").riga();
  for (const Elemento& e : t.elementi().elementi()) {
    if (e.genere != Genere::kIndicatori || !t.nel_tratto(e.posizione)) continue;
    const double x = t.x_distanza(static_cast<double>(e.posizione));
    // A board is drawn at the first speed in its table.
    const double yv = y_di(e.velocita_tabella[0]);
    s.apri("g").apri("title").testo(e.titolo).chiudi();
    simbolo(s, Genere::kIndicatori, 0, x, yv);
    // The mark is reserved before its own label is placed, so that label cannot cover it.
    posatore.riserva({x - 5, yv - 5, x + 5, yv + 5});
    std::vector<Rettangolo> candidati;
    const Rettangolo b = scatola(0, 0, e.etichetta);
    for (double dy : {-22.0, -36.0, 6.0, 20.0, -50.0}) {
      for (double dx : {4.0, -b.x1 - 4, 24.0, -b.x1 - 24}) {
        candidati.push_back({x + dx, yv + dy, x + dx + b.x1, yv + dy + b.y1});
      }
    }
    if (const auto r = posatore.posa(candidati, area)) {
      linea_guida(s, {x, yv}, *r);
      etichetta(s, *r, e.etichetta);
    }
    s.chiudi().riga();
  }
  s.chiudi().riga();
}

}  // namespace

double pannello_pendenza(Tela& t, ScrittoreSvg& s, double y) {
  return profilo(
      t, s, y, "gradient", "Gradient (\u2030); montagna stretches shaded", true,
      [](const Cella& c) { return static_cast<double>(pendenza_cella(c)); },
      [](const Cella& c) { return c.pendenza != 0; }, nullptr);
}

double pannello_velocita(Tela& t, ScrittoreSvg& s, double y) {
  return profilo(
      t, s, y, "speed", "Line-speed limit (km/h), slowdowns and speed indicator boards", false,
      [](const Cella& c) { return static_cast<double>(velocita_cella(c)); },
      [](const Cella& c) { return c.vel_limite != 0; },
      [&](const std::function<double(double)>& y_di, double top, double bottom) {
        velocita_extra(t, s, y_di, top, bottom);
      });
}

double pannello_aderenza(Tela& t, ScrittoreSvg& s, double y) {
  return profilo(
      t, s, y, "adhesion", "Adhesion (%)", false,
      [](const Cella& c) { return static_cast<double>(c.aderenza); },
      [](const Cella&) { return true; }, nullptr);
}

void stazioni_sui_profili(Tela& t, ScrittoreSvg& s, double y0, double y1) {
  s.apri("g")
      .attributo("id", "station-lines")
      .attributo("stroke", "#b08900")
      .attributo("stroke-width", "0.8")
      .attributo("stroke-dasharray", "4 3")
      .riga();
  // Draws one dashed vertical per station within the stretch, spanning the panels from y0 to y1.
  for (const Voce* v : t.elementi().stazioni()) {
    if (!t.nel_tratto(v->posizione)) continue;
    const double x = t.x_distanza(v->posizione);
    s.apri("line")
        .attributo("x1", x)
        .attributo("y1", y0 + 4)
        .attributo("x2", x)
        .attributo("y2", y1)
        .chiudi()
        .riga();
  }
  s.chiudi().riga();
}

double asse_km(Tela& t, ScrittoreSvg& s, double y) {
  const int64_t da = t.da(), a = t.a();
  // A stretch of 25,000 m gives 26 km. passo_tondo then chooses how many kilometres lie between
  // labels.
  const int64_t km_totali = (a - da) / 1000 + 1;
  const auto ogni = static_cast<int64_t>(passo_tondo(static_cast<double>(km_totali), 40));
  const double destra = kLarghezza - kMargineDestro;
  s.apri("g")
      .attributo("id", "km")
      .riga()
      .apri("line")
      .attributo("x1", kMargineSinistro)
      .attributo("y1", y)
      .attributo("x2", destra)
      .attributo("y2", y)
      .attributo("stroke", "#222")
      .attributo("stroke-width", "1")
      .chiudi()
      .riga();
  // Every whole kilometre of chainage (fewer on long stretches).
  for (int64_t p = da; p <= a; ++p) {
    // Checks every metre of the stretch, and ticks where its chainage is an exact multiple of the
    // step. A kilometre that the chainage jumps over gets no tick.
    const int64_t c = progressiva(t.dati().voci, p);
    if (c % (1000 * ogni) != 0) continue;
    const double x = t.x_distanza(static_cast<double>(p));
    s.apri("line")
        .attributo("x1", x)
        .attributo("y1", y)
        .attributo("x2", x)
        .attributo("y2", y + 5)
        .attributo("stroke", "#222")
        .chiudi()
        .apri("text")
        .attributo("x", x)
        .attributo("y", y + 17)
        .attributo("text-anchor", "middle")
        .attributo("class", "piccolo")
        .testo(std::to_string(c / 1000))
        .chiudi()
        .riga();
  }
  s.apri("text")
      .attributo("x", kMargineSinistro - 16)
      .attributo("y", y + 17)
      .attributo("text-anchor", "end")
      .attributo("class", "piccolo")
      .testo("km")
      .chiudi()
      .riga()
      .apri("text")
      .attributo("x", destra)
      .attributo("y", y + 32)
      .attributo("text-anchor", "end")
      .testo("distance along the route (" + std::to_string(da) + " to " + std::to_string(a) +
             " m), labelled in km of chainage; direction of travel \u2192")
      .chiudi()
      .riga()
      .chiudi()
      .riga();
  // Leaves room for the tick labels and the caption line below the axis.
  return y + 36;
}

}  // namespace scenario
