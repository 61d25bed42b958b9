/*
 * Merges diagnostics into one list. Each problem is grouped with the notes that follow it. The
 * reader's first-reading groups are all kept, while the later readings' groups and the checking
 * pass's groups count against massimo. A checking-pass problem on a line that already holds a
 * reader's group is folded into that group instead of being added. After two code-specific
 * adjustments, the groups are stably sorted by source and position, then flattened into
 * problem-then-notes order, with a final note counting what was held back.
 */
#include "authoring/unione_diagnostiche.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace scenario {
namespace {

// A problem and the notes that follow it.
struct Gruppo {
  Diagnostica d;
  std::vector<Diagnostica> note;
};

std::vector<Gruppo> in_gruppi(const std::vector<Diagnostica>& tutte) {
  std::vector<Gruppo> g;
  for (const Diagnostica& d : tutte) {
    // A note with nothing before it starts a group of its own, so it is not dropped.
    if (d.livello == Livello::kNota && !g.empty()) {
      g.back().note.push_back(d);
    } else {
      g.push_back({d, {}});
    }
  }
  return g;
}

bool stessa_riga(const LuogoSorgente& a, const LuogoSorgente& b) {
  // A line of 0 or less means no source line, so two such locations never match, even in the same
  // file.
  return a.file == b.file && a.riga == b.riga && a.riga > 0;
}

}  // namespace

std::vector<Diagnostica> unisci_diagnostiche(const std::vector<Diagnostica>& lettore,
                                             const std::vector<Diagnostica>& oltre,
                                             const EsitoControllo& c, const AnalisiSorgenti& a,
                                             size_t massimo) {
  std::vector<Gruppo> gruppi = in_gruppi(lettore);
  size_t mostrati = 0, taciuti = 0;
  for (Gruppo& g : in_gruppi(oltre)) {
    if (mostrati >= massimo) {
      ++taciuti;
      continue;
    }
    ++mostrati;
    gruppi.push_back(std::move(g));
  }
  // Only the reader's groups (all of lettore and the shown part of oltre) are matched against the
  // pass's problems; the pass's own added problems never merge with each other.
  const size_t del_lettore = gruppi.size();
  for (const ProblemaSorgente& p : c.problemi) {
    Gruppo* stesso = nullptr;
    for (size_t i = 0; i < del_lettore; ++i) {
      // If several groups share the line, the last one found gets the pass's notes.
      if (stessa_riga(gruppi[i].d.luogo, p.d.luogo)) stesso = &gruppi[i];
    }
    if (stesso != nullptr) {
      // The message is replaced only when the pass explains it better; the code and location stay
      // the reader's.
      if (p.spiega) stesso->d.messaggio = p.d.messaggio;
      stesso->note.insert(stesso->note.end(), p.note.begin(), p.note.end());
      continue;
    }
    if (mostrati >= massimo) {
      ++taciuti;
      continue;
    }
    ++mostrati;
    gruppi.push_back({p.d, p.note});
  }
  for (Gruppo& g : gruppi) {
    // Error 102 points at the header that was meant as "[generale]".
    if (g.d.codice == 102 && c.come_generale) {
      g.d.luogo = *c.come_generale;
      // The width runs from the column to the end of the line: a 12-character line with column 3
      // gives 12 - 3 + 1 = 10.
      g.d.larghezza = static_cast<int>(riga_del_testo(a.linea.testo, g.d.luogo.riga).size()) -
                      g.d.luogo.colonna + 1;
      g.d.messaggio += "; this header looks like it, but the reader looks for \"[generale]\"";
    }
    // 1250 and 1251: the entry that took cell 1, where the check codes go.
    if ((g.d.codice == 1250 || g.d.codice == 1251) && c.in_cella_uno) {
      g.note.insert(g.note.begin(), *c.in_cella_uno);
    }
  }
  // Source order: the route source, the service source, then what no line holds.
  const auto rango = [&](const Diagnostica& d) {
    // Rank 0 is the route source, 1 any other named file, and 2 no line. All rank-2 entries tie,
    // so the stable sort keeps them in arrival order.
    const int file = d.luogo.riga <= 0 ? 2 : d.luogo.file == a.linea.nome ? 0 : 1;
    return std::tuple(file, file == 2 ? 0 : d.luogo.riga, file == 2 ? 0 : d.luogo.colonna);
  };
  std::stable_sort(gruppi.begin(), gruppi.end(),
                   [&](const Gruppo& x, const Gruppo& y) { return rango(x.d) < rango(y.d); });
  std::vector<Diagnostica> tutte;
  for (const Gruppo& g : gruppi) {
    tutte.push_back(g.d);
    tutte.insert(tutte.end(), g.note.begin(), g.note.end());
  }
  if (taciuti > 0) {
    Diagnostica d;
    d.livello = Livello::kNota;
    // For example, 3 held back with massimo 50 gives "3 more problems not shown (--max-errors
    // 50)".
    d.messaggio = std::to_string(taciuti) + " more problem" + (taciuti == 1 ? "" : "s") +
                  " not shown (--max-errors " + std::to_string(massimo) + ")";
    tutte.push_back(d);
  }
  return tutte;
}

}  // namespace scenario
