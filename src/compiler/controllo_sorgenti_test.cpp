#include "compiler/controllo_sorgenti.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/prova_sorgenti_test.h"

namespace scenario {
namespace {

// The checking pass over a pair compiled with its form annotated, as compile
// runs it; each problem as "LINE:COL NAME: message" (its notes after it).
std::vector<Diagnostica> controlla(const std::string& linea, const std::string& treno,
                                   const OpzioniAvvisi& avvisi = {}, int32_t con_tracciato = 1) {
  const Annotata a = compila_annotando(linea, treno, con_tracciato);
  return in_fila(controlla_sorgenti(a.analisi, avvisi).problemi);
}

std::vector<std::string> di_nome(const std::vector<Diagnostica>& d, std::string_view nome) {
  std::vector<std::string> r;
  for (const Diagnostica& x : d) {
    if (x.avviso != nome) continue;
    r.push_back(x.luogo.file + ":" + std::to_string(x.luogo.riga) + ":" +
                std::to_string(x.luogo.colonna) + " " + x.messaggio);
  }
  return r;
}

// One word per line that starts with a word no keyword is: the numbers
// after it on its line follow from it, and a number or an empty field alone
// in keyword position is no mistake worth a word.
TEST(ControlloSorgentiTest, WarnsOncePerLineAboutAWordThatIsNoKeyword) {
  const std::vector<Diagnostica> d =
      controlla(linea_minima(crlf({"pendnza,  1000, 5", "  25 ,", "curvad4,  300,  100"})),
                treno_minimo(crlf({"stazioni, 5"})));
  EXPECT_EQ(di_nome(d, "unknown-keyword"),
            (std::vector<std::string>{
                "l_linea.txt:5:1 \"pendnza\" is not a keyword; it is ignored with the rest of its "
                "line; did you mean \"pendenza\"?",
                "l_1-.txt:2:1 \"stazioni\" is not a keyword; it is ignored with the rest of its "
                "line; did you mean \"stazione\"?"}));
  for (const Diagnostica& x : d) EXPECT_EQ(x.livello, Livello::kAvviso) << x.messaggio;
}

// Without a plan table the route reader passes over a curve on purpose, its
// keyword and then its numbers: no word about any of them.
TEST(ControlloSorgentiTest, ACurvePassedOverWithoutAPlanTableIsNoMistake) {
  EXPECT_EQ(controlla(linea_minima(crlf({"curvad4,  300,  100"})), treno_minimo(), {}, 0),
            std::vector<Diagnostica>{});
}

// A keyword its reader does not look for where it stands says where it is read.
TEST(ControlloSorgentiTest, AKeywordWhereItsReaderDoesNotLookSaysWhereItIsRead) {
  const struct {
    const char* linea;
    const char* treno;
    const char* messaggio;
  } casi[] = {
      {"sfondo uno, 1", "",
       "\"sfondo uno\" is a keyword of [generale], read only up to the first header after it; "
       "here it is ignored with the rest of its line"},
      {"velocita, 100, 60", "",
       "\"velocita\" is a keyword of the service source; here it is ignored with the rest of "
       "its line"},
      {"", "curvas4, 300, 100",
       "\"curvas4\" is a keyword of the route source; here it is ignored with the rest of its "
       "line"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.messaggio);
    const std::vector<Diagnostica> d = controlla(linea_minima(*c.linea ? crlf({c.linea}) : ""),
                                                 treno_minimo(*c.treno ? crlf({c.treno}) : ""));
    const std::vector<std::string> avvisi = di_nome(d, "unknown-keyword");
    ASSERT_EQ(avvisi.size(), 1u) << testing::PrintToString(d);
    EXPECT_NE(avvisi[0].find(c.messaggio), std::string::npos) << avvisi[0];
  }
  // A keyword whose letter case counts, written in capitals.
  const std::vector<Diagnostica> d = controlla(
      crlf({"[generale]", "lunghezza percorso,    3000", "SFONDO UNO, 1", "[curve]", "[fine]"}),
      treno_minimo());
  EXPECT_EQ(di_nome(d, "unknown-keyword"),
            (std::vector<std::string>{"l_linea.txt:3:1 \"SFONDO UNO\" is read only in lower "
                                      "case, as \"sfondo uno\"; it is ignored with the rest "
                                      "of its line"}));
}

TEST(ControlloSorgentiTest, NoNameTurnsAWarningOffAndWerrorMakesItAnError) {
  const std::string linea = linea_minima(crlf({"pendnza,  1000, 5"}));
  OpzioniAvvisi spento;
  spento.spenti.insert("unknown-keyword");
  EXPECT_TRUE(di_nome(controlla(linea, treno_minimo(), spento), "unknown-keyword").empty());

  OpzioniAvvisi errori;
  errori.come_errori = true;
  const std::vector<Diagnostica> d = controlla(linea, treno_minimo(), errori);
  ASSERT_EQ(di_nome(d, "unknown-keyword").size(), 1u);
  for (const Diagnostica& x : d) {
    if (x.avviso == "unknown-keyword") {
      EXPECT_EQ(x.livello, Livello::kErrore);
    }
  }
}

}  // namespace
}  // namespace scenario
