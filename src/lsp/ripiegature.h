#pragma once
// Folding ranges: each section of a source, from its header to its last
// line that is not blank before the next header (the last section to the
// source's end), for the editor to fold.

#include "compiler/analisi_sorgenti.h"
#include "lsp/stato.h"
#include "text/scrittore_json.h"

namespace scenario {

void scrivi_ripiegature(ScrittoreJson& j, const SorgenteAnalizzata& s);

// textDocument/foldingRange.
void rispondi_ripiegature(ScrittoreJson& j, const StatoLsp& s, const ValoreJson& p);

}  // namespace scenario
