/*
 * Packs a signal's and a speed-board set's fields into the small integers of the model's cells and
 * splits them back. The checked packers build their value in 32-bit helpers and narrow it with
 * restringi under the `cosa` label. The stripes and the time are cut to their low bits instead.
 */
#include "compiler/valori_impaccati.h"

#include "model/numeri.h"

namespace scenario {

namespace {
// Ten times the first value plus the second, in 32 bits, into its member.
template <typename T>
T dieci_piu(int32_t decine, int32_t unita, const char* cosa) {
  return restringi<T>(somma32(prodotto32(decine, 10), unita), cosa);
}
}  // namespace

int16_t impacca_codici(int32_t sinistro, int32_t destro, const char* cosa) {
  return dieci_piu<int16_t>(sinistro, destro, cosa);
}

CodiciSegnale spacchetta_codici(int16_t dato) {
  // Division and remainder by 10 give the pair back only while both are non-negative and the right
  // one is 0 to 9. For example, 33 gives 3 and 3.
  return {dato / 10, dato % 10};
}

int32_t tipo_combinato(int32_t sx, int32_t dx) {
  return somma32(prodotto32(sx, 3), dx);
}

int16_t impacca_tipi(int32_t rapp, int32_t combinato, const char* cosa) {
  return dieci_piu<int16_t>(rapp, combinato, cosa);
}

TipiSegnale spacchetta_tipi(int16_t dato4) {
  const int32_t combinato = dato4 % 10;
  // The units digit is sx x 3 + dx, so dividing it by 3 splits it back. dato4 4 gives rapp 0, sx
  // 1, dx 1.
  return {dato4 / 10, combinato / 3, combinato % 3};
}

int32_t tempo_segnale(int32_t tempo) {
  // Only 1 to 100 change. Zero, negatives and anything above 100 pass through unchanged.
  return tempo >= 1 && tempo <= 100 ? 101 : tempo;
}

uint8_t impacca_tempo(int32_t sx, int32_t tempo) {
  // basso8 keeps the low byte, so a time of 300 is stored as 44.
  return sx == 2 ? basso8(tempo) : 0;
}

uint8_t impacca_marca(int32_t combinato, int32_t k, const char* cosa) {
  return dieci_piu<uint8_t>(combinato, k, cosa);
}

MarcaAvvicinamento spacchetta_marca(uint8_t marcatore) {
  return {marcatore / 10, marcatore % 10};
}

int16_t impacca_velocita(int32_t sinistra, int32_t destra, const char* cosa) {
  // Rounded in double. 60 left with 100 right gives 1200 + 20 = 1220, the same value as 61 with 0.
  return restringi<int16_t>(
      arrotonda(static_cast<double>(destra) / static_cast<double>(kPassoDestra) +
                static_cast<double>(prodotto32(sinistra, kFattoreSinistra))),
      cosa);
}

VelocitaCartelli spacchetta_velocita(int16_t dato) {
  // 1220 reads back as 61 and 0, the pair whose right speed is below 100.
  return {dato / kFattoreSinistra, dato % kFattoreSinistra * kPassoDestra};
}

int16_t impacca_strisce(int32_t sinistra, int32_t destra) {
  return basso16(int64_t{basso16(sinistra)} * 10 + basso16(destra));
}

StrisceCartelli spacchetta_strisce(int16_t dato4) {
  return {dato4 / 10, dato4 % 10};
}

}  // namespace scenario
