#pragma once
// A scenario as the entries of its two sources: what the decompiler reads a
// compiled scenario back into, what it writes out as source text, and what a
// comparison of two scenarios walks. Each entry is its row of the format
// table, the keyword it is written with and one value per field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/formato.h"
#include "compiler/impaginazione.h"

namespace scenario {

struct VoceScenario {
  IdVoce id = IdVoce::kPendenza;
  std::string parola;               // as written: a curve's with its direction and class
  std::vector<ValoreCampo> valori;  // one per field of the table's row
  // The section it is written in, where not its own: an entry that must be
  // read before another section's entries stands among them.
  std::string_view sezione;

  // Field k (1: the first after the keyword).
  int64_t numero(size_t k) const { return valori[k - 1].numero; }
  const std::string& testo(size_t k) const { return valori[k - 1].testo; }
  // Its place along the route, in metres: its first field when that is a place.
  std::optional<int64_t> posizione() const;
  const VoceFormato& formato() const { return voce_formato(id); }
  bool operator==(const VoceScenario&) const;
};

// An entry from its keyword and numbers; a text field takes `testo`.
VoceScenario voce_scenario(IdVoce id, std::string parola, const std::vector<int64_t>& numeri,
                           std::string testo = {});

// The plan table's curves as the entries that give them back, and where the
// plan was computed to.
struct CurvaRitrovata {
  int32_t inizio = 0;
  int32_t lunghezza = 0;
  int classe = 1;  // 1 to 6
  bool sinistra = false;
};

struct ScenarioInVoci {
  std::vector<VoceScenario> linea;  // the route source's entries, section by section
  std::vector<VoceScenario> treno;  // the service source's
  bool con_tracciato = true;
  // The route's reading stopped before its end (the plan stops short of the
  // route's end): the route source ends with the entry that stops it, and
  // the service source is not read.
  std::optional<int32_t> fine_tracciato;
  // The last station stops the service reading (too close to the one before,
  // no cell of its own, or the last item free of boards): the stations are
  // written last, so that every other entry is read before it.
  bool stazioni_in_fondo = false;
};

}  // namespace scenario
