#pragma once
// What a request's handler reads of the language server: the open
// documents, with their analysed forms, the models their pairs last
// compiled to, and what the client takes.

#include <map>
#include <string>

#include "lsp/capacita.h"
#include "lsp/diagnostiche.h"
#include "lsp/documenti.h"

namespace scenario {

struct StatoLsp {
  const Documenti& documenti;
  // By the service source's URI.
  const std::map<std::string, ModelloCompilato>& modelli;
  // What the client takes, as initialize said.
  const CapacitaCliente& cliente;

  // The analysed form of an open document; nothing for a file not open or
  // one the naming rule does not name.
  const SorgenteAnalizzata* analisi(const std::string& uri) const;
  // The model the pair of `uri` last compiled to, when there is one.
  const ModelloCompilato* modello(const std::string& uri) const;
};

}  // namespace scenario
