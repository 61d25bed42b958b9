#include "authoring/modifiche_testo.h"

#include <algorithm>
#include <tuple>

#include "platform/guasto.h"
#include "text/cp1252.h"

namespace scenario {

bool si_sovrappongono(const ModificaTesto& x, const ModificaTesto& y) {
  if (x.file != y.file || x.riga != y.riga) return false;
  if (x.da == y.da) return true;
  return x.da < y.a && y.da < x.a;
}

std::vector<std::string> applica_modifiche(std::vector<std::string> righe,
                                           const std::vector<ModificaTesto>& modifiche,
                                           std::string_view file) {
  std::vector<const ModificaTesto*> qui;
  for (const ModificaTesto& m : modifiche) {
    if (m.file == file) qui.push_back(&m);
  }
  // In order along each line, each edit is held to the farthest reach of
  // those before it; then made from the end of each line back, so that a
  // column still means what it did.
  std::sort(qui.begin(), qui.end(), [](const ModificaTesto* x, const ModificaTesto* y) {
    return std::tie(x->riga, x->da, x->a) < std::tie(y->riga, y->da, y->a);
  });
  int riga = 0, fino = 0, da = 0;
  for (const ModificaTesto* m : qui) {
    if (m->riga == riga && (m->da < fino || m->da == da)) {
      throw GuastoEsecuzione("two edits of line " + std::to_string(m->riga) + " of " +
                             std::string(file) + " overlap");
    }
    fino = m->riga == riga ? std::max(fino, m->a) : m->a;
    riga = m->riga;
    da = m->da;
  }
  std::reverse(qui.begin(), qui.end());
  for (const ModificaTesto* m : qui) {
    if (m->riga < 1 || m->da < 1 || m->a < m->da) {
      throw GuastoEsecuzione("an edit outside the lines of " + std::string(file));
    }
    if (static_cast<size_t>(m->riga) > righe.size()) righe.resize(static_cast<size_t>(m->riga));
    std::string& r = righe[static_cast<size_t>(m->riga) - 1];
    const size_t da = std::min(static_cast<size_t>(m->da) - 1, r.size());
    const size_t a = std::min(static_cast<size_t>(m->a) - 1, r.size());
    r.replace(da, a - da, m->testo);
  }
  return righe;
}

namespace {

constexpr size_t kContesto = 3;

void righe_hunk(std::string& out, char segno, const std::vector<std::string>& righe, size_t da,
                size_t a) {
  for (size_t i = da; i < a; ++i) out += segno + cp1252_a_utf8(righe[i]) + "\n";
}

std::string intestazione_hunk(size_t da_prima, size_t n_prima, size_t da_dopo, size_t n_dopo) {
  // An empty side is numbered by the line before it.
  const auto lato = [](size_t da, size_t n) {
    return std::to_string(n == 0 ? da : da + 1) + (n == 1 ? "" : "," + std::to_string(n));
  };
  return "@@ -" + lato(da_prima, n_prima) + " +" + lato(da_dopo, n_dopo) + " @@\n";
}

}  // namespace

std::string diff_unificato(std::string_view nome, const std::vector<std::string>& prima,
                           const std::vector<std::string>& dopo) {
  if (prima == dopo) return "";
  std::string out = "--- " + std::string(nome) + "\n+++ " + std::string(nome) + "\n";
  if (prima.size() != dopo.size()) {
    // Edits keep every line where it is; texts of other lengths are told whole.
    out += intestazione_hunk(0, prima.size(), 0, dopo.size());
    righe_hunk(out, '-', prima, 0, prima.size());
    righe_hunk(out, '+', dopo, 0, dopo.size());
    return out;
  }
  std::vector<size_t> cambiate;
  for (size_t i = 0; i < prima.size(); ++i) {
    if (prima[i] != dopo[i]) cambiate.push_back(i);
  }
  for (size_t k = 0; k < cambiate.size();) {
    // A hunk takes every change whose context touches the one before.
    size_t fine = k;
    while (fine + 1 < cambiate.size() && cambiate[fine + 1] - cambiate[fine] <= 2 * kContesto + 1) {
      ++fine;
    }
    const size_t da = cambiate[k] >= kContesto ? cambiate[k] - kContesto : 0;
    const size_t a = std::min(prima.size(), cambiate[fine] + kContesto + 1);
    out += intestazione_hunk(da, a - da, da, a - da);
    for (size_t i = da; i < a;) {
      if (prima[i] == dopo[i]) {
        out += " " + cp1252_a_utf8(prima[i]) + "\n";
        ++i;
        continue;
      }
      // A run of changed lines: all that was, then all that is.
      size_t j = i;
      while (j < a && prima[j] != dopo[j]) ++j;
      righe_hunk(out, '-', prima, i, j);
      righe_hunk(out, '+', dopo, i, j);
      i = j;
    }
    k = fine + 1;
  }
  return out;
}

}  // namespace scenario
