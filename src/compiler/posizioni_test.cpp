#include "compiler/posizioni.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "compiler/analisi_sorgenti.h"
#include "compiler/formato.h"
#include "platform/guasto.h"

namespace scenario {
namespace {

// A place's cell by the rule its field has in the format table: each rule
// rounds its quotient ties to even.
TEST(PosizioniTest, EachRuleRoundsItsQuotientTiesToEven) {
  struct Caso {
    IdVoce voce;
    size_t campo;
    int64_t p;
    std::optional<int32_t> cella;
  };
  const Caso casi[] = {
      {IdVoce::kPendenza, 1, 25, 0},  // round(0.5) is 0
      {IdVoce::kPendenza, 1, 75, 2},  // round(1.5) is 2
      {IdVoce::kAbbattimento, 1, 9000, 180},
      {IdVoce::kSegnale, 1, 25, 2},  // round(1.5)
      {IdVoce::kSegnale, 1, 4400, 89},
      {IdVoce::kRallentamento, 1, 0, 1},
      {IdVoce::kRallentamento, 3, 0, std::nullopt},  // a length marks no cell
      {IdVoce::kMontagna, 1, 125, 2},
      {IdVoce::kMontagna, 2, 125, 2},  // round(1.5)
      {IdVoce::kCurva, 1, 500, std::nullopt},
  };
  for (const Caso& c : casi) {
    const CampoFormato& f = campo_formato(c.voce, c.campo);
    SCOPED_TRACE(std::string(voce_formato(c.voce).parola) + " " + std::string(f.nome) + " at " +
                 std::to_string(c.p));
    EXPECT_EQ(cella_del_luogo(f.cella, c.p), c.cella);
  }
  EXPECT_EQ(campo_formato(IdVoce::kStazione, 1).cella, RegolaCella::kStazione);
}

TEST(PosizioniTest, AStationMarksTheCellBeforeItsAreasEnd) {
  struct Caso {
    uint8_t tipo;
    int32_t lunghezza;
    uint8_t opz6;
    int32_t cella;
  };
  const Caso casi[] = {
      {5, 300, 0, 134},   // 6600 + 150 m
      {7, 300, 0, 137},   // 6600 + its length
      {21, 300, 0, 134},  // centred: 6750
      {21, 300, 1, 135},  // and 50 m further
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE("kind " + std::to_string(c.tipo) + ", opz6 " + std::to_string(c.opz6));
    EXPECT_EQ(cella_stazione(area_stazione(6600, c.tipo, c.lunghezza, c.opz6)), c.cella);
  }
  // An area whose ends leave 32 bits is refused by the reader.
  const int32_t massimo = INT32_MAX, minimo = INT32_MIN;
  EXPECT_THROW(area_stazione(massimo, 21, 300, 0), GuastoEsecuzione);
  EXPECT_THROW(area_stazione(massimo - 150, 21, 300, 1), GuastoEsecuzione);
  EXPECT_THROW(area_stazione(massimo, 5, 300, 0), GuastoEsecuzione);
  EXPECT_THROW(area_stazione(minimo, 7, 300, 0), GuastoEsecuzione);
  // Its end at the very limit.
  EXPECT_EQ(cella_stazione(area_stazione(massimo - 150, 5, 300, 0)), 42949672);
  // A centred station 1 m long ends half a metre past the limit, which rounds
  // to the even 2^31.
  EXPECT_THROW(area_stazione(massimo, 21, 1, 0), GuastoEsecuzione);
  // In the analysed form such a station holds no cell, and asking fails
  // nothing; a type of 25 or more marks none either.
  for (const char* riga :
       {"stazione, 2147483600, 21, 100, 0,0,0, 0,0,0, 0,0,0, 0,0,0, X",
        "stazione, 6600, 25, 300, 0,0,0, 0,0,0, 0,0,0, 0,0,0, X"}) {
    const SorgenteAnalizzata s = analizza_sorgente(
        SorgenteFormato::kTreno, {"t-.txt", std::string("[generale]\r\n") + riga + "\r\n"});
    ASSERT_EQ(s.voci.size(), 1u) << riga;
    EXPECT_TRUE(s.voci[0].celle.empty()) << riga;
  }
}

}  // namespace
}  // namespace scenario
