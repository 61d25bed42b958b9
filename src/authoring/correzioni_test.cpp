#include "authoring/correzioni.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "authoring/compila_sorgenti.h"
#include "platform/file_atomico.h"
#include "text/righe.h"
#include "text/scenario_testi.h"

namespace scenario {
namespace {

constexpr const char* kLinea = "MorvessaC_Tolvarre_linea.txt";
constexpr const char* kTreno = "MorvessaC_Tolvarre_823-.txt";

EsitoCompilazione compila(const std::string& linea, const std::string& treno) {
  return compila_sorgenti(richiesta_in_memoria(kLinea, linea, kTreno, treno));
}

// The diagnostic named `chi` (a code or a warning) on line `riga` of `file`.
const Diagnostica* trovata(const EsitoCompilazione& e, const std::string& file, int riga,
                           const std::string& chi) {
  for (const Diagnostica& d : e.diagnostiche) {
    const std::string nome = d.codice != 0 ? std::to_string(d.codice) : d.avviso;
    if (d.livello != Livello::kNota && d.luogo.file == file && d.luogo.riga == riga &&
        nome == chi) {
      return &d;
    }
  }
  return nullptr;
}

// The carried scenario with one line edited to hold a mistake; each fix of
// the mistake's diagnostic gives the line an author meant, and compiled
// again the diagnostic is gone.
TEST(CorrezioniTest, EachFixGivesTheLineMeantAndTheDiagnosticGoes) {
  struct Caso {
    bool linea;
    const char* giusta;  // the carried line
    const char* sbagliata;
    const char* chi;                    // the diagnostic: its code, or its warning's name
    std::vector<std::string> corrette;  // the line after each fix, the preferred first
  };
  const Caso casi[] = {
      {false, "sabbia,    120", "sabbai,    120", "unknown-keyword", {"sabbia,    120"}},
      {true,
       "pendenza,  150,   3",
       "pendnza,  150,   3",
       "unknown-keyword",
       {"pendenza,  150,   3"}},
      // Read only in lower case; a hyphen that makes a comment; a curve
      // keyword keeps its side and class.
      {true, "sfondo uno,    0", "Sfondo Uno,    0", "unknown-keyword", {"sfondo uno,    0"}},
      {true,
       "cartello_indicatore,  3250,   (Sottovia)",
       "cartello-indicatore,  3250,   (Sottovia)",
       "unknown-keyword",
       {"cartello_indicatore,  3250,   (Sottovia)"}},
      {true,
       "curvas5,  3800,  200",
       "crvas5,  3800,  200",
       "unknown-keyword",
       {"curvas5,  3800,  200"}},
      {true,
       "curvas5,  3800,  200",
       "curva5,  3800,  200",
       "curve-side",
       {"curvad5,  3800,  200", "curvas5,  3800,  200"}},
      // Into the range; onto the multiple, both when two are as near.
      {true,
       "pendenza,  150,   3",
       "pendenza,  150,   120",
       "out-of-range",
       {"pendenza,  150,   100"}},
      {true,
       "pendenza,  150,   3",
       "pendenza,  150,   -300",
       "wrapped-value",
       {"pendenza,  150,   -100"}},
      {false,
       "velocita,    6800,    75",
       "velocita,    6800,    77",
       "out-of-range",
       {"velocita,    6800,    75"}},
      {false,
       "aderenza,     650,    85",
       "aderenza,     675,    85",
       "out-of-range",
       {"aderenza,     650,    85", "aderenza,     700,    85"}},
      {true,
       "ripetizione segnali 4 codici,    0    ,0",
       "ripetizione segnali 4 codici,    30    ,0",
       "3",
       {"ripetizione segnali 4 codici,    50    ,0"}},
      {false,
       "stazione,    6600, 21,  300,",
       "stazione,    6620, 21,  300,",
       "8",
       {"stazione,    6600, 21,  300,"}},
      {false,
       "stazione,    6600, 21,  300,",
       "stazione,    6600, 21,  350,",
       "9",
       {"stazione,    6600, 21,  300,", "stazione,    6600, 21,  400,"}},
      {false, "0, SAN CATALDO", "0, \"SAN CATALDO\"", "quoted-text", {"0, SAN CATALDO"}},
      // The second signal typed where the first stands: the nearest free
      // cells either side.
      {false,
       "segnale,    5600,   2,",
       "segnale,    4400,   2,",
       "16",
       {"segnale,    4350,   2,", "segnale,    4450,   2,"}},
  };
  const std::string linea = testo_righe(righe_linea()), treno = testo_righe(righe_treno());
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.sbagliata);
    std::string l = linea, t = treno;
    std::string& testo = c.linea ? l : t;
    const size_t i = testo.find(c.giusta);
    ASSERT_NE(i, std::string::npos);
    testo.replace(i, std::string(c.giusta).size(), c.sbagliata);
    const int riga = static_cast<int>(std::count(testo.begin(), testo.begin() + i, '\n')) + 1;
    const std::string file = c.linea ? kLinea : kTreno;

    const EsitoCompilazione e = compila(l, t);
    ASSERT_TRUE(e.analisi);
    const Diagnostica* d = trovata(e, file, riga, c.chi);
    ASSERT_NE(d, nullptr) << "no " << c.chi << " at line " << riga;
    const std::vector<Correzione> fix = correzioni(*e.analisi, *d);
    ASSERT_EQ(fix.size(), c.corrette.size());
    EXPECT_TRUE(fix[0].preferita);
    for (size_t k = 0; k < fix.size(); ++k) {
      SCOPED_TRACE(fix[k].titolo);
      const std::vector<std::string> righe =
          applica_modifiche(dividi_righe(testo), fix[k].modifiche, file);
      EXPECT_NE(righe[static_cast<size_t>(riga) - 1].find(c.corrette[k]), std::string::npos)
          << righe[static_cast<size_t>(riga) - 1];
      const std::string corretto = testo_linee_cp1252(righe);
      const EsitoCompilazione dopo = c.linea ? compila(corretto, t) : compila(l, corretto);
      EXPECT_EQ(trovata(dopo, file, riga, c.chi), nullptr);
    }
  }
}

// Diagnostics with no fix, or none that can be made: nothing is offered.
TEST(CorrezioniTest, NoFixWhereNoneIsMeant) {
  const std::string linea = testo_righe(righe_linea());
  std::string treno = testo_righe(righe_treno());
  // A word no keyword is near, and a keyword of the other source.
  treno.insert(treno.find("sabbia,"), "quidditas,  4\r\npendenza,  150,   3\r\n");
  const EsitoCompilazione e = compila(linea, treno);
  ASSERT_TRUE(e.analisi);
  size_t ignote = 0;
  for (const Diagnostica& d : e.diagnostiche) {
    if (d.avviso != "unknown-keyword") continue;
    ++ignote;
    EXPECT_TRUE(correzioni(*e.analisi, d).empty()) << d.messaggio;
  }
  EXPECT_EQ(ignote, 2u);
}

// compile --fix makes one fix per diagnostic, never two on one field.
TEST(CorrezioniTest, TheFixesToMakeTakeOnePerDiagnosticAndNeverOverlap) {
  const std::string linea = testo_righe(righe_linea());
  std::string treno = testo_righe(righe_treno());
  // Error 8 and the out-of-range warning fall on the same field.
  treno.replace(treno.find("stazione,    6600,"), 18, "stazione,    6620,");
  treno.replace(treno.find("sabbia,"), 7, "sabbai,");
  const EsitoCompilazione e = compila(linea, treno);
  ASSERT_TRUE(e.analisi);
  const std::vector<Correzione> fatte = correzioni_da_fare(*e.analisi, e.diagnostiche);
  ASSERT_EQ(fatte.size(), 2u);
  std::vector<ModificaTesto> tutte;
  for (const Correzione& c : fatte)
    tutte.insert(tutte.end(), c.modifiche.begin(), c.modifiche.end());
  const std::string dopo =
      testo_linee_cp1252(applica_modifiche(dividi_righe(treno), tutte, kTreno));
  EXPECT_NE(dopo.find("stazione,    6600,"), std::string::npos);
  EXPECT_NE(dopo.find("sabbia,    120"), std::string::npos);
}

// Two signals typed where a third stands: each is moved, to a cell of its own.
TEST(CorrezioniTest, TwoSignalsRefusedOnOneCellAreMovedToTwoCells) {
  const std::string linea = testo_righe(righe_linea());
  std::string treno = testo_righe(righe_treno());
  treno.replace(treno.find("segnale,    5600,"), 17, "segnale,    4400,");
  treno.replace(treno.find("segnale,   17300,"), 17, "segnale,    4400,");
  const EsitoCompilazione e = compila(linea, treno);
  ASSERT_TRUE(e.analisi);
  const std::vector<Correzione> fatte = correzioni_da_fare(*e.analisi, e.diagnostiche);
  std::vector<std::string> posizioni;
  for (const Correzione& c : fatte) {
    if (c.cella) posizioni.push_back(c.modifiche.front().testo);
  }
  EXPECT_EQ(posizioni, (std::vector<std::string>{"4350", "4450"}));
}

}  // namespace
}  // namespace scenario

namespace scenario {
namespace {
namespace fs = std::filesystem;

// Every fix of every diagnostic the golden cases and the builder's fuzz
// inputs draw: its edits apply, and compiled again the diagnostic it mends
// is gone from its line (one fewer of its kind on its field there: a
// line may hold two). How many were made is printed.
// A diagnostic's kind and, for a field's value, which field it is: the
// message's words before "holds".
std::string identita(const Diagnostica& d) {
  const std::string nome = d.codice != 0 ? std::to_string(d.codice) : d.avviso;
  const size_t tiene = d.messaggio.find(" holds ");
  return nome + " " + (tiene == std::string::npos ? "" : d.messaggio.substr(0, tiene));
}

size_t quante(const EsitoCompilazione& e, const std::string& file, int riga,
              const std::string& chi) {
  size_t n = 0;
  for (const Diagnostica& d : e.diagnostiche) {
    n += d.livello != Livello::kNota && d.luogo.file == file && d.luogo.riga == riga &&
         identita(d) == chi;
  }
  return n;
}

TEST(CorrezioniTest, EveryFixOfTheGoldenCasesAndTheCorpusMendsItsDiagnostic) {
  std::vector<std::pair<std::string, std::string>> coppie;
  std::vector<fs::path> file;
  for (const auto& e : fs::directory_iterator(CARTELLA_GOLDEN)) {
    if (fs::exists(e.path() / "route.txt")) {
      coppie.emplace_back(leggi_file(e.path() / "route.txt"), leggi_file(e.path() / "service.txt"));
    }
  }
  constexpr std::string_view kSeparatore = "\n====\n";
  for (const auto& e :
       fs::directory_iterator(fs::path(CARTELLA_FUZZ) / "corpus" / "compilazione")) {
    const std::string byte = leggi_file(e.path());
    const size_t i = byte.find(kSeparatore);
    coppie.emplace_back(byte.substr(0, i),
                        i == std::string::npos ? "" : byte.substr(i + kSeparatore.size()));
  }
  size_t fatte = 0;
  for (const auto& [linea, treno] : coppie) {
    const EsitoCompilazione e = compila(linea, treno);
    if (!e.analisi) continue;
    for (const Diagnostica& d : e.diagnostiche) {
      for (const Correzione& c : correzioni(*e.analisi, d)) {
        SCOPED_TRACE(d.luogo.file + ":" + std::to_string(d.luogo.riga) + ": " + d.messaggio +
                     " / " + c.titolo);
        const bool in_linea = d.luogo.file == kLinea;
        const std::string& testo = in_linea ? linea : treno;
        std::vector<std::string> righe;
        ASSERT_NO_THROW(righe = applica_modifiche(dividi_righe(testo), c.modifiche, d.luogo.file));
        const std::string nuovo = testo_linee_cp1252(righe, a_capo_finale(testo));
        const EsitoCompilazione dopo = in_linea ? compila(nuovo, treno) : compila(linea, nuovo);
        const std::string chi = identita(d);
        EXPECT_LT(quante(dopo, d.luogo.file, d.luogo.riga, chi),
                  quante(e, d.luogo.file, d.luogo.riga, chi));
        ++fatte;
      }
    }
  }
  std::cout << fatte << " fixes made on " << coppie.size() << " pairs\n";
}

}  // namespace
}  // namespace scenario
