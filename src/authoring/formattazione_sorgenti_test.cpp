#include "authoring/formattazione_sorgenti.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "authoring/compila_sorgenti.h"
#include "output/file_compilati.h"
#include "platform/file_atomico.h"
#include "text/cp1252.h"
#include "text/lettore_json.h"
#include "text/righe.h"
#include "text/scenario_testi.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

std::string formattato(SorgenteFormato quale, const std::string& testo) {
  const SorgenteAnalizzata s = analizza_sorgente(quale, {"prova.txt", testo});
  const std::optional<SorgenteFormattata> r = formatta_sorgente(s);
  return r ? r->testo() : "(left as it is)";
}

// Each line as the formatter leaves it, in the section its entry is read in.
TEST(FormattazioneSorgentiTest, EachEntryLineTakesItsColumnsAndTheRestStaysAsWritten) {
  struct Caso {
    SorgenteFormato quale;
    const char* prima;
    const char* dopo;
  };
  const SorgenteFormato L = SorgenteFormato::kLinea, T = SorgenteFormato::kTreno;
  const Caso casi[] = {
      // Blanks, tabs and a missing blank: the columns of the carried sources.
      {T, "segnale,4400,1,4,1,0,0,0,0,0,0,0",
       "segnale,    4400,   1, 4, 1,  0, 0,    0,  0,0,0, 0"},
      {T, "  stazione,6600,21,300,0,0,1,0,0,0,4,1,1,0,0,0,0,  SAN  CATALDO   ",
       "stazione,    6600, 21,  300,  0, 0, 1,  0,0,0,  4,1,1,    0,   0, 0, 0, SAN  CATALDO"},
      {T, "velocita,\t6800 ,\t75", "velocita,    6800,    75"},
      // The clock's numbers parted by blanks alone get their commas.
      {T, "orologio,    10              31            0 ", "orologio,    10, 31, 0"},
      // A keyword in capitals, a number with its sign or zeros, an empty
      // field: each kept as written.
      {T, "ADERENZA, +650, 085", "ADERENZA,    +650,   085"},
      {T, "sabbia, ", "sabbia,    "},
      {L, "pendenza,0,-3", "pendenza,  0,   -3"},
      {L, "curva3 ,300 , 100", "curva3,  300,  100"},
      {L, "indicatori_vmax,6850,75,80,80,0,0,,,0",
       "indicatori_vmax,  6850,  75,  80,  80,  0,  0,  ,  ,  0"},
      {L, "cartello_indicatore,650,(ex P.L.   )  ", "cartello_indicatore,  650,   (ex P.L.   )"},
      // Left as written: a comment, a field after the entry, an entry that
      // runs onto the next line, one that stops short, a keyword the reader
      // does not know, a comment before the entry.
      {L, "- pendenza,0,3", "- pendenza,0,3"},
      {L, "pendenza,0,3,4", "pendenza,0,3,4"},
      {L, "pendenza,0,3 - la salita", "pendenza,0,3 - la salita"},
      {L, "pendenza,0\r\n,3", "pendenza,0\r\n,3"},
      {L, "pendenza,0,x", "pendenza,0,x"},
      {L, "pendnza,0,3", "pendnza,0,3"},
      {L, "-, pendenza,0,3", "-, pendenza,0,3"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.prima);
    const std::string testa = c.quale == L
                                  ? "[generale]\r\nlunghezza percorso,    3000\r\n[curve]\r\n"
                                  : "[generale]\r\n";
    const std::string fine = "\r\n[fine]\r\n";
    const std::string dopo = formattato(c.quale, testa + c.prima + fine);
    EXPECT_EQ(dopo, testa + c.dopo + fine);
    EXPECT_EQ(formattato(c.quale, dopo), dopo);
  }
}

TEST(FormattazioneSorgentiTest, LineEndsBecomeCrLfAndBytesOutsideTheCodePageStay) {
  // A lone LF, a lone CR, no line end at the end; a name with a byte the
  // code page leaves undefined and one of its accented letters.
  const std::string prima =
      "[generale]\nstazione,0,2,600,0,0,0,1,1,0,4,1,1,1,10,32,0,MORVESSA \x81\xC8\rsabbia,1";
  EXPECT_EQ(formattato(SorgenteFormato::kTreno, prima),
            "[generale]\r\n"
            "stazione,       0,  2,  600,  0, 0, 0,  1,1,0,  4,1,1,    1,  10,32, 0, MORVESSA "
            "\x81\xC8\r\n"
            "sabbia,    1");
  // Blanks alone on the last line, with no line end, which the reader
  // reads as a field the end cuts short: they stay so.
  EXPECT_EQ(formattato(SorgenteFormato::kTreno, "[generale]\r\nsabbia,1\r\n   "),
            "[generale]\r\nsabbia,    1\r\n   ");
}

TEST(FormattazioneSorgentiTest, ARangeLaysOutItsLinesAlone) {
  const SorgenteAnalizzata s = analizza_sorgente(
      SorgenteFormato::kTreno, {"t-.txt", "[generale]\r\nsabbia,1\r\nsabbia,2\r\nsabbia,3\r\n"});
  const std::vector<ModificaTesto> m = modifiche_formattazione(s, 3, 3);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0], (ModificaTesto{"t-.txt", 3, 7, 8, ",    "}));
}

// The pair compiled in memory: the three files and the diagnostics, their
// columns aside.
struct Compilato {
  int stato = 0;
  std::string byte;
  std::vector<std::string> diagnostiche;
};

Compilato compila(const std::string& linea, const std::string& treno, bool con_tracciato) {
  RichiestaCompilazione r = richiesta_in_memoria("Prova_linea.txt", linea, "Prova_1-.txt", treno);
  r.con_tracciato = con_tracciato;
  ModelloPercorso m;
  r.modello = &m;
  const EsitoCompilazione e = compila_sorgenti(r);
  Compilato c;
  c.stato = e.stato;
  if (m.celle_create) {
    if (con_tracciato) c.byte = byte_tracciato(m.tracciato);
    c.byte += byte_voci(m) + byte_celle(m);
  }
  for (const Diagnostica& d : e.diagnostiche) {
    c.diagnostiche.push_back(std::to_string(static_cast<int>(d.livello)) + " " + d.luogo.file +
                             ":" + std::to_string(d.luogo.riga) + " " + std::to_string(d.codice) +
                             d.avviso + " " + d.messaggio + " " +
                             (d.posizione ? std::to_string(*d.posizione) : ""));
  }
  return c;
}

std::string formattato_o_uguale(SorgenteFormato quale, const std::string& testo) {
  const SorgenteAnalizzata s = analizza_sorgente(quale, {"x", testo});
  const std::optional<SorgenteFormattata> r = formatta_sorgente(s);
  EXPECT_TRUE(r) << "formatting would read otherwise";
  return r ? r->testo() : testo;
}

// Formats both sources of a pair, and holds the result to the original:
// the same compiled bytes, status and diagnostics, and formatting again
// changes nothing. Whether formatting changed either source.
bool stesso_dopo_formattazione(const std::string& linea, const std::string& treno,
                               bool con_tracciato) {
  const std::string linea_f = formattato_o_uguale(SorgenteFormato::kLinea, linea);
  const std::string treno_f = formattato_o_uguale(SorgenteFormato::kTreno, treno);
  EXPECT_EQ(formattato_o_uguale(SorgenteFormato::kLinea, linea_f), linea_f);
  EXPECT_EQ(formattato_o_uguale(SorgenteFormato::kTreno, treno_f), treno_f);
  const Compilato prima = compila(linea, treno, con_tracciato);
  const Compilato dopo = compila(linea_f, treno_f, con_tracciato);
  EXPECT_EQ(prima.stato, dopo.stato);
  EXPECT_TRUE(prima.byte == dopo.byte) << "the compiled files differ";
  EXPECT_EQ(prima.diagnostiche, dopo.diagnostiche);
  return linea_f != linea || treno_f != treno;
}

std::vector<fs::path> in_ordine(const fs::path& cartella) {
  std::vector<fs::path> r;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(cartella, ec)) r.push_back(e.path());
  std::sort(r.begin(), r.end());
  return r;
}

TEST(FormattazioneSorgentiTest, EveryGoldenCaseFormattedCompilesToTheSameBytesAndDiagnostics) {
  size_t casi = 0, cambiati = 0;
  for (const fs::path& cartella : in_ordine(CARTELLA_GOLDEN)) {
    if (!fs::exists(cartella / "expected.json")) continue;
    SCOPED_TRACE("golden case " + cartella.filename().string());
    const ValoreJson atteso = leggi_json(leggi_file(cartella / "expected.json"));
    ++casi;
    cambiati += stesso_dopo_formattazione(leggi_file(cartella / "route.txt"),
                                          leggi_file(cartella / "service.txt"),
                                          !atteso["no_plan"].booleano);
  }
  std::cout << casi << " golden cases formatted, " << cambiati << " of them changed\n";
  EXPECT_GT(casi, 0u);
}

// The sources of the fuzz corpora: the builder's pairs, and the field
// reader's inputs as either source beside the carried other.
TEST(FormattazioneSorgentiTest, EveryCorpusSourceFormattedCompilesToTheSameBytesAndDiagnostics) {
  constexpr std::string_view kSeparatore = "\n====\n";
  const std::string linea = testo_righe(righe_linea()), treno = testo_righe(righe_treno());
  size_t sorgenti = 0, cambiate = 0;
  for (const char* bersaglio : {"compilazione", "disco"}) {
    for (const fs::path& f : in_ordine(fs::path(CARTELLA_FUZZ) / "corpus" / bersaglio)) {
      SCOPED_TRACE(f.string());
      const std::string byte = leggi_file(f);
      const size_t i = byte.find(kSeparatore);
      const std::string l = byte.substr(0, i);
      const std::string t = i == std::string::npos ? "" : byte.substr(i + kSeparatore.size());
      sorgenti += 2;
      cambiate += stesso_dopo_formattazione(l, t, true);
    }
  }
  for (const fs::path& f : in_ordine(fs::path(CARTELLA_FUZZ) / "corpus" / "campi")) {
    SCOPED_TRACE(f.string());
    const std::string byte = leggi_file(f);
    sorgenti += 2;
    cambiate += stesso_dopo_formattazione(byte, treno, true);
    cambiate += stesso_dopo_formattazione(linea, byte, true);
  }
  std::cout << sorgenti << " corpus sources formatted, " << cambiate << " of them changed\n";
  EXPECT_GT(sorgenti, 0u);
}

}  // namespace
}  // namespace scenario
