#include "authoring/aggiunte_costruttore.h"

#include <algorithm>
#include <set>

#include "output/codici_gara.h"
#include "output/posa_codici.h"

namespace scenario {

std::vector<int32_t> codici_di_abbattimento(const std::vector<Cella>& celle,
                                            const std::vector<bool>& segni_montagna) {
  std::set<int32_t> propri;
  // A code the pass never gives (it places 180 and lowers codes to it) is an entry's.
  for (size_t i = 0; i < celle.size(); ++i) {
    if (celle[i].tipo == kCodice && celle[i].dato1 != kCodicePosato)
      propri.insert(static_cast<int32_t>(i));
  }
  // Each round takes as the entries' the code cells the pass did not place
  // anew; the pass places fewer as more cells are taken, so this ends.
  for (int giro = 0; giro < 64; ++giro) {
    ModelloPercorso m;
    m.celle = celle;
    m.celle_create = true;
    for (size_t i = 0; i < celle.size(); ++i) {
      Cella& c = m.celle[i];
      if (c.tipo != kCodice || propri.count(static_cast<int32_t>(i)) > 0) continue;
      const bool segno = i < segni_montagna.size() && segni_montagna[i];
      c.tipo = segno ? kSegnoMontagna : kNessuno;
      c.dato1 = 0;
    }
    posa_codici(m);
    bool aggiunti = false;
    for (size_t i = 0; i < celle.size(); ++i) {
      if (celle[i].tipo == kCodice && m.celle[i].tipo != kCodice) {
        aggiunti = propri.insert(static_cast<int32_t>(i)).second || aggiunti;
      }
    }
    if (!aggiunti) break;
  }
  return {propri.begin(), propri.end()};
}

ValoriDelCostruttore valori_del_costruttore(const std::string& nome_scenario,
                                            const std::string& numero_treno) {
  ModelloPercorso m;
  m.voci[kVoceScenario].nome = nome_scenario;
  m.voci[kVoceRipetizione].nome = numero_treno;
  ValoriDelCostruttore v;
  v.marcatore_cella1 = kMarcatoreCella1;
  v.marcatore_voce85 = kMarcatoreVoce85;
  v.codice_voce85 = codice_gara_st(m);
  v.codice_cella1 = codice_gara_og(m);
  return v;
}

}  // namespace scenario
