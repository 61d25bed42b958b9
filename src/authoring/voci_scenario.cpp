/*
 * Builds an entry from its keyword and numbers, and reads back an entry's place and equality, each
 * by walking the row of the format table that the entry's id selects.
 */
#include "authoring/voci_scenario.h"

#include <utility>

namespace scenario {

std::optional<int64_t> VoceScenario::posizione() const {
  const VoceFormato& f = formato();
  // No place when the row's first field is not a place, or when the entry holds no values.
  if (f.campi.empty() || f.campi[0].ruolo != RuoloCampo::kLuogo || valori.empty())
    return std::nullopt;
  return valori[0].numero;
}

bool VoceScenario::operator==(const VoceScenario& o) const {
  // Only id, keyword and each value's number and text count; the section does not.
  if (id != o.id || parola != o.parola || valori.size() != o.valori.size()) return false;
  for (size_t i = 0; i < valori.size(); ++i) {
    if (valori[i].numero != o.valori[i].numero || valori[i].testo != o.valori[i].testo)
      return false;
  }
  return true;
}

VoceScenario voce_scenario(IdVoce id, std::string parola, const std::vector<int64_t>& numeri,
                           std::string testo) {
  VoceScenario v;
  v.id = id;
  v.parola = std::move(parola);
  size_t n = 0;
  for (const CampoFormato& c : voce_formato(id).campi) {
    ValoreCampo x;
    // Every text field gets the same text and uses up no number; numbers fill the other fields in
    // order. With fields place, text, number and numeri {100}, the place is 100 and the last field
    // keeps its default.
    if (c.genere == GenereCampo::kTesto) {
      x.testo = testo;
    } else if (n < numeri.size()) {
      x.numero = numeri[n++];
    }
    v.valori.push_back(std::move(x));
  }
  return v;
}

}  // namespace scenario
