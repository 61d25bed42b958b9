#pragma once
// textDocument/codeAction: the quick fixes of the diagnostics in the range
// asked about (or among those the client sends as its context), each an
// action of kind "quickfix" carrying its edit as a WorkspaceEdit and the
// diagnostic it mends. The pair is compiled as for its diagnostics, so the
// fixes are those of what the buffers hold now.

#include "lsp/stato.h"
#include "text/lettore_json.h"
#include "text/scrittore_json.h"

namespace scenario {

void rispondi_azioni(ScrittoreJson& r, const StatoLsp& stato, const ValoreJson& parametri);

}  // namespace scenario
