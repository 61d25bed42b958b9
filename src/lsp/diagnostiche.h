#pragma once
// The language server's diagnostics: the pair of an open document compiled as
// compile compiles it, in memory, each diagnostic sent to its file; a file
// whose partner is neither open nor on disk gets the checks that need only
// itself and one note naming the partner it waits for.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "compiler/analisi_sorgenti.h"
#include "lsp/documenti.h"
#include "model/diagnostica.h"
#include "model/modello.h"
#include "text/scrittore_json.h"

namespace scenario {

// What the compiled model holds that the server tells about: its cells and
// items (the plan table is not kept).
struct ModelloCompilato {
  std::vector<Cella> celle;
  std::array<Voce, kNumeroVoci> voci{};
  int32_t codice_errore = 0;
  int32_t posizione_errore = 0;
  // The service source's line (1-based) whose entry the reading stopped at; 0
  // when it stopped elsewhere or not at all.
  int riga_errore_treno = 0;
};

struct DiagnosticheFile {
  std::string uri;
  bool esiste = true;  // open or on disk: a file that is neither gets nothing published
  std::vector<Diagnostica> diagnostiche;
};

struct EsitoCoppiaLsp {
  // The pairs compiled, or the one checked alone; none for a file the naming
  // rule does not name.
  std::vector<Coppia> coppie;
  std::vector<DiagnosticheFile> file;  // the route first
  // By the service source's URI, of the pairs that were compiled to one.
  std::map<std::string, ModelloCompilato> modelli;
  // The analysed form the document's diagnostics were found in (the quick
  // fixes read it), when the sources could be read.
  std::optional<AnalisiSorgenti> analisi;
};

// Compiles the pair of the open document `uri`; when its route is present,
// the route with each service source beside it (coppie_di), the route's
// diagnostics from every pair, each once.
EsitoCoppiaLsp compila_coppia_lsp(const Documenti& documenti, const std::string& uri);

// One diagnostic as the protocol gives it, without its related
// information: its range, severity, code, source and message.
void scrivi_diagnostica(ScrittoreJson& j, const Diagnostica& d);

// The publishDiagnostics notification for one file; a note that follows a
// problem becomes its related information, with `correlate`, or a line of
// its message.
std::string notifica_diagnostiche(const std::string& uri, std::optional<int64_t> versione,
                                  const std::vector<Diagnostica>& diagnostiche,
                                  const std::vector<Coppia>& coppie, bool correlate);

}  // namespace scenario
