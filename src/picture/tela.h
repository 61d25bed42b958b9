#pragma once
// What the panels of one picture share: its width and margins, the stretch
// drawn and its distance axis, the features, and the places labels have
// taken so far; and the one mark of each feature kind.

#include <cstdint>
#include <string>

#include "picture/dati_grafico.h"
#include "picture/elementi_grafico.h"
#include "picture/etichette.h"
#include "picture/svg.h"

namespace scenario {

inline constexpr double kLarghezza = 1200;
inline constexpr double kMargineSinistro = 70;
inline constexpr double kMargineDestro = 30;
inline constexpr double kSpazioProfili = 42;
// Labels that found no place, after which a part of the picture tries no more.
inline constexpr int kTentativiVani = 300;

class Tela {
 public:
  explicit Tela(const DatiGrafico& d);

  const DatiGrafico& dati() const { return d_; }
  const ElementiGrafico& elementi() const { return elementi_; }
  Posatore& posatore() { return posatore_; }
  int32_t lunghezza() const { return lunghezza_; }
  int64_t da() const { return da_; }
  int64_t a() const { return a_; }
  double larghezza_utile() const { return larghezza_utile_; }

  // Where a route position stands on the distance axis.
  double x_distanza(double metri) const;
  bool nel_tratto(int64_t p) const { return p >= da_ && p <= a_; }

 private:
  const DatiGrafico& d_;
  int32_t lunghezza_;
  int64_t da_, a_;
  double larghezza_utile_;
  ElementiGrafico elementi_;
  Posatore posatore_;
};

// One mark of a feature kind, centred on (x, y): the same on the track, on
// the distance axis and in the legend.
void simbolo(ScrittoreSvg& s, Genere g, int sottotipo, double x, double y);

// The smallest of 1, 2, 5, 10, 20, 50... that splits `ampiezza` into at most
// `parti` steps.
double passo_tondo(double ampiezza, double parti);

// A number as short as it goes: "5", "0.5".
std::string breve(double v);

}  // namespace scenario
