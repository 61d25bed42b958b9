#pragma once
// Document symbols: the outline of a source, each section with its entries,
// each named so as to tell it from the others of its keyword: a station by
// its name, a signal by its place, kind and the station it stands before, a
// board by its place and text, any other entry by its place.

#include <string>

#include "compiler/analisi_sorgenti.h"
#include "lsp/stato.h"
#include "text/scrittore_json.h"

namespace scenario {

void scrivi_simboli(ScrittoreJson& j, const SorgenteAnalizzata& s);

// textDocument/documentSymbol.
void rispondi_simboli(ScrittoreJson& j, const StatoLsp& s, const ValoreJson& p);

}  // namespace scenario
