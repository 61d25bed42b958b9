#include "text/vicinanza.h"

#include <algorithm>
#include <array>
#include <vector>

namespace scenario {

// One row of the table at a time, kept on the stack for a keyword's length,
// given up as soon as every entry of a row exceeds the limit: the checks ask
// this for every unknown keyword against every keyword of the format.
size_t distanza_di_modifica(std::string_view a, std::string_view b, size_t limite) {
  constexpr size_t kRigaBreve = 64;
  std::array<size_t, kRigaBreve> breve;
  std::vector<size_t> lunga;
  size_t* riga = breve.data();
  if (b.size() + 1 > kRigaBreve) {
    lunga.resize(b.size() + 1);
    riga = lunga.data();
  }
  // Each letter one word has more often than the other takes an edit of its
  // own: a bound that, for most pairs, spares the table.
  std::array<int, 256> conti{};
  for (char c : a) ++conti[static_cast<unsigned char>(c)];
  for (char c : b) --conti[static_cast<unsigned char>(c)];
  size_t in_piu = 0, in_meno = 0;
  for (std::string_view w : {a, b}) {
    for (char c : w) {
      int& n = conti[static_cast<unsigned char>(c)];
      if (n > 0) in_piu += static_cast<size_t>(n);
      if (n < 0) in_meno += static_cast<size_t>(-n);
      n = 0;
    }
  }
  if (std::max(in_piu, in_meno) > limite) return limite + 1;

  for (size_t j = 0; j <= b.size(); ++j) riga[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonale = riga[0];
    riga[0] = i;
    size_t minimo = riga[0];
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t sopra = riga[j];
      const size_t cambio = diagonale + (a[i - 1] == b[j - 1] ? 0 : 1);
      riga[j] = std::min(std::min(riga[j], riga[j - 1]) + 1, cambio);
      diagonale = sopra;
      minimo = std::min(minimo, riga[j]);
    }
    // A row's smallest entry never falls in the rows after it.
    if (minimo > limite) return limite + 1;
  }
  return std::min(riga[b.size()], limite + 1);
}

std::string_view parola_vicina(std::string_view parola, std::span<const std::string_view> parole,
                               size_t tolleranza) {
  std::string_view iniziata;
  int iniziate = 0;
  for (std::string_view p : parole) {
    if (!parola.empty() && p.starts_with(parola)) {
      iniziata = p;
      ++iniziate;
    }
  }
  if (iniziate == 1) return iniziata;
  std::string_view migliore;
  size_t d_migliore = tolleranza + 1;
  for (std::string_view p : parole) {
    const size_t d = distanza_di_modifica(parola, p, tolleranza);
    if (d < d_migliore) {
      d_migliore = d;
      migliore = p;
    }
  }
  return migliore;
}

}  // namespace scenario
