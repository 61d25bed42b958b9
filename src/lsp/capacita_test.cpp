#include "lsp/capacita.h"

#include <gtest/gtest.h>

#include <string>

#include "lsp/prova_lsp_test.h"

namespace scenario {
namespace {

TEST(CapacitaClienteTest, EachCapabilityIsReadWhereTheClientSaysIt) {
  const CapacitaCliente nulla = capacita_cliente(leggi_json(R"({"capabilities":{}})"));
  EXPECT_FALSE(nulla.frammenti || nulla.markdown_completamento || nulla.markdown_spiegazione ||
               nulla.informazioni_correlate);
  const CapacitaCliente tutto =
      capacita_cliente(leggi_json(R"({"capabilities":)" + kCapacitaComplete + "}"));
  EXPECT_TRUE(tutto.frammenti && tutto.markdown_completamento && tutto.markdown_spiegazione &&
              tutto.informazioni_correlate);
  // Plain text only, a capability of the wrong type, false said outright.
  const CapacitaCliente altro = capacita_cliente(
      leggi_json(R"({"capabilities":{"textDocument":{"hover":{"contentFormat":["plaintext"]},)"
                 R"("completion":{"completionItem":{"snippetSupport":"yes"}},)"
                 R"("publishDiagnostics":{"relatedInformation":false}}}})"));
  EXPECT_FALSE(altro.frammenti || altro.markdown_spiegazione || altro.informazioni_correlate);
}

// The same session with a client that takes everything and with one that
// says nothing: each answer in what its client reads.
TEST_F(ServerLspScenarioTest, EachAnswerIsInWhatItsClientTakes) {
  const int primo = riga_con("segnale,    4400,");
  // The second signal moved onto the first one's cell: error 16 with a note
  // on the first.
  const std::string rotto = treno_con("segnale,    5600,", "segnale,    4400,");
  struct Caso {
    const char* cliente;
    std::string inizio;
    bool tutto;
  };
  for (const Caso& k :
       {Caso{"takes everything", kInizioCompleto, true}, Caso{"says nothing", kInizio, false}}) {
    SCOPED_TRACE(k.cliente);
    const Conversazione c =
        conversa({k.inizio, apri(uri_linea_, testo_linea_), apri(uri_treno_, rotto),
                  richiesta(2, "textDocument/completion", al_punto(uri_treno_, primo, 0)),
                  richiesta(3, "textDocument/hover", al_punto(uri_treno_, primo, 13))});
    // Completion: snippets of the fields, or the keyword and its comma.
    const ValoreJson* segnale = nullptr;
    for (const ValoreJson& v : (*c.risposta(2))["result"].lista) {
      if (v["label"].stringa == "segnale") segnale = &v;
    }
    ASSERT_NE(segnale, nullptr);
    EXPECT_EQ((*segnale)["insertTextFormat"].intero, k.tutto ? 2 : 1);
    EXPECT_EQ((*segnale)["insertText"].stringa.rfind(
                  k.tutto ? "segnale, ${1:posizione}, ${2:sx}" : "segnale, ", 0),
              0u)
        << (*segnale)["insertText"].stringa;
    if (!k.tutto) {
      EXPECT_EQ((*segnale)["insertText"].stringa.find('$'), std::string::npos);
    }
    const ValoreJson& doc = (*segnale)["documentation"];
    EXPECT_EQ(doc.tipo, k.tutto ? ValoreJson::kOggetto : ValoreJson::kStringa);
    // Hover: markdown, or the same words without its marks.
    const ValoreJson& contenuto = (*c.risposta(3))["result"]["contents"];
    EXPECT_EQ(contenuto["kind"].stringa, k.tutto ? "markdown" : "plaintext");
    const std::string& h = contenuto["value"].stringa;
    EXPECT_NE(h.find(k.tutto ? "Field 1, `posizione` (m)" : "Field 1, posizione (m)"),
              std::string::npos)
        << h;
    if (!k.tutto) {
      EXPECT_EQ(h.find_first_of("*`"), std::string::npos) << h;
    }
    // Error 16: its note as related information, or in its message with its line.
    const ValoreJson* errore = nullptr;
    for (const ValoreJson& d : c.diagnostiche(uri_treno_)->lista) {
      if (d["code"].tipo == ValoreJson::kIntero && d["code"].intero == 16) errore = &d;
    }
    ASSERT_NE(errore, nullptr);
    const std::string& m = (*errore)["message"].stringa;
    const std::string nota = "the segnale that holds cell 89";
    if (k.tutto) {
      ASSERT_TRUE(errore->ha("relatedInformation"));
      const ValoreJson& r = (*errore)["relatedInformation"][0];
      EXPECT_NE(r["message"].stringa.find(nota), std::string::npos);
      EXPECT_EQ(r["location"]["range"]["start"]["line"].intero, primo);
      EXPECT_EQ(m.find("note:"), std::string::npos) << m;
    } else {
      EXPECT_FALSE(errore->ha("relatedInformation"));
      EXPECT_NE(m.find("\nnote: line " + std::to_string(primo + 1) + ": " + nota),
                std::string::npos)
          << m;
    }
  }
}

}  // namespace
}  // namespace scenario
