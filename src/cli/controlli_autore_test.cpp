// The mistakes an author makes when editing the example sources: each one is
// reported on the line it was made, where the format alone would pass it in
// silence. The compiled bytes are those of the same sources as before: every
// case here is a diagnostic, never a change in what is written.

#include <gtest/gtest.h>

#include <algorithm>

#include "cli/prova_strumento_test.h"
#include "platform/file_atomico.h"
#include "prove/cartella_temporanea_test.h"
#include "text/lettore_json.h"
#include "text/righe.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

// The carried source's bytes with line `riga` (1-based) replaced by `nuova`,
// taken as raw bytes.
std::string con_riga(const Righe& righe, int riga, const std::string& nuova) {
  // The carried text is split at each "\r\n" and every line is written back with "\r\n", so only
  // line `riga` (counted from 1) changes; e.g. riga 3 swaps the third line and keeps the others
  // byte for byte.
  const std::string testo = testo_righe(righe);
  std::string r;
  size_t i = 0;
  // `n` counts lines from 1 while `i` walks the text; the loop ends once `i` reaches the text's
  // size.
  for (int n = 1; i < testo.size(); ++n) {
    const size_t f = testo.find("\r\n", i);
    r += n == riga ? nuova : testo.substr(i, f - i);
    r += "\r\n";
    i = f + 2;
  }
  return r;
}

// The number (1-based) of the carried source's line that reads `testo`.
int riga_di(const Righe& righe, std::string_view testo) {
  // Lines are scanned up to the kFineRighe sentinel, and the first equal line wins, so with two
  // equal lines the earlier one is returned; `i + 1` makes it 1-based like the compiler's line
  // numbers.
  for (int i = 0; righe[i] != kFineRighe; ++i) {
    if (righe[i] == testo) return i + 1;
  }
  // The test is failed but goes on with 0, which con_riga treats as no line to replace and which
  // no diagnostic's line matches.
  ADD_FAILURE() << "no line " << testo;
  return 0;
}

// One diagnostic as read back from --json, reduced to which source it names, its line, a name and
// its message.
struct Visto {
  std::string file;  // "L" or "T"
  int riga;
  std::string nome;  // warning name, or "error CODE", or "note"
  std::string messaggio;
};

// The exit status of one compile and all of its diagnostics, in the order the JSON lists them.
struct Compilato {
  int stato = 0;
  std::vector<Visto> visti;
};

// Compiles a pair of sources as an author does, the diagnostics read back
// from --json.
Compilato compila_testi(const std::string& testo_linea, const std::string& testo_treno) {
  // Each call gets a fresh temporary folder, so the sources and output of one case never meet
  // those of another.
  CartellaTemporanea t;
  const fs::path linea = t.percorso() / "Prova_linea.txt";
  const fs::path treno = t.percorso() / "Prova_823-.txt";
  scrivi_file_atomico(linea, testo_linea);
  scrivi_file_atomico(treno, testo_treno);
  // --json makes the tool print its diagnostics on standard output as JSON, which is parsed below.
  const EsitoStrumento e = esegui_prova(
      {"compile", linea.string(), treno.string(), "-o", (t.percorso() / "out").string(), "--json"});
  Compilato r;
  r.stato = e.stato;
  const ValoreJson j = leggi_json(e.out);
  // Without a "diagnostics" key the output was not the expected JSON; both streams are printed to
  // show why.
  if (!j.ha("diagnostics")) ADD_FAILURE() << e.out << e.err;
  for (const ValoreJson& d : j["diagnostics"].lista) {
    // Any file other than the route source's path is filed as "T", the service source.
    const std::string chi = d["file"].stringa == linea.string() ? "L" : "T";
    // A note is named "note" whatever else it holds; otherwise a string "warning" field gives the
    // name, and anything else is taken as an error named by its code, e.g. code 25 gives "error
    // 25".
    std::string nome = d["level"].stringa == "note" ? "note"
                       : d["warning"].tipo == ValoreJson::kStringa
                           ? d["warning"].stringa
                           : "error " + std::to_string(d["code"].intero);
    r.visti.push_back({chi, static_cast<int>(d["line"].intero), nome, d["message"].stringa});
  }
  return r;
}

// With 'L' line `riga` of the route source is replaced and the service source passes unchanged;
// with 'T' the other way round. Only the diagnostics are returned, the exit status is dropped.
std::vector<Visto> compila_modificati(char file, int riga, const std::string& nuova) {
  return compila_testi(
             file == 'L' ? con_riga(righe_linea(), riga, nuova) : testo_righe(righe_linea()),
             file == 'T' ? con_riga(righe_treno(), riga, nuova) : testo_righe(righe_treno()))
      .visti;
}

// Each case edits one carried line, compiles both sources and looks for the named diagnostic on
// the edited line, with its message holding the given text.
TEST(ControlliAutoreTest, EachMistakeIsReportedOnTheLineWhereItWasMade) {
  // An empty nel_messaggio matches any message, since finding an empty string always succeeds at
  // 0.
  const struct {
    const char* errore;
    char file;
    const char* vecchia;  // the carried line the author edits
    std::string nuova;
    std::vector<std::string> attesi;  // warnings (or "error N") on that line
    const char* nel_messaggio;
    const char* nota = nullptr;  // the carried line a note names, if any
  } casi[] = {
      {"a hyphen for the underscore",
       'L',
       "cartello_indicatore,  3250,   (Sottovia)",
       "cartello-indicatore,  3250,   (Sottovia)",
       {"unknown-keyword"},
       "did you mean \"cartello_indicatore\"?"},
      {"a keyword one edit away",
       'L',
       "pendenza,  150,   3",
       "pendeza,  150,   3",
       {"unknown-keyword"},
       "did you mean \"pendenza\"?"},
      {"a decimal comma",
       'L',
       "pendenza,  150,   3",
       "pendenza,  150,   3,5",
       {"extra-field"},
       "\"5\" is left over"},
      {"a station without its name",
       'T',
       "stazione,    6600, 21,  300,  0, 0, 1,  0,0,0,  4,1,1,    0,   0, 0, 0, SAN CATALDO",
       "stazione,    6600, 21,  300,  0, 0, 1,  0,0,0,  4,1,1,    0,   0, 0, 0",
       {"missing-field"},
       "stazione takes 17 fields after its keyword, found 16"},
      {"speed limits out of order",
       'T',
       "velocita,   10500,    65",
       "velocita,   5000,    65",
       {"route-order"},
       "from 5000 m does not come after the previous one"},
      {"adhesions out of order",
       'T',
       "aderenza,    1900,   100",
       "aderenza,    600,   100",
       {"route-order"},
       "from 600 m does not come after the previous one"},
      {"gradients out of order",
       'L',
       "pendenza,  150,   3",
       "pendenza,  0,   3",
       {"route-order"},
       ""},
      {"curves out of order",
       'L',
       "curvad5,  400,  150",
       "curvad5,  200,  150",
       {"route-order"},
       ""},
      {"a speed profile off 0",
       'T',
       "velocita,       0,    60",
       "velocita,     100,    60",
       {"profile-start"},
       "must start at 0"},
      {"an adhesion profile off 0",
       'T',
       "aderenza,   0,    100",
       "aderenza,   50,    100",
       {"profile-start"},
       ""},
      {"a signal beyond the route",
       'T',
       "segnale,   27650,   2, 2, 3,  0, 0,    2,  2,1,0, 0",
       "segnale,   32000,   2, 2, 3,  0, 0,    2,  2,1,0, 0",
       {"beyond-route"},
       "beyond the route's end at 31000 m"},
      {"a board beyond the route",
       'L',
       "cartello_indicatore,  27850,   (P.L.      )(Km 153+284)",
       "cartello_indicatore,  31500,   (F)",
       {"beyond-route"},
       ""},
      {"a signal on a station's cell",
       'T',
       "segnale,    4400,   1, 4, 1,  0, 0,    0,  0,0,0, 0",
       "segnale,    6700,   1, 4, 1,  0, 0,    0,  0,0,0, 0",
       {"error 16"},
       "",
       "stazione,    6600, 21,  300,  0, 0, 1,  0,0,0,  4,1,1,    0,   0, 0, 0, SAN CATALDO"},
      {"a wrapped gradient",
       'L',
       "pendenza,  150,   3",
       "pendenza,  150,   -120",
       {"wrapped-value"},
       "kept as 136"},
      {"UTF-8 text",
       'L',
       "cartello_indicatore,  3250,   (Sottovia)",
       "cartello_indicatore,  3250,   (Sottovia \xC3\xA8)",
       {"encoding"},
       "UTF-8"},
      {"a board's text taken from the next line",
       'L',
       "cartello_indicatore,  3250,   (Sottovia)",
       "cartello_indicatore,  3250",
       {"missing-field"},
       "the reader takes field 2 (testo) from the next line"},
      {"a value out of its range",
       'T',
       "segnale,    4400,   1, 4, 1,  0, 0,    0,  0,0,0, 0",
       "segnale,    4400,   7, 4, 1,  0, 0,    0,  0,0,0, 0",
       {"out-of-range"},
       "segnale: field 2 (sx) holds 7: keep it in 0..2"},
      {"an arrival earlier than the departure",
       'T',
       "stazione,   28750, 11,  600,  1, 0, 0,  1,1,0,  2,1,1,    0,  11, 3, 0, TOLVARRE",
       "stazione,   28750, 11,  600,  1, 0, 0,  1,1,0,  2,1,1,    0,  10, 3, 0, TOLVARRE",
       {"time-order"},
       "earlier than the previous station's"},
      {"a montagna that ends before it starts",
       'L',
       "montagna,   8000,  8300,  11",
       "montagna,   8000,  7900,  11",
       {"reversed-extent"},
       ""},
  };
  // Each case starts again from the carried sources, so no edit carries over into the next case.
  for (const auto& c : casi) {
    SCOPED_TRACE(c.errore);
    // The line to edit is looked up in the same source the case edits.
    const Righe righe = c.file == 'L' ? righe_linea() : righe_treno();
    const int riga = riga_di(righe, c.vecchia);
    const std::vector<Visto> visti = compila_modificati(c.file, riga, c.nuova);
    // Every diagnostic rendered as "file:line name: message", printed when a check fails.
    std::string tutti;
    for (const Visto& v : visti) {
      tutti += v.file + ":" + std::to_string(v.riga) + " " + v.nome + ": " + v.messaggio + "\n";
    }
    // A diagnostic counts only when file, line, name and message text all match on the same entry.
    const auto visto = [&](int r, const std::string& nome, const char* testo) {
      for (const Visto& v : visti) {
        if (v.file == std::string(1, c.file) && v.riga == r && v.nome == nome &&
            v.messaggio.find(testo) != std::string::npos) {
          return true;
        }
      }
      return false;
    };
    // Diagnostics on other lines are allowed; only the expected ones on the edited line are
    // required.
    for (const std::string& nome : c.attesi) {
      EXPECT_TRUE(visto(riga, nome, c.nel_messaggio)) << "line " << riga << " " << nome << "\n"
                                                      << tutti;
    }
    // For the signal moved to 6700 m, the note is expected on the SAN CATALDO station line, with
    // any message.
    if (c.nota != nullptr) {
      EXPECT_TRUE(visto(riga_di(righe, c.nota), "note", "")) << tutti;
    }
  }
}

// The edited line is the "[vel_limite]" header itself, so the signal takes its place and is read
// ahead of the stations.
TEST(ControlliAutoreTest, AStationThatOverwritesAnEarlierSignalNamesBothLines) {
  // Section headers mean nothing to the reader: a signal written in place of
  // "[vel_limite]" is read before the stations, and San Cataldo's cell 135
  // then takes the signal's place without a refusal.
  const Righe s = righe_treno();
  const int segnale = riga_di(s, "[vel_limite]");
  const int stazione = riga_di(
      s, "stazione,    6600, 21,  300,  0, 0, 1,  0,0,0,  4,1,1,    0,   0, 0, 0, SAN CATALDO");
  std::vector<Visto> visti =
      compila_modificati('T', segnale, "segnale,    6700,   1, 4, 1,  0, 0,    0,  0,0,0, 0");
  // The lost header draws warnings of its own (the limits now stand in
  // another section, the stations' signals change): the overwrite and its note.
  const auto di_altro = [&](const Visto& v) {
    return v.nome != "overwritten" && !(v.nome == "note" && v.riga == segnale);
  };
  visti.erase(std::remove_if(visti.begin(), visti.end(), di_altro), visti.end());
  // Exactly two must remain, and in this order: the overwrite on the station's line, then the note
  // on the signal's line.
  ASSERT_EQ(visti.size(), 2u);
  EXPECT_EQ(visti[0].riga, stazione);
  EXPECT_EQ(visti[0].nome, "overwritten");
  // The message names cell 135 and the signal's 1-based line, so the author finds both lines.
  EXPECT_NE(visti[0].messaggio.find("cell 135 is already held by the segnale at line " +
                                    std::to_string(segnale)),
            std::string::npos)
      << visti[0].messaggio;
  EXPECT_EQ(visti[1].riga, segnale);
  EXPECT_EQ(visti[1].nome, "note");
}

TEST(ControlliAutoreTest, EveryProblemIsReportedAtOnceUpToMaxErrors) {
  // Two malformed numbers in the route source and one in the service source:
  // the reader records the first and stops; the check reports the others, in
  // source order, each at its field.
  CartellaTemporanea t;
  const fs::path linea = t.percorso() / "Prova_linea.txt";
  const fs::path treno = t.percorso() / "Prova_823-.txt";
  const Righe l = righe_linea(), s = righe_treno();
  // Two route lines and one service line, each found by its full carried text.
  const int r1 = riga_di(l, "pendenza,  150,   3"), r2 = riga_di(l, "pendenza,  300,   -3");
  const int r3 = riga_di(s, "velocita,       0,    60");
  std::string testo = con_riga(l, r1, "pendenza,  150,   3.5");
  // Righe is indexed from 0 while riga_di counts from 1, hence `r1 - 1` and `r2 - 1`.
  Righe rotta = l;
  rotta[r1 - 1] = "pendenza,  150,   3.5";
  rotta[r2 - 1] = "pendenza,  3x0,   -3";
  scrivi_file_atomico(linea, testo_righe(rotta));
  scrivi_file_atomico(treno, con_riga(s, r3, "velocita,     100,    6o"));
  // Without --json the diagnostics come as text on standard error; `piu` is appended after the
  // output folder.
  const auto compila = [&](std::vector<std::string> piu) {
    std::vector<std::string> a = {"compile", linea.string(), treno.string(), "-o",
                                  (t.percorso() / "out").string()};
    a.insert(a.end(), piu.begin(), piu.end());
    return esegui_prova(a);
  };
  const EsitoStrumento e = compila({});
  // Exit status 3 is what this run gives with these malformed numbers.
  EXPECT_EQ(e.stato, 3);
  // Each expected text is ":line:column: error 25: ..."; e.g. in "pendenza,  150,   3.5" the
  // keyword and comma fill columns 1 to 9, two spaces, "150," to 15, three spaces, so "3.5" starts
  // at column 19.
  const size_t primo = e.err.find(":" + std::to_string(r1) +
                                  ":19: error 25: pendenza: field 2 (pendenza) holds \"3.5\"");
  // Each with the code the reader records, had it got there.
  const size_t secondo = e.err.find(":" + std::to_string(r2) +
                                    ":12: error 25: pendenza: field 1 (posizione) holds \"3x0\"");
  // In "velocita,     100,    6o" the second field starts at column 23: 9, five spaces, "100," and
  // four spaces.
  const size_t terzo = e.err.find(":" + std::to_string(r3) +
                                  ":23: error 25: velocita: field 2 (velocita) holds \"6o\"");
  EXPECT_NE(primo, std::string::npos) << e.err;
  EXPECT_NE(secondo, std::string::npos) << e.err;
  EXPECT_NE(terzo, std::string::npos) << e.err;
  // Source order across both files: the route source's two lines before the service source's one.
  EXPECT_LT(primo, secondo);
  EXPECT_LT(secondo, terzo);

  // With a limit of 1, the line r2 error is printed, the service source's "6o" is not, and a note
  // counts the 2 problems left out.
  const EsitoStrumento uno = compila({"--max-errors", "1"});
  EXPECT_NE(uno.err.find(":" + std::to_string(r2) + ":12: error"), std::string::npos) << uno.err;
  EXPECT_EQ(uno.err.find("6o"), std::string::npos) << uno.err;
  EXPECT_NE(uno.err.find("note: 2 more problems not shown (--max-errors 1)"), std::string::npos)
      << uno.err;
  // A limit that is not a number is refused with exit status 2.
  EXPECT_EQ(compila({"--max-errors", "x"}).stato, 2);
}

// An edit of one carried source: the first `vecchio` in it becomes `nuovo`.
struct Modifica {
  char file;  // 'L' the route source, 'T' the service source
  std::string vecchio, nuovo;
};

// A diagnostic expected on the first line of the edited source holding `riga`.
struct Atteso {
  char file;
  std::string riga;
  std::string nome;  // warning name, "error CODE" or "note"
  std::string nel_messaggio;
};

// Only the edits for `file` apply, in list order, each to the first occurrence of its `vecchio`,
// so a later edit sees the earlier ones' result; an edit whose text is absent fails the test and
// is skipped.
std::string modificato(std::string testo, char file, const std::vector<Modifica>& modifiche) {
  for (const Modifica& m : modifiche) {
    if (m.file != file) continue;
    const size_t i = testo.find(m.vecchio);
    if (i == std::string::npos) {
      ADD_FAILURE() << "no " << m.vecchio;
      continue;
    }
    testo.replace(i, m.vecchio.size(), m.nuovo);
  }
  return testo;
}

// The line number is 1 plus the count of '\n' before the first match; with CRLF sources each '\r'
// sits before a '\n' and so counts nothing extra.
int riga_con(const std::string& testo, const std::string& parte) {
  const size_t i = testo.find(parte);
  if (i == std::string::npos) {
    ADD_FAILURE() << "no line holds " << parte;
    return 0;
  }
  return 1 +
         static_cast<int>(std::count(testo.begin(), testo.begin() + static_cast<long>(i), '\n'));
}

// The mistakes that change what the driver meets, each made on the carried
// scenario, and the messages that blamed the wrong thing: each is told on
// the line where it was made, in the format's words, with the exit status
// the reader's own recording gives (0 for what it accepts).
TEST(ControlliAutoreTest, EachRailwayMistakeIsToldWhereItWasMade) {
  // The slowdown cases replace this header with itself plus a new entry, so the entry lands just
  // after it.
  const std::string kRallentamenti = "[rallentamenti]\r\n";
  // The whole line with its "\r\n", so deleting it leaves no blank line behind.
  const std::string kCasaSanCataldo = "segnale,    5600,   2, 4, 1,  0, 0,    0,  0,0,0, 0\r\n";
  const struct {
    const char* errore;
    std::vector<Modifica> modifiche;
    std::vector<Atteso> attesi;
    // 0 for the cases the compile accepts despite the diagnostic.
    int stato = 0;
    // Text no message may hold, e.g. a comma in a board's text must not be reported as "is not a
    // keyword".
    std::vector<std::string> mai = {};  // what no message may say
  } casi[] = {
      // What passed in silence.
      {"a curve's direction letter left out",
       {{'L', "curvas5,  1700,  150", "curva5,  1700,  150"}},
       {{'L', "curva5,", "curve-side",
         "\"curva5\" names no side, so the reader turns the curve to the right: write curvad for "
         "a curve to the right, curvas for one to the left"}}},
      {"a station's home signal deleted",
       {{'T', kCasaSanCataldo, ""}},
       {{'T', "SAN CATALDO", "missing-signal",
         "station SAN CATALDO at 6600 m has no home signal before it since station MORVESSA C."}}},
      {"a distant and a home signal swapped",
       {{'T', "segnale,    4400,   1,", "segnale,    4400,   2,"},
        {'T', "segnale,    5600,   2,", "segnale,    5600,   1,"}},
       {{'T', "segnale,    5600", "signal-order",
         "the distant signal at 5600 m before station SAN CATALDO stands out of turn, after the "
         "home at 4400 m"},
        {'T', "segnale,    4400", "note", "the home signal before it"}}},
      {"a home signal moved past its station",
       {{'T', "segnale,    5600,", "segnale,    7000,"}},
       {{'T', "SAN CATALDO", "missing-signal",
         "has no home signal before it since station MORVESSA C. at 0 m; the home signal at 7000 "
         "m stands past it"},
        {'T', "segnale,    7000", "signal-order",
         "the home signal at 7000 m before station SERRADIFALCO is one too many"}}},
      {"a slowdown ending past the route's end",
       {{'T', kRallentamenti, kRallentamenti + "rallentamento, 30800, 30, 400, 1, 1, 0\r\n"}},
       {{'T', "rallentamento", "beyond-route",
         "rallentamento from 30800 m, 400 m long, ends at 31200 m, beyond the route's end at "
         "31000 m"}}},
      {"a slowdown too near the start for a warning point",
       {{'T', kRallentamenti, kRallentamenti + "rallentamento, 1200, 30, 200, 1, 1, 0\r\n"}},
       {{'T', "rallentamento", "slowdown-warning",
         "a slowdown starting at 1200 m gets no warning point (only those past 1500 m have one"}}},
      {"a curve starting inside the previous one",
       {{'L', "curvad5,  400,  150", "curvad5,  350,  150"}},
       {{'L', "curvad5,  350", "overlap",
         "the curve from 350 m starts inside the curve from 300 m to 400 m (line 11)"},
        {'L', "curvad4,  300,  100", "note", "the curve it starts inside"}}},
      {"a montagna overlapping the previous one",
       {{'L', "montagna,   11450,", "montagna,   11380,"}},
       {{'L', "montagna,   11380", "overlap",
         "the montagna from 11380 m starts inside the montagna from 11350 m to 11400 m"},
        {'L', "montagna,   11350", "note", "the montagna it starts inside"}}},
      {"two stations of one name",
       {{'T', "SERRADIFALCO", "SAN CATALDO"}},
       {{'T', "stazione,   19050", "station-name",
         "a second station named \"SAN CATALDO\" at 19050 m: the driver cannot tell it from the "
         "one at 6600 m"},
        {'T', "stazione,    6600", "note", "the first station of that name"}}},
      {"a name in double quotes",
       {{'T', "SERRADIFALCO", "\"SERRADIFALCO\""}},
       {{'T', "SERRADIFALCO", "quoted-text",
         "stazione: field 17 (nome) holds \"\"SERRADIFALCO\"\": double quotes are part of the "
         "text the driver reads"}}},
      {"an adhesion above 100 %",
       {{'T', "aderenza,    1900,   100", "aderenza,    1900,   110"}},
       {{'T', "aderenza,    1900", "out-of-range",
         "aderenza: field 2 (aderenza) holds 110: keep it in 0..100"}}},
      {"a speed limit pasted among the adhesions",
       {{'T', "velocita,    6800,    75\r\n", ""},
        {'T', "aderenza,    5700,    70\r\n",
         "aderenza,    5700,    70\r\nvelocita,    6800,    75\r\n"}},
       {{'T', "velocita,    6800", "section",
         "velocita stands in [aderenze], away from the velocita entries in [vel_limite]: the "
         "reader reads every entry where it stands, so this one is read before them"}}},
      // What blamed the wrong thing.
      {"a comma in a board's text",
       {{'L', "(Sottovia)", "(Ponte, Torrente Er\xE0)"}},
       {{'L', "(Ponte", "text-comma",
         "cartello_indicatore: field 2 (testo) ends at its comma, so the driver reads \"(Ponte\" "
         "and the rest of the line, \"Torrente Er\xC3\xA0)\", is lost"}},
       0,
       {"is not a keyword"}},
      {"a comma in a station's name",
       {{'T', "SAN CATALDO", "SAN CATALDO, FS"}},
       {{'T', "SAN CATALDO", "text-comma",
         "stazione: field 17 (nome) ends at its comma, so the driver reads \"SAN CATALDO\" and "
         "the rest of the line, \"FS\", is lost"}}},
      {"a comment holding a comma",
       {{'L', "[pendenze]\r\n", "[pendenze]\r\n- tratto in salita, pendenza massima 21\r\n"}},
       {{'L', "- tratto in salita", "error 25",
         "a comment ends at its first comma: \"- tratto in salita\" was passed over, and what "
         "follows the comma, \"pendenza massima 21\", is read as a pendenza entry"}},
       3,
       {"\"pendenza\" holds"}},
      {"fields parted by semicolons",
       {{'T', "velocita,    6800,    75", "velocita;  6800;    75"}},
       {{'T', "velocita;", "error 25", "fields are separated by commas, and this line holds none"}},
       3,
       {"found 0"}},
      {"fields parted by tabs",
       {{'T', "velocita,    6800,    75", "velocita\t6800\t75"}},
       {{'T', "velocita\t", "error 25",
         "fields are separated by commas, and this line holds none"}},
       3},
      {"an empty field",
       {{'T', "velocita,    6800,    75", "velocita,  ,    75"}},
       {{'T', "velocita,  ,", "empty-field",
         "velocita: field 1 (posizione) is empty, which the reader reads as 0"}}},
      {"a non-breaking space",
       {{'T', "velocita,    6800,",
         "velocita,\xA0"
         "6800,"}},
       {{'T', "6800", "error 25", "(it holds a non-breaking space (U+00A0))"}},
       3},
      {"a byte-order mark",
       {{'T', "[generale]", "\xEF\xBB\xBF[generale]"}},
       {{'T', "[generale]", "encoding", "the file starts with a byte-order mark"}},
       0,
       {"\xC3\xAF\xC2\xBB\xC2\xBF"}},
      {"a curve's radius class out of 1 to 6",
       {{'L', "curvad5,  400,  150", "curvas7,  400,  150"}},
       {{'L', "curvas7", "error 103",
         "\"curvas7\": the keyword holds no radius class, a digit 1 to 6"}},
       3,
       {"1000000"}},
      {"texts saved as UTF-8",
       {{'L', "(Sottovia)", "(Sottovia \xC3\xA8)"}, {'L', "(F)", "(Fermata \xC3\xA8)"}},
       {{'L', "(Sottovia \xC3", "encoding",
         "cartello_indicatore: field 2 (testo) holds UTF-8 text: the driver reads"},
        {'L', "(Fermata", "encoding",
         "cartello_indicatore: field 2 (testo) holds UTF-8 text: the driver reads"}}},
      {"a negative route length",
       {{'L', "lunghezza percorso,    31000", "lunghezza percorso, -6999"}},
       {{'L', "lunghezza percorso", "error 25",
         "a route length of -6999 m leaves no route to build: keep it in 1..1000000 m"}},
       1,
       {"-6974", "beyond the route"}},
      // Every problem at once, with the words and severity it has alone.
      {"a mistyped keyword after an error of the same source",
       {{'T', "segnale,    4400,", "segnale,    6700,"},
        {'T', "segnale,   17300,", "segnlae,   17300,"}},
       {{'T', "segnale,    6700", "error 16", "a signal stands on a cell that already holds"},
        {'T', "segnlae", "unknown-keyword", "did you mean \"segnale\"?"}},
       3},
      {"a mistyped keyword after an error of the route source",
       {{'L', "pendenza,  150,   3", "pendenza,  150,   3.5"},
        {'T', "segnale,   17300,", "segnlae,   17300,"}},
       {{'L', "pendenza,  150,", "error 25", "pendenza: field 2 (pendenza) holds \"3.5\""},
        {'T', "segnlae", "unknown-keyword", "did you mean \"segnale\"?"}},
       3},
      {"a station length off the 100 m grid",
       {{'T', "stazione,    6600, 21,  300", "stazione,    6600, 21,  250"}},
       {{'T', "stazione,    6600", "error 9", "a station length is not a multiple of 100"}},
       3},
      {"a station length off the grid after an earlier error",
       {{'L', "pendenza,  150,   3", "pendenza,  150,   3.5"},
        {'T', "stazione,    6600, 21,  300", "stazione,    6600, 21,  250"}},
       {{'T', "stazione,    6600", "error 9", "a station length is not a multiple of 100"}},
       3},
      {"a slowdown in one cell",
       {{'T', kRallentamenti, kRallentamenti + "rallentamento, 4000, 30, 2, 1, 1, 0\r\n"}},
       {{'T', "rallentamento", "slowdown-length",
         "a slowdown 2 m long starts and ends on one cell, which keeps only its start: the "
         "driver gets no end mark; give it 50 m or more"}},
       0,
       {"already held"}},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.errore);
    // Each source gets only the edits meant for it; both start from the carried texts.
    const std::string linea = modificato(testo_righe(righe_linea()), 'L', c.modifiche);
    const std::string treno = modificato(testo_righe(righe_treno()), 'T', c.modifiche);
    const Compilato r = compila_testi(linea, treno);
    std::string tutti;
    for (const Visto& v : r.visti) {
      tutti += v.file + ":" + std::to_string(v.riga) + " " + v.nome + ": " + v.messaggio + "\n";
    }
    // The status is compared first, with all diagnostics printed on a mismatch.
    EXPECT_EQ(r.stato, c.stato) << tutti;
    for (const Atteso& a : c.attesi) {
      // Lines are resolved in the edited text, since an inserted slowdown entry moves every later
      // line down by one.
      const int riga = riga_con(a.file == 'L' ? linea : treno, a.riga);
      const bool visto = std::any_of(r.visti.begin(), r.visti.end(), [&](const Visto& v) {
        return v.file == std::string(1, a.file) && v.riga == riga && v.nome == a.nome &&
               v.messaggio.find(a.nel_messaggio) != std::string::npos;
      });
      EXPECT_TRUE(visto) << a.file << ":" << riga << " " << a.nome << ": " << a.nel_messaggio
                         << "\n"
                         << tutti;
    }
    // `mai` is searched in the whole rendered list, "file:line" prefixes included, not only in
    // messages.
    for (const std::string& m : c.mai)
      EXPECT_EQ(tutti.find(m), std::string::npos) << m << "\n" << tutti;
  }
}

}  // namespace
}  // namespace scenario
