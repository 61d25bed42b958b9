#pragma once
// The line book, NAME_TRAIN_fascicolo.txt: what the driver meets along the
// route, kilometre by kilometre, one row each: the stations, the signals
// with their kind and the station they stand for, the speed indicator
// boards, the line-speed limits, the gradients from a threshold up, the
// montagne, the text boards and the slowdowns with their warning points. Its
// name ends neither as a route source's nor as a service source's, so that
// no tool takes it for one.

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/caselle_documenti.h"
#include "authoring/dati_guida.h"
#include "authoring/intestazione_documenti.h"

namespace scenario {

// Gradients below this, in per mille either way, are left out by default.
inline constexpr int64_t kSogliaPendenza = 10;

// The line book's lines, Windows-1252.
std::vector<std::string> fascicolo_linea(const DatiGuida& d, const Intestazione& h,
                                         const std::string& numero_treno, int64_t soglia_pendenza,
                                         Caselle& caselle);

// A board's text as one line: its (groups), the blanks that pad them left
// out, joined by " / ".
std::string testo_cartello(const std::string& testo);

}  // namespace scenario
