#pragma once
// Inlay hints: the field's name, "name:", before each positional value of
// every entry in the range asked for. Clients turn them off themselves.

#include <cstdint>
#include <string>

#include "compiler/analisi_sorgenti.h"
#include "lsp/stato.h"
#include "text/scrittore_json.h"

namespace scenario {

// The hints of lines `prima` to `ultima` (zero-based, both included).
void scrivi_suggerimenti(ScrittoreJson& j, const SorgenteAnalizzata& s, int64_t prima,
                         int64_t ultima);

// textDocument/inlayHint.
void rispondi_suggerimenti(ScrittoreJson& j, const StatoLsp& s, const ValoreJson& p);

}  // namespace scenario
