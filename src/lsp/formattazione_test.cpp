#include "lsp/formattazione.h"

#include <gtest/gtest.h>

#include <string>

#include "lsp/prova_lsp_test.h"

namespace scenario {
namespace {

// The whole document: only the lines not in canonical form, each edit only
// the blanks between fields; a range: only the lines it touches.
TEST_F(ServerLspScenarioTest, FormattingLaysOutTheEntriesOfTheDocumentOrOfARange) {
  const std::string treno = treno_con("sabbia,    120", "sabbia,120");
  const int sabbia = riga_con(treno, "sabbia,");
  const int orologio = riga_con(treno, "orologio,");
  const std::string intervallo = R"({"textDocument":{"uri":)" + stringa_json(uri_treno_) +
                                 R"(},"range":{"start":{"line":)" + std::to_string(sabbia) +
                                 R"(,"character":0},"end":{"line":)" + std::to_string(sabbia + 1) +
                                 R"(,"character":0}},"options":{"tabSize":4,"insertSpaces":true}})";
  const Conversazione c = conversa({kInizio, apri(uri_treno_, treno),
                                    richiesta(2, "textDocument/formatting", documento(uri_treno_)),
                                    richiesta(3, "textDocument/rangeFormatting", intervallo)});
  const ValoreJson& tutto = (*c.risposta(2))["result"];
  bool sabbia_vista = false;
  for (const ValoreJson& m : tutto.lista) {
    const int64_t riga = m["range"]["start"]["line"].intero;
    EXPECT_EQ(m["range"]["end"]["line"].intero, riga);
    // The carried service source's own layout: the clock, the first adhesion.
    EXPECT_TRUE(riga == sabbia || riga == orologio || riga == riga_con(treno, "aderenza,   0,"))
        << riga;
    if (riga == sabbia) {
      sabbia_vista = true;
      EXPECT_EQ(m["range"]["start"]["character"].intero, 6);
      EXPECT_EQ(m["range"]["end"]["character"].intero, 7);
      EXPECT_EQ(m["newText"].stringa, ",    ");
    }
  }
  EXPECT_TRUE(sabbia_vista);
  const ValoreJson& parte = (*c.risposta(3))["result"];
  ASSERT_EQ(parte.lista.size(), 1u);
  EXPECT_EQ(parte[0]["range"]["start"]["line"].intero, sabbia);
}

}  // namespace
}  // namespace scenario
