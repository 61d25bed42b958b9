// scenario fmt: sources laid out in canonical form, in place.

#include <gtest/gtest.h>

#include "cli/prova_strumento_test.h"
#include "platform/file_atomico.h"
#include "platform/percorsi_utf8.h"
#include "prove/cartella_temporanea_test.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

// Checks formatting on the example pair. --check exits 1, names both files in argument order and
// writes nothing. fmt restores the canonical spacing, a second --check passes, and the pair still
// compiles with no diagnostics.
TEST(ComandoFmtTest, CheckNamesTheFilesNotFormattedAndFmtLaysThemOut) {
  CartellaTemporanea autore;
  const fs::path dir = autore.percorso();
  ASSERT_EQ(esegui_prova({"sources", dir.string()}).stato, 0);
  const fs::path linea = file_scenario(dir, FileScenario::kSorgenteLinea);
  const fs::path treno = file_scenario(dir, FileScenario::kSorgenteTreno);
  // The carried route source is laid out but for the signal repetition's
  // own spacing; the service source gets a signal squeezed together.
  std::string t = leggi_file(treno);
  // The signal line in its canonical spacing: what fmt must bring the squeezed copy back to.
  const std::string segnale = "segnale,    4400,   1, 4, 1,  0, 0,    0,  0,0,0, 0";
  // The same fields with every blank removed, so only the layout differs from the canonical line.
  t.replace(t.find(segnale), segnale.size(), "segnale,4400,1,4,1,0,0,0,0,0,0,0");
  scrivi_file_atomico(treno, t);
  const std::string l = leggi_file(linea);

  const EsitoStrumento controllo = esegui_prova({"fmt", "--check", linea.string(), treno.string()});
  EXPECT_EQ(controllo.stato, 1);
  EXPECT_EQ(controllo.out,
            utf8_di(linea) + ": not formatted\n" + utf8_di(treno) + ": not formatted\n");
  // The service file still holds the squeezed text: --check left it as it was.
  EXPECT_EQ(leggi_file(treno), t);  // --check writes nothing

  const EsitoStrumento fmt = esegui_prova({"fmt", linea.string(), treno.string()});
  EXPECT_EQ(fmt.stato, 0) << fmt.err;
  // The exact canonical line comes back, ended by CR LF.
  EXPECT_NE(leggi_file(treno).find(segnale + "\r\n"), std::string::npos);
  EXPECT_NE(leggi_file(linea).find("ripetizione segnali 4 codici,    0,    0\r\n"),
            std::string::npos);
  // Formatting is stable: a second pass finds nothing left to change.
  EXPECT_EQ(esegui_prova({"fmt", "--check", linea.string(), treno.string()}).stato, 0);
  // Formatted, the pair still compiles without a word.
  const EsitoStrumento c =
      esegui_prova({"compile", linea.string(), treno.string(), "-o", (dir / "out").string()});
  EXPECT_EQ(c.stato, 0);
  EXPECT_EQ(c.err, "");
}

// note.txt fits neither naming pattern, so it is a usage error, exit 2, and the message shows the
// expected pattern. Manca_linea.txt passes the name check but cannot be read, so it exits 1 and
// names the file.
TEST(ComandoFmtTest, AFileNamedAsNoSourceIsAUsageErrorAndAMissingOneAFailure) {
  CartellaTemporanea autore;
  const fs::path dir = autore.percorso();
  scrivi_file_atomico(dir / "note.txt", "[generale]\r\n");
  const EsitoStrumento e = esegui_prova({"fmt", (dir / "note.txt").string()});
  EXPECT_EQ(e.stato, 2);
  EXPECT_NE(e.err.find("NAME_linea.txt"), std::string::npos) << e.err;
  const EsitoStrumento manca = esegui_prova({"fmt", (dir / "Manca_linea.txt").string()});
  EXPECT_EQ(manca.stato, 1);
  EXPECT_NE(manca.err.find("Manca_linea.txt"), std::string::npos) << manca.err;
}

}  // namespace
}  // namespace scenario
