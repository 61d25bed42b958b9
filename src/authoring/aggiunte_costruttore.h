#pragma once
// What the builder adds to the entries' cells, told apart from what an entry
// wrote: the placement pass's code cells (kind 12 with the code 180) beside
// the abbattimento entries' code cells of the same kind, and the markers and
// check codes of cell 1 and item 85.

#include <cstdint>
#include <vector>

#include "model/modello.h"

namespace scenario {

// The code cells among `celle` that abbattimento entries made: the placement
// pass is run anew on the cells without the code cells it places, until what
// it places there is what the cells hold. `segni_montagna` tells the cells a
// lit montagna marked (a code cell placed there replaced the marker).
std::vector<int32_t> codici_di_abbattimento(const std::vector<Cella>& celle,
                                            const std::vector<bool>& segni_montagna);

// The values the model checks and the check codes give cell 1 and item 85
// for a scenario and train: what a compiled file holds there whatever its
// sources say.
struct ValoriDelCostruttore {
  int16_t marcatore_cella1 = 0;  // cell 1 dato1
  int16_t codice_cella1 = 0;     // cell 1 dato2
  int16_t marcatore_voce85 = 0;  // item 85 opz7
  int32_t codice_voce85 = 0;     // item 85 orario
};
ValoriDelCostruttore valori_del_costruttore(const std::string& nome_scenario,
                                            const std::string& numero_treno);

}  // namespace scenario
