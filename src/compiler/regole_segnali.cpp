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
  return "signal";
}

TipoSegnale tipo_segnale(int64_t sx, int64_t dx) {
  const int64_t t = sx != 0 ? sx : dx;
  if (t == 1) return TipoSegnale::kAvviso;
  if (t == 2) return TipoSegnale::kProtezione;
  return TipoSegnale::kNessuno;
}

}  // namespace scenario
