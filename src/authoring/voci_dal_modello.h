#pragma once
// A compiled model read back into the entries of its two sources: the route's
// settings, gradients, curves, montagne and boards, the train's make-up,
// profiles, stations, signals, slowdowns and abbattimento marks, each at the
// place its cell rule maps back to. What the builder adds (the placement
// pass's code cells, cell 1's and item 85's markers and check codes) and what
// a recorder derives (approach marks, montagna markers, pre-warning cells) is
// recognised and gives no entry. What no entry gives is told as a difference.

#include <string>
#include <vector>

#include "authoring/differenza.h"
#include "authoring/voci_scenario.h"
#include "model/modello.h"

namespace scenario {

// The compiled files' names, for the differences.
struct NomiCompilati {
  std::string tracciato, voci, celle;
};

ScenarioInVoci voci_dal_modello(const ModelloPercorso& m, const NomiCompilati& nomi,
                                std::vector<Differenza>& differenze);

}  // namespace scenario
