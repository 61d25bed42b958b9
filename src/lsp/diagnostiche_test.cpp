#include "lsp/diagnostiche.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lsp/prova_lsp_test.h"

namespace scenario {
namespace {

// A character the code page cannot hold is read as "?" (an emoji as "??"):
// each is warned of where it stands, in the columns the editor counts, and
// a later edit before it moves the warning with it.
TEST_F(ServerLspScenarioTest, ACharacterWindows1252CannotHoldIsWarnedWhereItStands) {
  const int stazione = riga_con("stazione,    6600,");
  const std::string t = treno_con("SAN CATALDO", "SAN CATALD\u0101\U0001F600O");
  const std::string riga = t.substr(t.find("stazione,    6600,"));
  const int colonna = static_cast<int>(riga.find("\u0101"));
  const Conversazione c = conversa(
      {kInizio, apri(uri_linea_, testo_linea_), apri(uri_treno_, t),
       notifica("textDocument/didChange",
                R"({"textDocument":{"uri":)" + stringa_json(uri_treno_) +
                    R"(,"version":2},"contentChanges":[{"range":{"start":{"line":)" +
                    std::to_string(stazione) + R"(,"character":0},"end":{"line":)" +
                    std::to_string(stazione) + R"(,"character":0}},"text":"- \u00e8\r\n"}]})"),
       richiesta(2, "shutdown")});
  // Published on opening each source, and after the change.
  std::vector<const ValoreJson*> p = c.pubblicazioni(uri_treno_);
  ASSERT_EQ(p.size(), 3u);
  p.erase(p.begin());
  struct Atteso {
    int riga, da, a;
    const char* parte;
  };
  for (size_t n = 0; n < p.size(); ++n) {
    SCOPED_TRACE(n == 0 ? "on open" : "after a line put before it");
    std::vector<Atteso> trovati;
    for (const ValoreJson& d : p[n]->lista) {
      if (d["code"].tipo != ValoreJson::kStringa || d["code"].stringa != "encoding") continue;
      EXPECT_EQ(d["severity"].intero, 2);
      const ValoreJson& r = d["range"];
      trovati.push_back({static_cast<int>(r["start"]["line"].intero),
                         static_cast<int>(r["start"]["character"].intero),
                         static_cast<int>(r["end"]["character"].intero),
                         d["message"].stringa.find("\"\u0101\" (U+0101)") != std::string::npos
                             ? "U+0101"
                         : d["message"].stringa.find("(U+1F600)") != std::string::npos &&
                                 d["message"].stringa.find("as \"??\"") != std::string::npos
                             ? "U+1F600"
                             : d["message"].stringa.c_str()});
    }
    const int r = stazione + static_cast<int>(n);
    ASSERT_EQ(trovati.size(), 2u);
    EXPECT_EQ(trovati[0].riga, r);
    EXPECT_EQ(trovati[0].da, colonna);
    EXPECT_EQ(trovati[0].a, colonna + 1);
    EXPECT_STREQ(trovati[0].parte, "U+0101");
    EXPECT_EQ(trovati[1].riga, r);
    EXPECT_EQ(trovati[1].da, colonna + 1);
    EXPECT_EQ(trovati[1].a, colonna + 3);
    EXPECT_STREQ(trovati[1].parte, "U+1F600");
  }
}

// A route with two trains in its folder is checked against each: every
// train gets its own diagnostics, the route those of both pairs once, and
// the route's stretches lead to the entries of both trains.
TEST_F(ServerLspScenarioTest, ARouteIsCheckedAgainstEachTrainBesideIt) {
  // Train 900: its second signal moved onto the first one's cell.
  const std::filesystem::path treno900 =
      percorso_file(cartella_.percorso(), FileScenario::kSorgenteTreno, kNomeScenario, "900");
  scrivi_file_atomico(treno900, utf8_a_cp1252(treno_con("segnale,    5600,", "segnale,    4400,")));
  const std::string uri900 = uri_da_percorso(utf8_di(treno900));
  // The route with a mistyped keyword, which each pair finds.
  std::string linea = testo_linea_;
  linea.replace(linea.find("pendenza,  4200,"), 9, "pendnza,");
  ASSERT_GE(riga_con(linea, "pendnza,  4200,"), 0);
  const int pendenza = riga_con(linea, "pendenza,  3950,");  // now to 4750 m
  const int segnale = riga_con("segnale,    4400,");
  const Conversazione c =
      conversa({kInizio, apri(uri_linea_, linea),
                richiesta(2, "textDocument/definition", al_punto(uri_linea_, pendenza, 0))});
  const auto codici = [&](const std::string& uri) {
    std::vector<std::string> r;
    const ValoreJson* d = c.diagnostiche(uri);
    if (d == nullptr) return r;
    for (const ValoreJson& e : d->lista) {
      r.push_back(e["code"].tipo == ValoreJson::kIntero ? std::to_string(e["code"].intero)
                                                        : e["code"].stringa);
    }
    return r;
  };
  EXPECT_EQ(codici(uri_linea_), std::vector<std::string>{"unknown-keyword"});
  EXPECT_TRUE(codici(uri_treno_).empty());
  const std::vector<std::string> di900 = codici(uri900);
  EXPECT_NE(std::find(di900.begin(), di900.end(), "16"), di900.end());
  std::set<std::pair<std::string, int64_t>> luoghi;
  for (const ValoreJson& l : (*c.risposta(2))["result"].lista) {
    luoghi.emplace(l["uri"].stringa, l["range"]["start"]["line"].intero);
  }
  EXPECT_TRUE(luoghi.count({uri_treno_, segnale}));
  EXPECT_TRUE(luoghi.count({uri900, segnale}));
}

}  // namespace
}  // namespace scenario
