/*
 * Tests references on the service source within one conversation. A slowdown at 5000 is inserted
 * under [rallentamenti]. References are then asked from the station at 6600 without and with its
 * declaration, from a signal, from the slowdown and from a section header. Answers are compared as
 * sets of start lines, so their order does not matter.
 */
#include "lsp/riferimenti.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lsp/prova_lsp_test.h"

namespace scenario {
namespace {

// Any result that is not a list, null included, gives the empty set.
std::set<int64_t> righe_di(const ValoreJson& r) {
  std::set<int64_t> s;
  if (r.tipo != ValoreJson::kLista) return s;
  for (const ValoreJson& l : r.lista) s.insert(l["range"]["start"]["line"].intero);
  return s;
}

// A station leads to the signals and slowdowns that stand before it, since
// the station before it; each of them back to that station.
TEST_F(ServerLspScenarioTest, ReferencesLinkAStationAndTheSignalsAndSlowdownsBeforeIt) {
  // The new slowdown at 5000 lies before the station at 6600, along with the signals at 4400 and
  // 5600, so it joins the station's references.
  const std::string treno =
      treno_con("[rallentamenti]", "[rallentamenti]\r\nrallentamento,  5000, 60, 300, 0, 0, 0");
  const int stazione = riga_con(treno, "stazione,    6600,");
  const int rallentamento = riga_con(treno, "rallentamento,");
  const int distante = riga_con(treno, "segnale,    4400,");
  const int protezione = riga_con(treno, "segnale,    5600,");
  const auto riferimenti = [&](int id, int riga, bool dichiarazione) {
    return richiesta(id, "textDocument/references",
                     R"({"textDocument":{"uri":)" + stringa_json(uri_treno_) +
                         R"(},"position":{"line":)" + std::to_string(riga) +
                         R"(,"character":2},"context":{"includeDeclaration":)" +
                         (dichiarazione ? "true" : "false") + "}}");
  };
  const Conversazione c = conversa(
      {kInizio, apri(uri_treno_, treno), riferimenti(2, stazione, false),
       riferimenti(3, stazione, true), riferimenti(4, distante, false),
       riferimenti(5, rallentamento, false), riferimenti(6, riga_con(treno, "[segnali]"), false)});
  using Righe = std::set<int64_t>;
  // Without includeDeclaration the station's own line is absent; request 3 adds it.
  EXPECT_EQ(righe_di((*c.risposta(2))["result"]), (Righe{rallentamento, distante, protezione}));
  EXPECT_EQ(righe_di((*c.risposta(3))["result"]),
            (Righe{stazione, rallentamento, distante, protezione}));
  // The signal at 4400 leads to the same station even though the signal at 5600 stands between
  // them.
  EXPECT_EQ(righe_di((*c.risposta(4))["result"]), (Righe{stazione}));
  EXPECT_EQ(righe_di((*c.risposta(5))["result"]), (Righe{stazione}));
  // A header line holds no entry, so the answer is null.
  EXPECT_EQ((*c.risposta(6))["result"].tipo, ValoreJson::kNullo);
  // Each location points back into the service source itself.
  for (const ValoreJson& l : (*c.risposta(2))["result"].lista) {
    EXPECT_EQ(l["uri"].stringa, uri_treno_);
  }
}

}  // namespace
}  // namespace scenario
