// scenario dump FILE...: a compiled file as a readable table, as JSON, or as
// an annotated hex dump where every field's bytes carry their name.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>

#include "authoring/testo_compilato.h"
#include "authoring/uscita_diagnostiche.h"
#include "cli/comandi.h"
#include "output/decodifica_compilati.h"
#include "output/descrizione_compilati.h"
#include "output/registri_compilati.h"
#include "output/verifica_compilati.h"
#include "platform/file_atomico.h"
#include "platform/guasto.h"
#include "text/cp1252.h"
#include "text/scrittore_json.h"

namespace scenario {
namespace {

// Decodes each named compiled file and shows it as aligned text tables, as JSON through
// ScrittoreJson, or as an annotated hex dump built from the fields the decoder reports; --textconv
// instead hands a single file to scrivi_testo_compilato. esegui checks which options may go
// together, resolves --kind, wraps several JSON objects in a list and calls mostra for each file,
// returning failure if any file failed. mostra reads the bytes, takes the kind from --kind or from
// the name and content, and decodes a plan (Tracciato), items or cells. When a file fails, it
// reports through Fallimento, which writes the error as text, as a JSON object in the file's
// place, or both. Table column widths come from each member's type limits, so rows line up without
// a first pass over the values.
constexpr const char* kAiuto =
    "Usage: scenario dump FILE... [--json [--text-diagnostics] | --hex | --textconv]\n"
    "                             [--kind plan|items|cells]\n"
    "\n"
    "Decodes compiled files into a readable table: a plan file (NAME_linea.dat) by\n"
    "row, an items file (NAME_TRAIN.sim) by index and role, a cells file\n"
    "(NAME_TRAIN.dat) by cell with its position range, kind, values, marks,\n"
    "montagna, speed, gradient and adhesion, the members in file order. The kind\n"
    "is told by the name, else by content.\n"
    "\n"
    "  --json         one JSON object per file (a list of them for several files);\n"
    "                 members keep the model's names; plan values are null (empty),\n"
    "                 an integer (Integer tag) or a number with a point (64-bit float)\n"
    "                 a file that cannot be read or decoded is an object with its\n"
    "                 \"error\" ({\"offset\", \"message\"}) in place of its contents\n"
    "  --text-diagnostics  with --json, also report errors as text on standard error\n"
    "  --textconv     one file as stable text, one line per record, for git diff\n"
    "  --hex          annotated hex dump: offset, bytes, the field they hold and its\n"
    "                 value, with what it reads as (vel_limite = 12 (60 km/h))\n"
    "  --kind KIND    read every FILE as that kind\n"
    "\n"
    "A file that is truncated, has bytes left over or holds a value its format\n"
    "cannot is reported with the offset of the problem; exit status 1.\n";

// The three output forms of mostra; --textconv takes its own path through testo_stabile and is
// none of them.
enum class Formato { kTabella, kJson, kHex };

// Pads with spaces up to larghezza, right-aligned by default, and never cuts a longer string:
// riempi("42", 5) gives "   42", and with a_destra false it gives "42   ".
std::string riempi(std::string s, size_t larghezza, bool a_destra = true) {
  if (s.size() >= larghezza) return s;
  return a_destra ? std::string(larghezza - s.size(), ' ') + s
                  : s + std::string(larghezza - s.size(), ' ');
}

std::string numero(int64_t v, size_t larghezza) {
  return riempi(std::to_string(v), larghezza);
}

// Always four decimals in fixed notation, for example 1.5 gives "1.5000", so plan values show in
// the same form in tables.
std::string reale(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

// --- tables ---

// The table of a record: a column per member in file order, its heading the
// member's column name (else its name), its width one more than the heading
// or the widest value its reading gives, whichever is longer. A kind is named,
// left-aligned; a text goes last, quoted, as it has no width.

template <typename M>
constexpr bool e_testo() {
  // A member held as std::string is text: it gets no computed width and is placed after every
  // numeric member in the headings and rows.
  return std::is_same_v<typename M::Tipo, std::string>;
}

template <typename M>
std::string_view intestazione(const M& m) {
  // An empty colonna falls back to the member's nome, so every member has a heading.
  return m.colonna.empty() ? m.nome : m.colonna;
}

// The longest name of a cell kind, the width of the kind column.
size_t larghezza_tipi() {
  // Computed once, on first use, over all 256 values a kind byte can hold; the extra one leaves a
  // space after the longest name.
  static const size_t n = [] {
    size_t l = 0;
    for (int t = 0; t <= 255; ++t) l = std::max(l, nome_tipo_cella(static_cast<uint8_t>(t)).size());
    return l + 1;
  }();
  return n;
}

template <typename M>
size_t larghezza(const M& m) {
  using T = typename M::Tipo;
  // The widest text the reading can give for any value of the member's type, found by reading the
  // type's minimum and maximum; with a heading of 5 and a widest value of 4, the column is 6.
  const size_t piu_largo =
      std::max(std::to_string(valore_letto(m.lettura, std::numeric_limits<T>::min())).size(),
               std::to_string(valore_letto(m.lettura, std::numeric_limits<T>::max())).size());
  return 1 + std::max(intestazione(m).size(), piu_largo);
}

// A value in its column: a gradient or a speed is read (and "-" where the
// cell was never given one), a kind named, any other member as it stands.
template <typename M>
std::string colonna(const M& m, int64_t v) {
  if (m.lettura == Lettura::kTipoCella) {
    // The kind column is two spaces plus the left-aligned name padded to larghezza_tipi, the same
    // form intestazioni gives its heading.
    return "  " + riempi(nome_tipo_cella(static_cast<uint8_t>(v)), larghezza_tipi(), false);
  }
  // Only the kPasso5KmH and kPiu100 readings treat a raw 0 as not given and show "-"; every other
  // member shows its read value, 0 included.
  const bool letto = m.lettura == Lettura::kPasso5KmH || m.lettura == Lettura::kPiu100;
  return riempi(letto && v == 0 ? "-" : std::to_string(valore_letto(m.lettura, v)), larghezza(m));
}

template <typename Membri>
std::string intestazioni(const Membri& membri) {
  // Two passes over the members, numeric first and text second, both in file order; valori must
  // walk them in the same order or the values will not sit under their headings.
  std::string h;
  per_ogni_membro(membri, [&](const auto& m) {
    if constexpr (!e_testo<std::decay_t<decltype(m)>>()) {
      if (m.lettura == Lettura::kTipoCella) {
        h += "  " + riempi(std::string(intestazione(m)), larghezza_tipi(), false);
      } else {
        h += riempi(std::string(intestazione(m)), larghezza(m));
      }
    }
  });
  per_ogni_membro(membri, [&](const auto& m) {
    if constexpr (e_testo<std::decay_t<decltype(m)>>()) h += "  " + std::string(m.nome);
  });
  return h;
}

template <typename Record, typename Membri>
std::string valori(const Record& r, const Membri& membri) {
  std::string riga;
  per_ogni_membro(membri, [&](const auto& m) {
    if constexpr (!e_testo<std::decay_t<decltype(m)>>()) riga += colonna(m, r.*m.campo);
  });
  per_ogni_membro(membri, [&](const auto& m) {
    if constexpr (e_testo<std::decay_t<decltype(m)>>()) {
      riga += "  ";
      // An empty text leaves only the two separating spaces; any other is quoted and converted
      // from Windows-1252 to UTF-8.
      if (!(r.*m.campo).empty()) riga += '"' + cp1252_a_utf8(r.*m.campo) + '"';
    }
  });
  return riga;
}

void tabella_celle(std::ostream& out, const std::vector<Cella>& celle) {
  // The heading's first 20 characters match the 5-wide index, its space and the 14-wide range, so
  // the member headings line up with the values.
  out << " cell      from-to m" << intestazioni(kMembriCella) << "\n";
  for (size_t i = 0; i < celle.size(); ++i) {
    // Each cell spans 50 units from i * 50, so cell 3 shows as "150-200".
    const int64_t da = static_cast<int64_t>(i) * 50;
    out << numero(static_cast<int64_t>(i), 5) << " "
        << riempi(std::to_string(da) + "-" + std::to_string(da + 50), 14)
        << valori(celle[i], kMembriCella) << "\n";
  }
}

void tabella_voci(std::ostream& out, const std::array<Voce, kNumeroVoci>& voci) {
  // "item " is as wide as the 4-wide index plus its space, and the role column is 12 wide,
  // left-aligned.
  out << "item " << riempi("role", 12, false) << intestazioni(kMembriVoce) << "\n";
  for (int i = 0; i < kNumeroVoci; ++i) {
    const Voce& v = voci[static_cast<size_t>(i)];
    out << numero(i, 4) << " " << riempi(ruolo_voce(i, v), 12, false) << valori(v, kMembriVoce)
        << "\n";
  }
}

// Reads one coordinate of a row as "empty", as the integer followed by " (Integer)", or as a
// four-decimal number; the trailing return is reached only for a label outside these three.
std::string valore_tracciato(const Tracciato& t, int64_t riga, int coordinata) {
  switch (t.etichetta(riga, coordinata)) {
    case Etichetta::kVuoto:
      return "empty";
    case Etichetta::kIntero:
      return std::to_string(static_cast<int>(t.valore(riga, coordinata))) + " (Integer)";
    case Etichetta::kDoppio:
      return reale(t.valore(riga, coordinata));
  }
  return "";
}

void tabella_tracciato(std::ostream& out, const Tracciato& t) {
  // The route length printed here is the last row minus 7000.
  out << "rows 0.." << t.ultima_riga() << " (route length " << t.ultima_riga() - 7000
      << " m by the rows)\n";
  out << "   row  coordinate 0       coordinate 1\n";
  // Rows run from 0 through ultima_riga inclusive.
  for (int64_t r = 0; r <= t.ultima_riga(); ++r) {
    out << numero(r, 6) << "  " << riempi(valore_tracciato(t, r, 0), 17, false) << "  "
        << valore_tracciato(t, r, 1) << "\n";
  }
}

// --- JSON ---

// A record's members as JSON, in file order by the model's names; a text as UTF-8.
template <typename Record, typename Membri>
void json_membri(ScrittoreJson& j, const Record& r, const Membri& membri) {
  // Numeric members are widened to int64_t, and text is converted to UTF-8 for the JSON output.
  per_ogni_membro(membri, [&](const auto& m) {
    if constexpr (e_testo<std::decay_t<decltype(m)>>()) {
      j.campo(m.nome, cp1252_a_utf8(r.*m.campo));
    } else {
      j.campo(m.nome, static_cast<int64_t>(r.*m.campo));
    }
  });
}

void json_celle(ScrittoreJson& j, const std::vector<Cella>& celle) {
  j.chiave("cells");
  j.apri_lista();
  for (size_t i = 0; i < celle.size(); ++i) {
    j.apri_oggetto(true);
    j.campo("index", static_cast<int64_t>(i));
    json_membri(j, celle[i], kMembriCella);
    j.chiudi_oggetto();
  }
  j.chiudi_lista();
}

void json_voci(ScrittoreJson& j, const std::array<Voce, kNumeroVoci>& voci) {
  j.chiave("items");
  j.apri_lista();
  for (int i = 0; i < kNumeroVoci; ++i) {
    const Voce& v = voci[static_cast<size_t>(i)];
    j.apri_oggetto(true);
    j.campo("index", i);
    j.campo("role", ruolo_voce(i, v));
    json_membri(j, v, kMembriVoce);
    j.chiudi_oggetto();
  }
  j.chiudi_lista();
}

void json_tracciato(ScrittoreJson& j, const Tracciato& t) {
  // The count is ultima_riga + 1 because rows start at 0; each coordinate is then its own list
  // holding one entry per row.
  j.campo("rows", static_cast<int64_t>(t.ultima_riga()) + 1);
  for (int c = 0; c < 2; ++c) {
    j.chiave(c == 0 ? "coordinata0" : "coordinata1");
    j.apri_lista(true);
    for (int64_t r = 0; r <= t.ultima_riga(); ++r) {
      switch (t.etichetta(r, c)) {
        case Etichetta::kVuoto:
          j.nullo();
          break;
        case Etichetta::kIntero:
          j.intero(static_cast<int64_t>(t.valore(r, c)));
          break;
        case Etichetta::kDoppio:
          j.reale(t.valore(r, c));
          break;
      }
    }
    j.chiudi_lista();
  }
}

// --- hex ---

constexpr size_t kByteRigaHex = 8;  // the widest number (a 64-bit float) fits one line

// The offset becomes 8 lower-case hex digits filled from the right, and the loop stops once the
// offset reaches zero, so 0x1a2 becomes "000001a2".
void riga_hex(std::ostream& out, size_t offset, std::string_view byte, const std::string& nota) {
  static const char* cifre = "0123456789abcdef";
  std::string off(8, '0');
  for (int i = 7; i >= 0 && offset != 0; --i, offset >>= 4)
    off[static_cast<size_t>(i)] = cifre[offset & 15];
  std::string h;
  for (unsigned char b : byte) {
    h += cifre[b >> 4];
    h += cifre[b & 15];
    h += ' ';
  }
  // The byte column is padded to three characters per byte for eight bytes, so notes line up after
  // a short last line.
  out << off << "  " << riempi(h, 3 * kByteRigaHex, false);
  if (!nota.empty()) out << " ; " << nota;
  out << "\n";
}

// Each field is printed in lines of up to eight bytes, and only the first line carries "name =
// value (reading)": a 12-byte field at offset 16 gives a line at 16 holding 8 bytes and the note,
// then a line at 24 holding 4 bytes.
void hex(std::ostream& out, std::string_view byte, const std::vector<CampoBinario>& campi) {
  size_t fino = 0;
  for (const CampoBinario& c : campi) {
    for (size_t i = 0; i < c.lunghezza; i += kByteRigaHex) {
      std::string nota;
      if (i == 0) {
        nota = c.nome + " = " + c.valore;
        if (!c.lettura.empty()) nota += " (" + c.lettura + ")";
      }
      riga_hex(out, c.offset + i,
               byte.substr(c.offset + i, std::min(kByteRigaHex, c.lunghezza - i)), nota);
    }
    // fino becomes the end of the last field listed, so the loop below counts leftover bytes from
    // there and relies on the fields being listed in increasing offset.
    fino = c.offset + c.lunghezza;
  }
  // Bytes no field took (a truncated field, or bytes left over).
  for (size_t i = fino; i < byte.size(); i += kByteRigaHex) {
    // Only the first leftover line carries the note; any later ones show bytes alone.
    riga_hex(out, i, byte.substr(i, kByteRigaHex), i == fino ? "not part of any field" : "");
  }
}

// A file that cannot be shown: as text on the error stream, and with --json
// as the file's object carrying the error (its offset when there is one).
struct Fallimento {
  // json is set only for the JSON format, and testo says whether the error is also printed as
  // text.
  Formato formato;
  ScrittoreJson* json;
  bool testo;  // report as text too
  Uscite& u;

  bool operator()(const std::string& nome, const std::string& file_citato,
                  const std::string& messaggio, std::optional<size_t> offset,
                  std::optional<TipoCompilato> tipo = std::nullopt) const {
    // An empty file_citato is passed when the file could not be read.
    if (testo) stampa_errore_file(u.err, file_citato, messaggio);
    if (formato == Formato::kJson) {
      json->apri_oggetto();
      json->campo("file", nome);
      json->chiave("kind");
      // The kind is null when it was not known at the time of the failure.
      tipo ? json->stringa(nome_tipo_compilato(*tipo)) : json->nullo();
      json->chiave("error");
      json->apri_oggetto(true);
      json->chiave("offset");
      offset ? json->intero(static_cast<int64_t>(*offset)) : json->nullo();
      json->campo("message", messaggio);
      json->chiudi_oggetto();
      json->chiudi_oggetto();
    }
    // Always false, so mostra can return the call's result directly as its own failure.
    return false;
  }
};

// Decodes one file and shows it; returns false (after reporting) when it
// cannot be decoded.
bool mostra(const std::string& nome, std::optional<TipoCompilato> tipo_dato, Formato formato,
            ScrittoreJson* json, bool testo, Uscite& u) {
  // Text is reported for every format except JSON, and for JSON only when --text-diagnostics is
  // given.
  const Fallimento fallisci{formato, json, testo || formato != Formato::kJson, u};
  std::string byte;
  try {
    byte = leggi_file(percorso_utf8(nome));
  } catch (const GuastoEsecuzione& e) {
    return fallisci(nome, "", e.what(), std::nullopt);
  }
  const std::string base = utf8_di(percorso_utf8(nome).filename());
  // A --kind given on the command line wins over recognition by name and content.
  const std::optional<TipoCompilato> tipo = tipo_dato ? tipo_dato : riconosci_compilato(base, byte);
  if (!tipo) {
    return fallisci(nome, nome,
                    "cannot tell a plan, items or cells file by its name or content; give --kind",
                    std::nullopt);
  }
  std::vector<CampoBinario> campi;
  std::optional<Tracciato> tracciato;
  std::optional<std::array<Voce, kNumeroVoci>> voci;
  std::vector<Cella> celle;
  try {
    // Field annotations are collected only for the hex dump; the other formats pass a null pointer
    // to the decoders.
    std::vector<CampoBinario>* annota = formato == Formato::kHex ? &campi : nullptr;
    switch (*tipo) {
      case TipoCompilato::kTracciato:
        tracciato = decodifica_tracciato(byte, annota);
        break;
      case TipoCompilato::kVoci:
        voci = decodifica_voci(byte, annota);
        break;
      case TipoCompilato::kCelle:
        celle = decodifica_celle(byte, annota);
        break;
    }
  } catch (const ErroreDecodifica& e) {
    // A damaged name count makes the decoder stumble items later: name the count.
    std::string perche = e.what();
    size_t offset = e.offset();
    if (*tipo == TipoCompilato::kVoci) {
      if (const auto p = conteggio_nome_danneggiato(byte, nome)) {
        perche = p->testo;
        // The decoder's offset is kept when the name count check gives none.
        offset = p->offset.value_or(offset);
      }
    }
    // In hex, the fields decoded before the failure and the bytes after them are dumped before the
    // error is reported, so the bytes at fault can be seen.
    if (formato == Formato::kHex) {
      u.out << "; " << nome << ": " << nome_tipo_compilato(*tipo) << " file, " << byte.size()
            << " bytes\n";
      hex(u.out, byte, campi);
    }
    return fallisci(nome, nome,
                    perche + (*tipo == TipoCompilato::kVoci ? " (read as an " : " (read as a ") +
                        nome_tipo_compilato(*tipo) + " file)",
                    offset, tipo);
  }

  if (formato == Formato::kHex) {
    u.out << "; " << nome << ": " << nome_tipo_compilato(*tipo) << " file, " << byte.size()
          << " bytes\n";
    hex(u.out, byte, campi);
    return true;
  }
  if (formato == Formato::kJson) {
    json->apri_oggetto();
    json->campo("file", nome);
    json->campo("kind", nome_tipo_compilato(*tipo));
    json->campo("bytes", static_cast<int64_t>(byte.size()));
    if (tracciato) json_tracciato(*json, *tracciato);
    if (voci) json_voci(*json, *voci);
    // A cells list is written only when it is not empty; the plan and items parts are written only
    // when they were decoded.
    if (!celle.empty()) json_celle(*json, celle);
    json->chiudi_oggetto();
    return true;
  }
  u.out << nome << ": " << nome_tipo_compilato(*tipo) << " file, " << byte.size() << " bytes";
  // The range is shown only for a non-empty cells list, which keeps size() - 1 from wrapping.
  if (!celle.empty()) u.out << ", cells 0.." << celle.size() - 1;
  u.out << "\n";
  if (tracciato) tabella_tracciato(u.out, *tracciato);
  if (voci) tabella_voci(u.out, *voci);
  if (!celle.empty()) tabella_celle(u.out, celle);
  return true;
}

// --kind is the one option marked true; esegui reads its argument with a.valore.
constexpr OpzioneComando kOpzioni[] = {
    {"--json"}, {"--hex"}, {"--text-diagnostics"}, {"--kind", true}, {"--textconv"}};

// --textconv: one file as stable text, one line per record, for a version
// control system's diff.
int testo_stabile(const std::vector<std::string>& file, std::optional<TipoCompilato> tipo_dato,
                  Uscite& u) {
  // A wrong file count is a usage error; a read failure from leggi_file is not caught here, unlike
  // in mostra.
  if (file.size() != 1) throw ErroreUso("--textconv shows one file");
  const std::string& nome = file.front();
  const std::string byte = leggi_file(percorso_utf8(nome));
  const std::optional<TipoCompilato> tipo =
      tipo_dato ? tipo_dato : riconosci_compilato(utf8_di(percorso_utf8(nome).filename()), byte);
  if (!tipo) {
    stampa_errore_file(
        u.err, nome, "cannot tell a plan, items or cells file by its name or content; give --kind");
    return kUscitaGuasto;
  }
  try {
    scrivi_testo_compilato(u.out, *tipo, byte);
  } catch (const ErroreDecodifica& e) {
    // The decoder's offset goes in front of its message, as a single text error.
    stampa_errore_file(u.err, nome, "offset " + std::to_string(e.offset()) + ": " + e.what());
    return kUscitaGuasto;
  }
  return kUscitaRiuscita;
}

int esegui(const Invocazione& a, Uscite& u) {
  Formato formato = Formato::kTabella;
  const bool json_dato = a.bandiera("--json"), hex_dato = a.bandiera("--hex"),
             testo = a.bandiera("--text-diagnostics");
  std::optional<TipoCompilato> tipo;
  // --kind is resolved before the --textconv branch, so it applies to both paths.
  if (a.data("--kind")) {
    const std::string parola = a.valore("--kind");
    tipo = tipo_compilato_da_parola(parola);
    if (!tipo) throw ErroreUso("unknown kind '" + parola + "': plan, items or cells");
  }
  const std::vector<std::string>& file = a.posizionali();
  if (a.bandiera("--textconv")) {
    // --textconv is checked before the other combinations, so with it only its own conflict is
    // reported.
    if (json_dato || hex_dato) throw ErroreUso("--textconv goes alone, without --json or --hex");
    return testo_stabile(file, tipo, u);
  }
  if (json_dato && hex_dato) throw ErroreUso("--json and --hex cannot go together: choose one");
  if (testo && !json_dato) throw ErroreUso("--text-diagnostics goes with --json");
  if (json_dato) formato = Formato::kJson;
  if (hex_dato) formato = Formato::kHex;
  bool tutti = true;
  std::optional<ScrittoreJson> json;
  if (formato == Formato::kJson) {
    json.emplace(u.out);
    // A single file gives one bare object, and several files give a list of objects.
    if (file.size() > 1) json->apri_lista();
  }
  for (const std::string& f : file) {
    // The tables of successive files are separated by a blank line; comparing addresses tells the
    // first file from the others.
    if (formato == Formato::kTabella && &f != &file.front()) u.out << "\n";
    // mostra is called before && so every file is shown, even after an earlier one has failed.
    tutti = mostra(f, tipo, formato, json ? &*json : nullptr, testo, u) && tutti;
  }
  if (json && file.size() > 1) json->chiudi_lista();
  return tutti ? kUscitaRiuscita : kUscitaGuasto;
}

}  // namespace

// Registers dump with its summary, help text, options and the function esegui; the bounds 1 and
// SIZE_MAX stand beside the description "one compiled file or more".
const Comando kComandoDump = {"dump",   "show a compiled file as a table, JSON or annotated hex",
                              kAiuto,   nullptr,
                              kOpzioni, 1,
                              SIZE_MAX, "one compiled file or more",
                              false,    esegui};

}  // namespace scenario
