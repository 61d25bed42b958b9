#pragma once
// A scenario's entries written out as its two sources: the sections in the
// order the carried sources have them, each entry's line laid out in its
// canonical form, a comment at the top, Windows-1252 with CR LF through the
// one text writer.

#include <string>
#include <vector>

#include "authoring/voci_scenario.h"

namespace scenario {

struct TestiSorgenti {
  std::string linea, treno;  // Windows-1252, CR LF
};

// `in_testa`: the lines of the comment at the top of each source (UTF-8;
// no "[generale]" in them), before the general header, where nothing is read.
TestiSorgenti scrivi_sorgenti(const ScenarioInVoci& s,
                              const std::vector<std::string>& in_testa_linea,
                              const std::vector<std::string>& in_testa_treno);

}  // namespace scenario
