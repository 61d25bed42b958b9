/*
 * Checks the documentSymbol answer through a scripted LSP conversation. One test checks that the
 * sections are present, along with a station's name and detail and a signal's detail and line.
 * Another checks that signals and boards are named by what they are, listed in source order.
 */
#include "lsp/simboli.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lsp/prova_lsp_test.h"

namespace scenario {
namespace {

// The names of the entries under `sezione` in a documentSymbol answer.
std::vector<std::string> nomi_sotto(const ValoreJson& sezioni, const std::string& sezione) {
  std::vector<std::string> r;
  for (const ValoreJson& s : sezioni.lista) {
    // Sections without children are skipped; the names from every section bearing the asked name
    // are joined in order.
    if (s["name"].stringa != sezione || !s.ha("children")) continue;
    for (const ValoreJson& f : s["children"].lista) r.push_back(f["name"].stringa);
  }
  return r;
}

TEST_F(ServerLspScenarioTest, TheOutlineHoldsEachSectionWithItsEntries) {
  const Conversazione c =
      conversa({kInizio, apri(uri_treno_, testo_treno_),
                richiesta(2, "textDocument/documentSymbol", documento(uri_treno_))});
  const ValoreJson& sezioni = c.ricevuti.back()["result"];
  std::map<std::string, const ValoreJson*> per_nome;
  // A later section of the same name replaces an earlier one in the map.
  for (const ValoreJson& s : sezioni.lista) per_nome[s["name"].stringa] = &s;
  ASSERT_TRUE(per_nome.count("[stazioni]"));
  ASSERT_TRUE(per_nome.count("[segnali]"));
  // The second entry of [stazioni]: its name is the keyword with the station's name, and its
  // detail is its place in metres.
  const ValoreJson& stazione = (*per_nome["[stazioni]"])["children"][1];
  EXPECT_EQ(stazione["name"].stringa, "stazione SAN CATALDO");
  EXPECT_EQ(stazione["detail"].stringa, "6600 m");
  const ValoreJson& segnale = (*per_nome["[segnali]"])["children"][0];
  EXPECT_EQ(segnale["detail"].stringa, "4400 m");
  // The signal's range starts on the line of its own text in the source.
  EXPECT_EQ(segnale["range"]["start"]["line"].intero, riga_con("segnale,    4400,"));
}

// Signals and boards are told apart by what they are: a signal by its
// place, its kind and the station it stands before, a board by its text.
TEST_F(ServerLspScenarioTest, TheOutlineNamesEachSignalAndBoardByWhatItIs) {
  // One signal of no kind, one distant past the last station.
  const std::string treno =
      treno_con("[codici]",
                "segnale,   12000,   0, 4, 1,  0, 0,    0,  0,0,0, 0\r\n"
                "segnale,   30000,   1, 4, 1,  0, 0,    0,  0,0,0, 0\r\n[codici]");
  const Conversazione c =
      conversa({kInizio, apri(uri_treno_, treno), apri(uri_linea_, testo_linea_),
                richiesta(2, "textDocument/documentSymbol", documento(uri_treno_)),
                richiesta(3, "textDocument/documentSymbol", documento(uri_linea_))});
  // Entries come in source order, so the two added signals follow the others. The one of no kind
  // is named by its place alone, and the distant one past the last station says no station follows
  // it.
  EXPECT_EQ(nomi_sotto((*c.risposta(2))["result"], "[segnali]"),
            (std::vector<std::string>{
                "segnale 4400 m, distant of SAN CATALDO",
                "segnale 5600 m, home of SAN CATALDO",
                "segnale 17300 m, distant of SERRADIFALCO",
                "segnale 18400 m, home of SERRADIFALCO",
                "segnale 26500 m, distant of TOLVARRE",
                "segnale 27650 m, home of TOLVARRE",
                "segnale 12000 m",
                "segnale 30000 m, distant, no station after it",
            }));
  const std::vector<std::string> cartelli = nomi_sotto((*c.risposta(3))["result"], "[indicazioni]");
  // Guards the indexing below.
  ASSERT_GE(cartelli.size(), 2u);
  // A board's name keeps its text as written, inner spaces included.
  EXPECT_EQ(cartelli[0], "cartello_indicatore 650 m: (Cavalcavia)(Km 132+749)(ex P.L.   )");
  EXPECT_EQ(cartelli[1], "cartello_indicatore 3250 m: (Sottovia)");
}

}  // namespace
}  // namespace scenario
