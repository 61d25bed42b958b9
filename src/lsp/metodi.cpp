/*
 * Holds the server's method table and answers two questions from it: which handler serves a
 * request name, and what the initialize result announces. Each row pairs a request with its
 * handler and with the capability member and value writer that announce it. scrivi_inizio_lsp
 * writes the document sync first and then walks the same rows in order, so capabilities appear in
 * table order. metodo_lsp scans the rows and returns the first match, or nullptr.
 */
#include "lsp/metodi.h"

#include "lsp/azioni.h"
#include "lsp/completamento.h"
#include "lsp/definizione.h"
#include "lsp/firma.h"
#include "lsp/formattazione.h"
#include "lsp/gettoni_semantici.h"
#include "lsp/riferimenti.h"
#include "lsp/ripiegature.h"
#include "lsp/simboli.h"
#include "lsp/spiegazione.h"
#include "lsp/suggerimenti.h"

namespace scenario {
namespace {

// The capability value for providers that take no options: the bare literal true.
void vero(ScrittoreJson& j) {
  j.booleano(true);
}

// An empty object: completion is announced with no trigger characters or other options.
void vuoto(ScrittoreJson& j) {
  j.apri_oggetto(true);
  j.chiudi_oggetto();
}

// Signature help is asked for again whenever the client types a comma, the separator between an
// entry's fields.
void firma_dopo_virgola(ScrittoreJson& j) {
  j.apri_oggetto(true);
  j.chiave("triggerCharacters");
  j.apri_lista(true);
  j.stringa(",");
  j.chiudi_lista();
  j.chiudi_oggetto();
}

// Quick fixes are the only actions the server offers.
void azioni_correzione(ScrittoreJson& j) {
  j.apri_oggetto(true);
  j.chiave("codeActionKinds");
  j.apri_lista(true);
  j.stringa("quickfix");
  j.chiudi_lista();
  j.chiudi_oggetto();
}

// Order matters twice here: lookup returns the first row with a name, and capabilities are written
// in this order. Two rows share semanticTokensProvider, and only the first has a writer, so that
// member is written once and carries the token legend.
constexpr MetodoLsp kMetodi[] = {
    {"textDocument/hover", rispondi_spiegazione, "hoverProvider", vero},
    {"textDocument/documentSymbol", rispondi_simboli, "documentSymbolProvider", vero},
    {"textDocument/completion", rispondi_completamento, "completionProvider", vuoto},
    {"textDocument/signatureHelp", rispondi_firma, "signatureHelpProvider", firma_dopo_virgola},
    {"textDocument/inlayHint", rispondi_suggerimenti, "inlayHintProvider", vero},
    {"textDocument/definition", rispondi_definizione, "definitionProvider", vero},
    {"textDocument/semanticTokens/full", rispondi_gettoni, "semanticTokensProvider",
     scrivi_legenda_gettoni},
    // Announced with the full tokens, in the same capability.
    {"textDocument/semanticTokens/range", rispondi_gettoni_intervallo, "semanticTokensProvider",
     nullptr},
    {"textDocument/foldingRange", rispondi_ripiegature, "foldingRangeProvider", vero},
    {"textDocument/references", rispondi_riferimenti, "referencesProvider", vero},
    {"textDocument/codeAction", rispondi_azioni, "codeActionProvider", azioni_correzione},
    {"textDocument/formatting", rispondi_formattazione, "documentFormattingProvider", vero},
    {"textDocument/rangeFormatting", rispondi_formattazione_intervallo,
     "documentRangeFormattingProvider", vero},
};

}  // namespace

std::span<const MetodoLsp> metodi_lsp() {
  return kMetodi;
}

// A linear scan over the thirteen rows. A name outside the table, such as textDocument/rename,
// gives nullptr; the test expects such a request to be answered with error -32601.
const MetodoLsp* metodo_lsp(std::string_view nome) {
  for (const MetodoLsp& m : kMetodi) {
    if (m.metodo == nome) return &m;
  }
  return nullptr;
}

void scrivi_inizio_lsp(ScrittoreJson& j) {
  j.apri_oggetto();
  j.chiave("capabilities");
  j.apri_oggetto();
  // Columns are UTF-16 units, the protocol's default, named all the same.
  j.campo("positionEncoding", "utf-16");
  j.chiave("textDocumentSync");
  j.apri_oggetto();
  j.chiave("openClose");
  j.booleano(true);
  j.campo("change", int64_t{1});  // the whole text on every change
  j.chiave("save");
  // Save notifications are asked to arrive without the document's text.
  j.apri_oggetto(true);
  j.chiave("includeText");
  j.booleano(false);
  j.chiudi_oggetto();
  j.chiudi_oggetto();
  // Rows without a writer are skipped, so a capability shared by two rows does not appear as a
  // duplicate JSON key.
  for (const MetodoLsp& m : kMetodi) {
    if (m.valore == nullptr) continue;
    j.chiave(m.capacita);
    m.valore(j);
  }
  j.chiudi_oggetto();
  j.chiave("serverInfo");
  j.apri_oggetto(true);
  j.campo("name", "scenario");
  j.campo("version", GENERATORE_VERSIONE);
  j.chiudi_oggetto();
  j.chiudi_oggetto();
}

}  // namespace scenario
