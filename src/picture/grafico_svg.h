#pragma once
// One SVG picture of a compiled scenario, for people. From the top: a legend;
// the track seen from above (from the plan table, equal scales) with every
// station, signal, text board and speed indicator board marked and labelled,
// the start and end of the route and the direction of travel; then, on one
// distance axis with kilometre labels from the chainage, the features along
// the route (so that they show without a plan table too), the curves with
// their side and radius class, the gradient profile with the montagna
// stretches shaded, the line-speed limit with the speed indicator boards and,
// over each slowdown, the limit lowered to its speed with its warning point
// and pre-warning cells, and the adhesion.
//
// Labels never overlap one another nor the track: each is placed greedily at
// the first free place near its mark, with a leader line back to it, the
// labels of a station's distant and home signal against each other; a label
// that finds no free place is left out (its mark and tooltip stay). Every
// feature's mark carries a tooltip (<title>) naming the entry, and the file
// and line it came from when the picture is drawn from sources.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "picture/dati_grafico.h"

namespace scenario {

// The picture as a standalone SVG document. Its parts are groups with the ids
// "legend", "plan", "track", "ends", "stations", "signals", "boards",
// "speed-boards", "slowdown-marks", "along", "curves", "gradient", "montagna",
// "speed", "slowdowns", "adhesion" and "km". Every label is a <text
// class="label">.
std::string grafico_svg(const DatiGrafico& d);

// The route positions (metres) whose chainage lies between `da_km` and `a_km`
// kilometres: the first and the last, or nothing when no position does.
std::optional<std::pair<int64_t, int64_t>> tratto_di_progressive(
    const std::array<Voce, kNumeroVoci>& voci, double da_km, double a_km);

}  // namespace scenario
