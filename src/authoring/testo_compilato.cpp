/*
 * Writes a compiled file as text by first decoding its bytes according to the file kind. Each
 * record is then written on one line with its index: cells also show their distance in metres, and
 * items show their role. membri walks a record's described members and appends each non-empty one,
 * adding for numbers the reading the caller's callback gives. Plan rows print two coordinates with
 * enough digits to read back unchanged.
 */
#include "authoring/testo_compilato.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <type_traits>

#include "output/descrizione_compilati.h"
#include "output/registri_compilati.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

// The members of a record that hold anything, each with what it reads as.
template <typename Membri, typename Record, typename Lettura>
std::string membri(const Membri& descrizione, const Record& r, Lettura&& leggi) {
  std::string t;
  per_ogni_membro(descrizione, [&](const auto& m) {
    using T = typename std::decay_t<decltype(m)>::Tipo;
    const T& v = r.*m.campo;
    std::string parte;
    if constexpr (std::is_same_v<T, std::string>) {
      // Empty strings and zero numbers are left out, so a record with nothing set reads "-".
      if (v.empty()) return;
      parte = std::string(m.nome) + " \"" + utf8_mostrabile(v) + "\"";
    } else {
      if (v == 0) return;
      parte = std::string(m.nome) + " " + std::to_string(v);
      // The callback receives the member's kind of reading and its order; an empty reading adds no
      // parentheses.
      const std::string letto = leggi(m.lettura, m.ordine, static_cast<int64_t>(v));
      if (!letto.empty()) parte += " (" + letto + ")";
    }
    t += (t.empty() ? "" : ", ") + parte;
  });
  return t.empty() ? "-" : t;
}

std::string coordinata(Etichetta e, double v) {
  if (e == Etichetta::kVuoto) return "empty";
  char testo[40];
  // %.17g gives enough significant digits for a double to read back to the same value: 0.1 prints
  // as 0.10000000000000001. Values labelled as integers print with no decimals.
  std::snprintf(testo, sizeof testo, e == Etichetta::kIntero ? "%.0f" : "%.17g", v);
  return testo;
}

}  // namespace

void scrivi_testo_compilato(std::ostream& out, TipoCompilato tipo, std::string_view byte) {
  switch (tipo) {
    case TipoCompilato::kCelle: {
      const std::vector<Cella> celle = decodifica_celle(byte);
      out << "cells file: cells 0.." << celle.size() - 1 << "\n";
      for (size_t i = 0; i < celle.size(); ++i) {
        // Cell i stands at i × 50 m, so cell 3 shows 150 m.
        out << "cell " << i << " (" << i * 50 << " m): "
            << membri(kMembriCella, celle[i],
                      [&](Lettura l, int ordine, int64_t v) {
                        return lettura_cella(i, celle[i], l, ordine, v);
                      })
            << "\n";
      }
      break;
    }
    case TipoCompilato::kVoci: {
      const auto voci = decodifica_voci(byte);
      out << "items file: items 0.." << voci.size() - 1 << "\n";
      for (size_t i = 0; i < voci.size(); ++i) {
        const int n = static_cast<int>(i);
        out << "item " << i << " (" << ruolo_voce(n, voci[i]) << "): "
            << membri(kMembriVoce, voci[i],
                      [&](Lettura l, int, int64_t v) { return lettura_voce(n, voci[i], l, v); })
            << "\n";
      }
      break;
    }
    case TipoCompilato::kTracciato: {
      const Tracciato t = decodifica_tracciato(byte);
      out << "plan file: rows 0.." << t.ultima_riga() << "\n";
      for (int32_t r = 0; r <= t.ultima_riga(); ++r) {
        out << "row " << r << ": " << coordinata(t.etichetta(r, 0), t.valore(r, 0)) << " "
            << coordinata(t.etichetta(r, 1), t.valore(r, 1)) << "\n";
      }
      break;
    }
  }
}

}  // namespace scenario
