/*
 * Reads the driver documents' header file and `--set` options into an Intestazione map from key to
 * value, accepting only keys of the kChiavi table or the `prescrizioni_N` pattern.
 * leggi_intestazione splits the Windows-1252 text into lines, skips empty and hyphen-comment
 * lines, and records each KEY = VALUE with its file, line, column and width, so later diagnostics
 * can point a caret at the value. Lines it cannot read become diagnostics, and bytes outside
 * Windows-1252 become "encoding" warnings. imposta_intestazione stores a command-line value
 * converted from UTF-8, with no file location, replacing any value already held for that key. For
 * an unknown key, both paths suggest the nearest key or list them all.
 */
#include "authoring/intestazione_documenti.h"

#include <vector>

#include "compiler/lettore_campi.h"
#include "text/cp1252.h"
#include "text/vicinanza.h"

namespace scenario {
namespace {

constexpr std::string_view kScheda = "timetable card";

// The table's order is the order chiavi_intestazione and elenco_chiavi report. Keys must be
// lowercase, because both readers lowercase the key before matching it here.
constexpr ChiaveIntestazione kChiavi[] = {
    {"fascicolo", kScheda, "Fascicolo Linee", "blank",
     "the series of line books the line belongs to, as SICILIA"},
    {"treno", "every document", "Treno", "the train number",
     "the train, on the card and in the order's and the line book's text"},
    {"scheda", kScheda, "Scheda n\xC2\xB0", "1/1", "the card's number among the train's cards"},
    {"composizione", kScheda, "Sigla di Composizione", "blank", "the composition code, as V140 B"},
    {"frenatura", kScheda, "Sigla di Composizione, second line",
     "the service source's braked-mass percentage, as 105%", "the braking of the composition"},
    {"validita", kScheda, "Validit\xC3\xA0", "blank",
     "the date the timetable holds from, written after \"Dal:\", as 30.09.2001"},
    {"termine_scheda", kScheda, "Termine Scheda", "the last station's name",
     "where the train's run ends, when beyond the card's last station"},
    {"da", kScheda, "Da:", "the first station's name", "where the card starts"},
    {"a", kScheda, "A:", "the last station's name", "where the card ends"},
    {"classificazione", kScheda, "Classificazione", "blank", "the train's classification, as E"},
    {"massa_bloccata", kScheda, "Massa Bloccata", "blank", "the blocked mass, as 360T"},
    {"integrazione", kScheda, "Int. alla Sigla", "blank",
     "the first line of the composition code's addition: the locomotive, as E 636"},
    {"integrazione_2", kScheda, "Int. alla Sigla, second line", "blank",
     "its second line, as 21/65"},
    {"arrivo_origine", kScheda, "Orario, first station", "blank",
     "the arrival time at the first station, before the departure its stazione entry gives, as "
     "10.30"},
    {"partenza_destinazione", kScheda, "Orario, last station", "blank",
     "the departure time from the last station, after the arrival its stazione entry gives"},
    {"linea", "slowdown order, line book", "Linea", "the first and the last station's names, A-B",
     "the line the train runs on, as MORVESSA-TOLVARRE"},
};

// Accepts the prefix followed by one to four digits with no leading zero. For example,
// "prescrizioni_12" passes, while "prescrizioni_0", "prescrizioni_01" and "prescrizioni_12345"
// fail.
bool e_prescrizione(std::string_view chiave) {
  if (!chiave.starts_with(kChiavePrescrizioni)) return false;
  const std::string_view numero = chiave.substr(kChiavePrescrizioni.size());
  return !numero.empty() && numero.size() <= 4 &&
         numero.find_first_not_of("0123456789") == std::string_view::npos && numero[0] != '0';
}

// Joins the table's keys with commas in table order and ends with "prescrizioni_N", as in
// "fascicolo, treno, …, linea, prescrizioni_N".
std::string elenco_chiavi() {
  std::string r;
  for (const ChiaveIntestazione& c : kChiavi) r += (r.empty() ? "" : ", ") + std::string(c.chiave);
  return r + ", " + std::string(kChiavePrescrizioni) + "N";
}

// Builds the tail of an unknown-key message, using the suggestion when there is one and otherwise
// the whole key list.
std::string chiave_ignota(std::string_view chiave) {
  const std::string vicina = chiave_vicina(chiave);
  if (!vicina.empty()) return "; did you mean \"" + vicina + "\"?";
  return "; the keys are " + elenco_chiavi();
}

}  // namespace

std::span<const ChiaveIntestazione> chiavi_intestazione() {
  return kChiavi;
}

const ChiaveIntestazione* chiave_intestazione(std::string_view chiave) {
  for (const ChiaveIntestazione& c : kChiavi) {
    if (c.chiave == chiave) return &c;
  }
  return nullptr;
}

bool chiave_nota(std::string_view chiave) {
  return chiave_intestazione(chiave) != nullptr || e_prescrizione(chiave);
}

std::string chiave_vicina(std::string_view chiave) {
  std::vector<std::string_view> chiavi;
  for (const ChiaveIntestazione& c : kChiavi) chiavi.push_back(c.chiave);
  // Any key beginning "prescri" is pointed at the numbered pattern before any distance search,
  // which is how "prescrizioni_0" gets that suggestion.
  if (chiave.starts_with("prescri")) return std::string(kChiavePrescrizioni) + "N";
  return std::string(parola_vicina(chiave, chiavi, 2));
}

const ValoreIntestazione* Intestazione::valore(std::string_view chiave) const {
  // The map's std::less<> comparator lets a string_view be looked up without building a
  // std::string.
  const auto v = valori.find(chiave);
  return v == valori.end() ? nullptr : &v->second;
}

void leggi_intestazione(std::string_view testo, const std::string& nome_file,
                        const OpzioniAvvisi& avvisi, Intestazione& i,
                        std::vector<Diagnostica>& diagnostiche) {
  // Reports a line that cannot be read, showing the line in UTF-8. Its livello is not set here, so
  // it keeps the default.
  const auto errore = [&](int riga, int colonna, int larghezza, const std::string& riga_testo,
                          std::string messaggio) {
    Diagnostica d;
    d.luogo = {nome_file, riga, colonna};
    d.larghezza = larghezza;
    d.messaggio = std::move(messaggio);
    d.riga_sorgente = cp1252_a_utf8(riga_testo);
    diagnostiche.push_back(std::move(d));
  };
  // The three bytes are removed only when the "encoding" warning is enabled; otherwise they stay
  // at the front of the first line.
  if (testo.starts_with("\xEF\xBB\xBF") && avvisi.attivo("encoding")) {
    Diagnostica d;
    d.livello = avvisi.come_errori ? Livello::kErrore : Livello::kAvviso;
    d.luogo = {nome_file, 1, 1};
    d.avviso = "encoding";
    d.messaggio =
        "the file starts with a byte-order mark (the bytes EF BB BF): the header file is "
        "Windows-1252, as the sources are; save it as Windows-1252";
    diagnostiche.push_back(std::move(d));
    testo.remove_prefix(3);
  }
  // Counts every line, including empty and comment lines, so the numbers match the file.
  int numero = 0;
  size_t inizio = 0;
  while (inizio < testo.size()) {
    // CR LF, LF and CR each end a line, as in the sources.
    size_t fine = testo.find_first_of("\r\n", inizio);
    if (fine == std::string_view::npos) fine = testo.size();
    const std::string riga(testo.substr(inizio, fine - inizio));
    // A CR directly followed by LF is skipped as one line end; any other end is skipped as one
    // byte. On the last line, fine equals the size and inizio goes one past it, so a trailing line
    // end adds no empty line.
    inizio =
        fine + (fine + 1 < testo.size() && testo[fine] == '\r' && testo[fine + 1] == '\n' ? 2 : 1);
    ++numero;
    const std::string_view piena = senza_blank(riga);
    if (piena.empty() || piena.front() == '-') continue;
    // Gives the 1-based column of the first non-blank character, where errors about the line
    // start.
    const int colonna = static_cast<int>(riga.find(piena.front())) + 1;
    // Only the first '=' splits the line, so a value may itself contain '='.
    const size_t uguale = riga.find('=');
    if (uguale == std::string::npos) {
      errore(numero, colonna, static_cast<int>(piena.size()), riga,
             "intestazione: the line holds \"" + cp1252_a_utf8(piena) +
                 "\" and no \"=\": a line of the header file is KEY = VALUE; write the key, "
                 "\"=\" and its value, or begin a comment with \"-\"");
      continue;
    }
    // Trimmed and lowercased, so " \tValidita\t" matches "validita".
    const std::string chiave = minuscole(senza_blank(std::string_view(riga).substr(0, uguale)));
    const std::string_view valore = senza_blank(std::string_view(riga).substr(uguale + 1));
    if (chiave.empty()) {
      errore(numero, colonna, 1, riga,
             "intestazione: the line holds no key before \"=\": write KEY = VALUE");
      continue;
    }
    if (!chiave_nota(chiave)) {
      errore(numero, colonna, static_cast<int>(chiave.size()), riga,
             "intestazione: unknown key \"" + cp1252_a_utf8(chiave) + "\"" + chiave_ignota(chiave));
      continue;
    }
    // Only a value carrying a file location counts as the first occurrence. A value set from the
    // command line has an empty file, so this line replaces it.
    if (const ValoreIntestazione* prima = i.valore(chiave);
        prima != nullptr && !prima->luogo.file.empty()) {
      errore(numero, colonna, static_cast<int>(chiave.size()), riga,
             "intestazione: the key \"" + chiave + "\" is given twice, first on line " +
                 std::to_string(prima->luogo.riga) + "; keep one of them");
      continue;
    }
    ValoreIntestazione v;
    v.testo = std::string(valore);
    // The trimmed value's byte offset in the line, with an empty value placed just after '='. For
    // "validita = 30.09.2001", '=' is at offset 9 and the value at offset 11, giving column 12.
    // For "termine_scheda =", '=' is at 15, giving column 17.
    const size_t dove =
        valore.empty() ? uguale + 1 : static_cast<size_t>(valore.data() - riga.data());
    v.luogo = {nome_file, numero, static_cast<int>(dove) + 1};
    v.larghezza = static_cast<int>(valore.size());
    v.riga = cp1252_a_utf8(riga);
    // Only the value is checked. The warning does not stop the value from being stored below.
    if (const std::optional<ByteEstraneo> b = primo_non_cp1252(valore);
        b && avvisi.attivo("encoding")) {
      Diagnostica d;
      d.livello = avvisi.come_errori ? Livello::kErrore : Livello::kAvviso;
      d.luogo = v.luogo;
      d.larghezza = v.larghezza;
      d.avviso = "encoding";
      d.riga_sorgente = v.riga;
      d.messaggio =
          b->utf8
              ? "intestazione: \"" + chiave + "\" holds UTF-8 text: the documents show \"" +
                    cp1252_a_utf8(valore) + "\" for \"" + utf8_mostrabile(valore) +
                    "\"; save the file as Windows-1252"
              : "intestazione: \"" + chiave + "\" holds a byte that Windows-1252 does not define";
      diagnostiche.push_back(std::move(d));
    }
    i.valori[chiave] = std::move(v);
  }
}

// Returns nullopt once the value is stored, or the message explaining why it was refused. The key
// is matched as given, while the value is converted from UTF-8 and carries no location.
std::optional<std::string> imposta_intestazione(std::string_view chiave_valore, Intestazione& i) {
  const size_t uguale = chiave_valore.find('=');
  if (uguale == std::string_view::npos) {
    return "--set takes KEY=VALUE, as --set validita=30.09.2001; '" + std::string(chiave_valore) +
           "' holds no \"=\"";
  }
  const std::string chiave = minuscole(senza_blank(chiave_valore.substr(0, uguale)));
  if (chiave.empty())
    return "--set takes KEY=VALUE; '" + std::string(chiave_valore) + "' holds no key";
  if (!chiave_nota(chiave)) {
    return "--set: unknown key \"" + chiave + "\"" + chiave_ignota(chiave);
  }
  ValoreIntestazione v;
  v.testo = utf8_a_cp1252(senza_blank(chiave_valore.substr(uguale + 1)));
  i.valori[chiave] = std::move(v);
  return std::nullopt;
}

}  // namespace scenario
