#include "lsp/metodi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/prova_lsp_test.h"

namespace scenario {
namespace {

// Every method of the table is announced by its capability and answered
// with a result on an open document; one outside it is refused as unknown.
TEST_F(ServerLspScenarioTest, EveryMethodOfTheTableIsAnnouncedAndAnswered) {
  std::vector<std::string> messaggi = {kInizio, apri(uri_treno_, testo_treno_)};
  int id = 10;
  // Parameters every method of a document reads: its URI, a position, a range.
  const std::string parametri = R"({"textDocument":{"uri":)" + stringa_json(uri_treno_) +
                                R"(},"position":{"line":3,"character":2},)" +
                                R"("range":{"start":{"line":0,"character":0},)" +
                                R"("end":{"line":40,"character":0}}})";
  for (const MetodoLsp& m : metodi_lsp())
    messaggi.push_back(richiesta(id++, std::string(m.metodo), parametri));
  messaggi.push_back(richiesta(id, "textDocument/rename", parametri));
  const Conversazione c = conversa(messaggi);
  const ValoreJson& capacita = (*c.risposta(1))["result"]["capabilities"];
  id = 10;
  for (const MetodoLsp& m : metodi_lsp()) {
    SCOPED_TRACE(std::string(m.metodo));
    EXPECT_TRUE(capacita.ha(std::string(m.capacita)));
    const ValoreJson* r = c.risposta(id++);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->ha("result"));
  }
  const ValoreJson* ignoto = c.risposta(id);
  ASSERT_NE(ignoto, nullptr);
  EXPECT_EQ((*ignoto)["error"]["code"].intero, -32601);
}

}  // namespace
}  // namespace scenario
