/*
 * Recovers the curve entries behind a plan table. After checking the two seed rows, each later row
 * is matched bit for bit against the step each turn would take from the two rows before it. Runs
 * of rows sharing a curved turn become curves, closed whenever the turn changes and once more
 * after the last row read. Stray rows are all counted, but only the first few are kept.
 */
#include "authoring/curve_dal_tracciato.h"

#include <array>
#include <bit>
#include <cmath>

#include "compiler/formato.h"
#include "compiler/passo_tracciato.h"

namespace scenario {
namespace {

// Cap on the stray rows stored in estranee; estranee_in_tutto still counts every one of them.
constexpr size_t kEstraneeMostrate = 20;

// The turns a row can take: 0 straight, then class k to the right (k) and to
// the left (-k).
struct Svolta {
  int classe = 0;  // 0: none
  bool sinistra = false;
  double c = 0.0;
};

// Index 0 is straight. Class k turns right at index 2k-1 with its curvature and left at 2k with
// the curvature negated, so class 1 sits at indices 1 and 2.
std::array<Svolta, 2 * kClassiCurva + 1> svolte() {
  std::array<Svolta, 2 * kClassiCurva + 1> s{};
  for (int k = 1; k <= kClassiCurva; ++k) {
    s[2 * k - 1] = {k, false, kCurvatureClassi[k - 1]};
    s[2 * k] = {k, true, -kCurvatureClassi[k - 1]};
  }
  return s;
}

// Compares bit patterns rather than values, so a row counts as computed only if it is reproduced
// exactly; 0.0 and -0.0 differ here.
bool stessi_bit(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Whether turn `s` makes row (x, y) from the two rows before it.
bool da(const Svolta& s, double x2, double y2, double x1, double y1, double x, double y) {
  double px, py;
  if (s.classe == 0) {
    passo_dritto(x1 - x2, y1 - y2, px, py);
  } else {
    passo_curvo(s.c, x1 - x2, y1 - y2, px, py);
  }
  return stessi_bit(x1 + px, x) && stessi_bit(y1 + py, y);
}

}  // namespace

TracciatoRitrovato curve_dal_tracciato(const Tracciato& t) {
  TracciatoRitrovato r;
  const auto estranea = [&](int32_t riga, std::string perche) {
    if (r.estranee.size() < kEstraneeMostrate) r.estranee.push_back({riga, std::move(perche)});
    ++r.estranee_in_tutto;
  };
  if (!t.creato() || t.ultima_riga() < 1) return r;
  const int32_t ultima = t.ultima_riga();
  // The seed: the origin, then one metre along coordinate 1.
  const double seme[2][2] = {{0, 0}, {0, 1}};
  for (int riga = 0; riga <= 1; ++riga) {
    for (int k = 0; k <= 1; ++k) {
      if (t.etichetta(riga, k) != Etichetta::kIntero || t.valore(riga, k) != seme[riga][k]) {
        estranea(riga, "the plan starts at the origin, its first metre along coordinate 1");
      }
    }
  }
  r.ultima_riga = 1;
  const auto svolta = svolte();
  size_t attuale = 0;  // the turn of the row before
  int32_t inizio_arco = -1;
  const auto chiudi = [&](int32_t riga) {
    // The run of rows turned alike ends before `riga`.
    if (attuale != 0 && inizio_arco >= 0) {
      // The curve starts one row before its first turned row: rows 5 to 7 turned alike and closed
      // at row 8 give start 4 and length 3.
      r.curve.push_back(
          {inizio_arco - 1, riga - inizio_arco, svolta[attuale].classe, svolta[attuale].sinistra});
    }
    inizio_arco = -1;
  };
  int32_t k = 2;
  for (; k <= ultima; ++k) {
    const Etichetta e0 = t.etichetta(k, 0), e1 = t.etichetta(k, 1);
    if (e0 == Etichetta::kVuoto && e1 == Etichetta::kVuoto) break;
    if (e0 != Etichetta::kDoppio || e1 != Etichetta::kDoppio) {
      estranea(k, "a computed row holds 64-bit floats");
    }
    const double x2 = t.valore(k - 2, 0), y2 = t.valore(k - 2, 1);
    const double x1 = t.valore(k - 1, 0), y1 = t.valore(k - 1, 1);
    const double x = t.valore(k, 0), y = t.valore(k, 1);
    size_t trovata = svolta.size();
    // Trying the current turn first keeps a run going when a row also matches another turn.
    // Otherwise the scan takes the lowest index, so straight wins over any curve.
    if (da(svolta[attuale], x2, y2, x1, y1, x, y)) {
      trovata = attuale;
    } else {
      for (size_t i = 0; i < svolta.size(); ++i) {
        if (i != attuale && da(svolta[i], x2, y2, x1, y1, x, y)) {
          trovata = i;
          break;
        }
      }
    }
    if (trovata == svolta.size()) {
      estranea(k, "no curve class turns the row before into this one");
      // A row no turn explains is treated as straight, which ends any open curve.
      trovata = 0;
    }
    if (trovata != attuale) {
      chiudi(k);
      attuale = trovata;
      if (attuale != 0) inizio_arco = k;
    }
  }
  chiudi(k);
  r.ultima_riga = k - 1;
  // Only the first non-empty row past the plan's end is reported.
  for (int32_t j = k; j <= ultima; ++j) {
    if (t.etichetta(j, 0) != Etichetta::kVuoto || t.etichetta(j, 1) != Etichetta::kVuoto) {
      estranea(j, "a row after the plan's last computed one holds a value");
      break;
    }
  }
  return r;
}

}  // namespace scenario
