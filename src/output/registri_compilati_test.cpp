#include "output/registri_compilati.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "output/decodifica_compilati.h"
#include "output/file_compilati.h"

namespace scenario {
namespace {

// The little-endian value of n bytes at `offset`, sign-extended from its width.
int64_t valore_a(const std::string& b, size_t offset, size_t n) {
  uint64_t u = 0;
  for (size_t i = 0; i < n; ++i)
    u |= uint64_t{static_cast<unsigned char>(b[offset + i])} << (8 * i);
  if (n == 1) return static_cast<int64_t>(u);
  return n == 2 ? static_cast<int16_t>(u) : static_cast<int32_t>(u);
}

// Every member given a value of its own, negative where it is signed, so that
// a member written in another's place, width or order shows.
template <typename Record, typename Membri>
Record record_distinto(const Membri& membri) {
  Record r{};
  int64_t k = 1;
  per_ogni_membro(membri, [&](const auto& m) {
    using T = typename std::decay_t<decltype(m)>::Tipo;
    if constexpr (std::is_same_v<T, std::string>) {
      r.*m.campo = "nome";
    } else if constexpr (std::is_signed_v<T>) {
      r.*m.campo = static_cast<T>(-300 * k);
    } else {
      r.*m.campo = static_cast<T>(10 + k);
    }
    ++k;
  });
  return r;
}

// Each member's bytes stand at the description's offset, in its width, and
// the decoder names them there in the description's order.
template <typename Record, typename Membri>
void controlla_record(const Record& r, const std::string& byte, size_t inizio,
                      const std::vector<CampoBinario>& campi, size_t primo_campo,
                      const std::string& struttura, const Membri& membri) {
  size_t caratteri = 0;  // of the record's text, which moves the members after it
  per_ogni_membro(membri, [&](const auto& m) {
    if constexpr (std::is_same_v<typename std::decay_t<decltype(m)>::Tipo, std::string>) {
      caratteri = (r.*m.campo).size();
    }
  });
  size_t campo = primo_campo;
  per_ogni_membro(membri, [&](const auto& m) {
    using T = typename std::decay_t<decltype(m)>::Tipo;
    const std::string nome = struttura + std::string(m.nome);
    SCOPED_TRACE(nome);
    const size_t offset = inizio + offset_membro(membri, m.campo, caratteri);
    ASSERT_LT(campo, campi.size());
    if constexpr (std::is_same_v<T, std::string>) {
      EXPECT_EQ(valore_a(byte, offset, 2), static_cast<int64_t>(caratteri));
      EXPECT_EQ(byte.substr(offset + 2, caratteri), r.*m.campo);
      EXPECT_EQ(campi[campo].nome, nome + " length");
      EXPECT_EQ(campi[campo].offset, offset);
      ++campo;
      EXPECT_EQ(campi[campo].nome, nome);
      EXPECT_EQ(campi[campo].offset, offset + 2);
      EXPECT_EQ(campi[campo].lunghezza, caratteri);
    } else {
      EXPECT_EQ(valore_a(byte, offset, sizeof(T)), int64_t{r.*m.campo});
      EXPECT_EQ(campi[campo].nome, nome);
      EXPECT_EQ(campi[campo].offset, offset);
      EXPECT_EQ(campi[campo].lunghezza, sizeof(T));
    }
    ++campo;
  });
}

TEST(RegistriCompilatiTest, EveryCellMemberStandsAtItsOffsetInItsWidth) {
  ModelloPercorso m;
  m.crea_celle(2);
  m.cella(2) = record_distinto<Cella>(kMembriCella);
  const std::string byte = byte_celle(m);
  ASSERT_EQ(byte.size(), 3 * kByteCella);
  std::vector<CampoBinario> campi;
  EXPECT_EQ(decodifica_celle(byte, &campi), m.celle);
  ASSERT_EQ(campi.size(), 3 * numero_membri(kMembriCella));
  controlla_record(m.cella(2), byte, 2 * kByteCella, campi, 2 * numero_membri(kMembriCella),
                   "cell 2 ", kMembriCella);
}

TEST(RegistriCompilatiTest, EveryItemMemberStandsAtItsOffsetAfterAName) {
  ModelloPercorso m;
  m.voce(0) = record_distinto<Voce>(kMembriVoce);
  m.voce(1) = record_distinto<Voce>(kMembriVoce);
  m.voce(1).nome = "";  // an empty name: its count alone, and no field for its characters
  const std::string byte = byte_voci(m);
  std::vector<CampoBinario> campi;
  EXPECT_EQ(decodifica_voci(byte, &campi), m.voci);
  controlla_record(m.voce(0), byte, 0, campi, 0, "item 0 ", kMembriVoce);
  const size_t voce1 = kByteVoceSenzaNome + 4;
  EXPECT_EQ(campi[numero_membri(kMembriVoce) + 1].offset, voce1);
  EXPECT_EQ(valore_a(byte, voce1 + offset_membro(kMembriVoce, &Voce::orario), 4), m.voce(1).orario);
  EXPECT_EQ(byte.size(), 87 * kByteVoceSenzaNome + 4);
}

}  // namespace
}  // namespace scenario
