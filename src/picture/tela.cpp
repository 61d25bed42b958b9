/*
 * Holds the drawing state shared by a picture's panels: the drawn route length, the stretch [da_,
 * a_] and the usable width. It maps route positions to x on the distance axis. simbolo draws one
 * fixed mark per feature kind; passo_tondo picks round step sizes, and breve writes short numeric
 * labels.
 */
#include "picture/tela.h"

#include <algorithm>
#include <cstdio>

namespace scenario {
namespace {

// A damaged items file may hold any length: draw within the model's limit.
int32_t lunghezza_disegnata(const DatiGrafico& d) {
  // A length of zero or below becomes 1, so the constructor's clamps always have a non-empty
  // range.
  return std::clamp(d.voci[kVoceTreno].fine, 1, kLunghezzaMassima);
}

}  // namespace

// The initializers rely on declaration order: lunghezza_ is set before da_ and a_ use it. da_ lies
// in [0, lunghezza_-1]; a negative d.a means "to the end"; otherwise a_ lies in [da_+1,
// lunghezza_], so a_ > da_ always. For example, with length 1000, d.da 2000 and d.a -1, the
// stretch is 999..1000. The usable width is 1200-70-30 = 1100.
Tela::Tela(const DatiGrafico& d)
    : d_(d),
      lunghezza_(lunghezza_disegnata(d)),
      da_(std::clamp<int64_t>(d.da, 0, lunghezza_ - 1)),
      a_(d.a < 0 ? lunghezza_ : std::clamp<int64_t>(d.a, da_ + 1, lunghezza_)),
      larghezza_utile_(kLarghezza - kMargineSinistro - kMargineDestro),
      elementi_(d, lunghezza_) {}

double Tela::x_distanza(double metri) const {
  // a_ - da_ is at least 1, so this never divides by zero.
  const double t = (metri - static_cast<double>(da_)) / static_cast<double>(a_ - da_);
  // With stretch 0..1000, 250 m gives t 0.25 and x 70+275 = 345; positions outside the stretch are
  // pinned to the margins.
  return kMargineSinistro + larghezza_utile_ * std::clamp(t, 0.0, 1.0);
}

void simbolo(ScrittoreSvg& s, Genere g, int sottotipo, double x, double y) {
  // The switch has no default, so a kind not listed writes nothing. Every mark is about 10 units
  // across and centred on (x, y).
  switch (g) {
    case Genere::kStazione:
      s.apri("rect")
          .attributo("class", "mark")
          .attributo("x", x - 5)
          .attributo("y", y - 5)
          .attributo("width", "10")
          .attributo("height", "10")
          .attributo("fill", "#ffbf00")
          .attributo("stroke", "#222")
          .attributo("stroke-width", "1")
          .chiudi();
      break;
    case Genere::kSegnale:
      // Only signals read sottotipo: 1 picks the yellow fill, and any other value picks the red
      // one.
      s.apri("circle")
          .attributo("class", "mark")
          .attributo("cx", x)
          .attributo("cy", y)
          .attributo("r", "3.8")
          .attributo("fill", sottotipo == 1 ? "#f2c200" : "#d62728")
          .attributo("stroke", "#222")
          .attributo("stroke-width", "0.9")
          .chiudi();
      break;
    case Genere::kCartello:
      s.apri("rect")
          .attributo("class", "mark")
          .attributo("x", x - 1.5)
          .attributo("y", y - 5)
          .attributo("width", "3")
          .attributo("height", "10")
          .attributo("fill", "#2ca02c")
          .chiudi();
      break;
    case Genere::kIndicatori:
      // A diamond with corners 5 units above, right, below and left of the centre.
      s.apri("path")
          .attributo("class", "mark")
          .attributo("d", PercorsoSvg().m(x, y - 5).l(x + 5, y).l(x, y + 5).l(x - 5, y).z())
          .attributo("fill", "#ffffff")
          .attributo("stroke", "#1f4e9c")
          .attributo("stroke-width", "1.4")
          .chiudi();
      break;
    case Genere::kRallentamento:
      // The speed lowered: a chevron pointing down.
      s.apri("path")
          .attributo("class", "mark")
          .attributo("d", PercorsoSvg().m(x - 5, y - 4).l(x, y + 3).l(x + 5, y - 4))
          .attributo("fill", "none")
          .attributo("stroke", "#d95f02")
          .attributo("stroke-width", "2.6")
          .chiudi();
      break;
    case Genere::kAvviso:
      // A triangle with its apex 5 above the centre and its base 4 below.
      s.apri("path")
          .attributo("class", "mark")
          .attributo("d", PercorsoSvg().m(x, y - 5).l(x + 5, y + 4).l(x - 5, y + 4).z())
          .attributo("fill", "#ff7f0e")
          .attributo("stroke", "#222")
          .attributo("stroke-width", "0.8")
          .chiudi();
      break;
    case Genere::kPreavviso:
      s.apri("circle")
          .attributo("class", "mark")
          .attributo("cx", x)
          .attributo("cy", y)
          .attributo("r", "2.4")
          .attributo("fill", "#ffffff")
          .attributo("stroke", "#ff7f0e")
          .attributo("stroke-width", "1.2")
          .chiudi();
      break;
    case Genere::kInizioPercorso:
      s.apri("circle")
          .attributo("class", "mark")
          .attributo("cx", x)
          .attributo("cy", y)
          .attributo("r", "5")
          .attributo("fill", "#ffffff")
          .attributo("stroke", "#222")
          .attributo("stroke-width", "2")
          .chiudi();
      break;
    case Genere::kFinePercorso:
      s.apri("rect")
          .attributo("class", "mark")
          .attributo("x", x - 5)
          .attributo("y", y - 5)
          .attributo("width", "10")
          .attributo("height", "10")
          .attributo("fill", "#222")
          .chiudi();
      break;
  }
}

double passo_tondo(double ampiezza, double parti) {
  // Tries 1, 2, 5, 10, 20, 50... in turn. For ampiezza 730 and parti 5: 730/100 = 7.3 is too many
  // steps, and 730/200 = 3.65 fits, so the result is 200. An ampiezza of 0 or below returns 1 at
  // once.
  for (double p = 1;; p *= 10) {
    for (double m : {1.0, 2.0, 5.0}) {
      if (ampiezza / (m * p) <= parti) return m * p;
    }
  }
}

std::string breve(double v) {
  char buf[32];
  // %g drops trailing zeros, so 5.0 gives "5"; it keeps six significant digits, so 1234567 gives
  // "1.23457e+06".
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace scenario
