/*
 * Draws the curve panel: a title, the "right" and "left" side labels, a grey axis, and one filled
 * bar per curve that overlaps the drawn stretch, with its tooltip. Bars for right-hand curves rise
 * above the axis and bars for left-hand curves hang below it. Each bar is 4 px tall per radius
 * class, so the tighter the curve, the taller its bar.
 */
#include <algorithm>

#include "compiler/formato.h"
#include "picture/pannelli.h"

namespace scenario {
namespace {

constexpr double kAltezzaClasse = 4;  // px per radius class, each side of the axis

}  // namespace

double pannello_curve(Tela& t, ScrittoreSvg& s, double y) {
  // The band above the axis holds the tallest class plus 2 px, and so does the band below. The
  // axis lies between the two bands.
  const double alto = y + 10, asse = alto + kAltezzaClasse * kClassiCurva + 2;
  const double basso = asse + kAltezzaClasse * kClassiCurva + 2;
  s.apri("g")
      .attributo("id", "curves")
      .riga()
      .apri("text")
      .attributo("x", kMargineSinistro)
      .attributo("y", y)
      .attributo("class", "pannello")
      .testo(
          "Curves: right above the line, left below; the taller, the tighter (radius class 1 "
          "to 6)")
      .chiudi()
      .riga();
  for (const auto& [testo, yt] : {std::pair{"right", asse - 4}, std::pair{"left", asse + 11}}) {
    s.apri("text")
        .attributo("x", kMargineSinistro - 6)
        .attributo("y", yt)
        .attributo("text-anchor", "end")
        .attributo("class", "piccolo")
        .testo(testo)
        .chiudi()
        .riga();
  }
  s.apri("line")
      .attributo("x1", kMargineSinistro)
      .attributo("y1", asse)
      .attributo("x2", kLarghezza - kMargineDestro)
      .attributo("y2", asse)
      .attributo("stroke", "#888")
      .attributo("stroke-width", "0.8")
      .chiudi()
      .riga();
  const auto& curve = t.elementi().curve();
  // With no curves the panel still appears, with a note in place of bars.
  if (curve.empty()) {
    s.apri("text")
        .attributo("x", kMargineSinistro + 6)
        .attributo("y", asse - 4)
        .attributo("class", "piccolo")
        .testo("no curve known: drawn from compiled files without the plan table")
        .chiudi()
        .riga();
  }
  for (const CurvaGrafico& c : curve) {
    // A curve that overlaps the stretch by any amount is drawn. One ending exactly where the
    // stretch starts is skipped.
    if (c.fine <= t.da() || c.inizio >= t.a()) continue;  // nothing of it in the stretch
    const double x0 = t.x_distanza(static_cast<double>(c.inizio));
    // Each bar is at least 1 px wide, so a curve shorter than a pixel at this scale still shows.
    const double x1 = std::max(t.x_distanza(static_cast<double>(c.fine)), x0 + 1);
    // Class 1 gives a 4 px bar and class 6 gives 24 px.
    const double h = kAltezzaClasse * c.classe;
    s.apri("rect")
        .attributo("class", "curve")
        .attributo("x", x0)
        .attributo("y", c.sinistra ? asse : asse - h)
        .attributo("width", x1 - x0)
        .attributo("height", h)
        .attributo("fill", c.sinistra ? "#6a3d9a" : "#1b9e77")
        .attributo("fill-opacity", "0.75")
        .apri("title")
        .testo(c.titolo)
        .chiudi()
        .chiudi()
        .riga();
  }
  s.chiudi().riga();
  // The next panel starts kSpazioProfili below the lower band, less 10 px.
  return basso + kSpazioProfili - 10;
}

}  // namespace scenario
