#pragma once
// How an entry's line is laid out in canonical form: its keyword, then each
// field after a comma in the field's own column. A column is a run of blanks
// of its own before the value, or a width the value is right-aligned in, as
// the carried sources align their lines (the service source's positions in
// eight characters, the route source's fields two or three blanks after the
// comma). Blanks before a field mean nothing to the reader, so a line laid
// out anew reads as the same entry with the same values. Whatever writes a
// source (the decompiler, a formatter) lays its entries out here.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/formato.h"

namespace scenario {

struct ColonnaCampo {
  uint8_t spazi = 0;           // blanks before the value, at least
  uint8_t larghezza = 0;       // the value right-aligned in this many characters (0: none)
  bool vuoto_se_zero = false;  // 0 is written as an empty field, as the reader reads it
};

// The column of field k (1: the first after the keyword) of an entry.
ColonnaCampo colonna_campo(IdVoce id, size_t k);

// A field's value as a source holds it: a number, or a text.
struct ValoreCampo {
  int64_t numero = 0;
  std::string testo;  // for a text field, Windows-1252
  // A number as a source writes it ("+5", "007", or nothing for an empty
  // field), kept as it is: laying out a line an author wrote moves its fields,
  // never rewrites them.
  std::optional<std::string> scritto;
};

// The line of entry `id` with keyword `parola` (the table's, or a curve's with
// its direction and class) and its fields' values, one per field of the
// table's row, in order. No line end.
std::string impagina_voce(IdVoce id, std::string_view parola, std::span<const ValoreCampo> valori);

}  // namespace scenario
