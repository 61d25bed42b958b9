#pragma once
// The slowdown order, NAME_TRAIN_rallentamenti.txt: the carried order's
// form, naming the line and the train, with a row per slowdown of the
// service source in route order (the stations it lies between, or the one
// it lies in; the chainage where it starts; its speed; its length; its
// prescription codes), or "NESSUNA PRESCRIZIONE" when there is none.

#include <string>
#include <string_view>
#include <vector>

#include "authoring/caselle_documenti.h"
#include "authoring/dati_guida.h"
#include "authoring/intestazione_documenti.h"

namespace scenario {

// The order's lines, Windows-1252.
std::vector<std::string> ordine_rallentamenti(const DatiGuida& d, const Intestazione& h,
                                              const std::string& numero_treno, Caselle& caselle);

// The codes of the order's legend the documents tell from the sources: B,
// a slowdown between two stations that reaches into a station's area; D,
// slowdowns that overlap or follow each other with no cell between them
// (each of them).
inline constexpr char kCodiceStazione = 'B';
inline constexpr char kCodiceContigui = 'D';
inline constexpr std::string_view kCodiciInParole =
    "B where a slowdown between two stations reaches into a station's area, D where two "
    "slowdowns overlap or follow each other with no cell between them";

// The line's name without the header's: the first and the last station's
// names joined by a hyphen; empty without stations.
std::string linea_predefinita(const DatiGuida& d);

}  // namespace scenario
