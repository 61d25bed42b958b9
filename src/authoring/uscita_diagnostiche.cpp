/*
 * Shows diagnostics in the tool's two outputs. As text, each goes through formatta_diagnostica
 * with the tool's name and is made displayable. In JSON, each becomes an object with a fixed set
 * of keys, where absent values are written as null. nomina_file_esistenti checks every path before
 * reporting, so all the existing files are named ahead of the single "nothing was written" line.
 */
#include "authoring/uscita_diagnostiche.h"

#include <ostream>
#include <system_error>

#include "text/cp1252.h"

namespace scenario {

void stampa_diagnostiche(std::ostream& err, const std::vector<Diagnostica>& diagnostiche) {
  for (const Diagnostica& d : diagnostiche) {
    err << utf8_mostrabile(formatta_diagnostica(d, kNomeStrumento));
  }
}

void stampa_errore_file(std::ostream& out, const std::string& file, const std::string& messaggio) {
  Diagnostica d;
  // Only the file and the message are set; the level and the other fields keep Diagnostica's
  // defaults.
  d.luogo.file = file;
  d.messaggio = messaggio;
  out << utf8_mostrabile(formatta_diagnostica(d, kNomeStrumento));
}

bool nomina_file_esistenti(std::ostream& err, std::string_view comando,
                           const std::vector<std::filesystem::path>& percorsi,
                           std::string (*mostrato)(const std::filesystem::path&)) {
  bool esiste = false;
  for (const std::filesystem::path& p : percorsi) {
    std::error_code ec;
    // A path whose existence cannot be checked, with the error left in ec, is treated as absent
    // and does not block writing.
    if (!std::filesystem::exists(p, ec)) continue;
    stampa_errore_file(err, mostrato(p),
                       "already exists and is never replaced; give --force to replace it");
    esiste = true;
  }
  // This closing line is printed once, and only when at least one file was named.
  if (esiste) err << kNomeStrumento << " " << comando << ": nothing was written\n";
  return esiste;
}

void diagnostiche_json(ScrittoreJson& json, const std::vector<Diagnostica>& diagnostiche) {
  json.apri_lista();
  for (const Diagnostica& d : diagnostiche) {
    json.apri_oggetto();
    // Any level other than error or warning is written as "note".
    json.campo("level", d.livello == Livello::kErrore   ? "error"
                        : d.livello == Livello::kAvviso ? "warning"
                                                        : "note");
    const bool ha_file = !d.luogo.file.empty();
    json.chiave("file");
    ha_file ? json.stringa(d.luogo.file) : json.nullo();
    json.chiave("line");
    // The line, column and width are null when there is no file, and a number only when positive;
    // the width also needs a positive column.
    ha_file&& d.luogo.riga > 0 ? json.intero(d.luogo.riga) : json.nullo();
    json.chiave("column");
    ha_file&& d.luogo.colonna > 0 ? json.intero(d.luogo.colonna) : json.nullo();
    // The characters of the field from that column on, as the ~ under it shows.
    json.chiave("width");
    ha_file&& d.luogo.colonna > 0 && d.larghezza > 0 ? json.intero(d.larghezza) : json.nullo();
    json.chiave("code");
    // A code of 0 means the diagnostic has no code, and it is written as null.
    d.codice != 0 ? json.intero(d.codice) : json.nullo();
    json.chiave("warning");
    d.avviso.empty() ? json.nullo() : json.stringa(d.avviso);
    json.campo("message", d.messaggio);
    json.chiave("position");
    d.posizione ? json.intero(*d.posizione) : json.nullo();
    json.chiave("source_line");
    d.riga_sorgente.empty() ? json.nullo() : json.stringa(d.riga_sorgente);
    json.campo("text", prima_riga_diagnostica(d, kNomeStrumento));
    json.chiudi_oggetto();
  }
  json.chiudi_lista();
}

}  // namespace scenario
