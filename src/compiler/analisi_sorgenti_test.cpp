#include "compiler/analisi_sorgenti.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/prova_sorgenti_test.h"
#include "text/righe.h"
#include "text/scenario_testi.h"

namespace scenario {
namespace {

SorgenteAnalizzata linea(const std::string& testo) {
  return analizza_sorgente(SorgenteFormato::kLinea, {"l_linea.txt", testo});
}
SorgenteAnalizzata treno(const std::string& testo) {
  return analizza_sorgente(SorgenteFormato::kTreno, {"l_1-.txt", testo});
}

// The entries a keyword field starts in the reader's own walk, by their keywords.
std::vector<std::string> parole(const SorgenteAnalizzata& s) {
  std::vector<std::string> r;
  for (const VoceAnalizzata& v : s.voci) r.emplace_back(v.formato->parola);
  return r;
}

// The readers recognise what the table says they do: for every keyword of
// the table, as written, in capitals, cut by a letter or buried in other
// text, the entries the reader starts on that field are the entries whose
// tests in the table the field passes, in the same order. A keyword the
// table lacks, or a test it spells differently, fails here.
TEST(AnalisiSorgentiTest, TheReadersRecogniseWhatTheTableSaysTheyDo) {
  for (const VoceFormato& v : voci_formato()) {
    const std::string p(v.parola);
    std::vector<std::string> campi = {p, minuscole(p), "x" + p + "x"};
    std::string maiuscolo = p;
    for (char& c : maiuscolo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    campi.push_back(maiuscolo);
    for (size_t i = 0; i < p.size(); ++i) campi.push_back(p.substr(0, i) + p.substr(i + 1));
    for (const std::string& campo : campi) {
      SCOPED_TRACE(std::string(v.parola) + ": \"" + campo + "\"");
      const bool generale = v.sezione == "[generale]";
      std::vector<std::string> attese;
      for (const VoceFormato* w : voci_riconosciute(campo, v.sorgente, generale)) {
        attese.emplace_back(w->parola);
      }
      // Enough empty fields after the keyword for any entry: each reads as 0.
      const std::string riga = campo + std::string(40, ',') + "\r\n";
      SorgenteAnalizzata s;
      if (v.sorgente == SorgenteFormato::kTreno) {
        s = treno(crlf({"[generale]"}) + riga + crlf({"[fine]"}));
      } else if (generale) {
        s = linea(crlf({"[generale]"}) + riga + crlf({"[curve]", "[fine]"}));
      } else {
        s = linea(linea_minima(riga));
      }
      std::vector<std::string> lette = parole(s);
      if (v.sorgente == SorgenteFormato::kLinea && !generale) {
        // The route's own general entries come first.
        lette.erase(lette.begin(), lette.begin() + 2);
      }
      EXPECT_EQ(lette, attese);
    }
  }
}

// A source walked dry holds every entry, also those after the place where
// compiling stops: an entry whose field cannot be read ends there and the
// walk goes on at the next line, or at the failed field's own line when the
// entry had run into it.
TEST(AnalisiSorgentiTest, TheWalkGoesOnPastEveryStop) {
  const SorgenteAnalizzata s = treno(treno_minimo(
      crlf({"velocita,  0,  60", "velocita;  14000;    90", "velocita,  15000,  95",
            "segnale,  4400,  1", "segnale,  5600,  2, 4, 1,  0, 0,    0,  0,0,0, 0"})));
  ASSERT_EQ(parole(s), (std::vector<std::string>{"velocita", "velocita", "velocita", "segnale",
                                                  "segnale"}));
  // "velocita;  14000;    90" holds no comma: the whole line is the keyword
  // field, and the position is looked for on the next line, whose keyword
  // is no number; that line then starts an entry of its own.
  const VoceAnalizzata& senza_virgole = s.voci[1];
  EXPECT_EQ(senza_virgole.parola.testo, "velocita;  14000;    90");
  ASSERT_TRUE(senza_virgole.fallito);
  EXPECT_EQ(senza_virgole.fallito->riga, 4);
  EXPECT_TRUE(senza_virgole.campi.empty());
  EXPECT_EQ(s.voci[2].parola.riga, 4);
  EXPECT_EQ(s.voci[2].valore(2), 95);
  // The first signal runs into the next line, whose keyword is no number.
  const VoceAnalizzata& primo = s.voci[3];
  ASSERT_TRUE(primo.fallito);
  EXPECT_EQ(primo.motivo, MotivoLettura::kSenzaCifre);
  EXPECT_EQ(primo.fallito->riga, 6);
  EXPECT_EQ(primo.campi.size(), 2u);
  EXPECT_FALSE(primo.su_una_riga());
  const VoceAnalizzata& secondo = s.voci[4];
  EXPECT_EQ(secondo.parola.riga, 6);
  EXPECT_TRUE(secondo.completa());
  EXPECT_EQ(secondo.valore(1), 5600);
  EXPECT_EQ(secondo.celle, (std::vector<CellaVoce>{{113, RuoloCella::kPropria}}));
  // A failure on the entry's own line: the walk resumes on the next.
  const SorgenteAnalizzata t = treno(treno_minimo(
      crlf({"segnale,  4400,  1x, 4", "segnale,  5600,  2, 4, 1,  0, 0,    0,  0,0,0, 0"})));
  ASSERT_EQ(t.voci.size(), 2u);
  EXPECT_EQ(t.voci[0].motivo, MotivoLettura::kCarattere);
  EXPECT_EQ(t.voci[1].parola.riga, 3);
}

// Each field keeps where the reading goes on after it, so that an editor
// tells which field a place on the line is in.
TEST(AnalisiSorgentiTest, EachFieldKnowsWhereTheNextBegins) {
  const SorgenteAnalizzata s = treno(treno_minimo(crlf({"orologio,  10   31 ,0"})));
  ASSERT_EQ(s.voci.size(), 1u);
  const std::vector<CampoLetto>& c = s.voci[0].campi;
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(s.voci[0].parola.colonna_dopo, 10);  // after the comma
  EXPECT_EQ(c[0].colonna, 12);
  EXPECT_EQ(c[0].colonna_dopo, 15);  // blanks alone part the numbers: past the first
  EXPECT_EQ(c[1].colonna_dopo, 21);  // the blank and the comma after it
  EXPECT_EQ(c[2].riga_dopo, 3);      // the line end
  EXPECT_EQ(c[2].colonna_dopo, 1);
}

// The cells each entry's place gives a kind to, by its recorder's rule.
TEST(AnalisiSorgentiTest, EachEntryNamesTheCellsItTakes) {
  const SorgenteAnalizzata s = treno(treno_minimo(
      crlf({"stazione,    6600, 21,  300,  0, 0, 1,  0,0,0,  4,1,1,    0,   0, 0, 0, SAN CATALDO",
            "stazione,    9000, 30,  300,  0, 0, 1,  0,0,0,  4,1,1,    0,   0, 0, 0, FERMATA",
            "rallentamento,    5000,   30,  400,  1,  1,  0",
            "rallentamento,    1000,   30,  1,  1,  1,  0", "abbattimento,    9000,    0"})));
  ASSERT_EQ(s.voci.size(), 5u);
  EXPECT_EQ(s.voci[0].celle, (std::vector<CellaVoce>{{135, RuoloCella::kPropria}}));
  EXPECT_TRUE(s.voci[1].celle.empty());  // a type of 25 or more marks no cell
  EXPECT_EQ(s.voci[2].celle, (std::vector<CellaVoce>{{77, RuoloCella::kAvviso},
                                                     {101, RuoloCella::kInizio},
                                                     {109, RuoloCella::kFine},
                                                     {76, RuoloCella::kPreavviso},
                                                     {75, RuoloCella::kPreavviso},
                                                     {74, RuoloCella::kPreavviso},
                                                     {73, RuoloCella::kPreavviso}}));
  // Near the start: no warning point, and start and end on one cell.
  EXPECT_EQ(s.voci[3].celle, (std::vector<CellaVoce>{{21, RuoloCella::kInizio}}));
  EXPECT_EQ(s.voci[4].celle, (std::vector<CellaVoce>{{180, RuoloCella::kPropria}}));
}

// Compiling the carried scenario, the reader reads every entry the form
// holds, with the same fields, and marks the cells the form names.
TEST(AnalisiSorgentiTest, TheCarriedScenarioIsReadAsItsFormSays) {
  const std::string l = testo_righe(righe_linea()), t = testo_righe(righe_treno());
  AnalisiSorgenti a =
      analizza_sorgenti({"MorvessaC_Tolvarre_linea.txt", l}, {"MorvessaC_Tolvarre_823-.txt", t});
  AnnotazioneAnalisi annota(a, nullptr);
  SorgentiScenario s;
  s.linea = "MorvessaC_Tolvarre_linea.txt";
  s.treno = "MorvessaC_Tolvarre_823-.txt";
  s.elimina = false;
  s.testo_linea = l;
  s.testo_treno = t;
  s.osservatore = &annota;
  ModelloPercorso m = modello_iniziale();
  memorizza_dati(m, s);
  EXPECT_EQ(m.codice_errore, 0);
  EXPECT_TRUE(annota.discordanze().empty()) << annota.discordanze().front();
  for (const SorgenteAnalizzata* f : {&a.linea, &a.treno}) {
    for (const VoceAnalizzata& v : f->voci) {
      SCOPED_TRACE(f->nome + ":" + std::to_string(v.parola.riga));
      EXPECT_TRUE(v.letta);
      EXPECT_EQ(v.codice, 0);
    }
  }
  // The stations fill items 1 upward, the boards items 80 downward.
  int stazioni = 0;
  for (const VoceAnalizzata& v : a.treno.voci) {
    if (v.formato->genere == GenereVoce::kStazione) {
      EXPECT_EQ(v.voce, ++stazioni);
    }
  }
  EXPECT_GT(stazioni, 1);
}

// Compiling stops at a recorded error; the form still holds what follows,
// and says which entries the reader reached.
TEST(AnalisiSorgentiTest, TheFormSaysWhereCompilingStopped) {
  const std::string l = linea_minima();
  const std::string t = treno_minimo(crlf({"segnale,    1000,   1, 4, 1,  0, 0,    0,  0,0,0, 0",
                                           "segnale,    1000,   2, 4, 1,  0, 0,    0,  0,0,0, 0",
                                           "segnale,    2000,   1, 4, 1,  0, 0,    0,  0,0,0, 0"}));
  AnalisiSorgenti a = analizza_sorgenti({"l_linea.txt", l}, {"l_1-.txt", t});
  AnnotazioneAnalisi annota(a, nullptr);
  SorgentiScenario s;
  s.linea = "l_linea.txt";
  s.treno = "l_1-.txt";
  s.elimina = false;
  s.testo_linea = l;
  s.testo_treno = t;
  s.osservatore = &annota;
  ModelloPercorso m = modello_iniziale();
  memorizza_dati(m, s);
  EXPECT_EQ(m.codice_errore, 16);
  ASSERT_EQ(a.treno.voci.size(), 3u);
  EXPECT_TRUE(a.treno.voci[0].registrata);
  EXPECT_TRUE(a.treno.voci[1].letta);
  EXPECT_FALSE(a.treno.voci[1].registrata);
  EXPECT_EQ(a.treno.voci[1].codice, 16);
  EXPECT_FALSE(a.treno.voci[2].letta);
  EXPECT_TRUE(a.treno.voci[2].completa());
  EXPECT_TRUE(annota.discordanze().empty());
}

// Each field as the reader splits it: numbers parted by blanks alone are
// fields of their own, empty fields read as 0, a text keeps its inner blanks.
TEST(AnalisiSorgentiTest, AnEntrysFieldsAreSplitAsTheReaderReadsThem) {
  struct Caso {
    const char* riga;
    SorgenteFormato sorgente;
    const char* sezione;
    std::vector<std::string> valori;  // the fields' texts, in order
  } casi[] = {
      {"segnale,    4400,   1, 4", SorgenteFormato::kTreno, "[segnali]", {"4400", "1", "4"}},
      {"orologio,    10              31            0 ",
       SorgenteFormato::kTreno,
       "[generale]",
       {"10", "31", "0"}},
      {"indicatori_vmax,  6850,  75,  80,  80,  0,  ,  ,  ,  0",
       SorgenteFormato::kLinea,
       "[cartelli]",
       {"6850", "75", "80", "80", "0", "", "", "", "0"}},
      {"cartello_indicatore,  3250,   (Sotto via)  ",
       SorgenteFormato::kLinea,
       "[indicazioni]",
       {"3250", "(Sotto via)"}},
      // The line ends after a comma: the next field is there, empty.
      {"segnale, 4400,", SorgenteFormato::kTreno, "[segnali]", {"4400", ""}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.riga);
    const std::string riga = std::string(c.riga) + "\r\n";
    const SorgenteAnalizzata s =
        c.sorgente == SorgenteFormato::kTreno
            ? treno(crlf({"[generale]"}) + (std::string(c.sezione) == "[generale]"
                                                ? ""
                                                : std::string(c.sezione) + "\r\n") +
                    riga)
            : linea(linea_minima(std::string(c.sezione) + "\r\n" + riga));
    ASSERT_FALSE(s.voci.empty());
    const VoceAnalizzata& v = s.voci.back();
    std::vector<std::string> valori;
    for (const CampoLetto& f : v.campi) {
      if (f.riga == v.parola.riga) valori.push_back(f.testo);
    }
    EXPECT_EQ(valori, c.valori);
  }
  // A header, a comment, and a route's general entry past its general section
  // start no entry.
  const SorgenteAnalizzata t = treno(treno_minimo(crlf({"[segnali]", "  -segnale, 4400"})));
  EXPECT_TRUE(t.voci.empty());
  const SorgenteAnalizzata l = linea(linea_minima(crlf({"lunghezza percorso, 31000"})));
  EXPECT_EQ(parole(l), (std::vector<std::string>{"lunghezza percorso",
                                                 "ripetizione segnali 4 codici"}));
}

TEST(AnalisiSorgentiTest, TheCursorIsOnTheFieldWhoseReadingItFollows) {
  const SorgenteAnalizzata s = treno(crlf({"[generale]", "orologio,  10 31,   0, 9"}));
  ASSERT_EQ(s.voci.size(), 1u);
  struct Caso {
    int colonna;  // zero-based, as an editor counts
    size_t campo;
  } casi[] = {
      {0, 0},  {8, 0},  {9, 1},  {12, 1}, {13, 1},  // up to the blank after 10
      {14, 2}, {16, 2}, {17, 3}, {21, 3},           // after a comma
      {22, 4}, {24, 4},                             // left over: the entry has three fields
  };
  for (const Caso& c : casi) {
    EXPECT_EQ(campo_al_posto(s, s.voci[0], 2, c.colonna + 1), c.campo) << c.colonna;
  }
  EXPECT_EQ(s.voci[0].valore(2), 31);
  EXPECT_EQ(s.voci[0].valore(5), std::nullopt);
}

TEST(AnalisiSorgentiTest, LinesKnowTheirSectionWhateverEndsThem) {
  const SorgenteAnalizzata s =
      treno("[generale]\r\nsabbia, 1\n  [segnali]  \rsegnale, 1");
  ASSERT_EQ(s.inizi_righe.size(), 4u);
  EXPECT_EQ(s.riga(2), "sabbia, 1");
  EXPECT_EQ(s.riga(4), "segnale, 1");
  EXPECT_EQ(s.riga(5), "");
  ASSERT_NE(s.intestazione_alla_riga(2), nullptr);
  EXPECT_EQ(nome_sezione(*s.intestazione_alla_riga(2)), "[generale]");
  ASSERT_NE(s.intestazione_alla_riga(4), nullptr);
  EXPECT_EQ(nome_sezione(*s.intestazione_alla_riga(4)), "[segnali]");
}

}  // namespace
}  // namespace scenario
