#include "lsp/ripiegature.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "lsp/prova_lsp_test.h"

namespace scenario {
namespace {

// Each section folds from its header to its last line before the next
// header; an empty section, a header alone, folds nothing.
TEST_F(ServerLspScenarioTest, EachSectionFoldsFromItsHeaderToItsLastLine) {
  const Conversazione c =
      conversa({kInizio, apri(uri_treno_, testo_treno_),
                richiesta(2, "textDocument/foldingRange", documento(uri_treno_))});
  std::vector<std::pair<int64_t, int64_t>> pieghe;
  for (const ValoreJson& r : (*c.risposta(2))["result"].lista) {
    pieghe.emplace_back(r["startLine"].intero, r["endLine"].intero);
  }
  const int stazioni = riga_con("[stazioni]"), segnali = riga_con("[segnali]");
  const int rallentamenti = riga_con("[rallentamenti]");
  const std::vector<std::pair<int64_t, int64_t>> attese = {
      {riga_con("[generale]"), riga_con("[aderenze]") - 1},
      {riga_con("[aderenze]"), riga_con("[vel_limite]") - 1},
      {riga_con("[vel_limite]"), stazioni - 1},
      {stazioni, rallentamenti - 1},
      // [rallentamenti] holds nothing; [fine], the end mark, is [codici]'s last line.
      {segnali, riga_con("[codici]") - 1},
      {riga_con("[codici]"), riga_con("[fine]")},
  };
  EXPECT_EQ(pieghe, attese);
}

}  // namespace
}  // namespace scenario
