#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/prova_strumento_test.h"
#include "cli/strumento.h"
#include "platform/file_atomico.h"
#include "prove/cartella_temporanea_test.h"
#include "text/righe.h"
#include "text/scenario_testi.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

// The carried sources with one line replaced, written into `cartella`.
void scrivi_modificate(const fs::path& cartella, const std::string& da, const std::string& a) {
  // Both sources are written even when the line is found in only one of them, so the folder always
  // holds one pair of sources.
  fs::create_directories(cartella);
  for (const auto& [f, righe] : {std::pair{FileScenario::kSorgenteLinea, righe_linea()},
                                 std::pair{FileScenario::kSorgenteTreno, righe_treno()}}) {
    std::string t = testo_righe(righe);
    // Searching for the line with CRLF on both sides matches whole lines only, and never the first
    // line of the text.
    const size_t i = t.find("\r\n" + da + "\r\n");
    // i + 2 skips the leading CRLF, so only the line's own text is replaced and the line breaks
    // stay.
    if (i != std::string::npos) t.replace(i + 2, da.size(), a);
    scrivi_file_atomico(file_scenario(cartella, f), t);
  }
}

// Each kind of entry changed, told both ways in the format's own words.
TEST(ComandoDiffTest, EachKindOfEntryChangedIsToldBothWays) {
  struct Caso {
    std::string da, a;
    std::vector<std::string> avanti, indietro;
  };
  // Each da is a line exactly as it stands in the carried sources. A moved signal is told as one
  // added and one removed, not as a changed field.
  const Caso casi[] = {
      {"segnale,   17300,   1, 4, 1,  0, 0,    0,  0,0,0, 0",
       "segnale,   17250,   1, 4, 1,  0, 0,    0,  0,0,0, 0",
       {"signal at 17250 m (distant of SERRADIFALCO) added",
        "signal at 17300 m (distant of SERRADIFALCO) removed"},
       {"signal at 17300 m (distant of SERRADIFALCO) added",
        "signal at 17250 m (distant of SERRADIFALCO) removed"}},
      {"stazione,    6600, 21,  300,  0, 0, 1,  0,0,0,  4,1,1,    0,   0, 0, 0, SAN CATALDO",
       "stazione,    6600, 21,  300,  0, 0, 1,  0,0,0,  4,1,1,    0,  10,42, 0, SAN CATALDO",
       {"station SAN CATALDO: time 0.00 \u2192 10.42"},
       {"station SAN CATALDO: time 10.42 \u2192 0.00"}},
      {"pendenza,  3400,   13",
       "pendenza,  3400,   14",
       {"gradient from 3400 m: 13 \u2192 14 \u2030"},
       {"gradient from 3400 m: 14 \u2192 13 \u2030"}},
      {"curvad4,  600,  300",
       "curvad5,  600,  300",
       {"the plan from 600 m: a class-4 curve to the right now class 5"},
       {"the plan from 600 m: a class-5 curve to the right now class 4"}},
      {"velocita,    6800,    75",
       "velocita,    6800,    80",
       {"speed limit from 6800 m: 75 \u2192 80 km/h"},
       {"speed limit from 6800 m: 80 \u2192 75 km/h"}},
      {"cartello_indicatore,  3250,   (Sottovia)",
       "cartello_indicatore,  3250,   (Sottopasso)",
       {"text board at 3250 m: testo \"(Sottovia)\" \u2192 \"(Sottopasso)\""},
       {"text board at 3250 m: testo \"(Sottopasso)\" \u2192 \"(Sottovia)\""}},
      {"montagna,   25700,  25750,  2",
       "montagna,   25700,  25750,  4",
       {"montagna at 25700 m: tipo 2 \u2192 4"},
       {"montagna at 25700 m: tipo 4 \u2192 2"}},
      {"numero vetture,    8",
       "numero vetture,    9",
       {"number of coaches: 8 \u2192 9"},
       {"number of coaches: 9 \u2192 8"}},
  };
  CartellaTemporanea t;
  const fs::path carried = t.percorso() / "carried";
  fs::create_directories(carried);
  compila_come_generatore(carried);
  for (size_t n = 0; n < std::size(casi); ++n) {
    const Caso& c = casi[n];
    SCOPED_TRACE(c.a);
    // Each case gets its own folder, named by its index, so earlier edits never carry over.
    const fs::path b = t.percorso() / std::to_string(n);
    scrivi_modificate(b, c.da, c.a);
    const EsitoStrumento avanti = esegui_prova({"diff", carried.string(), b.string()});
    EXPECT_EQ(avanti.stato, 1) << avanti.err;
    for (const std::string& s : c.avanti)
      EXPECT_NE(avanti.out.find(s), std::string::npos) << avanti.out;
    // The backward run passes the two sources themselves, so both input forms of a side are
    // exercised.
    const EsitoStrumento indietro =
        esegui_prova({"diff", file_scenario(b, FileScenario::kSorgenteLinea).string(),
                      file_scenario(b, FileScenario::kSorgenteTreno).string(), carried.string()});
    EXPECT_EQ(indietro.stato, 1) << indietro.err;
    for (const std::string& s : c.indietro)
      EXPECT_NE(indietro.out.find(s), std::string::npos) << indietro.out;
  }
}

TEST(ComandoDiffTest, TheSameScenarioCompiledDecompiledAndCompiledIsTheSame) {
  CartellaTemporanea t;
  const fs::path c = t.percorso() / "c", d = t.percorso() / "d", s = t.percorso() / "s";
  fs::create_directories(c);
  compila_come_generatore(c);
  // An empty line to replace leaves both sources as they were, so s holds the carried sources
  // unchanged.
  scrivi_modificate(s, "", "");
  ASSERT_EQ(esegui_prova({"decompile", c.string(), "-o", d.string()}).stato, 0);
  // d holds only sources, so that side is compiled in memory; with nothing different, the JSON
  // lists no changes at all.
  const EsitoStrumento uguali = esegui_prova({"diff", c.string(), d.string(), "--json"});
  EXPECT_EQ(uguali.stato, 0) << uguali.out << uguali.err;
  EXPECT_EQ(uguali.out, "{\n  \"same\": true,\n  \"changes\": []\n}\n");
  EXPECT_EQ(esegui_prova({"diff", s.string(), d.string()}).stato, 0);
  // The missing path is neither a folder nor followed by a second argument, so esegui throws and
  // returns status 2.
  EXPECT_EQ(esegui_prova({"diff", c.string(), (t.percorso() / "missing").string()}).stato, 2);

  // A byte no entry gives is told by its cell and member.
  const fs::path m = t.percorso() / "m";
  // Copies the folder's files into m, so only the byte changed next sets the two sides apart.
  fs::copy(c, m);
  std::string celle = leggi_file(file_scenario(m, FileScenario::kCelle));
  // Byte 10 of cell 89 (offset 89*15+10 = 1345) is the member marcatore, which changes no entry.
  celle[89 * 15 + 10] = 7;
  scrivi_file_atomico(file_scenario(m, FileScenario::kCelle), celle);
  const EsitoStrumento diversi = esegui_prova({"diff", c.string(), m.string()});
  EXPECT_EQ(diversi.stato, 1);
  // The entries still compare alike, so the byte comparison reports the cell and member, and that
  // line is all the output.
  EXPECT_EQ(diversi.out,
            "MorvessaC_Tolvarre_823.dat: offset 1345: cell 89, marcatore: 0 in A, 7 in B\n");
}

}  // namespace
}  // namespace scenario
