#pragma once
// Go to definition between the two sources of a pair. From an entry of the
// service source that stands at a place (a station, a signal, a slowdown
// ...) to the route source's entries that cover that place: the gradient
// entry in force there and, when the place lies on a curve, that curve. From
// a gradient or a curve of the route source back to the entries that stand
// on its stretch (a gradient holds to the next one) of every service source
// beside the route.

#include <string>

#include "lsp/documenti.h"
#include "lsp/protocollo.h"
#include "lsp/stato.h"
#include "text/scrittore_json.h"

namespace scenario {

// An entry's line from its keyword to its last character that is not blank.
struct LuogoVoce {
  int64_t riga = 0;  // zero-based
  size_t da = 0, a = 0;
};
LuogoVoce luogo_voce(const SorgenteAnalizzata& s, const VoceAnalizzata& v);
// {"uri": uri, "range": ...} of entry `v` of the source `s` named `uri`.
void scrivi_luogo_voce(ScrittoreJson& j, const std::string& uri, const SorgenteAnalizzata& s,
                       const VoceAnalizzata& v);

// The result of textDocument/definition: a list of locations, null when the
// cursor is on no such entry or the partner cannot be read.
void scrivi_definizione(ScrittoreJson& j, const Documenti& documenti, const PuntoRichiesta& p);

// textDocument/definition.
void rispondi_definizione(ScrittoreJson& j, const StatoLsp& s, const ValoreJson& p);

}  // namespace scenario
