#pragma once
// The values a compiled cell or item can hold: what the readers, the
// recorders and the placement pass store from sources whose fields keep the
// format table's ranges, where each value stands. Anything else no source
// could produce, and verify reports it with its offset, its raw value and what
// the value reads as, and the range that holds in the author's words: the
// entry, the field and its range, as the format table gives them.
//
// Cells: the kinds that entries and the placement pass make, each kind's
// values (a signal's packed codes, kinds and time, a speed board's speeds and
// stripes, a slowdown's speed and codes, a station's or a board's item, which
// must be a station's or a board's), zero where a kind leaves a value alone,
// approach marks, montagna types as the reader adjusts them, speed limits, and
// the last two cells, which no gradient, speed or adhesion fill reaches.
// Items: item 0, never used; stations and boards; the chainage, the train,
// the scenario and the signal repetition records, each member as its entry
// stores it, and zero where no entry stores anything. Cell 1's marker and
// check code, and item 85's, are verify's own checks.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/modello.h"
#include "output/verifica_compilati.h"

namespace scenario {

// The words every such report carries: an error, a value no source gives; a
// warning, one that only a field out of the format table's range gives.
inline constexpr std::string_view kNessunaSorgente = "which no source gives";
inline constexpr std::string_view kNessunaSorgenteNeiLimiti =
    "which no source within the format's ranges gives";

// The items' problems, then the cells' (none when `celle` is null: the cells
// file did not decode).
std::vector<ProblemaCompilato> valori_impossibili(const std::array<Voce, kNumeroVoci>& voci,
                                                  const std::vector<Cella>* celle,
                                                  const std::string& file_voci,
                                                  const std::string& file_celle);

}  // namespace scenario
