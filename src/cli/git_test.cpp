/*
 * Checks that compiled scenario files kept in a git repository can be compared: git diff shows
 * them through the tool's dump --textconv, and git difftool hands both versions to its diff
 * command. Each git command runs through a POSIX shell in the temporary folder, with HOME set
 * there, system configuration off and a fixed author, its combined output read back from a file.
 * The test commits one compiled scenario, compiles a route 50 m longer into the same repository
 * and reads both diffs; on Windows it is skipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/prova_strumento_test.h"
#include "platform/file_atomico.h"
#include "prove/cartella_temporanea_test.h"
#include "text/righe.h"
#include "text/scenario_testi.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

#ifndef _WIN32
// A shell command run in `cartella` with a HOME and a configuration of its
// own, never the user's; its standard output.
std::string shell(const fs::path& cartella, const std::string& comando, int& stato) {
  const fs::path uscita = cartella / ".uscita";
  const std::string intero = "cd '" + cartella.string() + "' && HOME='" + cartella.string() +
                             "' GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME=a GIT_AUTHOR_EMAIL=a@a "
                             "GIT_COMMITTER_NAME=a GIT_COMMITTER_EMAIL=a@a " +
                             comando + " > '" + uscita.string() + "' 2>&1";
  // `stato` receives std::system's raw result and is only compared with 0.
  stato = std::system(intero.c_str());
  std::ifstream in(uscita);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
#endif

// Compiled files kept in git: git diff shows them through dump --textconv,
// and git difftool hands both versions to scenario diff.
TEST(GitTest, ADiffOfCompiledFilesShowsRecordsAndEntries) {
#ifdef _WIN32
  GTEST_SKIP() << "the shell this test drives git through is POSIX";
#else
  CartellaTemporanea t;
  int stato = 0;
  // A nonzero status from "git --version" skips the test rather than failing it.
  shell(t.percorso(), "git --version", stato);
  if (stato != 0) GTEST_SKIP() << "git is not installed";
  const fs::path repo = t.percorso() / "repo";
  fs::create_directories(repo);
  compila_come_generatore(repo);
  for (FileScenario f :
       {FileScenario::kSorgenteLinea, FileScenario::kSorgenteTreno, FileScenario::kNote,
        FileScenario::kRallentamenti, FileScenario::kSchedaTreno})
    fs::remove(file_scenario(repo, f));
  // Both compiled extensions go through the "scenario" diff driver, whose textconv is configured
  // right after git init.
  scrivi_file_atomico(repo / ".gitattributes", "*.dat diff=scenario\n*.sim diff=scenario\n");
  const std::string strumento = eseguibile_di_prova(STRUMENTO_ESEGUIBILE).string();
  shell(repo,
        "git init -q . && git config diff.scenario.textconv '" + strumento +
            " dump --textconv' && git add -A && git commit -qm uno",
        stato);
  ASSERT_EQ(stato, 0);

  // A route 50 m longer: all three files change.
  const fs::path sorgenti = t.percorso() / "sorgenti";
  fs::create_directories(sorgenti);
  std::string linea = testo_righe(righe_linea());
  linea.replace(linea.find("31000"), 5, "31050");
  scrivi_file_atomico(file_scenario(sorgenti, FileScenario::kSorgenteLinea), linea);
  scrivi_file_atomico(file_scenario(sorgenti, FileScenario::kSorgenteTreno),
                      testo_righe(righe_treno()));
  // Compiling into the repository replaces the committed files, so the working tree now differs
  // from the commit.
  ASSERT_EQ(esegui_prova({"compile", file_scenario(sorgenti, FileScenario::kSorgenteLinea).string(),
                          file_scenario(sorgenti, FileScenario::kSorgenteTreno).string(), "-o",
                          repo.string()})
                .stato,
            0);

  const std::string diff = shell(repo, "git diff", stato);
  EXPECT_EQ(stato, 0) << diff;
  // The make-up item's end follows the route length, 31000 before and 31050 after.
  EXPECT_NE(diff.find("-item 84 (make-up): inizio 105, fine 31000, posizione 8"), std::string::npos)
      << diff;
  EXPECT_NE(diff.find("+item 84 (make-up): inizio 105, fine 31050, posizione 8"),
            std::string::npos);
  EXPECT_NE(diff.find("+cell 761 (38050 m)"), std::string::npos);
  EXPECT_NE(diff.find("+row 38001: "), std::string::npos);

  const std::string strumento_diff = shell(
      repo,
      "git config difftool.scenario.cmd '" + strumento +
          " diff \"$LOCAL\" \"$REMOTE\"' && git difftool --dir-diff --no-prompt --tool=scenario",
      stato);
  EXPECT_NE(strumento_diff.find("route length: 31000 \u2192 31050 m"), std::string::npos)
      << strumento_diff;
#endif
}

}  // namespace
}  // namespace scenario
