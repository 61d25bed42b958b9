/*
 * Tests for the driver's documents, drawn from a fixed 12 km route and a three-station service
 * compiled in memory. The documents are converted back to Windows-1252 so that a byte index is a
 * column. The tests check the card's rows and header, the slowdown order's rows, the line book's
 * rows, and the box-width warning with its place and options.
 */
#include "authoring/documenti_guida.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/compila_sorgenti.h"
#include "compiler/lettore_campi.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

// Each line ends with CR LF.
std::string crlf(const std::vector<std::string>& righe) {
  std::string s;
  for (const std::string& r : righe) s += r + "\r\n";
  return s;
}

// A 12 km route from chainage 100.000, a 12 per mille gradient among milder
// ones, a level crossing's board and speed boards.
const std::string kLinea = crlf({
    "[generale]",
    "lunghezza percorso,    12000",
    "progressiva chilometrica uno,    0,    100000,    0",
    "progressiva chilometrica due,    0,    0,    0",
    "progressiva chilometrica tre,    0,    0,    0",
    "ripetizione segnali 4 codici,    0    ,0",
    "[curve]",
    "[pendenze]",
    "pendenza,  0,   0",
    "pendenza,  2000,   5",
    "pendenza,  3000,   -12",
    "pendenza,  4000,   0",
    "[montagne]",
    "[cartelli]",
    "indicatori_vmax,  6850,  75,  80,  80,  0,  ,  ,  ,  0",
    "[indicazioni]",
    "cartello_indicatore,  2500,   (P.L.      )(Km 102+500)",
    "[fine]",
});

// Defaults that every case overrides only where it needs to.
struct Stazioni {
  std::string beta_orario = "8,10, 0";  // hours, minutes, seconds at BETA
  std::string gamma = "GAMMA";          // the last station's name
};

// Three stations, ALFA at 0, BETA at 5000, the last at 10000; the limit 60
// km/h, 80 from 7000; BETA's distant and home signals; `rallentamenti`
// entries in their section.
std::string servizio(const Stazioni& s, const std::vector<std::string>& rallentamenti = {}) {
  std::vector<std::string> r = {
      "[generale]",
      "numero vetture,    6",
      "percentuale massa frenata,    95",
      "[aderenze]",
      "aderenza,   0,    100",
      "[vel_limite]",
      "velocita,       0,    60",
      "velocita,    7000,    80",
      "[stazioni]",
      "stazione,       0,  2,  600,  0, 0, 0,  1,1,0,  4,1,1,    1,   8, 1, 0, ALFA",
      "stazione,    5000, 21,  300,  0, 0, 1,  0,0,0,  4,1,1,    0,   " + s.beta_orario + ", BETA",
      "stazione,   10000, 11,  600,  1, 0, 0,  1,1,0,  2,1,1,    0,   8,20, 0, " + s.gamma,
      "[rallentamenti]",
  };
  // The slowdown entries go into their own section, before the signals section.
  r.insert(r.end(), rallentamenti.begin(), rallentamenti.end());
  for (const char* l : {"[segnali]", "segnale,    3000,   1, 4, 1,  0, 0,    0,  0,0,0, 0",
                        "segnale,    4200,   2, 4, 1,  0, 0,    0,  0,0,0, 0", "[fine]"}) {
    r.push_back(l);
  }
  return crlf(r);
}

// The documents, each line back in Windows-1252, where one byte is one
// column.
struct Disegnati {
  DocumentiGuida g;
  std::vector<std::string> scheda, rallentamenti, fascicolo;
  // -1 until the pair is compiled.
  int stato = -1;
};

std::vector<std::string> in_cp1252(const std::vector<std::string>& righe) {
  std::vector<std::string> r;
  for (const std::string& riga : righe) r.push_back(utf8_a_cp1252(riga));
  return r;
}

// Compiles the given service against kLinea and draws the documents from the analysed form and
// model compiling left, with train "7" for the header.
Disegnati disegna(const std::string& treno, const Intestazione& h = {},
                  const OpzioniAvvisi& avvisi = {}) {
  RichiestaCompilazione r = richiesta_in_memoria("Prova_linea.txt", kLinea, "Prova_7-.txt", treno);
  ModelloPercorso m;
  r.modello = &m;
  const EsitoCompilazione e = compila_sorgenti(r);
  Disegnati d;
  d.stato = e.stato;
  OpzioniDocumenti o;
  o.numero_treno = "7";
  o.avvisi = avvisi;
  d.g = documenti_guida(*e.analisi, m, h, o);
  d.scheda = in_cp1252(d.g.scheda);
  d.rallentamenti = in_cp1252(d.g.rallentamenti);
  d.fascicolo = in_cp1252(d.g.fascicolo);
  return d;
}

// The rows of a form's table: the lines between the rule under its head and
// its closing rule.
std::vector<std::string> corpo(const std::vector<std::string>& righe, size_t prima) {
  std::vector<std::string> r;
  for (size_t i = prima; i + 1 < righe.size(); ++i) {
    if (righe[i].find("|___") != std::string::npos) break;
    r.push_back(righe[i]);
  }
  return r;
}

// The index of each form's first table row, as the forms are laid out.
constexpr size_t kPrimaRigaScheda = 17;
constexpr size_t kPrimaRigaOrdine = 12;
constexpr size_t kPrimaRigaFascicolo = 10;

// BETA at route position 5000 on a route whose chainage starts at 100000 reads "105.000". The
// limit change at 7000 gets its own row, "Km.107,000".
TEST(SchedaTrenoTest, EveryStationIsARowWithItsChainageNameTimeAndLimit) {
  const struct {
    const char* nome;
    Stazioni stazioni;
    std::string beta;  // BETA's row
  } casi[] = {
      {"a stop: its time centred",
       {},
       "  | 60  |     |105.000  |   BETA                |      8.10     |   |  /   |     "
       "              |"},
      {"a pass: no time",
       {"0, 0, 0"},
       "  | 60  |     |105.000  |   BETA                |               |   |  /   |     "
       "              |"},
      {"seconds left out: the card tells minutes",
       {"8,10,30"},
       "  | 60  |     |105.000  |   BETA                |      8.10     |   |  /   |     "
       "              |"},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    const Disegnati d = disegna(servizio(c.stazioni));
    const std::vector<std::string> righe = corpo(d.scheda, kPrimaRigaScheda);
    // Four rows: ALFA, BETA, the limit change at 7000, and GAMMA.
    ASSERT_EQ(righe.size(), 4u);
    // The first and last stations' rows name them with the box's dots, and
    // repeat the limit in the second speed column; the change of the limit
    // between BETA and GAMMA is a row of its own, named by its chainage.
    EXPECT_EQ(righe[0],
              "  | 60  | 60  |100.000  |   ALFA................|          8.01 |   |  /   |   "
              "                |");
    EXPECT_EQ(righe[1], c.beta);
    EXPECT_EQ(righe[2],
              "  | 80  |     |         |  Km.107,000           |               |   |  /   |   "
              "                |");
    EXPECT_EQ(righe[3],
              "  | 80  | 80  |110.000  |   GAMMA...............|  8.20         |   |  /   |   "
              "                |");
    EXPECT_TRUE(d.g.avvisi.empty());
  }
}

// Each setting is expected to give a false result from imposta_intestazione, as these are taken.
TEST(SchedaTrenoTest, TheHeaderFillsItsBoxesAndTheOtherTimeOfTheEnds) {
  Intestazione h;
  const struct {
    const char* chiave;
    const char* valore;
  } valori[] = {{"fascicolo", "SICILIA"},          {"validita", "30.09.2001"},
                {"composizione", "V140 B"},        {"arrivo_origine", "7.58"},
                {"partenza_destinazione", "8.25"}, {"termine_scheda", "AGRIGENTO CENTRALE"}};
  for (const auto& v : valori) {
    ASSERT_FALSE(imposta_intestazione(std::string(v.chiave) + "=" + v.valore, h));
  }
  const Disegnati d = disegna(servizio({}), h);
  const std::vector<std::string>& s = d.scheda;
  EXPECT_EQ(s[4].substr(0, 22), " |      SICILIA      |");
  EXPECT_EQ(s[4].substr(46), "|     Scheda n\xB0 1/1       |        V140 B         |");
  // 95% is the service's "percentuale massa frenata".
  EXPECT_EQ(s[5].substr(72), "|          95%          |");
  EXPECT_EQ(s[6].substr(46), "|    Da: ALFA             |_______________________|");
  EXPECT_EQ(s[7], " | Dal: 30.09.2001   |    |AGRIGENTO CENTRALE |     A: GAMMA          ");
  const std::vector<std::string> righe = corpo(s, kPrimaRigaScheda);
  // The header's arrival at the origin, 7.58, stands beside ALFA's 8.01. Its departure from the
  // destination, 8.25, stands beside GAMMA's 8.20.
  EXPECT_EQ(righe.front().substr(48, 17), "|  7.58    8.01 |");
  EXPECT_EQ(righe.back().substr(48, 17), "|  8.20    8.25 |");
}

TEST(SchedaTrenoTest, ANameTooLongIsCutToItsBoxAndToldAtItsField) {
  const Disegnati d = disegna(servizio({"8,10, 0", "SANTA CATERINA VILLAROSA"}));
  const std::vector<std::string> righe = corpo(d.scheda, kPrimaRigaScheda);
  // The 24-letter name is cut to the 20 the box holds.
  EXPECT_EQ(righe.back().substr(14, 35), "|110.000  |   SANTA CATERINA VILLA|");
  // Cut on the card (Localita', and A: and Termine Scheda in the header)
  // and in the line book; the order's line name is free text.
  // The card's header cuts it first, its table next.
  ASSERT_EQ(d.g.avvisi.size(), 3u);
  // The third warning is the table's, after the header's two.
  const Diagnostica& a = d.g.avvisi[2];
  EXPECT_EQ(a.livello, Livello::kAvviso);
  EXPECT_EQ(a.avviso, "box-width");
  EXPECT_EQ(a.luogo.file, "Prova_7-.txt");
  EXPECT_EQ(a.luogo.riga, 12);
  // The column is 1-based, at the name's first letter.
  EXPECT_EQ(a.luogo.colonna, static_cast<int>(a.riga_sorgente.find("SANTA")) + 1);
  EXPECT_EQ(a.larghezza, 24);
  EXPECT_NE(a.messaggio.find("stazione: field 17 (nome) holds \"SANTA CATERINA VILLAROSA\""),
            std::string::npos)
      << a.messaggio;
  EXPECT_NE(a.messaggio.find("box \"Localita'\" holds 20: it is cut to \"SANTA CATERINA VILLA\""),
            std::string::npos)
      << a.messaggio;
  EXPECT_NE(a.riga_sorgente.find("SANTA CATERINA"), std::string::npos);
  // -Wno-box-width turns it off, -Werror makes it an error.
  OpzioniAvvisi spento;
  // A warning name in `spenti` suppresses it.
  spento.spenti.insert("box-width");
  EXPECT_TRUE(
      disegna(servizio({"8,10, 0", "SANTA CATERINA VILLAROSA"}), {}, spento).g.avvisi.empty());
  OpzioniAvvisi errori;
  // `come_errori` raises every warning to an error.
  errori.come_errori = true;
  EXPECT_EQ(disegna(servizio({"8,10, 0", "SANTA CATERINA VILLAROSA"}), {}, errori)
                .g.avvisi.front()
                .livello,
            Livello::kErrore);
}

TEST(SchedaTrenoTest, AnAccentedNameTakesOneColumnPerLetter) {
  // The sources are Windows-1252: "CITTÀ" is five characters.
  const Disegnati d = disegna(servizio({"8,10, 0", "CITT\xC0"}));
  const std::vector<std::string> righe = corpo(d.scheda, kPrimaRigaScheda);
  EXPECT_EQ(righe.back().substr(0, 49), "  | 80  | 80  |110.000  |   CITT\xC0...............|");
  // In Windows-1252 the row is 96 bytes, the same as a row of plain letters.
  EXPECT_EQ(righe.back().size(), 96u);
  EXPECT_EQ(righe.back().find('|', 25), 48u);
  // In the document as written, too.
  EXPECT_NE(d.g.scheda[kPrimaRigaScheda + 3].find("CITT\xC3\x80...."), std::string::npos);
  EXPECT_TRUE(d.g.avvisi.empty());
}

TEST(OrdineRallentamentiTest, EverySlowdownIsARowWithItsStationsStartSpeedLengthAndCodes) {
  const struct {
    const char* nome;
    std::vector<std::string> rallentamenti;
    std::vector<std::string> righe;  // the rows filled
  } casi[] = {
      {"none",
       {},
       {" |   |  NESSUNA PRESCRIZIONE      |            |          |         |            |"}},
      {"inside a station",
       {"rallentamento,    4900,   30,  150,  0,  0,  0"},
       {" | 1 |  BETA                      |  104+900   |    30    |   150   |            |"}},
      {"between two stations",
       {"rallentamento,    7000,   30,  400,  0,  0,  0"},
       {" | 1 |  BETA-GAMMA                |  107+000   |    30    |   400   |            |"}},
      {"between two stations, into one's area",
       {"rallentamento,    9500,   40,  400,  0,  0,  0"},
       {" | 1 |  BETA-GAMMA                |  109+500   |    40    |   400   |     B      |"}},
      {"contiguous, given in any order",
       {"rallentamento,    7450,   50,  200,  0,  0,  0",
        "rallentamento,    7000,   30,  400,  0,  0,  0"},
       {" | 1 |  BETA-GAMMA                |  107+000   |    30    |   400   |     D      |",
        " | 2 |  BETA-GAMMA                |  107+450   |    50    |   200   |     D      |"}},
      {"after the last station",
       {"rallentamento,    11000,   30,  200,  0,  0,  0"},
       {" | 1 |  oltre GAMMA               |  111+000   |    30    |   200   |            |"}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    const Disegnati d = disegna(servizio({}, c.rallentamenti));
    // Status 0 means the pair compiled without error.
    ASSERT_EQ(d.stato, 0);
    const std::vector<std::string>& o = d.rallentamenti;
    EXPECT_EQ(o[4], "  Linea  ALFA-GAMMA");
    EXPECT_EQ(o[6],
              "  Si ordina al macchinista del treno 7 di effettuare i seguenti rallentamenti");
    const std::vector<std::string> righe = corpo(o, kPrimaRigaOrdine);
    // Every form has 26 rows; those past the slowdowns are blank.
    ASSERT_EQ(righe.size(), 26u);  // the form's rows, filled or blank
    for (size_t i = 0; i < righe.size(); ++i) {
      if (i < c.righe.size()) {
        EXPECT_EQ(righe[i], c.righe[i]);
      } else {
        EXPECT_EQ(righe[i],
                  " |   |                            |            |          |         |      "
                  "      |");
      }
    }
    EXPECT_EQ(o.back(), "     i giorni esclusi i seguenti:.........");
  }
}

TEST(OrdineRallentamentiTest, TheHeaderAddsASlowdownsOwnCodesAndNamesTheLine) {
  Intestazione h;
  ASSERT_FALSE(imposta_intestazione("prescrizioni_1 = A", h));
  ASSERT_FALSE(imposta_intestazione("linea=ALFA-GAMMA (via BETA)", h));
  // The header's code A is added to the B the slowdown at 9500 gets on its own.
  const Disegnati d = disegna(servizio({}, {"rallentamento,    9500,   40,  400,  0,  0,  0"}), h);
  EXPECT_EQ(d.rallentamenti[4], "  Linea  ALFA-GAMMA (via BETA)");
  EXPECT_EQ(corpo(d.rallentamenti, kPrimaRigaOrdine).front().substr(68), "|    A B     |");
}

TEST(FascicoloLineaTest, WhatTheDriverMeetsKilometreByKilometre) {
  const Disegnati d = disegna(servizio({}, {"rallentamento,    7000,   30,  400,  0,  0,  0"}));
  const std::vector<std::string> righe = corpo(d.fascicolo, kPrimaRigaFascicolo);
  // Each row: chainage, route position, what, and what about it, every bar
  // in its column.
  const std::vector<std::vector<std::string>> attese = {
      {"100.000", "0", "Velocit\xE0 massima", "60 km/h"},
      {"100.000", "0", "Stazione", "ALFA, partenza 8.01"},
      {"102.500", "2500", "Cartello", "P.L. / Km 102+500"},
      {"103.000", "3000", "Pendenza", "12\x89 in discesa per 1000 m"},
      {"103.000", "3000", "Segnale di avviso", "di BETA, a sinistra"},
      {"104.200", "4200", "Segnale di protezione", "di BETA, a sinistra"},
      {"105.000", "5000", "Stazione", "BETA, fermata 8.10"},
      {"105.800", "5800", "Avviso rallentamento", "30 km/h dal km 107.000"},
      {"106.850", "6850", "Indicatori velocit\xE0", "a sinistra 75 80 80"},
      {"107.000", "7000", "Velocit\xE0 massima", "80 km/h"},
      {"107.000", "7000", "Rallentamento", "30 km/h per 400 m, fino al km 107.400"},
      {"110.000", "10000", "Stazione", "GAMMA, arrivo 8.20"},
  };
  ASSERT_EQ(righe.size(), attese.size());
  for (size_t i = 0; i < righe.size(); ++i) {
    SCOPED_TRACE(righe[i]);
    std::vector<size_t> sbarre;
    std::vector<std::string> celle;
    // The cells are the text between each pair of neighbouring bars, with blanks trimmed.
    for (size_t j = righe[i].find('|'); j != std::string::npos; j = righe[i].find('|', j + 1)) {
      if (!sbarre.empty()) {
        celle.emplace_back(senza_blank(righe[i].substr(sbarre.back() + 1, j - sbarre.back() - 1)));
      }
      sbarre.push_back(j);
    }
    // Every row has its bars at the same columns.
    EXPECT_EQ(sbarre, (std::vector<size_t>{1, 11, 21, 45, 95}));
    EXPECT_EQ(celle, attese[i]);
  }
  // The line book names the line from its first and last stations.
  EXPECT_EQ(d.fascicolo[3], "  Linea  ALFA-GAMMA");
}

}  // namespace
}  // namespace scenario
