/*
 * Measures label boxes, records where placed labels and reserved places lie, and draws a label
 * with its leader. Posatore keeps every reserved rectangle in occupati_ and files its index under
 * each 32 px square it covers, so libero compares a candidate only with rectangles sharing a
 * square. posa tries the candidates in the caller's order and reserves the first that fits.
 * GrigliaTraccia is a dense bitmap of 4 px squares over one area: segmento fills it as the track
 * is drawn, and libero is then asked before a label covers any of it.
 */
#include "picture/etichette.h"

#include <algorithm>
#include <cmath>

#include "platform/utf8.h"

namespace scenario {

double larghezza_etichetta(size_t caratteri, double corpo) {
  // 0.68 of the size per character, plus 4 px: 5 characters at 10 px take 5 × 10 × 0.68 + 4 = 38
  // px.
  return static_cast<double>(caratteri) * corpo * 0.68 + 4;
}

Rettangolo scatola(double x0, double y0, const std::string& testo) {
  // The height is 1.3 times the size, 13 px for labels. The width counts UTF-8 characters, not
  // bytes.
  return {x0, y0, x0 + larghezza_etichetta(caratteri_utf8(testo), kCorpoEtichetta),
          y0 + kCorpoEtichetta * 1.3};
}

int64_t Posatore::casella(double v) {
  // Coordinates are clamped to ±1e6 px, so a square index stays within ±31250. A NaN fails both
  // tests and lands at −1e6.
  if (!(v >= -1e6)) v = -1e6;  // NaN too
  if (!(v <= 1e6)) v = 1e6;
  return static_cast<int64_t>(std::floor(v / kLato));
}

template <typename F>
void Posatore::per_casella(const Rettangolo& r, F f) {
  const int64_t a = casella(r.x0), b = casella(r.x1), c = casella(r.y0), d = casella(r.y1);
  for (int64_t y = c; y <= d; ++y) {
    // Because x stays within ±31250, the key y × 100000 + x never gives two squares the same
    // value.
    for (int64_t x = a; x <= b; ++x) f(y * 100000 + x);
  }
}

void Posatore::riserva(const Rettangolo& r) {
  const size_t i = occupati_.size();
  occupati_.push_back(r);
  // The box's index goes under every square it touches, so one box can appear in several lists.
  per_casella(r, [&](int64_t c) { caselle_[c].push_back(i); });
}

bool Posatore::libero(const Rettangolo& r) const {
  bool si = true;
  per_casella(r, [&](int64_t c) {
    const auto it = caselle_.find(c);
    // Once an overlap is found, the remaining squares are still visited but skipped. A square that
    // was never reserved has nothing to test.
    if (!si || it == caselle_.end()) return;
    for (size_t i : it->second) {
      if (occupati_[i].incontra(r)) {
        si = false;
        return;
      }
    }
  });
  return si;
}

std::optional<Rettangolo> Posatore::posa(const std::vector<Rettangolo>& candidati,
                                         const Rettangolo& area, const Libero& prova) {
  for (const Rettangolo& c : candidati) {
    // The tests run in this order: inside the area, clear of placed boxes, then the caller's extra
    // test. The first candidate to pass is reserved and returned.
    if (!c.dentro(area) || !libero(c)) continue;
    if (prova && !prova(c)) continue;
    riserva(c);
    return c;
  }
  return std::nullopt;
}

GrigliaTraccia::GrigliaTraccia(const Rettangolo& area) : area_(area) {
  // The grid has one more column and row than the area's size over 4 px, so a point on the right
  // or bottom edge still has a square. An area 1000 px wide gets 251 columns.
  colonne_ = static_cast<int>((area.x1 - area.x0) / kLato) + 1;
  righe_ = static_cast<int>((area.y1 - area.y0) / kLato) + 1;
  pieni_.assign(static_cast<size_t>(colonne_) * static_cast<size_t>(righe_), false);
}

void GrigliaTraccia::segmento(Punto a, Punto b) {
  const double l = std::hypot(b.x - a.x, b.y - a.y);
  // The segment is sampled about once per pixel of its length, so samples sit under 4 px apart and
  // no square it crosses is missed.
  const int passi = static_cast<int>(l) + 1;
  for (int i = 0; i <= passi; ++i) {
    const double t = static_cast<double>(i) / passi;
    segna(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
  }
}

bool GrigliaTraccia::libero(const Rettangolo& r) const {
  const int c0 = colonna(r.x0), c1 = colonna(r.x1), r0 = riga(r.y0), r1 = riga(r.y1);
  for (int y = r0; y <= r1; ++y) {
    for (int x = c0; x <= c1; ++x) {
      if (pieno(x, y)) return false;
    }
  }
  return true;
}

int GrigliaTraccia::colonna(double x) const {
  return static_cast<int>(std::floor((x - area_.x0) / kLato));
}

int GrigliaTraccia::riga(double y) const {
  return static_cast<int>(std::floor((y - area_.y0) / kLato));
}

bool GrigliaTraccia::pieno(int x, int y) const {
  // Squares outside the grid count as empty, so a box reaching past the area is judged only by its
  // part inside.
  if (x < 0 || y < 0 || x >= colonne_ || y >= righe_) return false;
  return pieni_[static_cast<size_t>(y) * static_cast<size_t>(colonne_) + static_cast<size_t>(x)];
}

void GrigliaTraccia::segna(double px, double py) {
  const int x = colonna(px), y = riga(py);
  if (x < 0 || y < 0 || x >= colonne_ || y >= righe_) return;
  pieni_[static_cast<size_t>(y) * static_cast<size_t>(colonne_) + static_cast<size_t>(x)] = true;
}

void etichetta(ScrittoreSvg& s, const Rettangolo& r, const std::string& testo) {
  // The white ground starts 1 px below the box's top and ends at its bottom.
  s.apri("rect")
      .attributo("x", r.x0)
      .attributo("y", r.y0 + 1)
      .attributo("width", r.x1 - r.x0)
      .attributo("height", r.y1 - r.y0 - 1)
      .attributo("fill", "#fff")
      .attributo("fill-opacity", "0.85")
      .chiudi();
  s.apri("text")
      .attributo("class", "label")
      .attributo("x", r.x0 + 2)
      .attributo("y", r.y1 - 3)
      .attributo("font-size", kCorpoEtichetta)
      .testo(testo)
      .chiudi();
}

void linea_guida(ScrittoreSvg& s, Punto p, const Rettangolo& r) {
  // The point of r nearest to p, where the leader ends.
  const Punto q{std::clamp(p.x, r.x0, r.x1), std::clamp(p.y, r.y0, r.y1)};
  // A label within 3 px of its mark gets no leader.
  if (std::hypot(q.x - p.x, q.y - p.y) < 3) return;
  s.apri("line")
      .attributo("class", "leader")
      .attributo("x1", p.x)
      .attributo("y1", p.y)
      .attributo("x2", q.x)
      .attributo("y2", q.y)
      .attributo("stroke", "#777")
      .attributo("stroke-width", "0.6")
      .chiudi();
}

}  // namespace scenario
