#pragma once
// Quick fixes: from one diagnostic of a compilation, the edits that turn the
// source into what its author meant, read off the analysed form and the
// format table. A mistyped keyword gets the nearest one the reader looks
// for there (a keyword in capitals where only lower case is read, its lower
// case); a curve whose keyword names no side gets both sides to choose from;
// a value outside its field's range is brought into it, one that must be a
// multiple (a position of 50 m, a station's length of 100 m) is rounded to
// the nearest; a name or a board's text loses its double quotes; a signal
// refused on a taken cell is moved to the nearest free one. Each fix edits
// only what it changes, on the diagnostic's own line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "authoring/modifiche_testo.h"
#include "compiler/analisi_sorgenti.h"
#include "model/diagnostica.h"

namespace scenario {

struct Correzione {
  std::string titolo;  // what it does, in the format's words (UTF-8)
  std::vector<ModificaTesto> modifiche;
  // The one of a diagnostic's fixes that compile --fix makes: the first.
  bool preferita = false;
  // The cell a signal moved by the fix lands on.
  std::optional<int32_t> cella;
};

// The fixes of diagnostic `d`, the preferred first; none for a diagnostic no
// fix is known for, or one the form does not place.
std::vector<Correzione> correzioni(const AnalisiSorgenti& analisi, const Diagnostica& d);

// The preferred fix of each of `diagnostiche` in turn, but one that edits
// what an earlier one does; a signal is moved to a cell no signal moved
// before it took.
std::vector<Correzione> correzioni_da_fare(const AnalisiSorgenti& analisi,
                                           const std::vector<Diagnostica>& diagnostiche);

}  // namespace scenario
