/*
 * Turns a command's raw warning arguments into one OpzioniAvvisi, applied left to right, so a
 * later option for the same warning overrides an earlier one. A name outside kAvvisi is a usage
 * error.
 */
#include "cli/opzioni_avvisi.h"

#include <ostream>
#include <string>

namespace scenario {
namespace {

bool avviso_noto(std::string_view nome) {
  for (const Avviso& a : kAvvisi) {
    if (a.nome == nome) return true;
  }
  return false;
}

// -Wno-NAME, -WNAME, -Werror, -Wno-error; false for anything else.
bool opzione_avviso(const std::string& a, OpzioniAvvisi& o) {
  if (a.size() < 3 || a.compare(0, 2, "-W") != 0) return false;
  if (a == "-Werror" || a == "-Wno-error") {
    o.come_errori = a == "-Werror";
    return true;
  }
  // "-Wno-x -Wx" leaves x on, because the later option erases what the earlier one inserted.
  const bool spento = a.compare(0, 5, "-Wno-") == 0;
  const std::string nome = a.substr(spento ? 5 : 2);
  if (!avviso_noto(nome)) throw ErroreUso("unknown warning '" + a + "'");
  if (spento) {
    o.spenti.insert(nome);
  } else {
    o.spenti.erase(nome);
  }
  return true;
}

}  // namespace

OpzioniAvvisi leggi_avvisi(const Invocazione& a) {
  OpzioniAvvisi o;
  for (const std::string& w : a.avvisi()) {
    if (!opzione_avviso(w, o)) throw ErroreUso("unknown option '" + w + "'");
  }
  return o;
}

void avvisi_in_aiuto(std::ostream& out) {
  for (const Avviso& a : kAvvisi) {
    // Names are padded to 17 columns, so a 6-letter name gets 11 blanks; a name of 17 or more
    // still gets one.
    out << "  " << a.nome << std::string(a.nome.size() < 17 ? 17 - a.nome.size() : 1, ' ')
        << a.significato << "\n";
  }
}

}  // namespace scenario
