// scenario documents: the driver's documents from an author's sources, in the
// carried documents' forms, never over a file already there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/prova_strumento_test.h"
#include "platform/file_atomico.h"
#include "prove/cartella_temporanea_test.h"
#include "text/righe.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

// Runs the documents command through esegui_prova on sources that the sources command first writes
// into a temporary folder, and checks the paths it prints, its diagnostics, its exit status and
// the files it leaves. Esempio builds that fixture for each test and runs documents on the line
// and train sources into a "documenti" subfolder, with any extra options appended; letto reads one
// written document back. righe_di splits a document into CR LF lines, and disegno reduces a line
// to its length and bar positions, so a written card can be checked against the carried form's
// layout without comparing its text. The cases cover a full run, refusal to overwrite without
// --force, bad header files, a cut name's warning and its options, a source that holds an error,
// and unreadable sources.
bool contiene(const std::string& testo, const std::string& parte) {
  return testo.find(parte) != std::string::npos;
}

// A file's lines; each must end with CR LF.
std::vector<std::string> righe_di(const std::string& testo) {
  std::vector<std::string> r;
  size_t inizio = 0;
  // The loop ends when no CR LF is left, and inizio is then the start of any unterminated tail:
  // "a\r\nb" yields {"a"} with inizio 3 against size 4, so the check below fails, while an empty
  // text yields no lines and passes.
  for (size_t fine; (fine = testo.find("\r\n", inizio)) != std::string::npos; inizio = fine + 2) {
    r.push_back(testo.substr(inizio, fine - inizio));
  }
  // This only records a failure and still returns the lines found, so the calling test goes on and
  // can report more.
  EXPECT_EQ(inizio, testo.size()) << "the last line has no CR LF";
  return r;
}

// Where a line's bars stand, and how long it is.
struct Disegno {
  size_t lunghezza;
  std::vector<size_t> sbarre;
  bool operator==(const Disegno&) const = default;
};
// For example, "| ab |" gives length 6 with bars at 0 and 5, so two lines with the same layout
// compare equal whatever their text.
Disegno disegno(const std::string& riga) {
  Disegno d{riga.size(), {}};
  for (size_t i = 0; i < riga.size(); ++i) {
    if (riga[i] == '|') d.sbarre.push_back(i);
  }
  return d;
}
// gtest finds this PrintTo by argument-dependent lookup and uses it in failure messages, so a
// mismatch shows the length and bar offsets.
void PrintTo(const Disegno& d, std::ostream* os) {
  *os << d.lunghezza << " characters, bars at";
  for (size_t s : d.sbarre) *os << " " << s;
}

// Fixture shared by the tests: a fresh temporary folder holding the line and train sources, plus
// helpers to run documents and read back what it wrote.
struct Esempio {
  CartellaTemporanea cartella;
  fs::path linea, treno;
  Esempio() {
    // EXPECT rather than ASSERT because a constructor cannot return early, so a failing sources
    // run is recorded and the test goes on with paths to files that may not exist.
    EXPECT_EQ(esegui_prova({"sources", cartella.percorso().string()}).stato, 0);
    linea = file_scenario(cartella.percorso(), FileScenario::kSorgenteLinea);
    treno = file_scenario(cartella.percorso(), FileScenario::kSorgenteTreno);
  }
  fs::path uscita() const { return cartella.percorso() / "documenti"; }
  // The fixed arguments come first and altri is appended after them, which lets each test add
  // --force, --header or warning options.
  EsitoStrumento documenti(std::vector<std::string> altri = {}) const {
    std::vector<std::string> a = {"documents", linea.string(), treno.string(), "-o",
                                  uscita().string()};
    a.insert(a.end(), altri.begin(), altri.end());
    return esegui_prova(a);
  }
  std::string letto(FileScenario f) const { return leggi_file(file_scenario(uscita(), f)); }
};

TEST(ComandoDocumentsTest, TheCarriedSourcesGiveTheCarriedFormsLineByLine) {
  Esempio es;
  // The header the carried documents show, beside the sources.
  scrivi_file_atomico(file_scenario(es.cartella.percorso(), FileScenario::kIntestazione),
                      "- the carried documents' header\r\n"
                      "fascicolo = SICILIA\r\n"
                      "validita = 30.09.2001\r\n"
                      "scheda = 2/3\r\n"
                      "linea = MORVESSA-TOLVARRE\r\n"
                      "composizione = V140 B\r\n"
                      "arrivo_origine = 10.30\r\n"
                      "partenza_destinazione = 11.15\r\n");
  const EsitoStrumento e = es.documenti();
  ASSERT_EQ(e.stato, 0) << e.err;
  EXPECT_EQ(e.err, "");
  // Standard output lists each written path on its own line, in this order: timetable card,
  // slowdowns, line book.
  EXPECT_EQ(e.out, (es.uscita() / "MorvessaC_Tolvarre_823_scheda_treno.txt").string() + "\n" +
                       (es.uscita() / "MorvessaC_Tolvarre_823_rallentamenti.txt").string() + "\n" +
                       (es.uscita() / "MorvessaC_Tolvarre_823_fascicolo.txt").string() + "\n");

  // The order holds no slowdown, as the carried one: the same bytes.
  EXPECT_EQ(es.letto(FileScenario::kRallentamenti), testo_righe(righe_rallentamenti()));

  // The card: the header and the table's head line by line, each station's
  // or change's row as the carried rows that end on their bar, the closing
  // rule; Windows-1252, "Validità" one byte a letter.
  const std::vector<std::string> portata = righe_di(testo_righe(righe_scheda()));
  // The carried card's rows are split the same way as the written card's, so both are compared
  // line for line in CR LF terms.
  const std::vector<std::string> scheda = righe_di(es.letto(FileScenario::kSchedaTreno));
  // kTesta is the number of head lines compared one by one with the carried form, and kRigaPortata
  // is the carried row whose bar layout every body row must share.
  constexpr size_t kTesta = 17, kRigaPortata = 19;
  // At least one body row plus the closing rule must exist before the loops and the back() check
  // below index into the card.
  ASSERT_GT(scheda.size(), kTesta + 1);
  for (size_t i = 0; i < kTesta; ++i) {
    EXPECT_EQ(disegno(scheda[i]), disegno(portata[i])) << "line " << i << ": " << scheda[i];
  }
  // The stop at i + 1 < size leaves out the last line, which is the closing rule and is compared
  // whole below.
  for (size_t i = kTesta; i + 1 < scheda.size(); ++i) {
    EXPECT_EQ(disegno(scheda[i]), disegno(portata[kRigaPortata]))
        << "line " << i << ": " << scheda[i];
  }
  EXPECT_EQ(scheda.back(), portata.back());
  // Checks the bytes themselves: each accented letter must take a single byte, so the text must
  // not be converted to UTF-8.
  EXPECT_EQ(scheda[6].substr(0, 12), " | Validit\xE0 ");
  EXPECT_EQ(scheda[4].substr(47, 15), "     Scheda n\xB0 ");
  // Four stations and the limit's three changes between them.
  EXPECT_EQ(scheda.size(), kTesta + 7 + 1);
  EXPECT_EQ(scheda[kTesta],
            "  | 60  | 60  |132.100  |   MORVESSA C..........| 10.30   10.32 |   |  /   "
            "|                   |");

  const std::vector<std::string> fascicolo = righe_di(es.letto(FileScenario::kFascicolo));
  EXPECT_TRUE(contiene(es.letto(FileScenario::kFascicolo),
                       "| Segnale di protezione | di TOLVARRE, a sinistra e a destra"));
  for (size_t i = 9; i < fascicolo.size(); ++i) {
    EXPECT_EQ(disegno(fascicolo[i]).sbarre, (std::vector<size_t>{1, 11, 21, 45, 95}))
        << fascicolo[i];
  }
}

TEST(ComandoDocumentsTest, ADocumentThereIsNeverReplacedWithoutForce) {
  Esempio es;
  // Only the line book is put in the way, yet the run must write none of the three documents.
  const fs::path mio = file_scenario(es.uscita(), FileScenario::kFascicolo);
  fs::create_directories(es.uscita());
  scrivi_file_atomico(mio, "mine\r\n");
  const EsitoStrumento e = es.documenti();
  EXPECT_EQ(e.stato, 1);
  EXPECT_EQ(e.out, "");
  EXPECT_TRUE(contiene(e.err, mio.string() + ": error: already exists")) << e.err;
  EXPECT_TRUE(contiene(e.err, "scenario documents: nothing was written")) << e.err;
  EXPECT_EQ(leggi_file(mio), "mine\r\n");
  // The card did not collide with anything, so its absence shows that the run writes nothing at
  // all once any target exists.
  EXPECT_FALSE(fs::exists(file_scenario(es.uscita(), FileScenario::kSchedaTreno)));

  // The same run with --force succeeds and replaces the existing file's content.
  const EsitoStrumento f = es.documenti({"--force"});
  EXPECT_EQ(f.stato, 0) << f.err;
  EXPECT_NE(leggi_file(mio), "mine\r\n");

  // In the sources' own folder the carried documents are there already.
  const EsitoStrumento qui = esegui_prova(
      {"documents", es.linea.string(), es.treno.string(), "-o", es.cartella.percorso().string()});
  // Status 1 here too: writing next to the sources collides with the documents already there,
  // without --force.
  EXPECT_EQ(qui.stato, 1);
  EXPECT_TRUE(contiene(qui.err, "MorvessaC_Tolvarre_823_scheda_treno.txt: error: already exists"))
      << qui.err;
}

TEST(ComandoDocumentsTest, AHeaderFileThatCannotBeReadWritesNothing) {
  const struct {
    const char* nome;
    std::string testo;
    std::string detto;
  } casi[] = {
      {"an unknown key", "validita = 1.1.2001\r\nfacsicolo = SICILIA\r\n",
       "_intestazione.txt:2:1: error: intestazione: unknown key \"facsicolo\"; did you mean "
       "\"fascicolo\"?"},
      {"a line without =", "\r\n  SICILIA\r\n",
       "_intestazione.txt:2:3: error: intestazione: the line holds \"SICILIA\" and no \"=\""},
      {"a key given twice", "a = X\r\na = Y\r\n",
       "_intestazione.txt:2:1: error: intestazione: the key \"a\" is given twice, first on line 1"},
  };
  // Each case builds its own Esempio, so the header and the output folder start clean; detto holds
  // the expected file:line:column message.
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    Esempio es;
    scrivi_file_atomico(file_scenario(es.cartella.percorso(), FileScenario::kIntestazione),
                        c.testo);
    const EsitoStrumento e = es.documenti();
    EXPECT_EQ(e.stato, 1);
    EXPECT_TRUE(contiene(e.err, c.detto)) << e.err;
    EXPECT_TRUE(contiene(e.err, "scenario documents: nothing was written")) << e.err;
    // A refused header means the output folder itself is never created.
    EXPECT_FALSE(fs::exists(es.uscita()));
  }
  // One named with --header must be there.
  Esempio es;
  // A --header path that does not exist is an error with status 1, even though the default header
  // would have been readable.
  const EsitoStrumento e =
      es.documenti({"--header", (es.cartella.percorso() / "manca.txt").string()});
  EXPECT_EQ(e.stato, 1);
  EXPECT_TRUE(contiene(e.err, "manca.txt: error: the header file cannot be read")) << e.err;
}

TEST(ComandoDocumentsTest, ANameCutToItsBoxIsAWarningAtItsLineThatOptionsTurnOffOrMakeAnError) {
  Esempio es;
  const std::string treno = leggi_file(es.treno);
  const std::string lungo = "SAN CATALDO DI CALTANISSETTA";
  std::string cambiato = treno;
  // Replaces the first "SAN CATALDO" (11 characters) with a 28-character name, longer than the
  // card box's 20 characters, so the name is cut to its first 20.
  cambiato.replace(cambiato.find("SAN CATALDO"), 11, lungo);
  scrivi_file_atomico(es.treno, cambiato);
  const EsitoStrumento e = es.documenti();
  // A cut name is a warning only: the run still succeeds and writes the cut name on the card.
  EXPECT_EQ(e.stato, 0) << e.err;
  EXPECT_TRUE(contiene(e.err,
                       "MorvessaC_Tolvarre_823-.txt:30:73: warning: stazione: field 17 "
                       "(nome) holds \"SAN CATALDO DI CALTANISSETTA\" (28 characters), but "
                       "the timetable card's box \"Localita'\" holds 20: it is cut to \"SAN "
                       "CATALDO DI CALTA\"; shorten the name [-Wbox-width]"))
      << e.err;
  EXPECT_TRUE(contiene(es.letto(FileScenario::kSchedaTreno), "|   SAN CATALDO DI CALTA|"));
  // The later runs need --force because the first run has already written the documents;
  // -Wno-box-width leaves the error stream empty.
  EXPECT_EQ(es.documenti({"--force", "-Wno-box-width"}).err, "");
  const EsitoStrumento errore = es.documenti({"--force", "-Werror"});
  // With -Werror the same warning becomes an error and the status is 3, not the 1 of a refused
  // run.
  EXPECT_EQ(errore.stato, 3);
  EXPECT_TRUE(contiene(errore.err, "error: stazione: field 17")) << errore.err;
  EXPECT_TRUE(contiene(errore.err, "[-Werror=box-width]")) << errore.err;
}

TEST(ComandoDocumentsTest, SourcesThatHoldAnErrorGiveTheDocumentsOfWhatWasRead) {
  Esempio es;
  // The README's mistake: the second signal before San Cataldo on the first.
  std::string treno = leggi_file(es.treno);
  // Replaces 21 characters with 21, moving that signal's position from 5600 to 4400 while keeping
  // the file's columns in place.
  treno.replace(treno.find("segnale,    5600,   2"), 21, "segnale,    4400,   2");
  scrivi_file_atomico(es.treno, treno);
  const EsitoStrumento e = es.documenti();
  // Status 3 together with the documents read below: an error in the sources still leaves
  // documents built from what was read before it.
  EXPECT_EQ(e.stato, 3);
  EXPECT_TRUE(contiene(e.err, "MorvessaC_Tolvarre_823-.txt:36:13: error 16")) << e.err;
  // The reading stopped there, after the stations: the signals after it are
  // not in the line book.
  EXPECT_TRUE(contiene(es.letto(FileScenario::kSchedaTreno), "TOLVARRE"));
  const std::string fascicolo = es.letto(FileScenario::kFascicolo);
  EXPECT_TRUE(contiene(fascicolo, "| Segnale di avviso     | di SAN CATALDO")) << fascicolo;
  // The signals after the error are missing from the line book, while one before it is present.
  EXPECT_FALSE(contiene(fascicolo, "di SERRADIFALCO")) << fascicolo;
}

// Beside the sources, the line book and the header file are no third source:
// a folder of one pair stays one pair for every tool that looks for it.
TEST(ComandoDocumentsTest, ADocumentBesideTheSourcesIsNeverTakenForOne) {
  Esempio es;
  const fs::path dir = es.cartella.percorso();
  scrivi_file_atomico(file_scenario(dir, FileScenario::kIntestazione), "fascicolo = SICILIA\r\n");
  // Writes the documents and a header into the sources' own folder, with --force because the
  // carried documents are already there.
  ASSERT_EQ(esegui_prova(
                {"documents", es.linea.string(), es.treno.string(), "-o", dir.string(), "--force"})
                .stato,
            0);
  // Comparing the folder with itself must still succeed, which requires diff to find one pair of
  // sources there and to skip the written documents and the header.
  const EsitoStrumento d = esegui_prova({"diff", dir.string(), dir.string()});
  EXPECT_EQ(d.stato, 0) << d.err;
}

TEST(ComandoDocumentsTest, SourcesThatCannotBeReadWriteNothing) {
  CartellaTemporanea cartella;
  // The temporary folder is empty, so neither source exists.
  const EsitoStrumento e =
      esegui_prova({"documents", (cartella.percorso() / "Prova_linea.txt").string(),
                    (cartella.percorso() / "Prova_7-.txt").string(), "-o",
                    (cartella.percorso() / "documenti").string()});
  EXPECT_EQ(e.stato, 1);
  // The error names the line source, and the output folder is never created.
  EXPECT_TRUE(contiene(e.err, "Prova_linea.txt: error")) << e.err;
  EXPECT_FALSE(fs::exists(cartella.percorso() / "documenti"));
}

}  // namespace
}  // namespace scenario
