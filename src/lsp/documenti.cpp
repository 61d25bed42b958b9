/*
 * Turns the editor's UTF-8 into the one-byte-per-UTF-16-unit Windows-1252 text the reader reads,
 * and keeps a list of where each "?" for an unrepresentable character stands. It also maps file
 * URIs to paths and back, and finds a source's partner by the naming rule, looking both in its
 * folder on disk and among the open documents. Each open document caches its analysed form.
 * applica_modifica clears that cache and moves the "?" entries with each edit, so the next call to
 * analisi_documento rebuilds the form from the edited text.
 */
#include "lsp/documenti.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "lsp/protocollo.h"
#include "platform/file_atomico.h"
#include "platform/guasto.h"
#include "platform/percorsi_utf8.h"
#include "platform/utf8.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"

namespace scenario {

std::string testo_da_editore(std::string_view utf8, std::vector<CarattereEstraneo>* estranei) {
  std::string r;
  r.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = sequenza_utf8(utf8, i);
    if (n <= 1) {  // ASCII, or a byte no editor sends, which becomes "?" all the same
      r += n == 1 ? utf8[i] : '?';
      ++i;
      continue;
    }
    // A "?" from a multibyte sequence can only mean the code page has no such character, because a
    // literal "?" is ASCII and takes the branch above.
    const std::string b = utf8_a_cp1252(utf8.substr(i, n));
    if (b != "?") {
      r += b;
    } else {
      // Past the Basic Multilingual Plane: two UTF-16 units, two bytes.
      const size_t larghezza = n == 4 ? 2 : 1;
      if (estranei != nullptr) estranei->push_back({r.size(), larghezza, punto_utf8(utf8, i, n)});
      r.append(larghezza, '?');
    }
    i += n;
  }
  return r;
}

namespace {

// Callers test for -1 before using the value, so a non-hex digit is never used as a digit.
int cifra_esadecimale(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool lettera_unita(std::string_view s) {
  return s.size() >= 2 && s[1] == ':' &&
         ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// The URI a path is known by: the one an open document came with, else its own.
std::string uri_di(const Documenti& documenti, const std::string& percorso) {
  // Linear search comparing decoded paths. An open document keeps the URI the editor sent, even
  // when it is spelled differently from the one uri_da_percorso would build.
  for (const auto& [uri, doc] : documenti) {
    if (percorso_da_uri(uri) == percorso) return uri;
  }
  return uri_da_percorso(percorso);
}

// The files of `cartella` (UTF-8 names) and the open documents in it.
std::set<std::string> nomi_in(const Documenti& documenti, const std::filesystem::path& cartella) {
  std::set<std::string> nomi;
  std::error_code ec;
  // The error_code overload makes a missing or unreadable folder an empty listing rather than an
  // exception; the loop stops at the first error.
  for (std::filesystem::directory_iterator it(cartella, ec), fine; !ec && it != fine;
       it.increment(ec)) {
    nomi.insert(utf8_di(it->path().filename()));
  }
  // Open documents are added so that an unsaved new file counts as a partner. The set removes
  // duplicates and sorts by name, and that order is what "first by name" means in coppia_di.
  for (const auto& [uri, doc] : documenti) {
    const std::filesystem::path p = percorso_utf8(percorso_da_uri(uri));
    if (p.parent_path() == cartella) nomi.insert(utf8_di(p.filename()));
  }
  return nomi;
}

}  // namespace

std::string percorso_da_uri(std::string_view uri) {
  constexpr std::string_view kSchema = "file://";
  if (uri.substr(0, kSchema.size()) != kSchema) return "";
  uri.remove_prefix(kSchema.size());
  std::string p;
  for (size_t i = 0; i < uri.size(); ++i) {
    // A "%" is decoded only when two hex digits follow it; otherwise it is kept as is. Escaped
    // bytes stay UTF-8 bytes, so "Citt%C3%A0" gives the two bytes of "à".
    if (uri[i] == '%' && i + 2 < uri.size() && cifra_esadecimale(uri[i + 1]) >= 0 &&
        cifra_esadecimale(uri[i + 2]) >= 0) {
      p += static_cast<char>(cifra_esadecimale(uri[i + 1]) * 16 + cifra_esadecimale(uri[i + 2]));
      i += 2;
    } else {
      p += uri[i];
    }
  }
  if (p.empty() || p[0] != '/') return "";  // a host other than this machine
  // "/C:/x" loses its leading slash and becomes "C:/x".
  if (lettera_unita(std::string_view(p).substr(1))) p.erase(0, 1);
  return p;
}

std::string uri_da_percorso(std::string_view utf8) {
  std::string s(utf8);
  std::replace(s.begin(), s.end(), '\\', '/');
  if (lettera_unita(s)) s.insert(0, "/");
  std::string r = "file://";
  constexpr char kCifre[] = "0123456789ABCDEF";
  for (const char c : s) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Letters, digits, "-._~" and the separators "/" and ":" stay as they are. Any other byte,
    // including each byte of a multibyte character, becomes uppercase %XX; a space becomes "%20".
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
        std::string_view("-._~/:").find(c) != std::string_view::npos) {
      r += c;
    } else {
      r += '%';
      r += kCifre[u >> 4];
      r += kCifre[u & 15];
    }
  }
  return r;
}

std::optional<SorgenteFormato> sorgente_di(const std::string& uri) {
  const std::string nome = utf8_di(percorso_utf8(percorso_da_uri(uri)).filename());
  if (base_del_nome(nome, FileScenario::kSorgenteLinea)) return SorgenteFormato::kLinea;
  if (base_del_nome(nome, FileScenario::kSorgenteTreno)) return SorgenteFormato::kTreno;
  return std::nullopt;
}

std::optional<Coppia> coppia_di(const Documenti& documenti, const std::string& uri) {
  const std::string percorso = percorso_da_uri(uri);
  if (percorso.empty()) return std::nullopt;
  const std::filesystem::path p = percorso_utf8(percorso);
  const std::filesystem::path cartella = p.parent_path();
  const std::string nome = utf8_di(p.filename());
  Coppia c;
  if (const std::optional<std::string> scenario =
          base_del_nome(nome, FileScenario::kSorgenteLinea)) {
    std::string treno;
    // nomi_in is sorted, so among several trains of this route the first by name is taken.
    for (const std::string& n : nomi_in(documenti, cartella)) {
      const std::optional<std::string> base = base_del_nome(n, FileScenario::kSorgenteTreno);
      if (base && dividi_base(*base, *scenario)) {
        treno = n;
        break;
      }
    }
    // None in the folder: the name it would have, with no train number.
    if (treno.empty()) treno = nome_file(FileScenario::kSorgenteTreno, *scenario, "");
    c.linea = percorso;
    c.treno = utf8_di(cartella / percorso_utf8(treno));
  } else if (const std::optional<std::string> base =
                 base_del_nome(nome, FileScenario::kSorgenteTreno)) {
    std::string linea;
    for (const std::string& n : nomi_in(documenti, cartella)) {
      const std::optional<std::string> scenario = base_del_nome(n, FileScenario::kSorgenteLinea);
      // Only a strictly longer name replaces the current one, so among equal lengths the first by
      // name stays.
      if (scenario && dividi_base(*base, *scenario) && n.size() > linea.size()) {
        linea = n;  // the longest scenario name that fits
      }
    }
    if (linea.empty()) {
      // With no route in the folder, the scenario name is taken from splitting the train's base
      // alone; a base that does not split gives no pair.
      const std::optional<NomiScenario> d = dividi_base(*base);
      if (!d) return std::nullopt;
      linea = nome_file(FileScenario::kSorgenteLinea, d->nome_scenario, "");
    }
    c.linea = utf8_di(cartella / percorso_utf8(linea));
    c.treno = percorso;
  } else {
    return std::nullopt;
  }
  c.uri_linea = uri_di(documenti, c.linea);
  c.uri_treno = uri_di(documenti, c.treno);
  return c;
}

std::vector<Coppia> coppie_di(const Documenti& documenti, const std::string& uri) {
  // The document's own pair locates the route's folder. Each train source there is then paired,
  // and kept only when its route is this same route.
  const std::optional<Coppia> propria = coppia_di(documenti, uri);
  if (!propria) return {};
  const std::filesystem::path cartella = percorso_utf8(propria->linea).parent_path();
  std::vector<Coppia> r;
  for (const std::string& n : nomi_in(documenti, cartella)) {
    if (!base_del_nome(n, FileScenario::kSorgenteTreno)) continue;
    const std::optional<Coppia> c =
        coppia_di(documenti, uri_di(documenti, utf8_di(cartella / percorso_utf8(n))));
    // As paths: a route named from its URI and one joined to its folder
    // differ in their separators on Windows.
    if (c && percorso_utf8(c->linea).lexically_normal() ==
                 percorso_utf8(propria->linea).lexically_normal()) {
      r.push_back(*c);
    }
  }
  if (r.empty()) r.push_back(*propria);
  return r;
}

const SorgenteAnalizzata& analisi_documento(const Documento& d, SorgenteFormato sorgente,
                                            const std::string& nome) {
  // The cache is rebuilt when it is empty, or when it was made as another kind of source or under
  // another name. analisi is mutable, so a const document can still fill it.
  if (!d.analisi || d.analisi->quale != sorgente || d.analisi->nome != nome) {
    d.analisi = std::make_shared<const SorgenteAnalizzata>(
        analizza_sorgente(sorgente, TestoSorgente{nome, d.testo}));
  }
  return *d.analisi;
}

std::shared_ptr<const SorgenteAnalizzata> analisi_sorgente_lsp(const Documenti& documenti,
                                                               const std::string& uri,
                                                               const std::string& percorso,
                                                               SorgenteFormato sorgente) {
  if (auto it = documenti.find(uri); it != documenti.end()) {
    analisi_documento(it->second, sorgente, percorso);
    // The shared pointer is returned. A later edit resets only the document's copy, so a caller
    // holding the old form keeps it intact.
    return it->second.analisi;
  }
  // A document that is not open is read and analysed again on each call; nothing is cached for it.
  const std::optional<std::string> testo = testo_sorgente_lsp(documenti, uri, percorso);
  if (!testo) return nullptr;
  return std::make_shared<const SorgenteAnalizzata>(
      analizza_sorgente(sorgente, TestoSorgente{percorso, *testo}));
}

std::optional<std::string> testo_sorgente_lsp(const Documenti& documenti, const std::string& uri,
                                              const std::string& percorso) {
  if (auto it = documenti.find(uri); it != documenti.end()) return it->second.testo;
  try {
    return leggi_file(percorso_utf8(percorso));
  } catch (const GuastoEsecuzione&) {
    return std::nullopt;
  }
}

size_t scostamento(const std::string& testo, int64_t riga, int64_t carattere) {
  size_t i = 0;
  for (int64_t n = 0; n < riga; ++n) {
    while (i < testo.size() && testo[i] != '\n' && testo[i] != '\r') ++i;
    // When the text runs out before the requested line, the result is the text's end.
    if (i >= testo.size()) return testo.size();
    if (testo[i] == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n') ++i;
    ++i;
  }
  for (int64_t n = 0; n < carattere && i < testo.size() && testo[i] != '\n' && testo[i] != '\r';
       ++n) {
    ++i;
  }
  return i;
}

namespace {

// Replaces the range of `modifica` (the whole text when it has none) with its
// text; the characters turned into "?" in the old range go, those after it
// move, those of the new text are added.
void sostituisci(std::string& testo, std::vector<CarattereEstraneo>* estranei,
                 const ValoreJson& modifica) {
  std::vector<CarattereEstraneo> nuovi;
  const std::string nuovo =
      testo_da_editore(membro(modifica, "text", ValoreJson::kStringa).stringa, &nuovi);
  const ValoreJson* r = modifica.trova("range");
  size_t da = 0, a = testo.size();
  if (r != nullptr) {
    const auto a_scostamento = [&](const ValoreJson& p) {
      return scostamento(testo, membro(p, "line", ValoreJson::kIntero).intero,
                         membro(p, "character", ValoreJson::kIntero).intero);
    };
    da = a_scostamento(membro(*r, "start", ValoreJson::kOggetto));
    // Taking the max means an end before the start replaces nothing, so the length never goes
    // negative.
    a = std::max(da, a_scostamento(membro(*r, "end", ValoreJson::kOggetto)));
  }
  testo.replace(da, a - da, nuovo);
  if (estranei == nullptr) return;
  std::vector<CarattereEstraneo> dopo;
  // Three passes keep the list in order: entries wholly before the range, then the new ones
  // shifted by da, then those at or past its end. Any entry overlapping the range is dropped.
  for (const CarattereEstraneo& e : *estranei) {
    if (e.scostamento + e.larghezza <= da) {
      dopo.push_back(e);
    }
  }
  for (CarattereEstraneo e : nuovi) {
    e.scostamento += da;
    dopo.push_back(e);
  }
  for (CarattereEstraneo e : *estranei) {
    if (e.scostamento < a) continue;
    // In the test, replacing 3..4 with "ł" gives a new text of 1 byte, so the entry at 8 moves to
    // 8-4+3+1 = 8.
    e.scostamento = e.scostamento - a + da + nuovo.size();
    dopo.push_back(e);
  }
  *estranei = std::move(dopo);
}

}  // namespace

void applica_modifica(Documento& d, const ValoreJson& modifica) {
  // The cache is cleared before the text changes, so the next analisi_documento rebuilds the form
  // from the edited text.
  d.analisi.reset();
  sostituisci(d.testo, &d.estranei, modifica);
}

void applica_modifica(std::string& testo, const ValoreJson& modifica) {
  sostituisci(testo, nullptr, modifica);
}

}  // namespace scenario
