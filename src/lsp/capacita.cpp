/*
 * Turns initialize's params into a CapacitaCliente by walking fixed member paths under
 * capabilities.textDocument. The path helper gives the value found or nullptr. One check accepts
 * only a boolean true, and the other accepts only a list that holds the string "markdown". When
 * textDocument is absent, every flag keeps its default of false.
 */
#include "lsp/capacita.h"

#include <initializer_list>
#include <string>

namespace scenario {
namespace {

// The value at the path of members `via` below `v`, or nullptr.
const ValoreJson* a(const ValoreJson& v, std::initializer_list<const char*> via) {
  const ValoreJson* p = &v;
  for (const char* k : via) {
    p = p->trova(k);
    if (p == nullptr) return nullptr;
  }
  return p;
}

bool vero(const ValoreJson& v, std::initializer_list<const char*> via) {
  const ValoreJson* p = a(v, via);
  // A string such as "yes" or a number fails the type check and so counts as not taken.
  return p != nullptr && p->tipo == ValoreJson::kBooleano && p->booleano;
}

bool con_markdown(const ValoreJson& v, std::initializer_list<const char*> via) {
  const ValoreJson* p = a(v, via);
  if (p == nullptr || p->tipo != ValoreJson::kLista) return false;
  for (const ValoreJson& f : p->lista) {
    // The position in the list does not matter: ["plaintext","markdown"] still gives true.
    if (f.tipo == ValoreJson::kStringa && f.stringa == "markdown") return true;
  }
  return false;
}

}  // namespace

CapacitaCliente capacita_cliente(const ValoreJson& parametri_inizio) {
  CapacitaCliente c;
  const ValoreJson* t = a(parametri_inizio, {"capabilities", "textDocument"});
  if (t == nullptr) return c;
  c.frammenti = vero(*t, {"completion", "completionItem", "snippetSupport"});
  c.markdown_completamento =
      con_markdown(*t, {"completion", "completionItem", "documentationFormat"});
  c.markdown_spiegazione = con_markdown(*t, {"hover", "contentFormat"});
  c.informazioni_correlate = vero(*t, {"publishDiagnostics", "relatedInformation"});
  return c;
}

}  // namespace scenario
