#include "lsp/azioni.h"

#include <gtest/gtest.h>

#include <string>

#include "lsp/prova_lsp_test.h"

namespace scenario {
namespace {

std::string azioni(const std::string& uri, int riga, int da, int a, const std::string& contesto) {
  return R"({"textDocument":{"uri":)" + stringa_json(uri) + R"(},"range":{"start":{"line":)" +
         std::to_string(riga) + R"(,"character":)" + std::to_string(da) + R"(},"end":{"line":)" +
         std::to_string(riga) + R"(,"character":)" + std::to_string(a) + R"(}},"context":)" +
         contesto + "}";
}

// The second signal typed where the first stands: two quick fixes, the
// nearest free cells either side, each a WorkspaceEdit of its position tied
// to error 16; a mistyped keyword on another line gets its own only when
// asked about.
TEST_F(ServerLspScenarioTest, CodeActionOffersTheQuickFixesOfTheDiagnosticsAsked) {
  std::string treno = treno_con("segnale,    5600,", "segnale,    4400,");
  treno.replace(treno.find("sabbia,"), 7, "sabbai,");
  const int segnale = riga_con(treno, "segnale,    4400,   2");
  const std::string errore = R"({"diagnostics":[{"range":{"start":{"line":)" +
                             std::to_string(segnale) + R"(,"character":12},"end":{"line":)" +
                             std::to_string(segnale) +
                             R"(,"character":16}},"code":16,"message":"..."}]})";
  const Conversazione c = conversa(
      {kInizio, apri(uri_linea_, testo_linea_), apri(uri_treno_, treno),
       richiesta(2, "textDocument/codeAction", azioni(uri_treno_, segnale, 13, 13, errore)),
       richiesta(3, "textDocument/codeAction",
                 azioni(uri_treno_, segnale, 13, 13, R"({"diagnostics":[],"only":["refactor"]})")),
       richiesta(4, "textDocument/codeAction",
                 azioni(uri_treno_, 0, 0, 0, R"({"diagnostics":[]})"))});
  const ValoreJson& r = (*c.risposta(2))["result"];
  ASSERT_EQ(r.lista.size(), 2u);
  const char* posizioni[] = {"4350", "4450"};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(r[i]["title"].stringa);
    EXPECT_EQ(r[i]["kind"].stringa, "quickfix");
    EXPECT_EQ(r[i]["isPreferred"].booleano, i == 0);
    EXPECT_EQ(r[i]["diagnostics"][0]["code"].intero, 16);
    const ValoreJson& modifiche = r[i]["edit"]["changes"][uri_treno_];
    ASSERT_EQ(modifiche.lista.size(), 1u);
    EXPECT_EQ(modifiche[0]["newText"].stringa, posizioni[i]);
    EXPECT_EQ(modifiche[0]["range"]["start"]["line"].intero, segnale);
    EXPECT_EQ(modifiche[0]["range"]["start"]["character"].intero, 12);
    EXPECT_EQ(modifiche[0]["range"]["end"]["character"].intero, 16);
  }
  // Other kinds asked for, or no diagnostic where the client stands: none.
  EXPECT_TRUE((*c.risposta(3))["result"].lista.empty());
  EXPECT_TRUE((*c.risposta(4))["result"].lista.empty());
}

}  // namespace
}  // namespace scenario
