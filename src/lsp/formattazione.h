#pragma once
// textDocument/formatting and textDocument/rangeFormatting: the edits that
// lay a source's entries out in canonical form (authoring's formatter), on
// the whole document or on the lines a range touches. Only the blanks and
// separators between an entry's fields change; the editor keeps its own
// line ends.

#include "lsp/stato.h"
#include "text/lettore_json.h"
#include "text/scrittore_json.h"

namespace scenario {

void rispondi_formattazione(ScrittoreJson& r, const StatoLsp& stato, const ValoreJson& parametri);
void rispondi_formattazione_intervallo(ScrittoreJson& r, const StatoLsp& stato,
                                       const ValoreJson& parametri);

}  // namespace scenario
