#include "authoring/scrittura_sorgenti.h"

#include "compiler/impaginazione.h"
#include "text/cp1252.h"
#include "text/righe.h"

namespace scenario {
namespace {

// The header that closes both sources; the readers never interpret a source's last field.
constexpr const char* kChiusura = "[fine]";

std::string riga(const VoceScenario& v) {
  // Texts are Windows-1252 in the entries, and the text writer takes UTF-8.
  return cp1252_a_utf8(impagina_voce(v.id, v.parola, v.valori));
}

void sezione(std::vector<std::string>& righe, std::string_view intestazione,
             const std::vector<VoceScenario>& voci) {
  righe.emplace_back(intestazione);
  for (const VoceScenario& v : voci) {
    if ((v.sezione.empty() ? v.formato().sezione : v.sezione) == intestazione)
      righe.push_back(riga(v));
  }
}

}  // namespace

TestiSorgenti scrivi_sorgenti(const ScenarioInVoci& s,
                              const std::vector<std::string>& in_testa_linea,
                              const std::vector<std::string>& in_testa_treno) {
  TestiSorgenti t;
  std::vector<std::string> righe = in_testa_linea;
  for (std::string_view intestazione : sezioni_formato(SorgenteFormato::kLinea)) {
    sezione(righe, intestazione, s.linea);
  }
  if (s.fine_tracciato) {
    // A curve without its class stops the reading where the plan stops;
    // nothing of it is computed, and the service source is not read.
    righe.push_back("- the plan stops at " + std::to_string(*s.fine_tracciato) +
                    " m: the reading stopped here");
    righe.push_back(riga(
        voce_scenario(IdVoce::kCurva, std::string(voce_formato(IdVoce::kCurva).parola), {0, 0})));
  }
  righe.emplace_back(kChiusura);
  t.linea = testo_linee(righe);

  righe = in_testa_treno;
  const std::string_view stazioni = voce_formato(IdVoce::kStazione).sezione;
  for (std::string_view intestazione : sezioni_formato(SorgenteFormato::kTreno)) {
    if (s.stazioni_in_fondo && intestazione == stazioni) continue;
    sezione(righe, intestazione, s.treno);
  }
  if (s.stazioni_in_fondo) {
    righe.push_back("- the last station stops the reading: the stations come last");
    sezione(righe, stazioni, s.treno);
  }
  righe.emplace_back(kChiusura);
  t.treno = testo_linee(righe);
  return t;
}

}  // namespace scenario
