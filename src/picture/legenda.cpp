/*
 * Draws the legend in three parts. First come the feature marks, each drawn by simbolo as the
 * panels draw it, with its meaning. Next come the line styles, the montagna shading and the
 * direction arrow. Last come two lines on what labels say. Items run left to right and wrap to a
 * row 18 px lower when the next would pass the right margin. The returned height lies below the
 * last line of text.
 */
#include <string_view>

#include "picture/pannelli.h"

namespace scenario {
namespace {

// The room a legend's text takes at 10 px: closer than a label's box, which
// leaves a margin for the label's halo.
double larghezza_testo(std::string_view testo) {
  // 6.2 px per byte: "station" takes 7 × 6.2 + 4 = 47.4 px. Bytes equal characters here because
  // every legend text is ASCII.
  return static_cast<double>(testo.size()) * 6.2 + 4;
}

}  // namespace

double legenda(Tela&, ScrittoreSvg& s, double y) {
  struct VoceLegenda {
    Genere g;
    int sottotipo;
    const char* testo;
  };
  const VoceLegenda voci[] = {{Genere::kStazione, 0, "station"},
                              {Genere::kSegnale, 1, "distant signal"},
                              {Genere::kSegnale, 2, "home signal"},
                              {Genere::kCartello, 0, "text board"},
                              {Genere::kIndicatori, 0, "speed indicator boards (left speeds)"},
                              {Genere::kRallentamento, 0, "slowdown start"},
                              {Genere::kAvviso, 0, "slowdown warning point"},
                              {Genere::kPreavviso, 0, "pre-warning cell"},
                              {Genere::kInizioPercorso, 0, "start of route"},
                              {Genere::kFinePercorso, 0, "end of route"}};
  s.apri("g").attributo("id", "legend").riga();
  // The row's centre is at riga, and the text baseline sits 3.5 px below it.
  const auto scritta = [&](double x, double riga, std::string_view testo) {
    s.apri("text")
        .attributo("x", x)
        .attributo("y", riga + 3.5)
        .attributo("font-size", "10")
        .testo(testo)
        .chiudi()
        .riga();
  };
  // The marks, in as many rows as they take.
  double x = kMargineSinistro;
  double riga = y + 8;
  for (const VoceLegenda& v : voci) {
    // Each item takes 16 px for the mark, then its text, then a 14 px gap: "station" takes 16 +
    // 47.4 + 14 = 77.4 px.
    const double w = 16 + larghezza_testo(v.testo) + 14;
    // An item that would pass the right margin starts a new row 18 px lower.
    if (x + w > kLarghezza - kMargineDestro) {
      x = kMargineSinistro;
      riga += 18;
    }
    // The mark's centre is 6 px into the item's slot, and its text starts 16 px in.
    simbolo(s, v.g, v.sottotipo, x + 6, riga);
    scritta(x + 16, riga, v.testo);
    x += w;
  }
  // Lines and shading, on a second row.
  x = kMargineSinistro;
  struct Tratto {
    const char* colore;
    const char* spessore;
    const char* trattini;  // nullptr: a full line
    const char* testo;
  };
  const Tratto tratti[] = {
      {"#1f4e9c", "2.2", nullptr, "track, line-speed limit"},
      {"#ff7f0e", "2.2", nullptr, "limit obeyed over a slowdown"},
      {"#ff7f0e", "1", "3 2", "warning to start of slowdown"},
      {"#b08900", "0.8", "4 3", "station"},
      {"#8c2d04", "1.4", nullptr, "gradient"},
  };
  // The line styles start one row below the last row of marks.
  double seconda = riga + 18;
  const auto a_capo = [&](double w) {
    if (x + w > kLarghezza - kMargineDestro) {
      x = kMargineSinistro;
      seconda += 18;
    }
  };
  for (const Tratto& t : tratti) {
    // Each line style takes a 22 px sample plus 6 px before its text.
    a_capo(28 + larghezza_testo(t.testo));
    s.apri("line")
        .attributo("x1", x)
        .attributo("y1", seconda)
        .attributo("x2", x + 22)
        .attributo("y2", seconda)
        .attributo("stroke", t.colore)
        .attributo("stroke-width", t.spessore);
    // Only the dashed styles get a dash pattern.
    if (t.trattini != nullptr) s.attributo("stroke-dasharray", t.trattini);
    s.chiudi();
    scritta(x + 28, seconda, t.testo);
    x += 28 + larghezza_testo(t.testo) + 14;
  }
  a_capo(28 + larghezza_testo("montagna stretch"));
  // The shading sample is 22 × 10 px, centred on the row.
  s.apri("rect")
      .attributo("x", x)
      .attributo("y", seconda - 5)
      .attributo("width", "22")
      .attributo("height", "10")
      .attributo("fill", "#c8a165")
      .attributo("fill-opacity", "0.35")
      .chiudi();
  scritta(x + 28, seconda, "montagna stretch");
  x += 28 + larghezza_testo("montagna stretch") + 14;
  a_capo(24 + larghezza_testo("direction of travel"));
  // The arrow is a 16 px shaft with a head reaching to x + 17.
  s.apri("path")
      .attributo("d", PercorsoSvg()
                          .m(x, seconda)
                          .h(x + 16)
                          .m(x + 11, seconda - 4)
                          .l(x + 17, seconda)
                          .l(x + 11, seconda + 4))
      .attributo("fill", "none")
      .attributo("stroke", "#222")
      .attributo("stroke-width", "1.4")
      .chiudi();
  s.apri("text")
      .attributo("x", x + 24)
      .attributo("y", seconda + 3.5)
      .attributo("font-size", "10")
      .testo("direction of travel")
      .chiudi()
      .riga();
  // What a label says, below.
  const char* etichette[] = {
      "Labels: a station's name; a signal's kind and the station it protects, the distant and "
      "the home signal of one station side by side;",
      "a text board's lines, split by /; V the left speeds of speed indicator boards (R the right "
      "ones); a slowdown's speed. Hover a mark for its entry."};
  // Each explanation line sits 14 px below the previous one, starting just under the last
  // line-style row.
  double terza = seconda + 4;
  s.apri("g").attributo("id", "legend-labels").riga();
  for (const char* testo : etichette) {
    terza += 14;
    scritta(kMargineSinistro, terza, testo);
  }
  // These two closings end the labels' group and then the legend's group. The returned height
  // leaves 14 px under the last line.
  s.chiudi().riga();
  s.chiudi().riga();
  return terza + 14;
}

}  // namespace scenario
