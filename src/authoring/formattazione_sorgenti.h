#pragma once
// A source in its canonical form: every line that holds one entry, whole and
// alone, laid out as compiler/impaginazione lays entries out (the keyword at
// the line's start, each field after its comma in its own column), every
// line ended by CR LF (but a last one written without its line end). Only the blanks and separators
// between an entry's fields change: each field, the keyword, every other line and the bytes of the
// code page stay as the author wrote them, so the reader reads the same fields in the same order.
// Formatting a formatted source changes nothing.

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "authoring/modifiche_testo.h"
#include "compiler/analisi_sorgenti.h"

namespace scenario {

// The edits that lay out the lines `da` to `a` (1-based, both included) of
// a source; none on a line already laid out, or one left as it is (a line
// holding more than one entry, an entry that runs onto the next line or
// stops short, a field after an entry's last).
std::vector<ModificaTesto> modifiche_formattazione(const SorgenteAnalizzata& s, int da = 1,
                                                   int a = INT_MAX);

// The source formatted: its lines, to be written each followed by CR LF
// (the last as the source ends it, with a line end or without); nothing
// when reading it back would not read what the source reads.
struct SorgenteFormattata {
  std::vector<std::string> righe;  // Windows-1252, without line ends
  bool a_capo_finale = true;
  std::string testo() const;  // its bytes
};
std::optional<SorgenteFormattata> formatta_sorgente(const SorgenteAnalizzata& s);

// Whether two forms of a source read the same: the same entries with the
// same keyword, fields, values and lines, and the same other fields.
bool stessa_lettura(const SorgenteAnalizzata& x, const SorgenteAnalizzata& y);

}  // namespace scenario
