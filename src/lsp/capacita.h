#pragma once
// What the client said it takes, in initialize's capabilities: every answer
// is written in what its client reads. A client that says nothing of a
// capability gets the protocol's plainest form: plain text, no snippets, a
// diagnostic's notes in its message.

#include "text/lettore_json.h"

namespace scenario {

struct CapacitaCliente {
  bool frammenti = false;               // completion items as snippets
  bool markdown_completamento = false;  // completion items' documentation
  bool markdown_spiegazione = false;    // hover contents
  bool informazioni_correlate = false;  // a diagnostic's relatedInformation
};

// Reads initialize's params.capabilities; what is missing or of another
// type counts as not taken.
CapacitaCliente capacita_cliente(const ValoreJson& parametri_inizio);

}  // namespace scenario
