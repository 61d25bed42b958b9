// The tool's command line: help, version, usage errors and exit statuses.

#include "cli/strumento.h"

#include <gtest/gtest.h>

#include "cli/prova_strumento_test.h"
#include "platform/file_atomico.h"
#include "prove/cartella_temporanea_test.h"

namespace scenario {
namespace {

// Whether `parte` occurs anywhere in `testo`. The tests match pieces of messages rather than whole
// outputs.
bool contiene(const std::string& testo, const std::string& parte) {
  return testo.find(parte) != std::string::npos;
}

// Each case runs in process and must end with status 2, print nothing on standard output, and put
// both its message and its pointer to the right help on standard error.
TEST(StrumentoTest, UsageErrorsEndWithStatusTwoSayingWhatAndWhereToLook) {
  // The expected pointer names the command once one was matched, and only the tool when the first
  // word was no command, as for "help frobnicate".
  const struct {
    std::vector<std::string> argomenti;
    const char* messaggio;
    const char* aiuto;
  } casi[] = {
      {{}, "scenario: no command given", "Try 'scenario --help'"},
      {{"frobnicate"}, "scenario: unknown command 'frobnicate'", "Try 'scenario --help'"},
      {{"compil"},
       "scenario: unknown command 'compil'; did you mean 'compile'?",
       "Try 'scenario --help'"},
      {{"--frob"}, "scenario: unknown option '--frob'", "Try 'scenario --help'"},
      {{"sources", "a", "b"},
       "sources takes one folder at most; 2 given",
       "Try 'scenario sources --help'"},
      {{"sources", "--bogus"}, "scenario sources: unknown option '--bogus'", "sources --help"},
      {{"compile", "Prova_linea.txt"}, "compile takes two sources", "compile --help"},
      {{"compile", "linea.txt", "treno.txt"}, "give --name NAME", "compile --help"},
      {{"compile", "Prova_linea.txt", "treno.txt"}, "give --train NUMBER", "compile --help"},
      {{"compile", "Prova_7-.txt", "Prova_linea.txt"},
       "the sources are given the other way round: the first is the route source, NAME_linea.txt",
       "compile --help"},
      {{"compile", "Prova_linea.txt", "Prova_7-.txt", "-Wno-frobs"},
       "unknown warning '-Wno-frobs'",
       "compile --help"},
      {{"compile", "Prova_linea.txt", "Prova_7-.txt", "-o"},
       "option '-o' needs a value",
       "compile --help"},
      {{"compile", "Prova_linea.txt", "Prova_7-.txt", "--plan"},
       "unknown option '--plan'",
       "compile --help"},
      {{"dump"}, "dump takes one compiled file or more; 0 given", "dump --help"},
      {{"dump", "--kind", "maps", "f.dat"}, "unknown kind 'maps'", "dump --help"},
      {{"verify"}, "verify takes one folder", "verify --help"},
      {{"plot", "."}, "no output file: give -o FILE.svg", "plot --help"},
      {{"dump", "--json", "--hex", "f.dat"}, "--json and --hex", "dump --help"},
      {{"dump", "--hex", "--json", "f.dat"}, "--json and --hex", "dump --help"},
      {{"documents", "Prova_linea.txt"}, "documents takes two sources", "documents --help"},
      {{"documents", "Prova_linea.txt", "Prova_7-.txt", "--gradient", "alto"},
       "--gradient takes a whole number",
       "documents --help"},
      {{"documents", "Prova_linea.txt", "Prova_7-.txt", "--set", "validta=1.1.2001"},
       "unknown key \"validta\"; did you mean \"validita\"?",
       "documents --help"},
      {{"documents", "Prova_linea.txt", "Prova_7-.txt", "--set", "validita"},
       "--set takes KEY=VALUE",
       "documents --help"},
      {{"help", "frobnicate"}, "scenario: unknown command 'frobnicate'", "Try 'scenario --help'"},
  };
  // The sources named stand in a folder of their own: a missing source is
  // told before the naming rules, so these must be there.
  CartellaTemporanea cartella;
  // Both the bare names and the NAME_ forms are created, so the cases about naming reach the rule
  // they check.
  for (const char* nome : {"linea.txt", "treno.txt", "Prova_linea.txt", "Prova_7-.txt"}) {
    scrivi_file_atomico(cartella.percorso() / nome, "");
  }
  for (const auto& c : casi) {
    std::vector<std::string> argomenti;
    for (const std::string& a : c.argomenti) {
      // Only arguments ending in ".txt" are moved into the folder, so "f.dat", option names and
      // values such as "validita" stay as written.
      const bool sorgente = a.size() > 4 && a.compare(a.size() - 4, 4, ".txt") == 0;
      argomenti.push_back(sorgente ? (cartella.percorso() / a).string() : a);
    }
    const EsitoStrumento e = esegui_prova(argomenti);
    EXPECT_EQ(e.stato, 2) << c.messaggio;
    EXPECT_EQ(e.out, "") << c.messaggio;
    EXPECT_TRUE(contiene(e.err, c.messaggio)) << e.err;
    EXPECT_TRUE(contiene(e.err, c.aiuto)) << e.err;
  }
}

// The overall help must list each command on a line of its own, and each command's --help and -h
// must start with its usage line, with nothing on standard error.
TEST(StrumentoTest, EveryCommandAndTheWholeHaveHelpOnStandardOutput) {
  const EsitoStrumento tutto = esegui_prova({"--help"});
  EXPECT_EQ(tutto.stato, 0);
  EXPECT_EQ(tutto.err, "");
  for (const char* comando : {"sources", "compile", "dump", "verify", "plot", "documents"}) {
    // The leading newline and trailing blank match the two-blank indent and the padding of the
    // tool's command list.
    EXPECT_TRUE(contiene(tutto.out, std::string("\n  ") + comando + " ")) << comando;
    for (const char* richiesta : {"--help", "-h"}) {
      const EsitoStrumento e = esegui_prova({comando, richiesta});
      EXPECT_EQ(e.stato, 0) << comando;
      EXPECT_EQ(e.out.rfind(std::string("Usage: scenario ") + comando, 0), 0u) << e.out;
      EXPECT_EQ(e.err, "");
    }
  }
}

TEST(StrumentoTest, HelpCommandIsTheCommandsOwnHelp) {
  // A bare "help" gives the tool's help, not a usage error.
  EXPECT_EQ(esegui_prova({"help"}).out, esegui_prova({"--help"}).out);
  for (const char* comando : {"sources", "compile", "dump", "verify", "plot", "documents"}) {
    const EsitoStrumento aiuto = esegui_prova({"help", comando});
    EXPECT_EQ(aiuto.stato, 0) << comando;
    EXPECT_EQ(aiuto.err, "");
    // Output is compared whole, so anything aiuto_in_piu adds must match as well.
    EXPECT_EQ(aiuto.out, esegui_prova({comando, "--help"}).out) << comando;
  }
}

TEST(StrumentoTest, VersionIsTheProjectsVersion) {
  const EsitoStrumento e = esegui_prova({"--version"});
  EXPECT_EQ(e.stato, 0);
  // The version line is the tool's name, a blank and GENERATORE_VERSIONE, and nothing more.
  EXPECT_EQ(e.out, std::string("scenario ") + GENERATORE_VERSIONE + "\n");
}

TEST(StrumentoTest, TheExecutableKeepsResultsAndDiagnosticsApartAndReturnsTheStatus) {
  // Here the built executable runs in a fresh folder, so its real standard output, standard error
  // and exit code are checked, not in-process streams.
  CartellaTemporanea cartella;
  const EsitoStrumento uso = avvia_strumento({"compile"}, cartella.percorso());
  EXPECT_EQ(uso.stato, 2);
  EXPECT_EQ(uso.out, "");
  EXPECT_TRUE(contiene(uso.err, "compile takes two sources"));

  const EsitoStrumento fonti = avvia_strumento({"sources"}, cartella.percorso());
  EXPECT_EQ(fonti.stato, 0) << fonti.err;
  EXPECT_EQ(fonti.err, "");
  EXPECT_TRUE(contiene(fonti.out, "MorvessaC_Tolvarre_linea.txt\n"));

  // A missing file is a failure of the command, status 1, not a usage error.
  const EsitoStrumento guasto = avvia_strumento({"dump", "manca.dat"}, cartella.percorso());
  EXPECT_EQ(guasto.stato, 1);
  EXPECT_EQ(guasto.out, "");
  EXPECT_TRUE(contiene(guasto.err, "manca.dat")) << guasto.err;
}

// Each argument reaches the executable as given, whatever it holds: on
// Windows it travels through one command line, quoted by the starter and
// split again by the program. The file name comes back in dump's failure.
TEST(StrumentoTest, ArgumentsReachTheExecutableAsGiven) {
  CartellaTemporanea cartella;
  // Each string is copied into `a`. The set mixes blanks, quotes, trailing and doubled
  // backslashes, non-ASCII letters and a tab: characters a quoted command line must carry through
  // unchanged.
  for (const std::string a :
       {"due parole", "dentro \"virgolette\"", "\"", "fine\\", "fine con spazio\\", "doppia\\\\",
        "\\\"mista\\\\\" e\\", "citt\u00e0 \u00e8 \u20ac", "\t tab", "a\\b\\\\c"}) {
    const EsitoStrumento e = avvia_strumento({"dump", a}, cartella.percorso());
    EXPECT_EQ(e.stato, 1) << a;
    // Either message shows the name came back byte for byte; which one appears depends on how
    // opening the file failed.
    EXPECT_TRUE(contiene(e.err, "cannot open " + a + ": ") ||
                contiene(e.err, "cannot read " + a + ": "))
        << "[" << a << "] gave: " << e.err;
  }
}

}  // namespace
}  // namespace scenario
