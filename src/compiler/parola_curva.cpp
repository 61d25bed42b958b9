/*
 * Reads a folded curve keyword: its lowest digit from 1 to 6 as class, and an "s" or "d" as side.
 */
#include "compiler/parola_curva.h"

namespace scenario {

ParolaCurva parola_curva(std::string_view minuscolo) {
  ParolaCurva p;
  // Digits are tried upward, so "31" gives class 1.
  for (int classe = 1; classe <= 6 && !p.classe; ++classe) {
    if (minuscolo.find(static_cast<char>('0' + classe)) != std::string_view::npos)
      p.classe = classe;
  }
  p.sinistra = minuscolo.find('s') != std::string_view::npos;
  p.lato_scritto = p.sinistra || minuscolo.find('d') != std::string_view::npos;
  return p;
}

}  // namespace scenario
