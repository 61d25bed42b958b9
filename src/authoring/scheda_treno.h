#pragma once
// The timetable card, NAME_TRAIN_scheda_treno.txt: the carried card's form,
// its header boxes filled from the header and the sources, and a row per
// station of the run, with one more for every change of the line-speed
// limit between the first station and the last.

#include <string>
#include <vector>

#include "authoring/caselle_documenti.h"
#include "authoring/dati_guida.h"
#include "authoring/intestazione_documenti.h"

namespace scenario {

// The card's lines, Windows-1252. `numero_treno` (Windows-1252) is the
// train's number when the header gives none.
std::vector<std::string> scheda_treno(const DatiGuida& d, const Intestazione& h,
                                      const std::string& numero_treno, Caselle& caselle);

}  // namespace scenario
