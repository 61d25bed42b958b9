#pragma once
// The signals that protect a station, as the carried scenario places them:
// before every station but the route's first, since the station before it,
// a distant signal and then a home signal, the home the last signal before
// the station. A signal's kind is its left signal's (field sx), or its right
// one's (dx) where it has no left one. The checks of a source hold every
// station to this rule; the reference page states it from here.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "compiler/analisi_sorgenti.h"

namespace scenario {

enum class TipoSegnale : uint8_t { kNessuno = 0, kAvviso = 1, kProtezione = 2 };

struct RegolaSegnali {
  std::span<const TipoSegnale> sequenza;  // before each station, in route order
  bool anche_la_prima;                    // the route's first station has them too
  std::string_view testo;                 // the rule in words
};

inline constexpr TipoSegnale kSequenzaStazione[] = {TipoSegnale::kAvviso, TipoSegnale::kProtezione};
inline constexpr RegolaSegnali kRegolaSegnali = {
    kSequenzaStazione, false,
    "every station but the route's first has, since the station before it, a distant signal "
    "(kind 1) and then a home signal (kind 2) before it, the home the last signal before the "
    "station; a signal's kind is its left signal's (sx), or its right one's (dx) where sx is 0"};

// "distant", "home"; "signal" for any other kind.
std::string_view nome_tipo_segnale(TipoSegnale t);

// The kind of a signal from its two kind fields.
TipoSegnale tipo_segnale(int64_t sx, int64_t dx);

// A signal entry of a service source, its kind, and the station it stands
// before: the nearest one past it along the route, which a distant or home
// signal protects.
struct SegnaleStazione {
  const VoceAnalizzata* segnale = nullptr;
  TipoSegnale tipo = TipoSegnale::kNessuno;
  const VoceAnalizzata* stazione = nullptr;  // nullptr: no station past it
};

// The station a place of the service source stands before: the nearest
// one past it along the route (stations count when their place was read);
// nullptr past the last.
const VoceAnalizzata* stazione_dopo(const SorgenteAnalizzata& treno, int64_t posizione);

// Every signal entry of `treno` whose place and kinds were read, in source
// order, with the station it stands before.
std::vector<SegnaleStazione> segnali_e_stazioni(const SorgenteAnalizzata& treno);

}  // namespace scenario
