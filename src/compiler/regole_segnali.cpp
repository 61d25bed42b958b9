/*
 * Turns an analysed service source into signal kinds and the stations they stand before.
 * segnali_e_stazioni walks every entry, keeps the signals whose place and both kind fields were
 * read, classes each with tipo_segnale, and pairs it with stazione_dopo's nearest later station.
 */
#include "compiler/regole_segnali.h"

namespace scenario {

std::string_view nome_tipo_segnale(TipoSegnale t) {
  switch (t) {
    case TipoSegnale::kAvviso:
      return "distant";
    case TipoSegnale::kProtezione:
      return "home";
    case TipoSegnale::kNessuno:
      break;
  }
  // Reached for kNessuno and for any stored value outside the named ones.
  return "signal";
}

std::vector<SegnaleStazione> segnali_e_stazioni(const SorgenteAnalizzata& treno) {
  std::vector<SegnaleStazione> r;
  for (const VoceAnalizzata& v : treno.voci) {
    const std::optional<int64_t> p = v.posizione();
    const std::optional<int64_t> sx = v.valore(2), dx = v.valore(7);
    if (v.formato->id != IdVoce::kSegnale || !p || !sx || !dx) continue;
    r.push_back({&v, tipo_segnale(*sx, *dx), stazione_dopo(treno, *p)});
  }
  return r;
}

const VoceAnalizzata* stazione_dopo(const SorgenteAnalizzata& treno, int64_t posizione) {
  const VoceAnalizzata* r = nullptr;
  for (const VoceAnalizzata& w : treno.voci) {
    const std::optional<int64_t> q = w.posizione();
    if (w.formato->genere != GenereVoce::kStazione || !q || *q <= posizione) continue;
    // Only a strictly smaller place replaces the pick, so of two stations at one place the earlier
    // in source order stays.
    if (r == nullptr || *q < *r->posizione()) r = &w;
  }
  return r;
}

TipoSegnale tipo_segnale(int64_t sx, int64_t dx) {
  // sx wins whenever it is nonzero: sx 0 with dx 2 gives home, while sx 3 with dx 1 gives kNessuno
  // without looking at dx.
  const int64_t t = sx != 0 ? sx : dx;
  if (t == 1) return TipoSegnale::kAvviso;
  if (t == 2) return TipoSegnale::kProtezione;
  return TipoSegnale::kNessuno;
}

}  // namespace scenario
