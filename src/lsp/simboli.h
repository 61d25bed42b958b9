#pragma once
// Document symbols: the outline of a source, each section with its entries
// by keyword (a station also by its name) and position.

#include <string>

#include "compiler/analisi_sorgenti.h"
#include "lsp/stato.h"
#include "text/scrittore_json.h"

namespace scenario {

void scrivi_simboli(ScrittoreJson& j, const SorgenteAnalizzata& s);

// textDocument/documentSymbol.
void rispondi_simboli(ScrittoreJson& j, const StatoLsp& s, const ValoreJson& p);

}  // namespace scenario
