// scenario explain [KEYWORD]: the source format, from the one table of
// compiler/formato.h. With no keyword, every entry by source and section; with
// one, its fields. --markdown and --textmate (not in the help: they are how
// the committed files made from the table are made) write the whole format as
// the page docs/formato.md and as the highlighting grammar of the VS Code
// extension.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "authoring/intestazione_documenti.h"
#include "authoring/ordine_rallentamenti.h"
#include "cli/comandi.h"
#include "cli/grammatica_textmate.h"
#include "compiler/diagnostiche_lettura.h"
#include "compiler/formato.h"
#include "compiler/regole_segnali.h"

namespace scenario {
namespace {

constexpr const char* kAiuto =
    "Usage: scenario explain [KEYWORD]\n"
    "\n"
    "Explains the source format. With no keyword, lists every entry of the route\n"
    "source and of the service source by section; with a keyword, shows its\n"
    "fields in order with their units, meanings and the range to keep them in,\n"
    "and an example line. A mistyped keyword is explained as the nearest one.\n";

// Builds the range column for a field. A text field gives its length limit. A numeric field gives
// min..max; for example, minimo 0, massimo 100 and multiplo 5 give "0..100, multiple of 5". A
// multiplo of 0 or 1 adds nothing.
std::string intervallo(const CampoFormato& c) {
  if (c.genere == GenereCampo::kTesto) {
    return "text, up to " + std::to_string(c.massimo) + " characters";
  }
  // A field with no lower bound in the format (any 32-bit value below it will do).
  std::string s = c.minimo <= INT32_MIN
                      ? "up to " + std::to_string(c.massimo)
                      : std::to_string(c.minimo) + ".." + std::to_string(c.massimo);
  if (c.multiplo > 1) s += ", multiple of " + std::to_string(c.multiplo);
  return s;
}

// Pads the string to the width, then adds two blanks. A longer string is not cut, so it shifts the
// columns after it.
std::string colonna(std::string s, size_t larghezza) {
  if (s.size() < larghezza) s.append(larghezza - s.size(), ' ');
  return s + "  ";
}

// Every entry of a source, section by section as a source is written.
std::vector<const VoceFormato*> per_sezione(SorgenteFormato s) {
  // Sections come in sezioni_formato's order, and entries within a section come in table order. An
  // entry whose section that list does not name is left out.
  std::vector<const VoceFormato*> voci;
  for (std::string_view sezione : sezioni_formato(s)) {
    for (const VoceFormato& v : voci_formato()) {
      if (v.sorgente == s && v.sezione == sezione) voci.push_back(&v);
    }
  }
  return voci;
}

// The route source comes first, then the service source, in the list, on the page and in the
// lookup.
constexpr SorgenteFormato kSorgenti[] = {SorgenteFormato::kLinea, SorgenteFormato::kTreno};

std::string_view nome_file_sorgente(SorgenteFormato s) {
  // Every source other than kLinea is given the service file's name.
  return s == SorgenteFormato::kLinea ? "NAME_linea.txt" : "NAME_TRAIN-.txt";
}

void elenco(std::ostream& out) {
  for (SorgenteFormato s : kSorgenti) {
    std::string titolo(nome_sorgente(s));
    // Capitalises the first letter by ASCII arithmetic, which requires the source name to begin
    // with a lowercase letter.
    titolo[0] = static_cast<char>(titolo[0] - 'a' + 'A');
    out << titolo << " (" << nome_file_sorgente(s) << ")\n";
    // Starts empty so the first entry prints its section heading. After that, a heading prints
    // only when the section changes, which works because per_sezione groups entries by section.
    std::string_view sezione;
    for (const VoceFormato* v : per_sezione(s)) {
      if (v->sezione != sezione) {
        sezione = v->sezione;
        out << "  " << sezione << "\n";
      }
      out << "    " << colonna(std::string(v->parola), 28) << v->significato << "\n";
    }
    out << "\n";
  }
  out << "Run 'scenario explain KEYWORD' for an entry's fields.\n";
}

// The headings are padded to the same widths as the rows, so each one sits over its column. Fields
// are numbered from 1, as a source counts them after the keyword.
void voce(std::ostream& out, const VoceFormato& v) {
  out << v.parola << " (" << nome_sorgente(v.sorgente) << ", section " << v.sezione << ")\n"
      << "  " << v.significato << "\n\n"
      << "  " << colonna("field", 5) << colonna("name", 11) << colonna("unit", 9)
      << colonna("range", 28) << "meaning\n";
  int n = 0;
  for (const CampoFormato& c : v.campi) {
    out << "  " << colonna(std::to_string(++n), 5) << colonna(std::string(c.nome), 11)
        << colonna(std::string(c.unita), 9) << colonna(intervallo(c), 28) << c.significato << "\n";
  }
  out << "\nExample:\n  " << v.esempio << "\n";
}

// Puts a backslash before each pipe, so a value such as a|b stays in one Markdown table cell as
// a\|b.
std::string cella_md(std::string_view s) {
  std::string r;
  for (char c : s) {
    if (c == '|') r += '\\';
    r += c;
  }
  return r;
}

// Writes the whole format page: the introduction, each source's entries with a field table, the
// header file's keys, the warnings and the signal rule.
void pagina(std::ostream& out) {
  out << "# The source format\n\n"
      << "<!-- Generated from the format table (src/compiler/formato.cpp) by the\n"
      << "     formato_doc target; edit the table, not this page. -->\n\n"
      << "A scenario has two sources: the route source and the service source. Each\n"
      << "entry is one line: a keyword, then its fields, separated by commas (numbers may\n"
      << "also be separated by blanks). Every field is numbered after the keyword. A\n"
      << "keyword is recognised when the first field of a line contains its words;\n"
      << "everything before the `[generale]` header is ignored. Comments: " << kRegolaCommenti
      << ".\n";
  for (SorgenteFormato s : kSorgenti) {
    std::string titolo(nome_sorgente(s));
    titolo[0] = static_cast<char>(titolo[0] - 'a' + 'A');
    out << "\n## " << titolo << " (`" << nome_file_sorgente(s) << "`)\n";
    for (const VoceFormato* v : per_sezione(s)) {
      out << "\n### `" << v->parola << "` (section `" << v->sezione << "`)\n\n"
          << v->significato << ". Example: `" << v->esempio << "`\n\n"
          << "| field | name | unit | range | meaning |\n"
          << "|---|---|---|---|---|\n";
      int n = 0;
      for (const CampoFormato& c : v->campi) {
        out << "| " << ++n << " | `" << c.nome << "` | " << cella_md(c.unita) << " | "
            << cella_md(intervallo(c)) << " | " << cella_md(c.significato) << " |\n";
      }
    }
  }
  out << "\n## The documents' header file (`NAME_TRAIN_intestazione.txt`)\n\n"
      << "`scenario documents` draws the driver's documents from the two sources. The\n"
      << "boxes no source fills come from this file, beside the service source, or from\n"
      << "`--set KEY=VALUE`: one `KEY = VALUE` a line, blanks around either passed over;\n"
      << "a line whose first character but blanks is a hyphen (-) is a comment. A key\n"
      << "not given takes its default; one given with no value leaves its box blank.\n\n"
      << "| key | document | box | default | meaning |\n"
      << "|---|---|---|---|---|\n";
  for (const ChiaveIntestazione& c : chiavi_intestazione()) {
    out << "| `" << c.chiave << "` | " << c.documento << " | " << cella_md(c.casella) << " | "
        << cella_md(c.predefinito) << " | " << cella_md(c.significato) << " |\n";
  }
  // A single row with an N suffix stands for all the numbered prescription keys.
  out << "| `" << kChiavePrescrizioni << "N` | slowdown order | Prescrizioni specifiche | none | "
      << cella_md(kPrescrizioniInParole) << " |\n";
  out << "\nThe slowdown order tells two prescription codes itself: " << kCodiciInParole << ".\n";
  out << "\n## Warnings\n\n"
      << "`scenario compile` warns about what the format accepts but an author almost\n"
      << "surely did not mean, and `scenario documents` besides of a text it cuts to its\n"
      << "box. `-Wno-NAME` turns one off, `-Werror` makes them errors.\n\n"
      << "| name | what it reports |\n"
      << "|---|---|\n";
  // One row per warning in kAvvisi, giving the name that -Wno- takes.
  for (const Avviso& a : kAvvisi)
    out << "| `" << a.nome << "` | " << cella_md(a.significato) << " |\n";
  out << "\n## Signals\n\n"
      << "`missing-signal` and `signal-order` hold the service source's signals to the\n"
      << "rule the carried scenario follows: " << kRegolaSegnali.testo << ". A halt\n"
      << "built without signals on purpose turns them off with `-Wno-missing-signal`.\n";
}

// The entry an author means by `parola`: its keyword, a field its reader
// recognises (a curve as "curvad4"), the one keyword it begins
// ("lunghezza" for "lunghezza percorso"), or the nearest keyword.
const VoceFormato* cerca(const std::string& parola, bool& vicina) {
  // The lookups are tried in order: an exact keyword, then a field recognised in each source with
  // generale first true and then false, then the one keyword beginning with the lowercased word,
  // then the nearest keyword. vicina stays false only for the first two, so the caller warns
  // whenever the match was guessed.
  vicina = false;
  if (const VoceFormato* v = voce_per_parola(parola)) return v;
  for (SorgenteFormato s : kSorgenti) {
    for (bool generale : {true, false}) {
      if (const VoceFormato* v = voce_riconosciuta(parola, s, generale)) return v;
    }
  }
  const VoceFormato* iniziata = nullptr;
  int iniziate = 0;
  const std::string p = minuscole(parola);
  for (const VoceFormato& v : voci_formato()) {
    // An empty word is skipped, since every keyword begins with it. When two or more keywords
    // begin with the word, there is no prefix match and the nearest keyword is tried.
    if (!p.empty() && v.parola.starts_with(p)) {
      iniziata = &v;
      ++iniziate;
    }
  }
  vicina = true;
  if (iniziate == 1) return iniziata;
  const std::string n = parola_chiave_vicina(parola);
  // Ends false, with a null result, when no keyword is near the word.
  vicina = !n.empty();
  return n.empty() ? nullptr : voce_per_parola(n);
}

// The keyword the arguments name, and any left over after it: a keyword of
// several words may come as one argument or as several.
struct Richiesta {
  std::string parola;
  std::vector<std::string> avanzo;
};
// Tries the longest joins first, down to two words. For {lunghezza, percorso, x}, three words make
// no keyword and two make "lunghezza percorso", so x is left over. With no join, the first
// argument stands alone; parole must not be empty, which esegui checks first.
Richiesta parola_da(const std::vector<std::string>& parole) {
  // The most arguments that join into an entry's keyword as the table has it.
  for (size_t n = parole.size(); n > 1; --n) {
    std::string unite;
    for (size_t i = 0; i < n; ++i) unite += (i == 0 ? "" : " ") + parole[i];
    if (voce_per_parola(unite) != nullptr) {
      return {unite, std::vector<std::string>(parole.begin() + static_cast<std::ptrdiff_t>(n),
                                              parole.end())};
    }
  }
  return {parole[0], std::vector<std::string>(parole.begin() + 1, parole.end())};
}

constexpr OpzioneComando kOpzioni[] = {{"--markdown"}, {"--textmate"}};

// The generating flags come first and admit no keyword. Otherwise, no arguments list every entry,
// and one keyword explains its entry.
int esegui(const Invocazione& a, Uscite& u) {
  const std::vector<std::string>& parole = a.posizionali();
  const bool markdown = a.bandiera("--markdown");
  const bool textmate = a.bandiera("--textmate");
  if (markdown || textmate) {
    // Misuse is thrown as ErroreUso rather than returned as an exit code.
    if (markdown && textmate) throw ErroreUso("--markdown and --textmate go one at a time");
    if (!parole.empty()) {
      throw ErroreUso(std::string(markdown ? "--markdown" : "--textmate") + " takes no keyword");
    }
    if (markdown) {
      pagina(u.out);
    } else {
      scrivi_grammatica_textmate(u.out);
    }
    return kUscitaRiuscita;
  }
  if (parole.empty()) {
    elenco(u.out);
    return kUscitaRiuscita;
  }
  const Richiesta r = parola_da(parole);
  // Any argument beyond the keyword is a usage error, and the message names the first extra one.
  if (!r.avanzo.empty()) {
    throw ErroreUso("explain takes one keyword: \"" + r.avanzo.front() +
                    "\" is left over after \"" + r.parola + "\"");
  }
  const std::string& parola = r.parola;
  bool vicina = false;
  const VoceFormato* v = cerca(parola, vicina);
  // Nothing found: the message goes to standard error and the command exits with kUscitaGuasto,
  // writing nothing on standard output.
  if (v == nullptr) {
    u.err << kNomeStrumento << " explain: \"" << parola
          << "\" is not a keyword; run 'scenario explain' for the list\n";
    return kUscitaGuasto;
  }
  // A guessed entry is still explained and the command succeeds. The question goes to standard
  // error, so standard output holds only the entry.
  if (vicina) {
    u.err << kNomeStrumento << " explain: \"" << parola << "\" is not a keyword; did you mean \""
          << v->parola << "\"?\n";
  }
  voce(u.out, *v);
  return kUscitaRiuscita;
}

}  // namespace

// Registers explain with its help text, its two flags and esegui as its handler.
const Comando kComandoExplain = {"explain", "explain the source format, or one keyword's fields",
                                 kAiuto,    nullptr,
                                 kOpzioni,  0,
                                 SIZE_MAX,  "a keyword",
                                 false,     esegui};

}  // namespace scenario
