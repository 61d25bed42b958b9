#include "authoring/decompila.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "authoring/compila_sorgenti.h"
#include "output/file_compilati.h"
#include "platform/file_atomico.h"
#include "platform/stato_uscita.h"
#include "text/cp1252.h"
#include "text/lettore_json.h"
#include "text/nomi_file.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

// A pair of sources compiled in memory: the three files' bytes, when the
// build writes them.
std::optional<CompilatiInByte> compila(const std::string& linea, const std::string& treno,
                                       const std::string& nome, const std::string& numero,
                                       bool con_tracciato) {
  // The file names only label messages; the texts are given directly.
  RichiestaCompilazione r = richiesta_in_memoria("linea.txt", linea, "treno-.txt", treno);
  r.nome_scenario = nome;
  r.numero_treno = numero;
  r.con_tracciato = con_tracciato;
  ModelloPercorso m;
  r.modello = &m;
  const EsitoCompilazione e = compila_sorgenti(r);
  // A scenario error still leaves a built model, so its bytes are taken. Any other failed status
  // gives nothing, and callers skip the case or fail on it.
  if (e.stato != kUscitaRiuscita && e.stato != kUscitaErroreScenario) return std::nullopt;
  CompilatiInByte b;
  if (con_tracciato) b.tracciato = byte_tracciato(m.tracciato);
  b.voci = byte_voci(m);
  b.celle = byte_celle(m);
  return b;
}

RichiestaDecompilazione richiesta(const CompilatiInByte& b, const std::string& nome,
                                  const std::string& numero) {
  RichiestaDecompilazione r;
  r.nome_scenario = nome;
  r.numero_treno = numero;
  r.tracciato = b.tracciato;
  r.voci = b.voci;
  r.celle = b.celle;
  // Names used only in the difference messages.
  r.nomi = {"plan", "items", "cells"};
  return r;
}

std::string elenco(const Decompilazione& d) {
  std::string t;
  for (const Differenza& x : d.differenze) t += testo_differenza(x) + "\n";
  return t;
}

// Decompiles compiled bytes, compiles the sources it wrote, and expects the
// same three files byte for byte, with no difference told.
void giro_esatto(const CompilatiInByte& b, const std::string& nome, const std::string& numero) {
  const Decompilazione d = decompila(richiesta(b, nome, numero));
  // On failure, every told difference is printed one per line.
  EXPECT_TRUE(d.differenze.empty()) << elenco(d);

  const std::optional<CompilatiInByte> di_nuovo =
      compila(d.testi.linea, d.testi.treno, nome, numero, b.tracciato.has_value());
  ASSERT_TRUE(di_nuovo) << d.testi.linea << d.testi.treno;
  // std::optional equality: two absent plans count as equal.
  EXPECT_TRUE(di_nuovo->tracciato == b.tracciato) << "plan file";
  EXPECT_TRUE(di_nuovo->voci == b.voci) << "items file";
  EXPECT_TRUE(di_nuovo->celle == b.celle) << "cells file";
}

std::vector<std::string> casi_golden() {
  std::vector<std::string> nomi;
  std::error_code ec;
  // The error_code keeps a missing folder from throwing. The list then stays empty and the
  // assertion below fails.
  for (const auto& e : fs::directory_iterator(fs::path(CARTELLA_GOLDEN), ec)) {
    if (fs::exists(e.path() / "expected.json")) nomi.push_back(e.path().filename().string());
  }
  // Directory order is unspecified, so cases are sorted to run in a fixed order.
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

TEST(DecompilaTest, EveryGoldenCaseThatWritesFilesComesBackByteForByte) {
  const std::vector<std::string> casi = casi_golden();
  ASSERT_FALSE(casi.empty()) << "no golden case in " << CARTELLA_GOLDEN;
  size_t scritti = 0;
  for (const std::string& caso : casi) {
    SCOPED_TRACE("golden case " + caso);
    const fs::path cartella = fs::path(CARTELLA_GOLDEN) / caso;
    const ValoreJson atteso = leggi_json(leggi_file(cartella / "expected.json"));
    // expected.json holds UTF-8; the names go into the files as Windows-1252.
    const std::string nome = utf8_a_cp1252(atteso["name"].stringa);
    const std::string numero = utf8_a_cp1252(atteso["train"].stringa);
    const std::optional<CompilatiInByte> b =
        compila(leggi_file(cartella / "route.txt"), leggi_file(cartella / "service.txt"), nome,
                numero, !atteso["no_plan"].booleano);
    // Cases whose build writes no files are skipped. `scritti` makes sure at least one ran.
    if (!b) continue;
    ++scritti;
    giro_esatto(*b, nome, numero);
  }
  EXPECT_GT(scritti, 0u);
}

// Each line ends with CR LF, as the sources are written.
std::string crlf(std::initializer_list<std::string_view> righe) {
  std::string s;
  for (std::string_view r : righe) s += std::string(r) + "\r\n";
  return s;
}

// A route of 3000 m (cells 0 to 200) with `elementi` after its general section.
std::string linea_minima(const std::string& elementi = "") {
  return crlf({"[generale]", "lunghezza percorso,    3000", "[curve]"}) + elementi +
         crlf({"[fine]"});
}

std::string treno_minimo(const std::string& voci = "") {
  return crlf({"[generale]"}) + voci + crlf({"[fine]"});
}

// Sources whose compiled files only an unusual source gives back: a reading
// that stops part way, entries read out of route order, a builder's code
// cell beside an entry's. Each comes back byte for byte.
TEST(DecompilaTest, ReadingsThatStopAndEntriesOutOfOrderComeBackByteForByte) {
  struct Caso {
    const char* nome;
    std::string linea, treno;
  };
  // A station entry shared by several cases, at 1000 m.
  const std::string stazione =
      "stazione,    1000, 21,  300,  0, 0, 0,  0,0,0,  4,1,1,    0,  10, 5, 0, PRIMA";
  const Caso casi[] = {
      {"a station not on a multiple of 50 m stops the reading", linea_minima(),
       crlf({"[generale]", "velocita,       0,    60", stazione,
             "stazione,    2025, 21,  300,  0, 0, 0,  0,0,0,  4,1,1,    0,  10, 9, 0, SECONDA",
             "segnale,    2400,   1, 4, 1,  0, 0,    0,  0,0,0, 0"})},
      {"a station's length not a multiple of 100 m stops it", linea_minima(),
       crlf({"[generale]", "velocita,       0,    60", stazione,
             "stazione,    2000, 21,  350,  0, 0, 0,  0,0,0,  4,1,1,    0,  10, 9, 0, SECONDA"})},
      {"a station past the cells ends it", linea_minima(),
       crlf({"[generale]", "aderenza,       0,    90", stazione,
             "stazione,    9000, 21,  300,  0, 0, 0,  0,0,0,  4,1,1,    0,  10, 9, 0, OLTRE"})},
      {"a station too close to the one before, with signals after it", linea_minima(),
       crlf({"[generale]", "velocita,       0,    60",
             "segnale,     700,   1, 4, 1,  0, 0,    0,  0,0,0, 0", stazione,
             "stazione,    1300, 21,  300,  0, 0, 0,  0,0,0,  4,1,1,    0,  10, 9, 0, VICINA"})},
      {"a text board on a taken cell stops the route's plan part way",
       linea_minima(crlf({"curvad4,  300,  100", "[cartelli]",
                          "indicatori_vmax,  650,  75,  80,  80,  0,  ,  ,  ,  0", "[indicazioni]",
                          "cartello_indicatore,  650,   (Sottovia)", "curvas2,  900,  100"})),
       treno_minimo("velocita,       0,    60\r\n")},
      {"signals read against route order, their marks overlapping", linea_minima(),
       crlf({"[generale]", "segnale,    1100,   1, 4, 1,  0, 0,    0,  0,0,0, 0",
             "segnale,    1000,   2, 4, 1,  0, 0,    0,  0,0,0, 0",
             "stazione,    1300, 21,  300,  0, 0, 0,  0,0,0,  4,1,1,    0,  10, 9, 0, DOPO",
             "segnale,    1350,   1, 4, 1,  0, 0,    0,  0,0,0, 0"})},
      {"a montagna close behind another, of a type of its own",
       linea_minima(crlf({"[montagne]", "montagna,   500,  800,  11", "montagna,   1800,  2000,  2",
                          "montagna,   850,  1000,  4"})),
       treno_minimo()},
      {"profile entries out of route order fill the last cells",
       linea_minima(crlf({"[pendenze]", "pendenza,  9900,   5", "pendenza,  100,   7"})),
       crlf({"[generale]", "velocita,       0,    60", "velocita,    9900,    70",
             "velocita,     100,    80", "velocita,     100,    90", "aderenza,    9900,    70",
             "aderenza,     100,    80"})},
      {"an abbattimento's code beside a slowdown's", linea_minima(),
       crlf({"[generale]", "rallentamento,    2000,   30,  300,  1,  1,  0",
             "abbattimento,     500,  180", "abbattimento,     350,  200",
             "segnale,    2450,   1, 4, 1,  0, 0,    0,  0,0,0, 0"})},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    // Each case runs with and without a plan file, since the plan changes which files are
    // compared.
    for (const bool tracciato : {true, false}) {
      const std::optional<CompilatiInByte> b = compila(c.linea, c.treno, "Prova", "7", tracciato);
      ASSERT_TRUE(b);
      giro_esatto(*b, "Prova", "7");
    }
  }
}

}  // namespace
}  // namespace scenario
