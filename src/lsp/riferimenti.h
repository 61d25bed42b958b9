#pragma once
// References: from a station of the service source to the signals and
// slowdowns that stand before it (since the station before it), from a
// signal or a slowdown to the station it stands before; from a gradient or
// a curve of the route source to the service entries on its stretch, as go
// to definition leads.

#include "lsp/stato.h"
#include "text/scrittore_json.h"

namespace scenario {

// textDocument/references.
void rispondi_riferimenti(ScrittoreJson& j, const StatoLsp& s, const ValoreJson& p);

}  // namespace scenario
