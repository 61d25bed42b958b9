// scenario fmt FILE...: sources laid out in their canonical form, in place.

#include <cstdint>
#include <ostream>

#include "authoring/formattazione_sorgenti.h"
#include "cli/comandi.h"
#include "platform/file_atomico.h"
#include "platform/guasto.h"
#include "text/nomi_file.h"
#include "text/righe.h"

namespace scenario {
namespace {

constexpr const char* kAiuto =
    "Usage: scenario fmt [--check] FILE...\n"
    "\n"
    "Lays out each source in its canonical form, in place: an entry's keyword at\n"
    "the start of its line and each of its fields after its comma, in the column\n"
    "the example sources give it; every line ended by CR LF (a last line that has\n"
    "no line end keeps none). Only the blanks and separators between an entry's\n"
    "fields change, so the reader reads the same entries with the same values;\n"
    "comments, headers and the lines of an entry that runs onto the next line\n"
    "stay as written. A file is known by its name:\n"
    "NAME_linea.txt is a route source, NAME_TRAIN-.txt a service source.\n"
    "\n"
    "  --check   write nothing; name each file that is not formatted\n"
    "\n"
    "Each file rewritten is named on standard output; it keeps its permissions.\n"
    "\n"
    "Exit status: 0 done (with --check: every file formatted already); 1 a file\n"
    "not formatted (with --check), or one that cannot be read, written or laid\n"
    "out without changing what the reader reads; 2 usage error.\n";

// The only option, --check, is a bare flag: it has no value marker, unlike plot's options that
// take one.
constexpr OpzioneComando kOpzioni[] = {{"--check"}};

// Works in two passes. First every argument is classified by its file name, so one misnamed file
// is a usage error before any file is read or written. Then each source is read, analysed,
// formatted, compared and, if needed, rewritten. A read, layout or write failure sets exit 1 and
// moves on to the next file, so one bad file does not stop the rest.
int esegui(const Invocazione& a, Uscite& u) {
  const bool controlla = a.bandiera("--check");
  struct Sorgente {
    std::string nome;
    SorgenteFormato quale;
  };
  std::vector<Sorgente> sorgenti;
  for (const std::string& f : a.posizionali()) {
    // Only the last path component is matched, so the folders a file sits in never change its
    // kind.
    const std::string nome = utf8_di(percorso_utf8(f).filename());
    // A name is tried as a route source first, then as a service source; anything else stops the
    // command.
    if (base_del_nome(nome, FileScenario::kSorgenteLinea)) {
      sorgenti.push_back({f, SorgenteFormato::kLinea});
    } else if (base_del_nome(nome, FileScenario::kSorgenteTreno)) {
      sorgenti.push_back({f, SorgenteFormato::kTreno});
    } else {
      throw ErroreUso(f +
                      " is named as no source: a route source is NAME_linea.txt, a service "
                      "source NAME_TRAIN-.txt");
    }
  }
  int stato = kUscitaRiuscita;
  for (const Sorgente& s : sorgenti) {
    // s.nome stays exactly as given, for messages and output; only the path is converted for file
    // access.
    const std::filesystem::path percorso = percorso_utf8(s.nome);
    std::string testo;
    try {
      testo = leggi_file(percorso);
    } catch (const GuastoEsecuzione& e) {
      u.err << "scenario fmt: error: " << e.what() << "\n";
      stato = kUscitaGuasto;
      continue;
    }
    // The analysis uses the kind chosen from the name, so a route source is never read with
    // service rules.
    const SorgenteAnalizzata analisi = analizza_sorgente(s.quale, TestoSorgente{s.nome, testo});
    const std::optional<SorgenteFormattata> f = formatta_sorgente(analisi);
    // No result means the new layout would change what the reader reads. The file is left
    // untouched and the status becomes 1.
    if (!f) {
      u.err << "scenario fmt: error: " << s.nome
            << ": laid out anew it would not read as it does; left as it is\n";
      stato = kUscitaGuasto;
      continue;
    }
    // An already canonical file is neither named nor rewritten and leaves the status as it is,
    // with or without --check.
    if (f->testo() == testo) continue;
    // With --check a file not yet formatted is named on standard output, not the error stream, and
    // sets exit 1; nothing is written.
    if (controlla) {
      u.out << s.nome << ": not formatted\n";
      stato = kUscitaGuasto;
      continue;
    }
    try {
      // a_capo_finale carries whether the last line had a line end, so a file ending without CR LF
      // keeps none.
      riscrivi_sorgente(f->righe, percorso, f->a_capo_finale);
    } catch (const GuastoEsecuzione& e) {
      u.err << "scenario fmt: error: " << e.what() << "\n";
      stato = kUscitaGuasto;
      continue;
    }
    // A file is named only after its rewrite succeeded.
    u.out << s.nome << "\n";
  }
  return stato;
}

}  // namespace

// One to SIZE_MAX positional arguments: at least one file, with no upper bound.
const Comando kComandoFmt = {"fmt",    "lay out sources in their canonical form",
                             kAiuto,   nullptr,
                             kOpzioni, 1,
                             SIZE_MAX, "one source or more, FILE...",
                             false,    esegui};

}  // namespace scenario
