#pragma once
// Completion: at a line's start, the keywords of the section the cursor is
// in (a curve's by its side and class), each a snippet of its fields for a
// client that takes snippets, and after them the section headers; inside an
// entry, after its keyword, nothing.

#include <cstdint>

#include "compiler/analisi_sorgenti.h"
#include "lsp/capacita.h"
#include "lsp/stato.h"
#include "text/scrittore_json.h"

namespace scenario {

// The items for a cursor at line `riga`, character `carattere` (zero-based)
// of the source whose analysed form is `s`.
void scrivi_completamento(ScrittoreJson& j, const SorgenteAnalizzata& s, int64_t riga,
                          int64_t carattere, const CapacitaCliente& cliente);

// textDocument/completion.
void rispondi_completamento(ScrittoreJson& j, const StatoLsp& s, const ValoreJson& p);

}  // namespace scenario
