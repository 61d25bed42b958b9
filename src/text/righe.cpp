/*
 * Holds fixed-size line lists closed by an end marker and writes line texts as Windows-1252 with
 * CR LF. A Righe always has kVociRighe entries, and testo_righe stops at the first entry equal to
 * kFineRighe, so any entries after it are ignored. Authors' sources go through testo_linee_cp1252
 * and riscrivi_sorgente instead, which copy their bytes unchanged.
 */
#include "text/righe.h"

#include "platform/file_atomico.h"
#include "platform/guasto.h"
#include "text/cp1252.h"

namespace scenario {

Righe::Righe() : voci_(kVociRighe) {
  // The other entries start empty; only index 0 marks the end.
  voci_[0] = std::string(kFineRighe);
}

Righe::Righe(std::initializer_list<std::string_view> righe) : voci_(kVociRighe) {
  // At most 1000 lines are allowed, which leaves index 1000 for the marker.
  if (righe.size() >= static_cast<size_t>(kVociRighe)) {
    throw GuastoEsecuzione("a line list holds at most 1000 lines");
  }
  size_t i = 0;
  // Lines are stored as given; conversion to Windows-1252 happens only when the text is built.
  for (std::string_view r : righe) voci_[i++] = std::string(r);
  voci_[i] = std::string(kFineRighe);
}

Righe Righe::da(const std::vector<std::string>& righe) {
  if (righe.size() >= static_cast<size_t>(kVociRighe)) {
    throw GuastoEsecuzione("a line list holds at most 1000 lines");
  }
  Righe r;
  for (size_t i = 0; i < righe.size(); ++i) r.voci_[i] = righe[i];
  r.voci_[righe.size()] = std::string(kFineRighe);
  return r;
}

std::string& Righe::operator[](int i) {
  // at() throws std::out_of_range outside 0..1000; a negative index converts to a huge size and
  // throws too.
  return voci_.at(static_cast<size_t>(i));
}
const std::string& Righe::operator[](int i) const {
  return voci_.at(static_cast<size_t>(i));
}

namespace {

void aggiungi_riga(std::string& testo, std::string_view riga) {
  testo += utf8_a_cp1252(riga);
  testo += "\r\n";
}

}  // namespace

std::string testo_linee(const std::vector<std::string>& righe) {
  std::string testo;
  for (const std::string& r : righe) aggiungi_riga(testo, r);
  return testo;
}

std::string testo_righe(const Righe& righe) {
  std::string testo;
  for (int i = 0;; ++i) {
    // The end marker alone ends the list; a list without one is refused
    // rather than read past its last entry.
    if (i >= kVociRighe) throw GuastoEsecuzione("line list without its end marker");
    // A line whose text equals the marker also ends the list, so such a line can never be written.
    if (righe[i] == kFineRighe) break;
    aggiungi_riga(testo, righe[i]);
  }
  return testo;
}

void scrivi_righe(const Righe& righe, const std::filesystem::path& percorso) {
  scrivi_file_atomico(percorso, testo_righe(righe));
}

std::vector<std::string> dividi_righe(std::string_view testo) {
  std::vector<std::string> r;
  size_t inizio = 0;
  for (size_t i = 0; i < testo.size(); ++i) {
    if (testo[i] != '\r' && testo[i] != '\n') continue;
    r.emplace_back(testo.substr(inizio, i - inizio));
    // CR LF counts as one line end, so "a\r\n\rb" gives "a", "" and "b".
    if (testo[i] == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n') ++i;
    inizio = i + 1;
  }
  // A text that ends with a line end adds nothing more here, and an empty text gives no lines.
  if (inizio < testo.size()) r.emplace_back(testo.substr(inizio));
  return r;
}

std::string testo_linee_cp1252(const std::vector<std::string>& righe, bool a_capo_finale) {
  std::string testo;
  for (size_t i = 0; i < righe.size(); ++i) {
    testo += righe[i];
    if (a_capo_finale || i + 1 < righe.size()) testo += "\r\n";
  }
  return testo;
}

bool a_capo_finale(std::string_view testo) {
  return testo.empty() || testo.back() == '\r' || testo.back() == '\n';
}

void riscrivi_sorgente(const std::vector<std::string>& righe_cp1252,
                       const std::filesystem::path& percorso, bool a_capo_finale) {
  FileAtomico f(percorso);
  f.tieni_permessi();
  f.scrivi(testo_linee_cp1252(righe_cp1252, a_capo_finale));
  f.conferma();
}

}  // namespace scenario
