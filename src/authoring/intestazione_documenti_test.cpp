#include "authoring/intestazione_documenti.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scenario {
namespace {

TEST(IntestazioneDocumentiTest, EachLineIsAKeyAndItsValueWhereverItsBlanksStand) {
  const struct {
    const char* nome;
    std::string testo;
    std::string chiave;
    std::string valore;  // Windows-1252
    // The column is 1-based, in bytes. For example, in " \tValidita\t=  30.09.2001" the value
    // begins at offset 14, which is column 15.
    int riga, colonna;   // where the value stands
  } casi[] = {
      {"as written", "validita = 30.09.2001\r\n", "validita", "30.09.2001", 1, 12},
      {"no blanks, a lone LF", "\nvalidita=30.09.2001\n", "validita", "30.09.2001", 2, 10},
      {"blanks and tabs around, a lone CR", "-  comment\r \tValidita\t=  30.09.2001  \r",
       "validita", "30.09.2001", 2, 15},
      {"inner blanks kept, an accented letter one byte", "linea = CITT\xC0 ALTA-MARE\r\n", "linea",
       "CITT\xC0 ALTA-MARE", 1, 9},
      {"no value: the box is left blank", "termine_scheda =\r\n", "termine_scheda", "", 1, 17},
      {"a slowdown's codes", "prescrizioni_12 = A C\r\n", "prescrizioni_12", "A C", 1, 19},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    Intestazione h;
    std::vector<Diagnostica> d;
    // Default options are used. The byte-order-mark and UTF-8 cases below expect these defaults to
    // report encoding problems as warnings rather than errors.
    leggi_intestazione(c.testo, "Prova_7_intestazione.txt", {}, h, d);
    EXPECT_TRUE(d.empty()) << (d.empty() ? "" : d.front().messaggio);
    ASSERT_EQ(h.valori.size(), 1u);
    const ValoreIntestazione* v = h.valore(c.chiave);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->testo, c.valore);
    EXPECT_EQ(v->luogo.riga, c.riga);
    EXPECT_EQ(v->luogo.colonna, c.colonna);
  }
}

TEST(IntestazioneDocumentiTest, WhatCannotBeReadIsAnErrorAtItsLine) {
  const struct {
    const char* nome;
    std::string testo;
    Livello livello;
    std::string messaggio;
  } casi[] = {
      {"no key", "= SICILIA\r\n", Livello::kErrore, "no key before \"=\""},
      {"a slowdown's number 0", "prescrizioni_0 = A\r\n", Livello::kErrore,
       "unknown key \"prescrizioni_0\"; did you mean \"prescrizioni_N\"?"},
      {"far from every key", "colore = rosso\r\n", Livello::kErrore, "the keys are fascicolo, "},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "fascicolo = SICILIA\r\n",
       Livello::kAvviso, "byte-order mark"},
      {"UTF-8 text", "fascicolo = CITT\xC3\x80\r\n", Livello::kAvviso, "holds UTF-8 text"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    Intestazione h;
    std::vector<Diagnostica> d;
    leggi_intestazione(c.testo, "Prova_7_intestazione.txt", {}, h, d);
    // Exactly one diagnostic is expected. With the byte-order mark removed, the rest of that file
    // reads without error.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].livello, c.livello);
    EXPECT_EQ(d[0].luogo.file, "Prova_7_intestazione.txt");
    EXPECT_EQ(d[0].luogo.riga, 1);
    EXPECT_NE(d[0].messaggio.find(c.messaggio), std::string::npos) << d[0].messaggio;
  }
}

}  // namespace
}  // namespace scenario
