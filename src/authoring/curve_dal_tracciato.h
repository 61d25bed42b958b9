#pragma once
// The plan table's curves back: each row after the seed is the row before it
// plus the step between the two before that, turned by one of the six radius
// classes' curvatures either way, or not turned at all. The turn that gives a
// row bit for bit is found row by row; each run of rows turned alike is one
// curve, so that the fewest curve entries give the same rows.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "authoring/voci_scenario.h"
#include "model/modello.h"

namespace scenario {

struct TracciatoRitrovato {
  std::vector<CurvaRitrovata> curve;  // in route order, none overlapping
  // The last row computed: the route's plan ends two rows before the table's
  // last; a reading that stopped leaves it shorter.
  int32_t ultima_riga = 0;
  // Rows that no turn gives (a plan no reader computed), the first few.
  struct Riga {
    int32_t riga = 0;
    std::string perche;
  };
  std::vector<Riga> estranee;
  size_t estranee_in_tutto = 0;
};

TracciatoRitrovato curve_dal_tracciato(const Tracciato& t);

}  // namespace scenario
