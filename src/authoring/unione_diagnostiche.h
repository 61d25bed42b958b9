#pragma once
// The diagnostics of a compilation put together: the reader's (those of its
// first reading, which the compiled files come from, and those of the
// readings past its stop) and the checking pass's. One problem a line: the
// checking pass's notes join the reader's diagnostic on that line, and where
// the pass explains it better its sentence takes the reader's place, the code
// staying; the pass's other problems follow, at most `massimo` of them. All
// in source order, the route source's first, each problem with its notes;
// what no source line holds comes last.

#include <cstddef>
#include <vector>

#include "compiler/analisi_sorgenti.h"
#include "compiler/controllo_sorgenti.h"
#include "model/diagnostica.h"

namespace scenario {

// `lettore`: the first reading's diagnostics, all of them shown; `oltre`:
// those of the readings past its stop, which count towards `massimo` with
// the checking pass's.
std::vector<Diagnostica> unisci_diagnostiche(const std::vector<Diagnostica>& lettore,
                                             const std::vector<Diagnostica>& oltre,
                                             const EsitoControllo& controllo,
                                             const AnalisiSorgenti& analisi, size_t massimo);

}  // namespace scenario
