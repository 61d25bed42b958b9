#pragma once
// What an author changed between two scenarios, entry by entry, in route
// order and in the format's own words: an entry added or removed at its
// place, or the fields of one that changed ("station SAN CATALDO: time 10.40
// -> 10.42", "gradient from 3400 m: 13 -> 14 per mille", "the plan from
// 300 m: a class-4 curve now class 5"). Both are read back into entries by the
// decompiler, so that a scenario compiled twice, or compiled, decompiled and
// compiled, compares as the same.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "authoring/voci_scenario.h"

namespace scenario {

struct Cambiamento {
  enum Genere { kAggiunta, kTolta, kCambiata };
  Genere genere = kCambiata;
  std::optional<int64_t> posizione;  // where along the route, for an entry that has a place
  IdVoce voce = IdVoce::kPendenza;
  std::string testo;  // UTF-8
};

std::vector<Cambiamento> confronta_scenari(const ScenarioInVoci& a, const ScenarioInVoci& b);

// "added", "removed", "changed".
const char* nome_genere(Cambiamento::Genere g);

}  // namespace scenario
