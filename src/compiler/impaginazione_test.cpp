/*
 * Tests the line layout against the carried route and service sources, and against hand-built
 * values. The first test parses each source and lays out every entry anew. It re-parses each new
 * line alone in a small source and expects the same format and values back. It also requires that
 * the lines whose text changed are exactly the listed ones. The second test covers values wider
 * than their column, zeros written as empty fields and a wrong value count.
 */
#include "compiler/impaginazione.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compiler/analisi_sorgenti.h"
#include "platform/guasto.h"
#include "text/righe.h"
#include "text/scenario_testi.h"

namespace scenario {
namespace {

// Takes the values from a parsed entry: text fields get their text, and number fields get
// valore(k), which is dereferenced and so needs a complete entry. scritto stays empty, so every
// number is printed again in plain decimal.
std::vector<ValoreCampo> valori_di(const VoceAnalizzata& v) {
  std::vector<ValoreCampo> r;
  for (size_t k = 1; k <= v.campi.size(); ++k) {
    ValoreCampo x;
    if (v.formato->campi[k - 1].genere == GenereCampo::kTesto) {
      x.testo = v.campi[k - 1].testo;
    } else {
      x.numero = *v.valore(k);
    }
    r.push_back(x);
  }
  return r;
}

// Each carried entry laid out anew reads back as the same entry with the same
// values; and the line comes out as it stands in the carried source but for
// the lines whose spacing is their own.
TEST(ImpaginazioneTest, EveryCarriedLineLaidOutAnewReadsAsTheSameEntry) {
  struct Caso {
    SorgenteFormato quale;
    Righe righe;
    std::string nome;
    // Lines (1-based) whose alignment is not the canonical one, and why.
    std::map<int, std::string> proprie;
  };
  // proprie lists, for each source, the 1-based lines expected to come out differently from the
  // source, each with its reason.
  const Caso casi[] = {
      {SorgenteFormato::kLinea,
       righe_linea(),
       "linea.txt",
       {{9, "the repetition's second value stands after blanks and a comma of its own"}}},
      {SorgenteFormato::kTreno,
       righe_treno(),
       "treno-.txt",
       {{5, "the clock's numbers are separated by blanks alone, and a blank ends the line"},
        {7, "the first adhesion's position and value are not in their columns"}}},
  };
  for (const Caso& c : casi) {
    const SorgenteAnalizzata s = analizza_sorgente(c.quale, {c.nome, testo_righe(c.righe)});
    ASSERT_FALSE(s.voci.empty());
    // diverse collects every line whose new layout differs from its source text, keyed by line
    // number.
    std::map<int, std::string> diverse;
    for (const VoceAnalizzata& v : s.voci) {
      ASSERT_TRUE(v.completa()) << c.nome << ":" << v.parola.riga;
      const std::string riga = impagina_voce(v.formato->id, v.parola.testo, valori_di(v));
      if (riga != s.riga(v.parola.riga)) diverse[v.parola.riga] = riga;

      // The route source's features come after its general section.
      const std::string sezione =
          v.formato->sezione == "[generale]" ? "" : std::string(v.formato->sezione) + "\r\n";
      const SorgenteAnalizzata anew = analizza_sorgente(
          c.quale, {c.nome, "[generale]\r\n" + sezione + riga + "\r\n[fine]\r\n"});
      ASSERT_EQ(anew.voci.size(), 1u) << riga;
      EXPECT_EQ(anew.voci[0].formato, v.formato) << riga;
      EXPECT_EQ(anew.voci[0].valori, v.valori) << riga;
    }
    std::map<int, std::string> attese;
    for (const auto& [riga, perche] : c.proprie) attese[riga] = perche;
    // An equal size, plus every differing line being expected, makes the two sets of lines
    // identical.
    ASSERT_EQ(diverse.size(), attese.size()) << c.nome;
    for (const auto& [riga, nuova] : diverse) {
      EXPECT_TRUE(attese.count(riga))
          << c.nome << ":" << riga << " \"" << s.riga(riga) << "\" laid out as \"" << nuova << "\"";
    }
  }
}

// Each number becomes a value with no text and no written form. A non-empty text is added as one
// last field.
std::vector<ValoreCampo> numeri(std::initializer_list<int64_t> n, std::string testo = {}) {
  std::vector<ValoreCampo> r;
  for (int64_t x : n) r.push_back({x, {}, {}});
  if (!testo.empty()) r.push_back({0, testo, {}});
  return r;
}

TEST(ImpaginazioneTest, AValueWiderThanItsColumnStillStandsAfterItsComma) {
  EXPECT_EQ(impagina_voce(
                IdVoce::kStazione, "stazione",
                numeri({1000000, 2, 600, 0, 0, 0, 1, -32768, 0, 4, 1, 1, 1, 10, 32, 0}, "\xC8RBA")),
            "stazione, 1000000,  2,  600,  0, 0, 0,  1,-32768,0,  4,1,1,    1,  10,32, 0, \xC8RBA");
  // The zeros in fields 6 to 8 are written as empty fields because those columns are marked
  // vuoto_se_zero. The zeros in the other fields are printed.
  EXPECT_EQ(impagina_voce(IdVoce::kIndicatoriVMax, "indicatori_vmax",
                          numeri({6850, 75, 80, 80, 0, 0, 5, 0, 0})),
            "indicatori_vmax,  6850,  75,  80,  80,  0,  ,  5,  ,  0");
  // A single value for a two-field entry throws before any line is built.
  EXPECT_THROW(impagina_voce(IdVoce::kPendenza, "pendenza", numeri({0})), GuastoEsecuzione);
}

}  // namespace
}  // namespace scenario
