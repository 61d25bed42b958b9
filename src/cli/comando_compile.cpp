// scenario compile ROUTE SERVICE: the user's sources into the three compiled
// files, by the generator's own builder.

#include <ostream>
#include <sstream>

#include "authoring/compila_sorgenti.h"
#include "authoring/correzioni.h"
#include "authoring/uscita_diagnostiche.h"
#include "cli/comandi.h"
#include "cli/opzioni_avvisi.h"
#include "platform/guasto.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"
#include "text/righe.h"
#include "text/scrittore_json.h"

namespace scenario {
namespace {

// Help text for the command. It ends on the heading of the warnings list with nothing after it,
// and the entry below pairs it with avvisi_in_aiuto.
constexpr const char* kAiuto =
    "Usage: scenario compile ROUTE SERVICE [-o DIR] [--name NAME] [--train NUMBER]\n"
    "                        [--no-plan] [--json [--text-diagnostics]] [--max-errors N]\n"
    "                        [-Wno-NAME] [-Werror] [--fix | --fix=diff]\n"
    "\n"
    "Compiles a route source and a service source into the plan, items and cells\n"
    "files, named by the naming rule, in DIR (default: the current folder). The\n"
    "sources are read in place; they are never deleted, and changed only by --fix.\n"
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
    "  --fix            first make the quick fixes the diagnostics have in the\n"
    "                   sources themselves (each named on standard error), then\n"
    "                   compile them: a mistyped keyword, a curve with no side (to\n"
    "                   the right, as it reads), a value out of its range or off\n"
    "                   its multiple of 50 m, a text in double quotes, a signal on\n"
    "                   a taken cell (moved to the nearest free one). A source\n"
    "                   fixed is rewritten whole, Windows-1252 and CR LF, keeping\n"
    "                   its permissions\n"
    "  --fix=diff       print those fixes as a unified diff on standard output and\n"
    "                   write nothing, neither the sources nor compiled files\n"
    "\n"
    "Errors are reported as FILE:LINE:COL: error CODE: what is wrong (position P m),\n"
    "with the source line and a caret under the field. Besides the error the reader\n"
    "records, a check of both sources reports every further problem it finds.\n"
    "\n"
    "Exit status: 0 compiled; 3 compiled files written but the sources hold an error;\n"
    "1 nothing written (a failure); 2 usage error, or a model check (1250, 1251).\n"
    "\n"
    "Warnings (each on by default):\n";

// Writes one JSON object: status, error code and position, the diagnostics, and the compiled
// files' names. The "fixed" list is written only when fatte is given. Each fix is placed by its
// first edit's file, line and column, so every listed Correzione is read as holding at least one
// edit.
void scrivi_json(std::ostream& out, const EsitoCompilazione& e,
                 const std::vector<Correzione>* fatte) {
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
  // With --fix: the fixes made, each where it begins.
  if (fatte != nullptr) {
    json.chiave("fixed");
    json.apri_lista();
    for (const Correzione& c : *fatte) {
      json.apri_oggetto(true);
      json.campo("file", c.modifiche.front().file);
      json.campo("line", int64_t{c.modifiche.front().riga});
      json.campo("column", int64_t{c.modifiche.front().da});
      json.campo("fix", c.titolo);
      json.chiudi_oggetto();
    }
    json.chiudi_lista();
  }
  json.chiudi_oggetto();
}

// The quick fixes of the sources' diagnostics, compiled in memory first:
// printed as a diff (true: the command ends there), or made in the files.
bool correggi(const RichiestaCompilazione& r, bool solo_diff, std::vector<Correzione>& fatte,
              Uscite& u, int& stato) {
  // The trial runs on a copy with in_memoria set and no model. The caller's request is left as it
  // was for the real compile that esegui runs afterwards.
  RichiestaCompilazione prova = r;
  prova.in_memoria = true;
  prova.modello = nullptr;
  const EsitoCompilazione e = compila_sorgenti(prova);
  // With no analysis there is nothing to fix. --fix returns false so the real compile reports the
  // failure, while --fix=diff prints the diagnostics itself and ends with their status.
  if (!e.analisi) {
    // A source that cannot be read: compile says why.
    if (!solo_diff) return false;
    stampa_diagnostiche(u.err, e.diagnostiche);
    stato = e.stato;
    return true;
  }
  // The edits of every chosen fix are pooled into one list. Each source is then given that whole
  // pool together with its own name.
  fatte = correzioni_da_fare(*e.analisi, e.diagnostiche);
  std::vector<ModificaTesto> modifiche;
  for (const Correzione& c : fatte) {
    modifiche.insert(modifiche.end(), c.modifiche.begin(), c.modifiche.end());
  }
  // The route source is taken first, then the service source, so a diff lists them in that order.
  for (const SorgenteAnalizzata* s : {&e.analisi->linea, &e.analisi->treno}) {
    const std::vector<std::string> prima = dividi_righe(s->testo);
    const std::vector<std::string> dopo = applica_modifiche(prima, modifiche, s->nome);
    // A diff is printed for both sources. When no fix is left the output is empty, which is what a
    // second --fix=diff run shows.
    if (solo_diff) {
      u.out << diff_unificato(s->nome, prima, dopo);
    } else if (dopo != prima) {
      riscrivi_sorgente(dopo, percorso_utf8(s->nome), a_capo_finale(s->testo));
    }
  }
  // --fix=diff ends here with status 0, even when errors remain, and writes no compiled file.
  if (solo_diff) {
    stato = kUscitaRiuscita;
    return true;
  }
  return false;
}

// true marks the options that take a value. The others are flags.
constexpr OpzioneComando kOpzioni[] = {
    {"-o", true}, {"--name", true},       {"--train", true}, {"--max-errors", true}, {"--no-plan"},
    {"--json"},   {"--text-diagnostics"}, {"--fix"},         {"--fix=diff"},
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
  // Capping the value at six digits keeps stoul in range. "999999" and "0" pass, while "1000000"
  // and "-1" are usage errors.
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
  // Indexes 0 and 1 rely on the two positionals that the entry below declares as both minimum and
  // maximum.
  r.linea = percorso_utf8(posizionali[0]);
  r.treno = percorso_utf8(posizionali[1]);
  if (!cartella.empty()) r.cartella = percorso_utf8(cartella);
  // The explicit --name is passed in, so a default train number is read after that name rather
  // than after the one in the route source's file name.
  const NomiDaSorgenti dai_nomi = nomi_da_sorgenti(posizionali[0], posizionali[1], nome);
  if (nome.empty()) nome = dai_nomi.nome_scenario;
  if (treno.empty()) treno = dai_nomi.numero_treno;
  // A source that is not there is said so first: then no name matters, and
  // nothing is compiled.
  std::error_code ec;
  // The same error_code serves both checks. Any error counts as the file being absent, and nothing
  // is thrown.
  const bool presenti =
      std::filesystem::exists(r.linea, ec) && std::filesystem::exists(r.treno, ec);
  const std::string file_linea = utf8_di(r.linea.filename()),
                    file_treno = utf8_di(r.treno.filename());
  // The sources count as swapped only when both exist and each file name matches the other kind of
  // source.
  if (presenti && base_del_nome(file_linea, FileScenario::kSorgenteTreno) &&
      base_del_nome(file_treno, FileScenario::kSorgenteLinea)) {
    throw ErroreUso(
        "the sources are given the other way round: the first is the route source, "
        "NAME_linea.txt, the second the service source, NAME_TRAIN-.txt");
  }
  // A missing source gets "?" names so the name checks below pass. The compile then reports the
  // missing file and ends with status 1.
  if (!presenti) {
    if (nome.empty()) nome = "?";
    if (treno.empty()) treno = "?";
  }
  // An -o path that exists but is not a folder is a run failure, not a usage error, and it is
  // raised before anything is written.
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
  // The names are converted from UTF-8 to Windows-1252 before the build.
  r.nome_scenario = utf8_a_cp1252(nome);
  r.numero_treno = utf8_a_cp1252(treno);

  const bool ripara = a.bandiera("--fix"), solo_diff = a.bandiera("--fix=diff");
  // Giving both --fix and --fix=diff is a usage error, so the command exits with status 2.
  if (ripara && solo_diff) throw ErroreUso("--fix and --fix=diff go one without the other");
  std::vector<Correzione> fatte;
  // Fixes come before the compile. --fix=diff always ends inside correggi, so only --fix goes on,
  // naming each fix on standard error unless --json is given without --text-diagnostics.
  if (ripara || solo_diff) {
    int stato = kUscitaRiuscita;
    if (correggi(r, solo_diff, fatte, u, stato)) return stato;
    if (!json || testo) {
      for (const Correzione& c : fatte) {
        const ModificaTesto& m = c.modifiche.front();
        u.err << m.file << ":" << m.riga << ":" << m.da << ": fixed: " << c.titolo << "\n";
      }
    }
  }

  // This is the real compile, run on the sources as --fix may have rewritten them.
  const EsitoCompilazione e = compila_sorgenti(r);
  // Text diagnostics are suppressed only by --json without --text-diagnostics.
  if (!json || testo) stampa_diagnostiche(u.err, e.diagnostiche);
  if (json) {
    // --fix=diff never reaches this line, so the "fixed" list is attached only for --fix.
    scrivi_json(u.out, e, ripara ? &fatte : nullptr);
  } else {
    // Printed names are joined to the -o folder when one is given. For example, with -o out,
    // Prova_7.dat prints as out/Prova_7.dat.
    for (const std::string& f : e.file) {
      u.out << (cartella.empty() ? f : utf8_di(r.cartella / percorso_utf8(f))) << "\n";
    }
  }
  // The exit status is the compile's own: 0 when compiled, 3 when files were written over errors,
  // 1 when nothing was written, and 2 on a failed model check.
  return e.stato;
}

}  // namespace

// The entry takes exactly two positionals, ROUTE and SERVICE, which esegui then reads.
const Comando kComandoCompile = {"compile", "compile a route source and a service source",
                                 kAiuto,    avvisi_in_aiuto,
                                 kOpzioni,  2,
                                 2,         "two sources, ROUTE and SERVICE",
                                 true,      esegui};

}  // namespace scenario
