// scenario dump: compiled files shown as tables, JSON and annotated hex.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <type_traits>

#include "cli/prova_strumento_test.h"
#include "output/file_compilati.h"
#include "output/registri_compilati.h"
#include "platform/file_atomico.h"
#include "prove/cartella_temporanea_test.h"
#include "text/lettore_json.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

// The generator's compiled files, made once for every test here.
class ComandoDumpTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. The folder lives on the heap so it outlasts every
  // test, and it is compiled into once, so each test reads the same files without compiling again.
  static void SetUpTestSuite() {
    cartella_ = new CartellaTemporanea;
    compila_come_generatore(cartella_->percorso());
  }
  // Runs once after the suite's last test and removes the shared folder with everything compiled
  // into it.
  static void TearDownTestSuite() { delete cartella_; }

  // The path of one compiled file inside the shared folder, as a string ready to pass as a tool
  // argument.
  static std::string file(FileScenario f) {
    return file_scenario(cartella_->percorso(), f).string();
  }

  // Shared by every test in the suite; it is null until SetUpTestSuite runs.
  static CartellaTemporanea* cartella_;
};
CartellaTemporanea* ComandoDumpTest::cartella_ = nullptr;

// Runs dump --json on one file and parses standard output. A nonzero exit or any text on standard
// error fails the calling test, but the output is still parsed and returned.
ValoreJson dump_json(const std::string& file) {
  const EsitoStrumento e = esegui_prova({"dump", "--json", file});
  EXPECT_EQ(e.stato, 0) << e.err;
  EXPECT_EQ(e.err, "");
  return leggi_json(e.out);
}

// Checks a sample of known cell values, then rebuilds the model from the JSON alone and compares
// its bytes with the file, so any field the JSON drops or alters makes the test fail.
TEST_F(ComandoDumpTest, CellsAsJsonCarryEveryValueBackToTheSameBytes) {
  const ValoreJson j = dump_json(file(FileScenario::kCelle));
  EXPECT_EQ(j["kind"].stringa, "cells");
  // 11415 bytes are 761 cells of 15 bytes each: a one-byte tipo, four two-byte dato fields and six
  // one-byte fields.
  EXPECT_EQ(j["bytes"].intero, 11415);
  const ValoreJson& c = j["cells"];
  ASSERT_EQ(c.lista.size(), 761u);
  // Values the builder's, the reader's and the recorders' tests check.
  EXPECT_EQ(c[1]["dato1"].intero, 5121);
  EXPECT_EQ(c[1]["dato2"].intero, 2500);
  EXPECT_EQ(c[14]["tipo"].intero, 14);
  EXPECT_EQ(c[14]["dato1"].intero, 80);
  EXPECT_EQ(c[138]["tipo"].intero, 6);
  EXPECT_EQ(c[138]["dato1"].intero, 1500);
  EXPECT_EQ(c[138]["dato2"].intero, 1600);
  EXPECT_EQ(c[531]["tipo"].intero, 1);
  EXPECT_EQ(c[531]["dato1"].intero, 33);
  EXPECT_EQ(c[531]["dato2"].intero, 41);
  EXPECT_EQ(c[531]["dato4"].intero, 4);
  EXPECT_EQ(c[529]["marcatore"].intero, 41);
  EXPECT_EQ(c[523]["marcatore"].intero, 44);
  EXPECT_EQ(c[113]["dato4"].intero, 6);
  EXPECT_EQ(c[5]["tipo"].intero, 10);
  EXPECT_EQ(c[135]["dato1"].intero, 2);
  EXPECT_EQ(c[163]["tipo"].intero, 11);
  EXPECT_EQ(c[160]["montagna"].intero, 1);
  EXPECT_EQ(c[232]["montagna"].intero, 3);
  EXPECT_EQ(c[135]["vel_limite"].intero, 12);
  EXPECT_EQ(c[136]["vel_limite"].intero, 15);
  EXPECT_EQ(c[757]["vel_limite"].intero, 15);
  EXPECT_EQ(c[2]["pendenza"].intero, 97);

  // Read back into cells and written again: the very bytes of the file.
  ModelloPercorso m;
  m.crea_celle(760);
  // Each entry's index must equal its position in the list, so the cell written is the one the
  // entry describes.
  for (size_t i = 0; i < c.lista.size(); ++i) {
    const ValoreJson& v = c[i];
    EXPECT_EQ(v["index"].intero, static_cast<int64_t>(i));
    Cella& x = m.cella(static_cast<int64_t>(i));
    // The braces follow Cella's member order. Keys placed in the wrong slots would put values in
    // the wrong members, and the byte comparison below would fail.
    x = Cella{
        static_cast<uint8_t>(v["tipo"].intero),       static_cast<int16_t>(v["dato1"].intero),
        static_cast<int16_t>(v["dato2"].intero),      static_cast<int16_t>(v["dato3"].intero),
        static_cast<int16_t>(v["dato4"].intero),      static_cast<uint8_t>(v["tempo"].intero),
        static_cast<uint8_t>(v["marcatore"].intero),  static_cast<uint8_t>(v["montagna"].intero),
        static_cast<uint8_t>(v["vel_limite"].intero), static_cast<uint8_t>(v["pendenza"].intero),
        static_cast<uint8_t>(v["aderenza"].intero)};
  }
  // Equality with the bytes read from disk shows the dump kept every value of every cell.
  EXPECT_TRUE(byte_celle(m) == leggi_file(file(FileScenario::kCelle)));
}

// The same round trip for the items file. Voce is filled member by member, and role, which only
// the dump adds, is not read back.
TEST_F(ComandoDumpTest, ItemsAsJsonCarryEveryValueBackToTheSameBytes) {
  const ValoreJson j = dump_json(file(FileScenario::kVoci));
  EXPECT_EQ(j["kind"].stringa, "items");
  const ValoreJson& v = j["items"];
  ASSERT_EQ(v.lista.size(), 87u);
  EXPECT_EQ(v[85]["opz7"].intero, 610);
  EXPECT_EQ(v[85]["orario"].intero, 33796);
  EXPECT_EQ(v[85]["nome"].stringa, "MorvessaC_Tolvarre");
  EXPECT_EQ(v[86]["nome"].stringa, "823");
  EXPECT_EQ(v[86]["opz7"].intero, 120);
  EXPECT_EQ(v[86]["opz10"].intero, 10);
  EXPECT_EQ(v[86]["opz11"].intero, 31);
  EXPECT_EQ(v[84]["inizio"].intero, 105);
  EXPECT_EQ(v[84]["fine"].intero, 31000);
  EXPECT_EQ(v[84]["posizione"].intero, 8);
  EXPECT_EQ(v[81]["fine"].intero, 132100);
  // A negative value such as -300 must come through as a signed integer.
  EXPECT_EQ(v[1]["inizio"].intero, -300);
  EXPECT_EQ(v[1]["nome"].stringa, "MORVESSA C.");
  EXPECT_EQ(v[2]["fine"].intero, 6800);
  EXPECT_EQ(v[80]["nome"].stringa, "(Cavalcavia)(Km 132+749)(ex P.L.   )");
  // role is a reading the dump adds for each item. It is checked here but is not part of the round
  // trip.
  EXPECT_EQ(v[1]["role"].stringa, "station");
  EXPECT_EQ(v[53]["role"].stringa, "text board");
  EXPECT_EQ(v[52]["role"].stringa, "empty");
  EXPECT_EQ(v[0]["role"].stringa, "unused");

  ModelloPercorso m;
  // The loop indexes the list up to kNumeroVoci, so it relies on that count matching the 87
  // entries asserted above.
  for (int i = 0; i < kNumeroVoci; ++i) {
    const ValoreJson& x = v[static_cast<size_t>(i)];
    Voce& y = m.voce(i);
    y.tipo = static_cast<uint8_t>(x["tipo"].intero);
    y.inizio = static_cast<int32_t>(x["inizio"].intero);
    y.fine = static_cast<int32_t>(x["fine"].intero);
    y.posizione = static_cast<int32_t>(x["posizione"].intero);
    y.opz4 = static_cast<uint8_t>(x["opz4"].intero);
    y.nome = x["nome"].stringa;  // ASCII in this scenario
    y.opz7 = static_cast<int16_t>(x["opz7"].intero);
    y.opz8 = static_cast<int16_t>(x["opz8"].intero);
    y.opz10 = static_cast<int16_t>(x["opz10"].intero);
    y.opz11 = static_cast<int16_t>(x["opz11"].intero);
    y.opz12 = static_cast<int16_t>(x["opz12"].intero);
    y.opz9 = static_cast<uint8_t>(x["opz9"].intero);
    y.opz13 = static_cast<uint8_t>(x["opz13"].intero);
    y.opz6 = static_cast<uint8_t>(x["opz6"].intero);
    y.opz5 = static_cast<uint8_t>(x["opz5"].intero);
    y.orario = static_cast<int32_t>(x["orario"].intero);
  }
  EXPECT_TRUE(byte_voci(m) == leggi_file(file(FileScenario::kVoci)));
}

// Each plan value carries a type (integer, real or null), and the test checks that the JSON keeps
// the type as well as the number.
TEST_F(ComandoDumpTest, ThePlanAsJsonKeepsEveryTagAndEveryBit) {
  const ValoreJson j = dump_json(file(FileScenario::kTracciato));
  EXPECT_EQ(j["kind"].stringa, "plan");
  EXPECT_EQ(j["bytes"].intero, 759964);
  EXPECT_EQ(j["rows"].intero, 38001);
  const ValoreJson& x = j["coordinata0"];
  const ValoreJson& y = j["coordinata1"];
  ASSERT_EQ(x.lista.size(), 38001u);
  ASSERT_EQ(y.lista.size(), 38001u);
  // Row 1 holds an integer even in the second column, so the integer tag must survive and not only
  // the value.
  EXPECT_EQ(y[1].tipo, ValoreJson::kIntero);
  EXPECT_EQ(y[1].intero, 1);
  EXPECT_EQ(x[300].tipo, ValoreJson::kReale);
  EXPECT_EQ(x[300].reale, 0.0);
  EXPECT_EQ(y[300].reale, 300.0);
  EXPECT_NEAR(x[400].reale, 5.0459, 1e-4);
  EXPECT_NEAR(y[400].reale, 399.8334, 1e-4);
  EXPECT_NEAR(x[550].reale, 42.1708, 1e-4);
  // Both columns end in nulls, which the rebuild below does not write.
  EXPECT_EQ(x[37999].tipo, ValoreJson::kNullo);
  EXPECT_EQ(y[38000].tipo, ValoreJson::kNullo);

  Tracciato t(38000);
  for (int c = 0; c < 2; ++c) {
    const ValoreJson& l = c == 0 ? x : y;
    // Rows 0 through 38000 are written, the 38001 rows the JSON lists.
    for (int64_t r = 0; r <= 38000; ++r) {
      const ValoreJson& v = l[static_cast<size_t>(r)];
      // Only integer and real entries are written. A null is skipped and left as the Tracciato was
      // constructed, so byte equality shows that null marks exactly those slots.
      if (v.tipo == ValoreJson::kIntero) t.metti_intero(r, c, static_cast<int16_t>(v.intero));
      if (v.tipo == ValoreJson::kReale) t.metti_doppio(r, c, v.reale);
    }
  }
  EXPECT_TRUE(byte_tracciato(t) == leggi_file(file(FileScenario::kTracciato)));
}

// With more than one file, the JSON output is a list holding one object per file, in argument
// order.
TEST_F(ComandoDumpTest, SeveralFilesAsJsonMakeOneList) {
  const EsitoStrumento e =
      esegui_prova({"dump", "--json", file(FileScenario::kVoci), file(FileScenario::kCelle)});
  ASSERT_EQ(e.stato, 0) << e.err;
  const ValoreJson j = leggi_json(e.out);
  ASSERT_EQ(j.lista.size(), 2u);
  EXPECT_EQ(j[0]["kind"].stringa, "items");
  EXPECT_EQ(j[1]["kind"].stringa, "cells");
}

// Splits text at newlines. getline drops each separator, and a final newline adds no empty line.
std::vector<std::string> righe(const std::string& testo) {
  std::vector<std::string> r;
  std::istringstream in(testo);
  for (std::string riga; std::getline(in, riga);) r.push_back(riga);
  return r;
}

// The line of a hex dump that annotates `campo`.
std::string riga_di(const std::string& dump, const std::string& campo) {
  for (const std::string& r : righe(dump)) {
    // Searching for " ; NAME = " anchors on the whole annotation, so "cell 1 dato1" cannot match
    // "cell 11 dato1" or "cell 1 dato10".
    const size_t i = r.find(" ; " + campo + " = ");
    if (i != std::string::npos) return r;
  }
  // Empty when no line annotates the field, which makes the callers' prefix and suffix checks fail
  // and print the empty line.
  return "";
}

TEST_F(ComandoDumpTest, TheHexDumpGivesEveryFieldItsOffsetBytesAndName) {
  const EsitoStrumento e = esegui_prova({"dump", "--hex", file(FileScenario::kCelle)});
  ASSERT_EQ(e.stato, 0) << e.err;
  // Cell 1's marker 5121 and check code 2500, then the signal of cell 89 at 89 x 15 + 1.
  const std::string dato1 = riga_di(e.out, "cell 1 dato1");
  // Offset 0x10 = 16 = 1 x 15 + 1: cell 1 starts at byte 15, and dato1 follows its one-byte tipo.
  // The bytes 01 14 read little-endian give 0x1401 = 5121.
  EXPECT_EQ(dato1.rfind("00000010  01 14 ", 0), 0u) << dato1;
  EXPECT_TRUE(dato1.ends_with("; cell 1 dato1 = 5121 (the marker)")) << dato1;
  // c4 09 read little-endian is 0x09c4 = 2500, at 0x12, right after the two bytes of dato1.
  EXPECT_EQ(riga_di(e.out, "cell 1 dato2").rfind("00000012  c4 09 ", 0), 0u);
  EXPECT_EQ(riga_di(e.out, "cell 89 dato1").rfind("00000538  ", 0), 0u);
  // 761 cells times 11 fields, each on its own line, plus one header line.
  EXPECT_EQ(righe(e.out).size(), 1 + 761u * 11);  // a header, then one line a field

  const EsitoStrumento v = esegui_prova({"dump", "--hex", file(FileScenario::kVoci)});
  ASSERT_EQ(v.stato, 0) << v.err;
  // A name longer than a line continues on the next lines without a note.
  const std::vector<std::string> r = righe(v.out);
  // find_if returns an iterator, so the lines that follow can be reached as nome[1] to nome[3].
  const auto nome = std::find_if(r.begin(), r.end(), [](const std::string& x) {
    return x.find("; item 85 nome = \"MorvessaC_Tolvarre\"") != std::string::npos;
  });
  ASSERT_NE(nome, r.end());
  // After the eight-digit offset and two blanks, 24 characters hold the first eight bytes at three
  // characters each. Here those are the first eight characters of the name.
  EXPECT_EQ(nome->substr(10, 24), "4d 6f 72 76 65 73 73 61 ");
  // The two continuation lines carry bytes only. The next annotated line is opz7, the following
  // field, so the name takes exactly three lines.
  EXPECT_EQ(nome[1].find(';'), std::string::npos);
  EXPECT_EQ(nome[2].find(';'), std::string::npos);
  EXPECT_NE(nome[3].find("; item 85 opz7 = 610"), std::string::npos);
}

// Each case names a field and the exact text after its " = ": the raw number, plus any reading in
// parentheses.
TEST_F(ComandoDumpTest, TheHexDumpReadsEachValueBesideTheRawOne) {
  const std::string celle = esegui_prova({"dump", "--hex", file(FileScenario::kCelle)}).out;
  const std::string voci = esegui_prova({"dump", "--hex", file(FileScenario::kVoci)}).out;
  // Each case holds a reference to one of the two dumps, which live for the whole test, so the
  // dump text is not copied for every case.
  const struct {
    const std::string& dump;
    const char* campo;
    const char* nota;
  } casi[] = {
      {celle, "cell 135 vel_limite", "12 (60 km/h)"},
      {celle, "cell 2 pendenza", "97 (-3 per mille)"},
      {celle, "cell 531 tipo", "1 (signal)"},
      {celle, "cell 531 dato1", "33 (s1 3, d1 3)"},
      {celle, "cell 531 dato4", "4 (rapp 0, sx 1, dx 1)"},
      {celle, "cell 529 marcatore", "41 (mark 1 before a signal sx 1, dx 1)"},
      {celle, "cell 2 marcatore", "83 (mark 3 before a station, or a signal sx 2, dx 2)"},
      {celle, "cell 138 dato1", "1500 (left 75 km/h, right 0 km/h)"},
      {celle, "cell 5 dato1", "1 (item 1)"},
      {celle, "cell 14 dato1", "80 (item 80)"},
      {celle, "cell 1 dato2", "2500 (the check code)"},
      // Where the number says it all, it stands alone.
      {celle, "cell 2 tipo", "0"},
      {celle, "cell 2 aderenza", "100"},
      {voci, "item 1 orario", "37920 (10:32:00)"},
      {voci, "item 85 orario", "33796"},
      {voci, "item 84 fine", "31000"},
  };
  for (const auto& c : casi) {
    const std::string r = riga_di(c.dump, c.campo);
    // ends_with makes the note exact: a reading appended where the case expects the bare number
    // fails.
    EXPECT_TRUE(r.ends_with(std::string(" ; ") + c.campo + " = " + c.nota)) << r;
  }
}

// Plain dump output is a table with two heading lines, then one row per record in file order.
TEST_F(ComandoDumpTest, TablesNameKindsRolesAndUnits) {
  const EsitoStrumento c = esegui_prova({"dump", file(FileScenario::kCelle)});
  ASSERT_EQ(c.stato, 0) << c.err;
  const std::vector<std::string> r = righe(c.out);
  ASSERT_EQ(r.size(), 2 + 761u);
  // Cell 531: a signal over 26500-26550 m; speed (km/h), gradient (per mille)
  // and adhesion last, in file order.
  EXPECT_EQ(r[2 + 531].substr(0, 29), "  531    26550-26600  signal ");
  EXPECT_NE(r[2 + 138].find("speed boards"), std::string::npos);
  // The first row ends with its last three columns: speed, gradient and adhesion.
  EXPECT_TRUE(r[2 + 0].ends_with("    60       -3      100")) << r[2];

  const EsitoStrumento v = esegui_prova({"dump", file(FileScenario::kVoci)});
  ASSERT_EQ(v.stato, 0) << v.err;
  const std::vector<std::string> w = righe(v.out);
  ASSERT_EQ(w.size(), 2 + 87u);
  // Item 85's role column reads "scenario", and its name ends the row in quotes.
  EXPECT_EQ(w[2 + 85].substr(0, 18), "  85 scenario     ");
  EXPECT_TRUE(w[2 + 85].ends_with("\"MorvessaC_Tolvarre\""));
  EXPECT_EQ(w[2 + 80].substr(0, 17), "  80 text board  ");
}

// The names of a record's members in file order, as the decoders' field list
// gives them (a text is its count, then its characters).
template <typename Membri>
std::vector<std::string> nomi_in_ordine(const Membri& membri) {
  std::vector<std::string> n;
  per_ogni_membro(membri, [&](const auto& m) {
    // decay_t strips the const and the reference from m, so its Tipo can be compared with
    // std::string.
    if constexpr (std::is_same_v<typename std::decay_t<decltype(m)>::Tipo, std::string>) {
      n.push_back(std::string(m.nome) + " length");
    }
    n.push_back(std::string(m.nome));
  });
  return n;
}

// The members a hex dump annotates for one record ("cell 2 "), in its order.
std::vector<std::string> membri_hex(const std::string& dump, const std::string& record) {
  std::vector<std::string> n;
  for (const std::string& r : righe(dump)) {
    const size_t i = r.find(" ; " + record);
    if (i == std::string::npos) continue;
    // Skips the three characters of " ; " and the record prefix, leaving the member name up to " =
    // ".
    const size_t da = i + 3 + record.size();
    n.push_back(r.substr(da, r.find(" = ", da) - da));
  }
  return n;
}

// Whether the keys stand in this order in one line of JSON.
bool in_ordine(const std::string& riga, const std::vector<std::string>& chiavi) {
  // Each search starts one past where the previous key was found, so the keys must appear in the
  // listed order; a key that is missing or out of order gives false.
  size_t da = 0;
  for (const std::string& k : chiavi) {
    const size_t i = riga.find("\"" + k + "\": ", da);
    if (i == std::string::npos) return false;
    da = i + 1;
  }
  return true;
}

// Ties all three outputs to kMembriCella and kMembriVoce, so a member added to a list but left out
// of one output fails here.
TEST_F(ComandoDumpTest, EveryMemberShowsOnceInFileOrderInTheHexDumpJsonAndTable) {
  const std::string celle = file(FileScenario::kCelle), voci = file(FileScenario::kVoci);
  std::vector<std::string> cella = nomi_in_ordine(kMembriCella);
  std::vector<std::string> voce = nomi_in_ordine(kMembriVoce);
  EXPECT_EQ(membri_hex(esegui_prova({"dump", "--hex", celle}).out, "cell 531 "), cella);
  // An item's name shows its characters only where it has some.
  EXPECT_EQ(membri_hex(esegui_prova({"dump", "--hex", voci}).out, "item 85 "), voce);

  const std::vector<std::string> j = righe(esegui_prova({"dump", "--json", celle}).out);
  const auto riga_531 = std::find_if(j.begin(), j.end(), [](const std::string& r) {
    return r.find("{\"index\": 531,") != std::string::npos;
  });
  ASSERT_NE(riga_531, j.end());
  // Each JSON object leads with index, which no member list includes.
  cella.insert(cella.begin(), "index");
  EXPECT_TRUE(in_ordine(*riga_531, cella)) << *riga_531;
  const std::vector<std::string> k = righe(esegui_prova({"dump", "--json", voci}).out);
  const auto riga_85 = std::find_if(k.begin(), k.end(), [](const std::string& r) {
    return r.find("{\"index\": 85,") != std::string::npos;
  });
  ASSERT_NE(riga_85, k.end());
  // JSON gives the name as a single string, so the count entry is removed, and index and role lead
  // the object.
  voce.erase(std::find(voce.begin(), voce.end(), "nome length"));
  voce.insert(voce.begin(), {"index", "role"});
  EXPECT_TRUE(in_ordine(*riga_85, voce)) << *riga_85;

  // The table's headings: a column per member, its column name or its own,
  // the name (a text) last.
  std::string intestazioni;
  per_ogni_membro(kMembriCella, [&](const auto& m) {
    // A member's heading is its colonna when that is set, otherwise its name.
    intestazioni += " " + std::string(m.colonna.empty() ? m.nome : m.colonna);
  });
  std::istringstream in(righe(esegui_prova({"dump", celle}).out)[1]);
  std::string parola, letto;
  // Three reads discard the leading headings that no member supplies. The remaining words are
  // joined with a blank before each, the same way intestazioni is built.
  for (in >> parola >> parola >> parola; in >> parola;) letto += " " + parola;  // cell from-to m
  EXPECT_EQ(letto, intestazioni);
}

// Writes damaged copies of the compiled files into a fresh folder and checks that each fails with
// exit 1 and a message naming the file, the offset and what went wrong.
TEST_F(ComandoDumpTest, BadInputIsReportedWithTheOffsetNeverACrash) {
  CartellaTemporanea c;
  const std::string celle = leggi_file(file(FileScenario::kCelle));
  const std::string voci = leggi_file(file(FileScenario::kVoci));
  // 11408 bytes cut the last cell short: cell 760 starts at 760 x 15 = 11400 and its dato4 at
  // 11407, leaving one of its two bytes.
  scrivi_file_atomico(c.percorso() / "corta.dat", celle.substr(0, 11408));
  // Two extra bytes after the items file, so the error offset is the length of the intact file,
  // 3474.
  scrivi_file_atomico(c.percorso() / "lunga.sim", voci + "xy");
  // Three bytes match no file kind unless --kind forces one.
  scrivi_file_atomico(c.percorso() / "strano.bin", "\x01\x02\x03");
  std::string danneggiata = voci;
  danneggiata[138] = 13;  // item 3's name count, 12 in the file
  scrivi_file_atomico(c.percorso() / "danneggiata.sim", danneggiata);
  const struct {
    std::vector<std::string> argomenti;
    const char* messaggio;
  } casi[] = {
      {{"dump", (c.percorso() / "corta.dat").string()},
       "corta.dat: error: offset 11407: truncated cell 760 dato4: needs 2 bytes, the file has 1 "
       "left (read as a cells file)\n"},
      {{"dump", "--json", "--text-diagnostics", (c.percorso() / "lunga.sim").string()},
       "lunga.sim: error: offset 3474: 2 unexpected bytes after item 86, the last item (read as "
       "an items file)"},
      {{"dump", (c.percorso() / "danneggiata.sim").string()},
       "danneggiata.sim: error: offset 138: item 3 nome length reads 13, but the items after it "
       "decode to the end of the file only with 12: the count is damaged (read as an items "
       "file)"},
      {{"dump", (c.percorso() / "strano.bin").string()},
       "strano.bin: error: cannot tell a plan, items or cells file"},
      {{"dump", "--kind", "plan", (c.percorso() / "strano.bin").string()},
       "strano.bin: error: offset 0: value 0 has type tag 513"},
      {{"dump", (c.percorso() / "manca.dat").string()}, "manca.dat"},
  };
  for (const auto& caso : casi) {
    const EsitoStrumento e = esegui_prova(caso.argomenti);
    EXPECT_EQ(e.stato, 1) << caso.messaggio;
    // find is used rather than equality, so the message may begin with the path in front of the
    // file name.
    EXPECT_NE(e.err.find(caso.messaggio), std::string::npos) << e.err;
  }
  // The hex dump shows what it could read, then the bytes no field took.
  const EsitoStrumento h = esegui_prova({"dump", "--hex", (c.percorso() / "corta.dat").string()});
  EXPECT_EQ(h.stato, 1);
  // After dato3 at 11405 to 11406, the one byte left, at 0x2c8f = 11407, shows as 00. It is padded
  // out to the width of the byte column and noted as belonging to no field.
  EXPECT_TRUE(h.out.ends_with("; cell 760 dato3 = 0\n00002c8f  00" + std::string(22, ' ') +
                              " ; not part of any field\n"))
      << h.out.substr(h.out.size() - 200);
}

// With --json, each file is one list entry. A failing file gets file and error keys instead of its
// records, and the exit is 1 if any file fails.
TEST_F(ComandoDumpTest, WithJsonAFileThatFailsIsAnObjectWithItsErrorAndNothingOnStandardError) {
  CartellaTemporanea c;
  const std::string voci = leggi_file(file(FileScenario::kVoci));
  scrivi_file_atomico(c.percorso() / "lunga.sim", voci + "xy");
  const std::string lunga = (c.percorso() / "lunga.sim").string();
  const std::string manca = (c.percorso() / "manca.dat").string();
  const EsitoStrumento e =
      esegui_prova({"dump", "--json", file(FileScenario::kVoci), lunga, manca});
  EXPECT_EQ(e.stato, 1);
  EXPECT_EQ(e.err, "");
  const ValoreJson j = leggi_json(e.out);
  ASSERT_EQ(j.lista.size(), 3u);
  EXPECT_FALSE(j[0].ha("error"));
  EXPECT_EQ(j[0]["items"].lista.size(), 87u);
  EXPECT_EQ(j[1]["file"].stringa, lunga);
  EXPECT_EQ(j[1]["error"]["offset"].intero, 3474);
  EXPECT_NE(j[1]["error"]["message"].stringa.find("2 unexpected bytes after item 86"),
            std::string::npos);
  EXPECT_FALSE(j[1].ha("items"));
  EXPECT_EQ(j[2]["file"].stringa, manca);
  // A missing file has no offset to report, so the offset is null rather than absent.
  EXPECT_EQ(j[2]["error"]["offset"].tipo, ValoreJson::kNullo);
  EXPECT_NE(j[2]["error"]["message"].stringa.find("manca.dat"), std::string::npos);

  // --text-diagnostics also writes the text message to standard error, while the JSON output keeps
  // its error object.
  const EsitoStrumento t = esegui_prova({"dump", "--json", "--text-diagnostics", lunga});
  EXPECT_EQ(t.stato, 1);
  EXPECT_NE(t.err.find("lunga.sim: error: offset 3474"), std::string::npos) << t.err;
  EXPECT_EQ(leggi_json(t.out)["error"]["offset"].intero, 3474);
}

}  // namespace
}  // namespace scenario
