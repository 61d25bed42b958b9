#pragma once
// Where labels go: the places taken so far over the whole picture, the
// squares the track passes through in the track view, a label's box and how
// it is drawn (text on a white ground, a leader line back to its mark).
// A label goes at the first of its candidate places that meets nothing
// taken; one that finds none is left out, its mark and tooltip stay.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "picture/svg.h"

namespace scenario {

inline constexpr double kCorpoEtichetta = 10;  // px

struct Punto {
  double x, y;
};

struct Rettangolo {
  double x0, y0, x1, y1;
  bool incontra(const Rettangolo& r) const {
    return x0 < r.x1 && r.x0 < x1 && y0 < r.y1 && r.y0 < y1;
  }
  bool dentro(const Rettangolo& r) const {
    return x0 >= r.x0 && x1 <= r.x1 && y0 >= r.y0 && y1 <= r.y1;
  }
};

// The width a label of `caratteri` characters takes at `corpo` px: the
// estimate the placement works with (a wide sans-serif face).
double larghezza_etichetta(size_t caratteri, double corpo);

// A label's box with its top left corner at (x0, y0).
Rettangolo scatola(double x0, double y0, const std::string& testo);

// Labels placed so far, over the whole picture: a new one goes at the first
// of its candidate places that meets none of them nor anything reserved.
class Posatore {
 public:
  void riserva(const Rettangolo& r);
  bool libero(const Rettangolo& r) const;
  // An extra test a place must pass (the track in the plan view).
  using Libero = std::function<bool(const Rettangolo&)>;
  std::optional<Rettangolo> posa(const std::vector<Rettangolo>& candidati, const Rettangolo& area,
                                 const Libero& prova = nullptr);

 private:
  // Occupied places are looked up by the 32 px squares they cover, so that a
  // crowded picture costs in proportion to its crowd, not to its square.
  static constexpr double kLato = 32;
  static int64_t casella(double v);
  template <typename F>
  static void per_casella(const Rettangolo& r, F f);
  std::vector<Rettangolo> occupati_;
  std::unordered_map<int64_t, std::vector<size_t>> caselle_;
};

// Which of a grid of 4 px squares the track passes through: a label may not
// cover one.
class GrigliaTraccia {
 public:
  explicit GrigliaTraccia(const Rettangolo& area);
  void segmento(Punto a, Punto b);
  bool libero(const Rettangolo& r) const;

 private:
  static constexpr double kLato = 4;
  int colonna(double x) const;
  int riga(double y) const;
  bool pieno(int x, int y) const;
  void segna(double px, double py);
  Rettangolo area_;
  int colonne_ = 0, righe_ = 0;
  std::vector<bool> pieni_;
};

// The label text in its box (start-anchored, baseline near the bottom), on a
// white ground that hides any leader passing behind it.
void etichetta(ScrittoreSvg& s, const Rettangolo& r, const std::string& testo);

// A leader from a mark at p to the nearest point of its label's box, when
// the label does not touch the mark.
void linea_guida(ScrittoreSvg& s, Punto p, const Rettangolo& r);

}  // namespace scenario
