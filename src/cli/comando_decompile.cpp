// scenario decompile DIR: a compiled scenario back to its two sources.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "authoring/decompila.h"
#include "authoring/scenario_in_cartella.h"
#include "authoring/uscita_diagnostiche.h"
#include "cli/comandi.h"
#include "platform/file_atomico.h"
#include "platform/guasto.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"

namespace scenario {
namespace {

// The help text; its exit-status lines match esegui's returns, kUscitaRiuscita only when no
// difference is counted and kUscitaGuasto in every other case.
constexpr const char* kAiuto =
    "Usage: scenario decompile DIR [-o OUT] [--name NAME --train NUMBER] [--force]\n"
    "\n"
    "Reads the compiled scenario in DIR (the plan file when there is one, the items\n"
    "and cells files) and writes its two sources, NAME_linea.txt and NAME_NUMBER-.txt,\n"
    "into OUT (default: the current folder), which compile turns into the same\n"
    "bytes (with --no-plan when DIR holds no plan file). What the builder adds (code\n"
    "cells, markers, check codes) and what an entry's recorder derives (approach\n"
    "marks, montagna markers, pre-warning cells) gives no entry; the curves come\n"
    "back from the plan. The sources are compiled in memory and compared with the\n"
    "files before the command ends: every byte they do not give back (a file no\n"
    "source can produce: damaged, edited by hand, from another program) is reported\n"
    "on standard error as FILE: error: offset N: the cell, item or plan row and\n"
    "member, and what differs; the sources are still written, as close as the\n"
    "format allows.\n"
    "\n"
    "NAME and NUMBER default to the one items file (NAME_NUMBER.sim) in DIR.\n"
    "An existing source is never replaced: the command names it and writes nothing,\n"
    "unless --force is given.\n"
    "\n"
    "Exit status: 0 the sources give the files back byte for byte; 1 with the\n"
    "differences, or when nothing could be decompiled.\n";

// Each flag marked true takes a value, so -o, --name and --train each read the next argument;
// --force stands alone.
constexpr OpzioneComando kOpzioni[] = {
    {"-o", true}, {"--name", true}, {"--train", true}, {"--force"}};

int esegui(const Invocazione& a, Uscite& u) {
  // --name and --train go to trova_scenario as given, which picks the scenario's name and train
  // number and the paths of its plan, items and cells files in DIR.
  const ScenarioInCartella s =
      trova_scenario(percorso_utf8(a.posizionali()[0]), a.valore("--name"), a.valore("--train"));
  // Without -o the sources go into the current folder.
  const std::filesystem::path uscita = percorso_utf8(a.data("-o") ? a.valore("-o") : ".");
  // The names are held in Windows-1252, so each compiled file's name is built by the naming rule
  // and then turned into UTF-8 for the messages about that file.
  const auto nome_di = [&](FileScenario f) {
    return cp1252_a_utf8(nome_file(f, s.nome_scenario, s.numero_treno));
  };
  RichiestaDecompilazione r;
  r.nome_scenario = s.nome_scenario;
  r.numero_treno = s.numero_treno;
  r.nomi = {nome_di(FileScenario::kTracciato), nome_di(FileScenario::kVoci),
            nome_di(FileScenario::kCelle)};
  // The plan file is optional: without it r.tracciato stays empty, and the closing line adds "with
  // --no-plan".
  if (std::filesystem::exists(s.tracciato)) r.tracciato = leggi_file(s.tracciato);
  r.voci = leggi_file(s.voci);
  r.celle = leggi_file(s.celle);

  const std::vector<std::filesystem::path> sorgenti = {
      percorso_file(uscita, FileScenario::kSorgenteLinea, s.nome_scenario, s.numero_treno),
      percorso_file(uscita, FileScenario::kSorgenteTreno, s.nome_scenario, s.numero_treno)};
  if (!a.bandiera("--force") && nomina_file_esistenti(
                                    u.err, "decompile", sorgenti,
                                    +[](const std::filesystem::path& p) { return utf8_di(p); })) {
    return kUscitaGuasto;
  }

  Decompilazione d;
  try {
    d = decompila(r);
  } catch (const GuastoEsecuzione& e) {
    stampa_errore_file(u.err, "", std::string(e.what()) + "; nothing was decompiled");
    return kUscitaGuasto;
  }
  std::filesystem::create_directories(uscita);
  // Both sources are written even when differences are found below, as close as the format allows.
  scrivi_file_atomico(sorgenti[0], d.testi.linea);
  scrivi_file_atomico(sorgenti[1], d.testi.treno);
  for (const std::filesystem::path& p : sorgenti) u.out << utf8_di(p) << "\n";

  for (const Differenza& x : d.differenze) {
    // The file is cleared in the copy because stampa_errore_file already puts x.file at the head
    // of the line; keeping it would name the file twice.
    Differenza senza_file = x;
    senza_file.file.clear();
    stampa_errore_file(u.err, x.file, testo_differenza(senza_file));
  }
  const std::string chi =
      cp1252_a_utf8(s.nome_scenario) + ", train " + cp1252_a_utf8(s.numero_treno);
  const std::string opzione = r.tracciato ? "" : " with --no-plan";
  if (d.differenze_in_tutto == 0) {
    u.err << kNomeStrumento << " decompile: " << chi << ": the sources compile" << opzione
          << " to the same bytes\n";
    return kUscitaRiuscita;
  }
  const size_t taciute = d.differenze_in_tutto - d.differenze.size();
  u.err << kNomeStrumento << " decompile: " << chi << ": " << d.differenze_in_tutto
        << (d.differenze_in_tutto == 1 ? " difference" : " differences")
        << (taciute > 0 ? " (" + std::to_string(taciute) + " not shown)" : std::string())
        << ": the sources compile" << opzione << " to other bytes\n";
  // Any difference at all gives kUscitaGuasto, even though the sources were written.
  return kUscitaGuasto;
}

}  // namespace

const Comando kComandoDecompile = {"decompile", "write the two sources of a compiled scenario",
                                   kAiuto,      nullptr,
                                   kOpzioni,    1,
                                   1,           "one folder",
                                   false,       esegui};

}  // namespace scenario
