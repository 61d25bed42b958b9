/*
 * Answers the two lookups a request handler makes: an open document's analysed form, and the model
 * compiled for its pair.
 */
#include "lsp/stato.h"

namespace scenario {

const SorgenteAnalizzata* StatoLsp::analisi(const std::string& uri) const {
  const auto it = documenti.find(uri);
  const std::optional<SorgenteFormato> s = sorgente_di(uri);
  if (it == documenti.end() || !s) return nullptr;
  return &analisi_documento(it->second, *s, percorso_da_uri(uri));
}

const ModelloCompilato* StatoLsp::modello(const std::string& uri) const {
  const std::optional<Coppia> c = coppia_di(documenti, uri);
  if (!c) return nullptr;
  // Models are keyed by the pair's service-source URI, so either document of a pair finds the same
  // model.
  const auto m = modelli.find(c->uri_treno);
  return m == modelli.end() ? nullptr : &m->second;
}

}  // namespace scenario
