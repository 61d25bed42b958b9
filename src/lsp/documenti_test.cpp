#include "lsp/documenti.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/lettore_json.h"

namespace scenario {
namespace {

TEST(DocumentiLspTest, AnEditorsTextBecomesOneWindows1252BytePerUtf16Unit) {
  struct Caso {
    std::string utf8;
    std::string atteso;
  } casi[] = {
      {"stazione, 0, SAN CATALDO", "stazione, 0, SAN CATALDO"},
      {"è°€’Ÿ", "\xE8\xB0\x80\x92\x9F"},  // one byte each, as they are on disk
      {"ł中", "??"},                      // in the plane, not in the code page: one unit, one byte
      {"a😀b", "a??b"},                    // two UTF-16 units, two bytes
      {"\xF0\x9F", "??"},                 // a cut sequence is two broken bytes
  };
  for (const Caso& c : casi) EXPECT_EQ(testo_da_editore(c.utf8), c.atteso) << c.utf8;
}

// Each character turned into "?" is known by where it stands, and moves with
// the text around it when a range of it is replaced.
TEST(DocumentiLspTest, TheCharactersTurnedIntoQuestionMarksFollowTheEdits) {
  Documento d;
  d.testo = testo_da_editore("a\u0101b\r\nc\U0001F600", &d.estranei);
  ASSERT_EQ(d.testo, "a?b\r\nc??");
  EXPECT_EQ(d.estranei, (std::vector<CarattereEstraneo>{{1, 1, 0x101}, {6, 2, 0x1F600}}));
  struct Caso {
    const char* modifica;
    std::string testo;
    std::vector<CarattereEstraneo> estranei;
  } casi[] = {
      // Text put before both: both move.
      {R"({"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":0}},"text":"xy"})",
       "xya?b\r\nc??",
       {{3, 1, 0x101}, {8, 2, 0x1F600}}},
      // The first replaced by one of its own kind, on the second line another.
      {R"({"range":{"start":{"line":0,"character":3},"end":{"line":0,"character":4}},"text":"\u0142"})",
       "xya?b\r\nc??",
       {{3, 1, 0x142}, {8, 2, 0x1F600}}},
      // The line end between them taken out, with the first.
      {R"({"range":{"start":{"line":0,"character":3},"end":{"line":1,"character":0}},"text":""})",
       "xyac??",
       {{4, 2, 0x1F600}}},
      // The whole text.
      {R"({"text":"\u00e8"})", "\xE8", {}},
  };
  for (const Caso& c : casi) {
    applica_modifica(d, leggi_json(c.modifica));
    EXPECT_EQ(d.testo, c.testo) << c.modifica;
    EXPECT_EQ(d.estranei, c.estranei) << c.modifica;
  }
}

TEST(DocumentiLspTest, FileUrisAndPathsRoundTrip) {
  struct Caso {
    const char* uri;
    const char* percorso;
  } casi[] = {
      {"file:///home/a/MorvessaC_Tolvarre_linea.txt", "/home/a/MorvessaC_Tolvarre_linea.txt"},
      {"file:///home/a%20b/Citt%C3%A0_linea.txt", "/home/a b/Città_linea.txt"},
      {"file:///C:/scenari/x-.txt", "C:/scenari/x-.txt"},
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(percorso_da_uri(c.uri), c.percorso) << c.uri;
    EXPECT_EQ(uri_da_percorso(c.percorso), c.uri) << c.percorso;
  }
  EXPECT_EQ(percorso_da_uri("untitled:1"), "");
  EXPECT_EQ(percorso_da_uri("file://host/share/a.txt"), "");
}

}  // namespace
}  // namespace scenario
