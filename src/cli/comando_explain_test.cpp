// scenario explain and scenario new: the format table shown to authors, the
// reference page made from it, and a starting scenario that compiles clean.

#include <gtest/gtest.h>

#include "cli/prova_strumento_test.h"
#include "compiler/formato.h"
#include "platform/file_atomico.h"
#include "prove/cartella_temporanea_test.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

// Each format entry must be found under its own section header. Route-source entries search for
// the header from the start of the output. Other entries search only from "Service source"
// onwards, so a service section that shares a route section's name is matched in the service part.
// The gap check starts three characters into the header so that its own opening is not counted.
TEST(ComandoExplainTest, WithNoKeywordListsEveryEntryUnderItsSection) {
  const EsitoStrumento e = esegui_prova({"explain"});
  ASSERT_EQ(e.stato, 0) << e.err;
  for (const VoceFormato& v : voci_formato()) {
    // The header is searched as its own indented line, "  " + section + newline. The entry is
    // searched as a deeper-indented keyword followed by a blank, after that header.
    const size_t sezione =
        e.out.find("  " + std::string(v.sezione) + "\n",
                   v.sorgente == SorgenteFormato::kLinea ? 0 : e.out.find("Service source"));
    ASSERT_NE(sezione, std::string::npos) << v.sezione;
    const size_t voce = e.out.find("    " + std::string(v.parola) + " ", sezione);
    ASSERT_NE(voce, std::string::npos) << v.parola;
    // Under its own section: no other header stands between them.
    EXPECT_EQ(e.out.substr(sezione + 3, voce - sezione - 3).find("  ["), std::string::npos)
        << v.parola;
  }
}

// Table-driven cases: the arguments, the exit status, a fragment that standard output must contain
// and one that the error stream must contain. A mistyped keyword still exits 0: the nearest entry
// goes to output and the hint goes to the error stream. An unknown word exits 1 with empty output,
// and extra arguments or mixed flags exit 2.
TEST(ComandoExplainTest, AKeywordShowsItsFieldsAndAMistypedOneTheNearest) {
  const struct {
    std::vector<std::string> argomenti;
    int stato;
    const char* in_out;  // "" for no output
    const char* in_err;  // "" for nothing on the error stream
  } casi[] = {
      {{"explain", "segnale"}, 0, "  11     tempo ", ""},
      {{"explain", "STAZIONE"}, 0, "  17     nome ", ""},
      {{"explain", "numero", "vetture"},
       0,
       "numero vetture (service source, section [generale])",
       ""},
      {{"explain", "curvas5"}, 0, "curvad4,  300,  100", ""},
      {{"explain", "pendnza"},
       0,
       "  2      pendenza     per mille  -100..100",
       "\"pendnza\" is not a keyword; did you mean \"pendenza\"?"},
      {{"explain", "cartello-indicatore"},
       0,
       "cartello_indicatore (route source",
       "did you mean \"cartello_indicatore\"?"},
      {{"explain", "lunghezza"},
       0,
       "lunghezza percorso (route source, section [generale])",
       "\"lunghezza\" is not a keyword; did you mean \"lunghezza percorso\"?"},
      {{"explain", "stazione", "extra"}, 2, "", "\"extra\" is left over after \"stazione\""},
      {{"explain", "xyz"}, 1, "", "\"xyz\" is not a keyword"},
      {{"explain", "--markdown", "segnale"}, 2, "", "--markdown takes no keyword"},
      {{"explain", "--textmate", "segnale"}, 2, "", "--textmate takes no keyword"},
      {{"explain", "--markdown", "--textmate"}, 2, "", "go one at a time"},
  };
  for (const auto& c : casi) {
    const EsitoStrumento e = esegui_prova(c.argomenti);
    // argomenti[1] is the word after "explain", which tells the failing case apart in the message.
    EXPECT_EQ(e.stato, c.stato) << c.argomenti[1] << e.err;
    // An empty fragment is tested as wholly empty output, because find("") succeeds on any string
    // and would pass vacuously.
    if (*c.in_out == '\0') {
      EXPECT_EQ(e.out, "") << c.argomenti[1];
    } else {
      EXPECT_NE(e.out.find(c.in_out), std::string::npos) << c.argomenti[1] << "\n" << e.out;
    }
    // Same rule for the error stream: an empty fragment demands that nothing at all was written
    // there.
    if (*c.in_err == '\0') {
      EXPECT_EQ(e.err, "") << c.argomenti[1];
    } else {
      EXPECT_NE(e.err.find(c.in_err), std::string::npos) << c.argomenti[1] << "\n" << e.err;
    }
  }
}

// The committed page must equal the --markdown output byte for byte. EXPECT_TRUE on == prints only
// the message on failure, not both whole pages.
TEST(ComandoExplainTest, TheCommittedReferencePageIsTheOneTheTableGives) {
  const EsitoStrumento e = esegui_prova({"explain", "--markdown"});
  ASSERT_EQ(e.stato, 0) << e.err;
  EXPECT_TRUE(e.out == leggi_file(PAGINA_FORMATO))
      << "docs/formato.md is out of date: build the target formato_doc and commit the page";
}

// Same byte-for-byte check for the editor grammar printed by --textmate.
TEST(ComandoExplainTest, TheCommittedGrammarIsTheOneTheTableGives) {
  const EsitoStrumento e = esegui_prova({"explain", "--textmate"});
  ASSERT_EQ(e.stato, 0) << e.err;
  EXPECT_TRUE(e.out == leggi_file(GRAMMATICA_VSCODE))
      << "editors/vscode/syntaxes/scenario.tmLanguage.json is out of date: build the target "
         "grammatica_vscode and commit the grammar";
}

TEST(ComandoNewTest, TheStartingScenarioCompilesWithNoDiagnosticAndStaysPut) {
  CartellaTemporanea t;
  const fs::path dir = t.percorso() / "nuovo";
  const EsitoStrumento nuovo = esegui_prova({"new", "Valle", "7", dir.string()});
  ASSERT_EQ(nuovo.stato, 0) << nuovo.err;
  // The five files are named in the order they are written, file names only, without the folder.
  EXPECT_EQ(nuovo.out,
            "Valle_linea.txt\nValle_7-.txt\nValle_7_scheda_treno.txt\nValle_7_rallentamenti.txt\n"
            "Valle_7_note.txt\n");
  const EsitoStrumento c =
      esegui_prova({"compile", (dir / "Valle_linea.txt").string(), (dir / "Valle_7-.txt").string(),
                    "-o", (dir / "out").string()});
  // The starter pair compiles with exit 0 and nothing at all on the error stream: no warning
  // either.
  EXPECT_EQ(c.stato, 0);
  EXPECT_EQ(c.err, "");
  // The compiled output takes the name NAME_TRAIN, here Valle_7.dat.
  EXPECT_EQ(c.out.find("Valle_7.dat") != std::string::npos, true) << c.out;
  // The card is drawn from the sources: a row for each of their stations.
  const std::string scheda = leggi_file(dir / "Valle_7_scheda_treno.txt");
  // 8.01 and 8.06 come from the scheduled-time fields "8, 1, 0" of ORIGINE and "8, 6, 0" of ARRIVO
  // in the service source that new writes.
  EXPECT_NE(scheda.find("|   ORIGINE.............|          8.01 |"), std::string::npos) << scheda;
  EXPECT_NE(scheda.find("|   ARRIVO..............|  8.06         |"), std::string::npos) << scheda;
}

TEST(ComandoNewTest, AnExistingFileIsNamedAndKeptUnlessForced) {
  CartellaTemporanea t;
  const fs::path dir = t.percorso();
  // A service source already holds the name that new would write, with the author's own content.
  const fs::path treno = dir / "Valle_7-.txt";
  scrivi_file_atomico(treno, "my own service source\r\n");

  const EsitoStrumento rifiutato = esegui_prova({"new", "Valle", "7", dir.string()});
  // Refusal exits 1. Only the file that exists is named; Valle_linea.txt does not exist yet, so it
  // is absent from the message.
  EXPECT_EQ(rifiutato.stato, 1);
  EXPECT_NE(rifiutato.err.find(treno.string() + ": error: already exists"), std::string::npos)
      << rifiutato.err;
  EXPECT_EQ(rifiutato.err.find("Valle_linea.txt"), std::string::npos) << rifiutato.err;
  // The refusal is all or nothing: no other file is created beside the existing one.
  EXPECT_EQ(t.nomi(), std::vector<std::string>{"Valle_7-.txt"});  // nothing written
  EXPECT_EQ(leggi_file(treno), "my own service source\r\n");

  // --force skips the existence check, writes all five files and replaces the author's text with
  // the starter's stazione entries.
  const EsitoStrumento forzato = esegui_prova({"new", "Valle", "7", dir.string(), "--force"});
  EXPECT_EQ(forzato.stato, 0) << forzato.err;
  EXPECT_EQ(t.nomi().size(), 5u);
  EXPECT_NE(leggi_file(treno).find("stazione,"), std::string::npos);
}

}  // namespace
}  // namespace scenario
