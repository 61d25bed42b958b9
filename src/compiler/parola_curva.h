#pragma once
// What a curve's keyword itself says, as the route reader reads it: its
// radius class is the first of the digits 1 to 6 the keyword holds, and it
// turns left when the keyword holds an "s", else right. The reader and the
// checks of a source read it here alike.

#include <optional>
#include <string_view>

namespace scenario {

struct ParolaCurva {
  std::optional<int> classe;  // 1 to 6; nothing: the keyword holds no class
  bool sinistra = false;      // an "s": to the left; else to the right
  bool lato_scritto = false;  // the keyword names its side ("d" or "s")
};

// `minuscolo`: the keyword field with its capitals folded.
ParolaCurva parola_curva(std::string_view minuscolo);

// The turn per metre of arc of each radius class, 1 to 6, in radians.
inline constexpr double kCurvature[] = {0.0001, 0.0002, 0.0004, 0.001, 0.002, 0.003};

}  // namespace scenario
