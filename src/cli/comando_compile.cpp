// scenario compile ROUTE SERVICE: the user's sources into the three compiled
// files, by the generator's own builder.

#include <ostream>
#include <sstream>

#include "authoring/compila_sorgenti.h"
#include "authoring/uscita_diagnostiche.h"
#include "cli/comandi.h"
#include "cli/opzioni_avvisi.h"
#include "platform/guasto.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"
#include "text/scrittore_json.h"

namespace scenario {
namespace {

constexpr const char* kAiuto =
    "Usage: scenario compile ROUTE SERVICE [-o DIR] [--name NAME] [--train NUMBER]\n"
    "                        [--no-plan] [--json [--text-diagnostics]] [--max-errors N]\n"
    "                        [-Wno-NAME] [-Werror]\n"
    "\n"
    "Compiles a route source and a service source into the plan, items and cells\n"
    "files, named by the naming rule, in DIR (default: the current folder). The\n"
    "sources are read in place; they are never deleted or changed.\n"
    "\n"
    "  -o DIR           folder for the compiled files (created when missing)\n"
    "  --name NAME      scenario name; default: ROUTE's name before \"_linea.txt\"\n"
    "  --train NUMBER   train number; default: SERVICE's name between \"NAME_\" and \"-.txt\"\n"
    "  --no-plan        build without the plan table and write no plan file\n"
    "  --json           print the outcome as one JSON object on standard output, and\n"
    "                   nothing on standard error\n"
    "  --text-diagnostics  with --json, also print the diagnostics as text on\n"
    "                   standard error\n"
    "  --max-errors N   report at most N problems besides the recorded error (default 20)\n"
    "  -Wno-NAME        turn the warning NAME off (-WNAME turns it back on)\n"
    "  -Werror          report warnings as errors (exit status 3)\n"
    "\n"
    "Errors are reported as FILE:LINE:COL: error CODE: what is wrong (position P m),\n"
    "with the source line and a caret under the field. Besides the error the reader\n"
    "records, a check of both sources reports every further problem it finds.\n"
    "\n"
    "Exit status: 0 compiled; 3 compiled files written but the sources hold an error;\n"
    "1 nothing written (a failure); 2 usage error, or a model check (1250, 1251).\n"
    "\n"
    "Warnings (each on by default):\n";

void scrivi_json(std::ostream& out, const EsitoCompilazione& e) {
  ScrittoreJson json(out);
  json.apri_oggetto();
  json.campo("status", e.stato);
  json.campo("codice_errore", e.codice_errore);
  json.campo("posizione_errore", e.posizione_errore);
  json.chiave("diagnostics");
  diagnostiche_json(json, e.diagnostiche);
  json.chiave("files");
  json.apri_lista();
  for (const std::string& f : e.file) json.stringa(f);
  json.chiudi_lista();
  json.chiudi_oggetto();
}

constexpr OpzioneComando kOpzioni[] = {
    {"-o", true},  {"--name", true}, {"--train", true},      {"--max-errors", true},
    {"--no-plan"}, {"--json"},       {"--text-diagnostics"},
};

int esegui(const Invocazione& a, Uscite& u) {
  RichiestaCompilazione r;
  const std::vector<std::string>& posizionali = a.posizionali();
  const std::string cartella = a.valore("-o");
  std::string nome = a.valore("--name");
  std::string treno = a.valore("--train");
  const bool json = a.bandiera("--json");
  const bool testo = a.bandiera("--text-diagnostics");
  r.con_tracciato = !a.bandiera("--no-plan");
  if (a.data("--max-errors")) {
    const std::string massimo = a.valore("--max-errors");
    if (massimo.empty() || massimo.size() > 6 ||
        massimo.find_first_not_of("0123456789") != std::string::npos) {
      throw ErroreUso("--max-errors takes a whole number, not '" + massimo + "'");
    }
    r.massimo_problemi = std::stoul(massimo);
  }
  r.avvisi = leggi_avvisi(a);
  if (testo && !json) throw ErroreUso("--text-diagnostics goes with --json");
  r.linea = percorso_utf8(posizionali[0]);
  r.treno = percorso_utf8(posizionali[1]);
  if (!cartella.empty()) r.cartella = percorso_utf8(cartella);
  const NomiDaSorgenti dai_nomi = nomi_da_sorgenti(posizionali[0], posizionali[1], nome);
  if (nome.empty()) nome = dai_nomi.nome_scenario;
  if (treno.empty()) treno = dai_nomi.numero_treno;
  // A source that is not there is said so first: then no name matters, and
  // nothing is compiled.
  std::error_code ec;
  const bool presenti =
      std::filesystem::exists(r.linea, ec) && std::filesystem::exists(r.treno, ec);
  const std::string file_linea = utf8_di(r.linea.filename()),
                    file_treno = utf8_di(r.treno.filename());
  if (presenti && base_del_nome(file_linea, FileScenario::kSorgenteTreno) &&
      base_del_nome(file_treno, FileScenario::kSorgenteLinea)) {
    throw ErroreUso(
        "the sources are given the other way round: the first is the route source, "
        "NAME_linea.txt, the second the service source, NAME_TRAIN-.txt");
  }
  if (!presenti) {
    if (nome.empty()) nome = "?";
    if (treno.empty()) treno = "?";
  }
  if (!cartella.empty() && std::filesystem::exists(r.cartella, ec) &&
      !std::filesystem::is_directory(r.cartella, ec)) {
    throw GuastoEsecuzione("-o " + cartella +
                           " names a file, not a folder for the compiled files; nothing was "
                           "written");
  }
  if (nome.empty()) {
    throw ErroreUso(
        "the source names do not follow the naming rule (NAME_linea.txt); give "
        "--name NAME");
  }
  if (treno.empty()) {
    throw ErroreUso(
        "the service source's name does not give the train number (NAME_TRAIN-.txt); "
        "give --train NUMBER");
  }
  r.nome_scenario = utf8_a_cp1252(nome);
  r.numero_treno = utf8_a_cp1252(treno);

  const EsitoCompilazione e = compila_sorgenti(r);
  if (!json || testo) stampa_diagnostiche(u.err, e.diagnostiche);
  if (json) {
    scrivi_json(u.out, e);
  } else {
    for (const std::string& f : e.file) {
      u.out << (cartella.empty() ? f : utf8_di(r.cartella / percorso_utf8(f))) << "\n";
    }
  }
  return e.stato;
}

}  // namespace

const Comando kComandoCompile = {"compile", "compile a route source and a service source",
                                 kAiuto,    avvisi_in_aiuto,
                                 kOpzioni,  2,
                                 2,         "two sources, ROUTE and SERVICE",
                                 true,      esegui};

}  // namespace scenario
