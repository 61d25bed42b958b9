/*
 * Checks completion over a scripted server session. On the service source's first signal line, the
 * signal keyword comes with snippet placeholders and the segnali header is offered, while another
 * section's keyword is absent; once the keyword is written, nothing is offered. On an empty line
 * inserted into the route's curve section, all twelve curve keywords come with their fields and
 * radius, and they sort before every header.
 */
#include "lsp/completamento.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "lsp/prova_lsp_test.h"

namespace scenario {
namespace {

TEST_F(ServerLspScenarioTest, CompletionOffersTheSectionsKeywordsWithTheirFields) {
  const int riga = riga_con("segnale,    4400,");
  ASSERT_GE(riga, 0);
  const Conversazione c =
      conversa({kInizioCompleto, apri(uri_treno_, testo_treno_),
                richiesta(2, "textDocument/completion", al_punto(uri_treno_, riga, 0)),
                richiesta(3, "textDocument/completion", al_punto(uri_treno_, riga, 12))});
  const ValoreJson& inizio = (*c.risposta(2))["result"];
  bool segnale = false, intestazione = false, stazione = false;
  for (const ValoreJson& v : inizio.lista) {
    if (v["label"].stringa == "segnale") {
      segnale = true;
      EXPECT_EQ(v["insertText"].stringa.rfind("segnale, ${1:posizione}, ${2:", 0), 0u)
          << v["insertText"].stringa;
      EXPECT_EQ(v["insertTextFormat"].intero, 2);
    }
    stazione = stazione || v["label"].stringa == "stazione";  // another section's entry
    intestazione = intestazione || v["label"].stringa == "[segnali]";
  }
  EXPECT_TRUE(segnale);
  EXPECT_FALSE(stazione);
  EXPECT_TRUE(intestazione);
  // After the keyword, inside the entry: nothing.
  EXPECT_TRUE((*c.risposta(3))["result"].lista.empty());
}

// In [curve] the keywords offered are the ones the reader reads as curves,
// each class with its radius; on an empty line the section's entries sort
// before the headers.
TEST_F(ServerLspScenarioTest, CompletionOffersTheCurveKeywordsAndTheSectionFirst) {
  const int curva = riga_con(testo_linea_, "curvad4,  300,");
  ASSERT_GE(curva, 0);
  // Puts a line break just before the curve entry, so the requested line number now falls on an
  // empty line inside the curve section instead of on the entry.
  const std::string linea = testo_linea_.substr(0, testo_linea_.find("curvad4,  300,")) + "\r\n" +
                            testo_linea_.substr(testo_linea_.find("curvad4,  300,"));
  const Conversazione c =
      conversa({kInizioCompleto, apri(uri_linea_, linea),
                richiesta(2, "textDocument/completion", al_punto(uri_linea_, curva, 0))});
  std::set<std::string> parole;
  // "~" sorts after the letters that start every sortText, so the first header seen replaces it.
  std::string ultima_voce, prima_intestazione = "~";
  for (const ValoreJson& v : (*c.risposta(2))["result"].lista) {
    const std::string& l = v["label"].stringa;
    SCOPED_TRACE(l);
    if (l.starts_with('[')) {
      prima_intestazione = std::min(prima_intestazione, v["sortText"].stringa);
      continue;
    }
    ultima_voce = std::max(ultima_voce, v["sortText"].stringa);
    parole.insert(l);
    const VoceFormato* f = voce_riconosciuta(l, SorgenteFormato::kLinea, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->id, IdVoce::kCurva);
    const std::optional<ClasseCurva> k = classe_curva(l);
    // Each label must write its side outright; together with the check that "curva" is absent,
    // this shows the sideless form is never offered.
    ASSERT_TRUE(k && k->lato_scritto);
    EXPECT_NE(v["insertText"].stringa.find(l + ", ${1:posizione}, ${2:lunghezza}"),
              std::string::npos);
  }
  EXPECT_EQ(parole.size(), 12u);
  EXPECT_TRUE(parole.count("curvad1") && parole.count("curvas6"));
  EXPECT_FALSE(parole.count("curva"));
  // Every entry's sortText, "a" plus two digits, must sort below every header's, which is "b" plus
  // two digits.
  EXPECT_LT(ultima_voce, prima_intestazione);
  for (const ValoreJson& v : (*c.risposta(2))["result"].lista) {
    if (v["label"].stringa == "curvad4") {
      // The radius in the detail is lround(1 / k) for class 4's curvature, so 1000 is what that
      // class's curvature gives.
      EXPECT_NE(v["detail"].stringa.find("right, class 4: radius 1000 m"), std::string::npos)
          << v["detail"].stringa;
    }
  }
}

}  // namespace
}  // namespace scenario
