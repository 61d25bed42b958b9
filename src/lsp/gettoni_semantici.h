#pragma once
// Semantic tokens: what each field of a source is, from its analysed form,
// for the editor to colour: keywords, section headers, comments, texts, and
// numbers by what the field is to the route (a place, a length, a value),
// with the fields whose value is outside the range the format gives marked.
// Nothing is read again: every token is a field the readers read.

#include <cstdint>
#include <vector>

#include "compiler/analisi_sorgenti.h"
#include "lsp/stato.h"
#include "text/scrittore_json.h"

namespace scenario {

// The legend the capability announces: the types and modifiers by the
// index the tokens give them.
enum class TipoGettone : uint8_t { kParola, kSezione, kCommento, kTesto, kNumero };
enum ModificatoreGettone : uint32_t {
  kGettoneLuogo = 1,       // a place along the route
  kGettoneLunghezza = 2,   // how far the entry reaches
  kGettoneFuoriCampo = 4,  // outside the range the format gives the field
};

struct Gettone {
  int riga = 0, colonna = 0;  // zero-based; columns in UTF-16 units, which are bytes here
  int lunghezza = 0;
  TipoGettone tipo = TipoGettone::kParola;
  uint32_t modificatori = 0;
};

// The tokens of `s` in source order, those on lines `da` to `a` (zero-based,
// both included).
std::vector<Gettone> gettoni_semantici(const SorgenteAnalizzata& s, int da = 0, int a = INT32_MAX);

// The capability's value: the legend, full and range requests.
void scrivi_legenda_gettoni(ScrittoreJson& j);

// textDocument/semanticTokens/full and textDocument/semanticTokens/range.
void rispondi_gettoni(ScrittoreJson& j, const StatoLsp& s, const ValoreJson& p);
void rispondi_gettoni_intervallo(ScrittoreJson& j, const StatoLsp& s, const ValoreJson& p);

}  // namespace scenario
