/*
 * Checks the packers by round trips over every value the format table allows for the signal and
 * speed-board fields, plus a few worked values and one overflow. per_ogni_valore steps through a
 * field's range in its own steps, so each sweep follows whatever the table holds for that field.
 */
#include "compiler/valori_impaccati.h"

#include <gtest/gtest.h>

#include "compiler/formato.h"
#include "platform/guasto.h"

namespace scenario {
namespace {

// Every value of a field within the format table's range (in its steps).
template <typename F>
void per_ogni_valore(const CampoFormato& c, F f) {
  // The counter is 64-bit, so stepping past massimo cannot overflow it. The loop relies on
  // multiplo being positive, and the cast relies on the range fitting in 32 bits.
  for (int64_t v = c.minimo; v <= c.massimo; v += c.multiplo) f(static_cast<int32_t>(v));
}

TEST(ValoriImpaccatiTest, ASignalsValuesUnpackToTheFieldsTheyWerePackedFrom) {
  // Field numbers follow the signal entry's order: sx 2, s1 3, rapp 6, dx 7, d1 8. Only s1 and d1
  // are swept for the code pairs.
  const CampoFormato& sx = campo_formato(IdVoce::kSegnale, 2);
  const CampoFormato& s1 = campo_formato(IdVoce::kSegnale, 3);
  const CampoFormato& rapp = campo_formato(IdVoce::kSegnale, 6);
  const CampoFormato& dx = campo_formato(IdVoce::kSegnale, 7);
  const CampoFormato& d1 = campo_formato(IdVoce::kSegnale, 8);
  per_ogni_valore(s1, [&](int32_t s) {
    per_ogni_valore(d1, [&](int32_t d) {
      const CodiciSegnale c = spacchetta_codici(impacca_codici(s, d, "dato1"));
      EXPECT_EQ(c.sinistro, s);
      EXPECT_EQ(c.destro, d);
    });
  });
  per_ogni_valore(rapp, [&](int32_t r) {
    per_ogni_valore(sx, [&](int32_t x) {
      per_ogni_valore(dx, [&](int32_t y) {
        // The same combined kind feeds both dato4 and the approach marks, so one sweep checks both
        // unpackers.
        const int32_t combinato = tipo_combinato(x, y);
        const TipiSegnale t = spacchetta_tipi(impacca_tipi(r, combinato, "dato4"));
        EXPECT_EQ(t.rapp, r);
        EXPECT_EQ(t.sx, x);
        EXPECT_EQ(t.dx, y);
        // k runs over the four approach marks, 1 to 4, for every combined kind.
        for (int32_t k = 1; k <= 4; ++k) {
          const MarcaAvvicinamento m = spacchetta_marca(impacca_marca(combinato, k, "mark"));
          EXPECT_EQ(m.combinato, combinato);
          EXPECT_EQ(m.k, k);
        }
      });
    });
  });
  // The worked signal: s1 3 with d1 3 is 33, rapp 0 with sx 1 and dx 1 is 4.
  EXPECT_EQ(impacca_codici(3, 3, "dato1"), 33);
  // sx 1 and dx 1 combine to 1 x 3 + 1 = 4, and rapp 0 adds nothing in the tens.
  EXPECT_EQ(impacca_tipi(0, tipo_combinato(1, 1), "dato4"), 4);
  // 4000 x 10 is beyond int16_t, so the packer raises rather than wraps.
  EXPECT_THROW(impacca_codici(4000, 0, "a signal's dato1"), GuastoEsecuzione);
}

// The table traces both steps. Times 1 and 100 become 101, and 101 and above stay. 300 is kept as
// 300 but stored as its low byte 44. Any sx other than 2 stores 0 whatever the time.
TEST(ValoriImpaccatiTest, ASignalKeepsItsTimeOnlyOnASecondLeftSignal) {
  const struct {
    int32_t sx, tempo;
    int32_t tenuto;
    uint8_t membro;
  } casi[] = {{2, 0, 0, 0},       {2, 1, 101, 101},  {2, 100, 101, 101}, {2, 101, 101, 101},
              {2, 255, 255, 255}, {2, 300, 300, 44}, {1, 50, 101, 0},    {0, 200, 200, 0}};
  for (const auto& c : casi) {
    const int32_t tenuto = tempo_segnale(c.tempo);
    EXPECT_EQ(tenuto, c.tenuto) << c.tempo;
    EXPECT_EQ(impacca_tempo(c.sx, tenuto), c.membro) << c.sx << " " << c.tempo;
  }
}

TEST(ValoriImpaccatiTest, SpeedBoardsReadBackAsThePairWithTheRightSpeedBelow100) {
  const CampoFormato& vas = campo_formato(IdVoce::kIndicatoriVMax, 2);
  const CampoFormato& strisces = campo_formato(IdVoce::kIndicatoriVMax, 5);
  const CampoFormato& vad = campo_formato(IdVoce::kIndicatoriVMax, 6);
  const CampoFormato& strisced = campo_formato(IdVoce::kIndicatoriVMax, 9);
  per_ogni_valore(vas, [&](int32_t s) {
    per_ogni_valore(vad, [&](int32_t d) {
      const int16_t dato = impacca_velocita(s, d, "dato1");
      const VelocitaCartelli v = spacchetta_velocita(dato);
      // Only right speeds below 100 read back exactly, since 100 carries 20 into the left value.
      if (d < 100) {
        EXPECT_EQ(v.sinistra, s);
        EXPECT_EQ(v.destra, d);
      }
      // Whatever the pair, its reading packs back to the same value.
      EXPECT_EQ(impacca_velocita(v.sinistra, v.destra, "dato1"), dato) << s << " " << d;
    });
  });
  // The stripes carry no check, so these sweeps are what show the format's stripe ranges survive
  // the 10 x split.
  per_ogni_valore(strisces, [&](int32_t s) {
    per_ogni_valore(strisced, [&](int32_t d) {
      const StrisceCartelli t = spacchetta_strisce(impacca_strisce(s, d));
      EXPECT_EQ(t.sinistra, s);
      EXPECT_EQ(t.destra, d);
    });
  });
  // The worked boards: 75 km/h on the left and none on the right is 1500.
  EXPECT_EQ(impacca_velocita(75, 0, "dato1"), 1500);
  // 60 x 20 + 100 / 5 = 1220, which reads back as 61 and 0.
  EXPECT_EQ(impacca_velocita(60, 100, "dato1"), 1220);
}

}  // namespace
}  // namespace scenario
