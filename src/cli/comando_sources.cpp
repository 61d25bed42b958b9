// scenario sources [DIR]: the carried scenario's five text files, so that an
// author starts from a working example.

#include <filesystem>
#include <ostream>
#include <vector>

#include "authoring/uscita_diagnostiche.h"
#include "cli/comandi.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"
#include "text/scenario_testi.h"

namespace scenario {
namespace {

// Writes the five text files of the carried scenario into a folder and prints their names. esegui
// builds the five paths from kTesti, kNomeScenario and kNumeroTreno. It then asks
// nomina_file_esistenti whether any of them is already present. Only after that check does it
// create the folder and call scrivi_testi_scenario, so a refusal leaves the folder as it was. With
// --force the check is skipped.
constexpr const char* kAiuto =
    "Usage: scenario sources [DIR] [--force]\n"
    "\n"
    "Writes the carried scenario's five text files into DIR (default: the current\n"
    "folder, created when missing): the route source, the service source and the\n"
    "three driver documents. Nothing is compiled or deleted. The names written are\n"
    "printed, one a line.\n"
    "\n"
    "A file of those names already in DIR is never replaced: each is named and\n"
    "nothing is written (exit status 1).\n"
    "\n"
    "  --force        replace them\n";

void aiuto(std::ostream& out) {
  out << kAiuto;
}

// The files handled, in the order their names are printed. The existence check and the printed
// list both walk this same array.
constexpr FileScenario kTesti[] = {FileScenario::kSorgenteLinea, FileScenario::kSorgenteTreno,
                                   FileScenario::kNote, FileScenario::kRallentamenti,
                                   FileScenario::kSchedaTreno};

constexpr OpzioneComando kOpzioni[] = {{"--force"}};

int esegui(const Invocazione& a, Uscite& u) {
  const size_t posizionali = a.posizionali().size();
  const std::filesystem::path cartella =
      posizionali > 0 ? percorso_utf8(a.posizionali()[0]) : std::filesystem::path(".");
  const bool forza = a.bandiera("--force");
  // An author's edited sources look just like the example's: never lose them.
  std::vector<std::filesystem::path> percorsi;
  for (FileScenario f : kTesti) {
    percorsi.push_back(percorso_file(cartella, f, kNomeScenario, kNumeroTreno));
  }
  // Named as the author gave the folder: by their names alone when none was given.
  const auto mostrato = posizionali > 0
                            ? +[](const std::filesystem::path& p) { return utf8_di(p); }
                            : +[](const std::filesystem::path& p) { return utf8_di(p.filename()); };
  // The two lambdas behind mostrato are of different types. The unary + turns each into a plain
  // function pointer, so the conditional has one type. When nomina_file_esistenti returns true,
  // the command exits with kUscitaGuasto before any folder is made or file written.
  if (!forza && nomina_file_esistenti(u.err, "sources", percorsi, mostrato)) return kUscitaGuasto;
  // create_directories does nothing to a folder that already exists and also makes missing
  // parents.
  std::filesystem::create_directories(cartella);
  scrivi_testi_scenario(cartella, kNomeScenario, kNumeroTreno);
  for (FileScenario f : kTesti) {
    // Each name is built again with nome_file and converted from CP1252 to UTF-8 before printing,
    // one line per file.
    u.out << cp1252_a_utf8(nome_file(f, kNomeScenario, kNumeroTreno)) << "\n";
  }
  return kUscitaRiuscita;
}

}  // namespace

const Comando kComandoSources = {"sources",
                                 "write the carried scenario's five text files into a folder",
                                 aiuto,
                                 kOpzioni,
                                 0,
                                 1,
                                 "one folder at most",
                                 false,
                                 esegui};

}  // namespace scenario
