#pragma once
// What a picture is drawn from: the compiled model's items, cells and plan
// table, the stretch to draw, and, when drawn from sources, their analysed
// form, which tells each feature's entry and where it stands in its file.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/analisi_sorgenti.h"
#include "model/modello.h"

namespace scenario {

struct DatiGrafico {
  std::string titolo;                    // UTF-8
  const Tracciato* tracciato = nullptr;  // none: compiled without the plan table
  std::array<Voce, kNumeroVoci> voci{};
  std::vector<Cella> celle;
  bool con_pianta = true;  // false: the track view is left out
  // The stretch drawn, in metres along the route; `a` below 0: to the end.
  int64_t da = 0;
  int64_t a = -1;
  // The sources' analysed form, with what compiling made of each entry;
  // none when drawn from compiled files.
  const AnalisiSorgenti* analisi = nullptr;
};

}  // namespace scenario
