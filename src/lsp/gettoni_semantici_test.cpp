#include "lsp/gettoni_semantici.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "lsp/prova_lsp_test.h"

namespace scenario {
namespace {

struct Letto {
  int riga, colonna, lunghezza;
  std::string tipo;
  int modificatori;
  bool operator==(const Letto&) const = default;
};

// The tokens of an answer back in absolute places, with their types' names
// from the legend the server announced.
std::vector<Letto> leggi(const ValoreJson& risultato, const ValoreJson& legenda) {
  std::vector<Letto> r;
  const std::vector<ValoreJson>& d = risultato["data"].lista;
  int riga = 0, colonna = 0;
  for (size_t i = 0; i + 5 <= d.size(); i += 5) {
    const int dr = static_cast<int>(d[i].intero);
    colonna =
        dr == 0 ? colonna + static_cast<int>(d[i + 1].intero) : static_cast<int>(d[i + 1].intero);
    riga += dr;
    r.push_back({riga, colonna, static_cast<int>(d[i + 2].intero),
                 legenda["tokenTypes"][static_cast<size_t>(d[i + 3].intero)].stringa,
                 static_cast<int>(d[i + 4].intero)});
  }
  return r;
}

TEST_F(ServerLspScenarioTest, SemanticTokensTellEachFieldByWhatItIs) {
  const int segnale = riga_con("segnale,    4400,");
  const int intestazione = riga_con("[segnali]");
  const int stazione = riga_con("stazione,    6600,");
  // A comment before the signals, and the first signal of a kind 5 the
  // format does not have.
  const std::string treno =
      treno_con("[segnali]\r\nsegnale,    4400,   1,", "[segnali]\r\nsegnale,    4400,   5,");
  const std::string con_commento = treno.substr(0, treno.find("[segnali]")) + "- a note\r\n" +
                                   treno.substr(treno.find("[segnali]"));
  const std::string intervallo = R"({"textDocument":{"uri":)" + stringa_json(uri_treno_) +
                                 R"(},"range":{"start":{"line":)" + std::to_string(segnale + 1) +
                                 R"(,"character":0},"end":{"line":)" + std::to_string(segnale + 1) +
                                 R"(,"character":99}}})";  // moved
  const Conversazione c =
      conversa({kInizio, apri(uri_treno_, con_commento),
                richiesta(2, "textDocument/semanticTokens/full", documento(uri_treno_)),
                richiesta(3, "textDocument/semanticTokens/range", intervallo)});
  const ValoreJson& legenda =
      (*c.risposta(1))["result"]["capabilities"]["semanticTokensProvider"]["legend"];
  const std::vector<Letto> tutti = leggi((*c.risposta(2))["result"], legenda);
  const auto ha = [&](const Letto& l) {
    for (const Letto& t : tutti) {
      if (t == l) return true;
    }
    return false;
  };
  // The lines below the comment moved one down.
  const int s = segnale + 1;
  const Letto attesi[] = {
      {intestazione, 0, 8, "comment", 0},        // passed over
      {intestazione + 1, 0, 9, "namespace", 0},  // [segnali]
      {s, 0, 7, "keyword", 0},                   // segnale
      {s, 12, 4, "number", kGettoneLuogo},       // its place
      {s, 20, 1, "number", kGettoneFuoriCampo},  // kind 5
      {s + 1, 20, 1, "number", 0},               // the next one's kind 2
      {stazione, 72, 11, "string", 0},           // SAN CATALDO
  };
  for (const Letto& a : attesi) {
    EXPECT_TRUE(ha(a)) << a.riga << ":" << a.colonna << " " << a.tipo << " " << a.modificatori;
  }
  // In order, none overlapping.
  for (size_t i = 1; i < tutti.size(); ++i) {
    EXPECT_LE(std::tie(tutti[i - 1].riga, tutti[i - 1].colonna),
              std::tie(tutti[i].riga, tutti[i].colonna));
    if (tutti[i - 1].riga == tutti[i].riga) {
      EXPECT_LE(tutti[i - 1].colonna + tutti[i - 1].lunghezza, tutti[i].colonna);
    }
  }
  // The range: that line's tokens alone, the first placed from the start.
  const std::vector<Letto> riga = leggi((*c.risposta(3))["result"], legenda);
  ASSERT_FALSE(riga.empty());
  for (const Letto& t : riga) EXPECT_EQ(t.riga, s);
  EXPECT_EQ(riga.size(), 12u);  // the keyword and its eleven numbers
}

}  // namespace
}  // namespace scenario
