#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/prova_strumento_test.h"
#include "cli/strumento.h"
#include "platform/file_atomico.h"
#include "prove/cartella_temporanea_test.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

std::string leggi(const fs::path& p) {
  return leggi_file(p);
}

TEST(ComandoDecompileTest, TheCarriedScenarioComesBackAndNoSourceIsReplacedWithoutForce) {
  CartellaTemporanea t;
  const fs::path c = t.percorso() / "c", d = t.percorso() / "d", e = t.percorso() / "e";
  fs::create_directories(c);
  compila_come_generatore(c);
  const EsitoStrumento r = esegui_prova({"decompile", c.string(), "-o", d.string()});
  ASSERT_EQ(r.stato, 0) << r.err;
  EXPECT_NE(r.err.find("the sources compile to the same bytes"), std::string::npos) << r.err;
  const std::string linea = leggi(file_scenario(d, FileScenario::kSorgenteLinea));
  // The first "[generale]" in the route source must be a whole line, with CRLF on both sides, and
  // not at the very start of the file.
  EXPECT_EQ(linea.find("[generale]"), linea.find("\r\n[generale]\r\n") + 2);
  const EsitoStrumento k =
      esegui_prova({"compile", file_scenario(d, FileScenario::kSorgenteLinea).string(),
                    file_scenario(d, FileScenario::kSorgenteTreno).string(), "-o", e.string()});
  ASSERT_EQ(k.stato, 0) << k.err;
  // The round trip must give back each of the plan, items and cells files byte for byte.
  for (FileScenario f : {FileScenario::kTracciato, FileScenario::kVoci, FileScenario::kCelle}) {
    EXPECT_TRUE(leggi(file_scenario(c, f)) == leggi(file_scenario(e, f)));
  }
  // Without --force the existing sources in d block the run: status 1, the refusal message, and
  // the route source left exactly as written before.
  const EsitoStrumento di_nuovo = esegui_prova({"decompile", c.string(), "-o", d.string()});
  EXPECT_EQ(di_nuovo.stato, 1);
  EXPECT_NE(di_nuovo.err.find("already exists and is never replaced"), std::string::npos);
  EXPECT_EQ(leggi(file_scenario(d, FileScenario::kSorgenteLinea)), linea);
  EXPECT_EQ(esegui_prova({"decompile", c.string(), "-o", d.string(), "--force"}).stato, 0);
}

// Files no source gives are decompiled all the same, and the author is told
// each difference with its file, offset, cell or item and member.
TEST(ComandoDecompileTest, AFileNoSourceGivesIsToldDifferenceByDifference) {
  // One damaged byte for each case: the file, the byte's offset and the value written there, with
  // the fragments that standard error must contain.
  struct Caso {
    const char* nome;
    FileScenario file;
    size_t offset;
    char byte;
    std::vector<std::string> detto;
  };
  // Each cell spans 15 bytes, as the expected text pairs offset 4500 with cell 300; offset 1315 =
  // 87*15+10 lands on cell 87's member marcatore, and 18 = 1*15+3 on cell 1's dato2.
  const Caso casi[] = {
      {"a cell kind no entry gives",
       FileScenario::kCelle,
       300 * 15,
       9,
       {"MorvessaC_Tolvarre_823.dat: error: offset 4500: cell 300, tipo: kind 9, which no entry "
        "gives"}},
      {"a signal without its approach marks",
       FileScenario::kCelle,
       87 * 15 + 10,
       0,
       {"offset 1315: cell 87, marcatore: the signal at 4400 m lacks its approach mark 31, 100 m "
        "before it (cell 87 holds 0)"}},
      {"a check code the names do not give",
       FileScenario::kCelle,
       1 * 15 + 3,
       7,
       {"offset 18: cell 1, dato2: the check code is 2311, and the scenario name and train number "
        "give 2500"}},
      {"a plan row no curve gives",
       FileScenario::kTracciato,
       4 + 4 + 10 * 100 + 9,
       0x40,
       {"plan row 102: no curve class turns the row before into this one"}},
  };
  for (const Caso& caso : casi) {
    SCOPED_TRACE(caso.nome);
    CartellaTemporanea t;
    const fs::path c = t.percorso() / "c";
    fs::create_directories(c);
    compila_come_generatore(c);
    std::string b = leggi(file_scenario(c, caso.file));
    // The byte is replaced in place, so the file keeps its length and still decodes.
    b[caso.offset] = caso.byte;
    scrivi_file_atomico(file_scenario(c, caso.file), b);
    const EsitoStrumento r =
        esegui_prova({"decompile", c.string(), "-o", (t.percorso() / "d").string()});
    EXPECT_EQ(r.stato, 1);
    for (const std::string& d : caso.detto) EXPECT_NE(r.err.find(d), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the sources compile to other bytes"), std::string::npos) << r.err;
    // The train source exists even though the run reported differences.
    EXPECT_TRUE(fs::exists(file_scenario(t.percorso() / "d", FileScenario::kSorgenteTreno)));
  }
}

TEST(ComandoDecompileTest, AFileThatDoesNotDecodeIsNamedAndNothingIsWritten) {
  CartellaTemporanea t;
  const fs::path c = t.percorso() / "c";
  fs::create_directories(c);
  compila_come_generatore(c);
  const std::string celle = leggi(file_scenario(c, FileScenario::kCelle));
  scrivi_file_atomico(file_scenario(c, FileScenario::kCelle), celle.substr(0, celle.size() - 4));
  const EsitoStrumento r =
      esegui_prova({"decompile", c.string(), "-o", (t.percorso() / "d").string()});
  EXPECT_EQ(r.stato, 1);
  EXPECT_NE(r.err.find("MorvessaC_Tolvarre_823.dat: offset 11411: truncated cell 760"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("nothing was decompiled"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(t.percorso() / "d"));
}

}  // namespace
}  // namespace scenario
