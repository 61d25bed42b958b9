// scenario verify: a compiled scenario checked for consistency.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "cli/prova_strumento_test.h"
#include "output/decodifica_compilati.h"
#include "platform/file_atomico.h"
#include "prove/cartella_temporanea_test.h"
#include "text/lettore_json.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

// Runs verify on copies of a scenario compiled by compila_come_generatore, first untouched and
// then with one file damaged. It checks the exit status, the verdict on standard output, the
// diagnostics on standard error and the same findings in the --json object. SetUpTestSuite
// compiles the reference files once into originali_, shared by the suite. Each test fills its own
// CartellaTemporanea with copia_in, so no damage reaches the shared copy. Fields are located by
// name through the decoders rather than at fixed offsets.
class ComandoVerifyTest : public ::testing::Test {
 protected:
  // The compile runs once per suite rather than once per test. originali_ is allocated with new
  // here and deleted in TearDownTestSuite.
  static void SetUpTestSuite() {
    originali_ = new CartellaTemporanea;
    compila_come_generatore(originali_->percorso());
  }
  static void TearDownTestSuite() { delete originali_; }

  // A copy of the generator's three compiled files in `c`.
  static void copia_in(const CartellaTemporanea& c) {
    // Copies only the three compiled files. copy_file with default options fails on an existing
    // target, so the destination folder must be fresh.
    for (FileScenario f : {FileScenario::kTracciato, FileScenario::kVoci, FileScenario::kCelle}) {
      fs::copy_file(file_scenario(originali_->percorso(), f), file_scenario(c.percorso(), f));
    }
  }

  // Null until SetUpTestSuite runs; deleted by TearDownTestSuite.
  static CartellaTemporanea* originali_;
};
CartellaTemporanea* ComandoVerifyTest::originali_ = nullptr;

// The offset of a named field of the items file.
size_t offset_voce(const std::string& byte, const std::string& campo) {
  // Decodes the whole items file with its field list and returns the first field whose name
  // matches. A name not found fails the test and yields 0, so the caller would then write at
  // offset 0.
  std::vector<CampoBinario> campi;
  decodifica_voci(byte, &campi);
  for (const CampoBinario& c : campi) {
    if (c.nome == campo) return c.offset;
  }
  ADD_FAILURE() << "no field " << campo;
  return 0;
}

// Item `voce`'s name count set to `n`, its bytes left as they are.
std::function<std::string(std::string)> nome_lungo(int voce, uint16_t n) {
  // Returns a damage function for the case table. The lookup runs on the bytes it is given, so the
  // offset is that file's own.
  return [voce, n](std::string b) {
    const size_t o = offset_voce(b, "item " + std::to_string(voce) + " nome length");
    // Writes the count as a little-endian 16-bit value. For example, n = 0x0C0C puts 12 in both
    // bytes, read back as 3084, and n = 13 writes 13 then 0.
    b[o] = static_cast<char>(n & 0xFF);
    b[o + 1] = static_cast<char>(n >> 8);
    return b;
  };
}

// The untouched output must pass in both modes, with nothing on standard error and the plan file
// reported as present.
TEST_F(ComandoVerifyTest, TheGeneratorsOutputIsConsistent) {
  const EsitoStrumento e = esegui_prova({"verify", originali_->percorso().string()});
  EXPECT_EQ(e.stato, 0) << e.out << e.err;
  EXPECT_EQ(e.out, "MorvessaC_Tolvarre, train 823: consistent (plan, items, cells)\n");
  EXPECT_EQ(e.err, "");
  const EsitoStrumento j = esegui_prova({"verify", originali_->percorso().string(), "--json"});
  EXPECT_EQ(j.stato, 0);
  EXPECT_EQ(j.err, "");
  const ValoreJson v = leggi_json(j.out);
  EXPECT_EQ(v["status"].intero, 0);
  EXPECT_TRUE(v["consistent"].booleano);
  EXPECT_EQ(v["scenario"].stringa, "MorvessaC_Tolvarre");
  EXPECT_EQ(v["train"].stringa, "823");
  EXPECT_TRUE(v["plan"].booleano);
  EXPECT_EQ(v["problems"].lista.size(), 0u);
}

// Each case damages one file of a fresh copy. The text run must name the problem on standard error
// and end its verdict with " found". The JSON run must hold the same message at the start of some
// problem's text.
TEST_F(ComandoVerifyTest, EachDamageFailsNamingTheFileAndTheProblem) {
  const struct {
    const char* nome;
    FileScenario file;
    std::function<std::string(std::string)> danno;
    const char* problema;
  } casi[] = {
      {"one byte changed: cell 1's marker", FileScenario::kCelle,
       [](std::string b) {
         // Overwrites one byte of the cells file in place. The expected message states what the
         // decoder then reads there.
         b.replace(16, 1, 1, '\x15');
         return b;
       },
       "MorvessaC_Tolvarre_823.dat: error: cell 1 dato1 holds 5141, not the marker 5121"},
      {"one byte changed: cell 1's check code", FileScenario::kCelle,
       [](std::string b) {
         // Another single-byte overwrite in cell 1, this time of the stored check code that is
         // compared with the names.
         b.replace(18, 1, 1, '\x0A');
         return b;
       },
       "MorvessaC_Tolvarre_823.dat: error: cell 1 dato2 holds the check code 2314, but the names "
       "give "
       "2500"},
      {"truncated cells file", FileScenario::kCelle,
       [](std::string b) { return b.substr(0, 11414); },
       "MorvessaC_Tolvarre_823.dat: error: offset 11414: truncated cell 760 aderenza"},
      {"a cell too many", FileScenario::kCelle,
       [](std::string b) { return b + std::string(15, '\0'); },
       "MorvessaC_Tolvarre_823.dat: error: the file holds 762 cells, but the route length 31000 m "
       "in item "
       "84 gives 761 (cells 0..760)"},
      {"wrong check code in the items file", FileScenario::kVoci,
       [](std::string b) {
         // Overwrites the first byte of item 85 orario, at the offset the decoder reports for it.
         b[offset_voce(b, "item 85 orario")] = 5;
         return b;
       },
       "MorvessaC_Tolvarre_823.sim: error: item 85 orario holds the check code 33797, but the "
       "names give "
       "33796"},
      {"items file with a byte more", FileScenario::kVoci, [](std::string b) { return b + "!"; },
       "MorvessaC_Tolvarre_823.sim: error: offset 3474: 1 unexpected byte after item 86"},
      {"cells file with a byte more", FileScenario::kCelle, [](std::string b) { return b + "!"; },
       "MorvessaC_Tolvarre_823.dat: error: offset 11415: 1 byte after cell 760, the last of the "
       "761 cells that the route length 31000 m in item 84 gives"},
      {"cells file with 16 bytes more", FileScenario::kCelle,
       [](std::string b) { return b + std::string(16, '\0'); },
       "MorvessaC_Tolvarre_823.dat: error: offset 11415: 16 bytes after cell 760, the last of the "
       "761 cells that the route length 31000 m in item 84 gives"},
      {"cells file with a byte less", FileScenario::kCelle,
       [](std::string b) { return b.substr(0, b.size() - 1); },
       "MorvessaC_Tolvarre_823.dat: error: offset 11414: truncated cell 760 aderenza"},
      {"plan file with a byte more", FileScenario::kTracciato,
       [](std::string b) { return b + "!"; },
       "MorvessaC_Tolvarre_linea.dat: error: offset 759964: 1 byte after row 38000 of coordinate "
       "1, the last row that the route length 31000 m in item 84 gives"},
      {"item 3's name length one more", FileScenario::kVoci, nome_lungo(3, 13),
       "MorvessaC_Tolvarre_823.sim: error: offset 138: item 3 nome length reads 13, but the items "
       "after it decode to the end of the file only with 12: the count is damaged"},
      {"item 3's name length one less", FileScenario::kVoci, nome_lungo(3, 11),
       "MorvessaC_Tolvarre_823.sim: error: offset 138: item 3 nome length reads 11, but the items "
       "after it decode to the end of the file only with 12: the count is damaged"},
      {"item 3's name length's high byte", FileScenario::kVoci, nome_lungo(3, 0x0C0C),
       "MorvessaC_Tolvarre_823.sim: error: offset 138: item 3 nome length reads 3084, but the "
       "items after it decode to the end of the file only with 12: the count is damaged"},
      {"item 0's empty name given a length", FileScenario::kVoci, nome_lungo(0, 1),
       "MorvessaC_Tolvarre_823.sim: error: offset 14: item 0 nome length reads 1, but the items "
       "after it decode to the end of the file only with 0: the count is damaged"},
      {"item 85's name length one less", FileScenario::kVoci, nome_lungo(85, 17),
       "MorvessaC_Tolvarre_823.sim: error: offset 3399: item 85 nome length reads 17, but the "
       "items after it decode to the end of the file only with 18: the count is damaged"},
      {"item 85's name length too long", FileScenario::kVoci, nome_lungo(85, 30),
       "MorvessaC_Tolvarre_823.sim: error: offset 3399: item 85 nome length reads 30, but the "
       "items after it decode to the end of the file only with 18: the count is damaged"},
      {"truncated plan file", FileScenario::kTracciato,
       [](std::string b) { return b.substr(0, b.size() - 20); },
       "MorvessaC_Tolvarre_linea.dat: error: offset"},
      {"a plan row's tag changed", FileScenario::kTracciato,
       [](std::string b) {
         // Row 37999 of coordinate 1 (the file's last but one value) made an Integer 0.
         return b.substr(0, b.size() - 4) + std::string("\x02\x00\x00\x00\x00\x00", 6);
       },
       "MorvessaC_Tolvarre_linea.dat: error: row 37999 of coordinate 1 has the Integer 0 where an "
       "empty "
       "value belongs\n"},
  };
  // Each case gets a fresh folder, so one damage never carries over to the next.
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    CartellaTemporanea cartella;
    copia_in(cartella);
    const fs::path p = file_scenario(cartella.percorso(), c.file);
    // The damage is applied to the copy's bytes, and the whole file is written back.
    scrivi_file_atomico(p, c.danno(leggi_file(p)));
    const EsitoStrumento e = esegui_prova({"verify", cartella.percorso().string()});
    EXPECT_EQ(e.stato, 1);
    // The findings are diagnostics, as compile's and dump's are; the verdict is the result.
    EXPECT_NE(e.err.find(c.problema), std::string::npos) << e.err;
    // rfind at position 0 is a prefix test: the verdict must begin with the scenario and train.
    EXPECT_EQ(e.out.rfind("MorvessaC_Tolvarre, train 823: ", 0), 0u) << e.out;
    EXPECT_NE(e.out.find(" found\n"), std::string::npos) << e.out;

    const EsitoStrumento j = esegui_prova({"verify", "--json", cartella.percorso().string()});
    EXPECT_EQ(j.stato, 1);
    // With --json, standard error stays empty even though problems are found.
    EXPECT_EQ(j.err, "");
    const ValoreJson v = leggi_json(j.out);
    EXPECT_EQ(v["status"].intero, 1);
    EXPECT_FALSE(v["consistent"].booleano);
    ASSERT_GE(v["problems"].lista.size(), 1u);
    std::string atteso = c.problema;
    // The JSON text holds the first line without its line ending, so an expected message that ends
    // in a newline is compared without it.
    if (atteso.ends_with("\n")) atteso.pop_back();
    bool visto = false;
    for (const ValoreJson& p : v["problems"].lista) {
      // Any of the problems may match, since one damage can cause more than one finding.
      visto = visto || p["text"].stringa.rfind(atteso, 0) == 0;
    }
    EXPECT_TRUE(visto) << j.out;
  }
}

// The field named `campo` of a compiled file, as its decoder lists it.
CampoBinario campo_di(const std::string& byte, FileScenario f, const std::string& campo) {
  std::vector<CampoBinario> campi;
  // Items fields come from decodifica_voci and all others from decodifica_celle. The casts discard
  // the decoders' results; only the field list is used.
  f == FileScenario::kVoci ? (void)decodifica_voci(byte, &campi)
                           : (void)decodifica_celle(byte, &campi);
  for (const CampoBinario& c : campi) {
    if (c.nome == campo) return c;
  }
  ADD_FAILURE() << "no field " << campo;
  return {};
}

// Each case writes one value into one named field of a fresh copy and expects the finding at that
// field's own offset. A warning must leave exit status 0 and the JSON consistent; an error gives
// 1.
TEST_F(ComandoVerifyTest, AValueNoSourceGivesIsReportedAtItsOffsetWithWhatItReads) {
  // Each case sets one member of the generator's files. A value only a field
  // out of the format table's range gives is a warning, and the scenario is
  // still consistent; one no source gives at all is an error.
  const struct {
    FileScenario file;
    const char* campo;
    int64_t valore;
    bool avviso;
    const char* problema;
  } casi[] = {
      {FileScenario::kCelle, "cell 200 vel_limite", 255, true,
       "cell 200 vel_limite holds 255 (1275 km/h), which no source within the format's ranges "
       "gives: velocita field 2 (velocita) is kept in 0..300 km/h, a multiple of 5"},
      {FileScenario::kCelle, "cell 760 vel_limite", 12, false,
       "cell 760 vel_limite holds 12 (60 km/h), which no source gives: no speed limit reaches the "
       "last cell, 760"},
      {FileScenario::kCelle, "cell 759 pendenza", 255, true,
       "cell 759 pendenza holds 255 (155 per mille), which no source within the format's ranges "
       "gives: no gradient of entries in route order reaches the last two cells, 759 and 760: "
       "they keep 0"},
      {FileScenario::kCelle, "cell 12 tipo", 7, false,
       "cell 12 tipo holds 7 (kind 7), which no source gives: no entry and no code placement "
       "makes a cell of this kind"},
      {FileScenario::kCelle, "cell 531 dato4", 9, true,
       "cell 531 dato4 holds 9 (rapp 0, sx 3, dx 0), which no source within the format's ranges "
       "gives: it is 10 x rapp + 3 x sx + dx, where segnale field 2 (sx) is kept in 0..2"},
      {FileScenario::kCelle, "cell 531 dato1", 100, true,
       "cell 531 dato1 holds 100 (s1 10, d1 0), which no source within the format's ranges "
       "gives: it is 10 x s1 + d1, where segnale field 3 (s1) is kept in 0..9"},
      {FileScenario::kCelle, "cell 529 marcatore", 45, false,
       "cell 529 marcatore holds 45, which no source gives: an approach mark is 10 x (3 x sx + "
       "dx) + 1 to 4 before a signal, or 81 to 84 before a station"},
      {FileScenario::kCelle, "cell 138 dato1", 6061, true,
       "cell 138 dato1 holds 6061 (left 303 km/h, right 5 km/h), which no source within the "
       "format's ranges gives: it is 20 x the left speed + the right speed / 5, where "
       "indicatori_vmax field 2 (vas) is kept in 0..300 km/h and indicatori_vmax field 6 (vad) "
       "is kept in 0..300 km/h, a multiple of 5"},
      {FileScenario::kCelle, "cell 163 dato1", 5, false,
       "cell 163 dato1 holds 5, which no source gives: a montagna mark cell leaves this value 0"},
      {FileScenario::kCelle, "cell 5 dato1", 80, false,
       "cell 5 dato1 holds 80 (item 80), which no source gives: a station's cell names its item, "
       "one of items 1 to 79"},
      {FileScenario::kCelle, "cell 14 dato1", 1, false,
       "cell 14 dato1 holds 1 (item 1), which no source gives: a text board's cell names its "
       "item, and item 1 is a station's"},
      {FileScenario::kCelle, "cell 160 montagna", 15, true,
       "cell 160 montagna holds 15, which no source within the format's ranges gives: montagna "
       "field 3 (tipo) is kept in 0..20, a type above 10 stored less 10: 0..10"},
      {FileScenario::kVoci, "item 0 opz7", 1, false,
       "item 0 opz7 holds 1, which no source gives: item 0 is never used: leaves this member 0"},
      {FileScenario::kVoci, "item 84 posizione", 300, true,
       "item 84 posizione holds 300, which no source within the format's ranges gives: numero "
       "vetture field 1 (vetture) is kept in 1..255"},
      {FileScenario::kVoci, "item 84 fine", 1000001, false,
       "item 84 fine holds 1000001, which no source gives: the reader refuses a route longer "
       "than 1000000 m (error 1)"},
      {FileScenario::kVoci, "item 86 posizione", 5, false,
       "item 86 posizione holds 5, which no source gives: the signal repetition's code system is "
       "4 or 9"},
      {FileScenario::kVoci, "item 1 opz5", 1, false,
       "item 1 opz5 holds 1, which no source gives: the reader clears field 5 (opzione_5) on the "
       "first station"},
      {FileScenario::kVoci, "item 1 orario", 90000, true,
       "item 1 orario holds 90000 (25:00:00), which no source within the format's ranges gives: "
       "a station's time is its hours, minutes and seconds (stazione fields 14 to 16) in "
       "seconds, 0..86399"},
      {FileScenario::kVoci, "item 81 inizio", 25, false,
       "item 81 inizio holds 25, which no source gives: the reader refuses a value that is no "
       "multiple of 50"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.campo);
    CartellaTemporanea cartella;
    copia_in(cartella);
    const fs::path p = file_scenario(cartella.percorso(), c.file);
    std::string byte = leggi_file(p);
    const CampoBinario campo = campo_di(byte, c.file, c.campo);
    for (size_t k = 0; k < campo.lunghezza; ++k) {
      // Writes valore little-endian over the field's length, dropping any higher bytes. For
      // example, 300 in a 2-byte field gives the bytes 44 and 1.
      byte[campo.offset + k] = static_cast<char>(static_cast<uint64_t>(c.valore) >> (8 * k));
    }
    scrivi_file_atomico(p, byte);

    const EsitoStrumento e = esegui_prova({"verify", cartella.percorso().string()});
    // The offset is the member's own, where the decoder lists it.
    const std::string atteso = fs::path(p).filename().string() +
                               (c.avviso ? ": warning: offset " : ": error: offset ") +
                               std::to_string(campo.offset) + ": " + c.problema;
    // The expected line is FILE, then warning or error, then "offset N:" with N taken from the
    // decoder, then the message.
    EXPECT_NE(e.err.find(atteso), std::string::npos) << e.err;
    EXPECT_EQ(e.stato, c.avviso ? 0 : 1);
    if (c.avviso) {
      EXPECT_EQ(e.out,
                "MorvessaC_Tolvarre, train 823: consistent (plan, items, cells), 1 value out of "
                "the format's ranges\n");
    }
    const ValoreJson j =
        leggi_json(esegui_prova({"verify", "--json", cartella.percorso().string()}).out);
    // consistent is true exactly in the warning cases.
    EXPECT_EQ(j["consistent"].booleano, c.avviso);
    const ValoreJson& lista = j[c.avviso ? "warnings" : "problems"];
    // A route length past the longest also leaves the plan file's rows unaccounted for.
    EXPECT_EQ(lista.lista.size(), c.valore == 1000001 ? 2u : 1u);
    // The finding must carry the field's offset as a JSON integer, not null.
    EXPECT_TRUE(std::any_of(lista.lista.begin(), lista.lista.end(), [&](const ValoreJson& x) {
      return x["offset"].tipo == ValoreJson::kIntero &&
             x["offset"].intero == static_cast<int64_t>(campo.offset);
    }));
    // The other list must stay empty: each case is either a warning or an error, never both.
    EXPECT_EQ(j[c.avviso ? "problems" : "warnings"].lista.size(), 0u);
  }
}

// The reference files are copied under another scenario name and train number. Items 85 and 86
// then name the old scenario and train, and the check codes no longer match the names, so all four
// findings must appear.
TEST_F(ComandoVerifyTest, FilesUnderOtherNamesFailOnTheirNamesAndCheckCodes) {
  CartellaTemporanea cartella;
  for (auto [f, nome] : {std::pair{FileScenario::kTracciato, "Altra_linea.dat"},
                         std::pair{FileScenario::kVoci, "Altra_824.sim"},
                         std::pair{FileScenario::kCelle, "Altra_824.dat"}}) {
    fs::copy_file(file_scenario(originali_->percorso(), f), cartella.percorso() / nome);
  }
  const EsitoStrumento e = esegui_prova({"verify", cartella.percorso().string()});
  EXPECT_EQ(e.stato, 1);
  for (const char* problema :
       {"Altra_824.sim: error: item 85 names the scenario \"MorvessaC_Tolvarre\", not \"Altra\"",
        "Altra_824.sim: error: item 86 names the train \"823\", not \"824\"",
        "Altra_824.sim: error: item 85 orario holds the check code 33796, but the names give",
        "Altra_824.dat: error: cell 1 dato2 holds the check code 2500, but the names give"}) {
    EXPECT_NE(e.err.find(problema), std::string::npos) << e.err;
  }
}

// When the folder holds more than one items file, names are needed to choose. With none given the
// exit status is 2; with both names, or --train 823 alone, the reference scenario is verified.
TEST_F(ComandoVerifyTest, FindsTheScenarioByItsNamesWhenTheFolderHoldsSeveral) {
  CartellaTemporanea cartella;
  copia_in(cartella);
  // An empty second items file is enough to make the folder hold more than one candidate.
  scrivi_file_atomico(cartella.percorso() / "Altra_1.sim", "");
  EXPECT_EQ(esegui_prova({"verify", cartella.percorso().string()}).stato, 2);
  EXPECT_EQ(esegui_prova({"verify", cartella.percorso().string(), "--name", "MorvessaC_Tolvarre",
                          "--train", "823"})
                .stato,
            0);
  EXPECT_EQ(esegui_prova({"verify", cartella.percorso().string(), "--train", "823"}).stato, 0);
  // Without the plan file the scenario is one compiled with --no-plan.
  fs::remove(file_scenario(cartella.percorso(), FileScenario::kTracciato));
  const EsitoStrumento e =
      esegui_prova({"verify", cartella.percorso().string(), "--name=MorvessaC_Tolvarre"});
  EXPECT_EQ(e.stato, 0) << e.out;
  EXPECT_EQ(e.out, "MorvessaC_Tolvarre, train 823: consistent (no plan file, items, cells)\n");
  // A folder with no compiled scenario at all.
  CartellaTemporanea vuota;
  const EsitoStrumento v = esegui_prova({"verify", vuota.percorso().string()});
  // Without --json, a folder with no scenario exits 1 with the reason on standard error. With
  // --json it is still one object, with a null scenario.
  EXPECT_EQ(v.stato, 1);
  EXPECT_NE(v.err.find("no compiled scenario"), std::string::npos) << v.err;
  const EsitoStrumento j = esegui_prova({"verify", "--json", vuota.percorso().string()});
  EXPECT_EQ(j.stato, 1);
  EXPECT_EQ(j.err, "");
  const ValoreJson vj = leggi_json(j.out);
  EXPECT_FALSE(vj["consistent"].booleano);
  EXPECT_EQ(vj["scenario"].tipo, ValoreJson::kNullo);
  EXPECT_NE(vj["problems"][0]["message"].stringa.find("no compiled scenario"), std::string::npos);
}

}  // namespace
}  // namespace scenario
