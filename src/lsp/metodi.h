#pragma once
// The language server's methods in one table: each request the server
// answers beside initialize and shutdown, bound to its handler and to the
// capability that announces it; the capabilities the server sends are made
// from the same table, so that no method is announced without a handler or
// handled without being announced.

#include <span>
#include <string_view>

#include "lsp/stato.h"
#include "text/lettore_json.h"
#include "text/scrittore_json.h"

namespace scenario {

// Writes the request's result (the JSON value of "result"); ParametriErrati
// when the parameters have not the form the method needs.
using GestoreLsp = void (*)(ScrittoreJson& risultato, const StatoLsp& stato,
                            const ValoreJson& parametri);

struct MetodoLsp {
  std::string_view metodo;
  GestoreLsp gestore;
  std::string_view capacita;  // the member of the capabilities that announces it
  // That member's value; nullptr for a method another row's capability announces.
  void (*valore)(ScrittoreJson& j);
};

std::span<const MetodoLsp> metodi_lsp();
const MetodoLsp* metodo_lsp(std::string_view nome);

// The result of initialize: the capabilities (the document sync and each
// method's) and the server's name and version.
void scrivi_inizio_lsp(ScrittoreJson& j);

}  // namespace scenario
