#pragma once
// The header of the driver's documents: the values of the boxes that no
// source gives (the line's name, the timetable's validity, the train's
// composition...) and the ones an author may want other than the sources
// give them. They come from a small file beside the sources,
// NAME_TRAIN_intestazione.txt, one "key = value" a line, and from the
// command line (--set KEY=VALUE). Every key, its box and its default are
// described once, in chiavi_intestazione(): the reader, the command's help
// and the reference page all read that table.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/diagnostiche_lettura.h"
#include "model/diagnostica.h"

namespace scenario {

struct ChiaveIntestazione {
  std::string_view chiave;       // as the file writes it: "validita"
  std::string_view documento;    // "timetable card", "slowdown order", "every document"
  std::string_view casella;      // the box, as the form heads it: "Validità"
  std::string_view predefinito;  // the value without the key, in words
  std::string_view significato;  // one line
};

// Every key of the header file, in the order the card reads them.
std::span<const ChiaveIntestazione> chiavi_intestazione();

// The keys of a slowdown's own prescription codes, one per slowdown of the
// order: "prescrizioni_" and its number on the order ("prescrizioni_2").
inline constexpr std::string_view kChiavePrescrizioni = "prescrizioni_";
inline constexpr std::string_view kPrescrizioniInParole =
    "the prescription codes of slowdown N of the order (A, C), before the ones the "
    "documents tell themselves (B, D)";

// The row of a key; nullptr for one the header does not have.
const ChiaveIntestazione* chiave_intestazione(std::string_view chiave);
// Whether `chiave` is a key of the header: a row of the table, or a
// slowdown's prescriptions.
bool chiave_nota(std::string_view chiave);

// Where a value was given: a line of the header file, or the command line
// (no file).
struct ValoreIntestazione {
  std::string testo;  // Windows-1252
  LuogoSorgente luogo;
  int larghezza = 0;  // characters of the value at luogo
  std::string riga;   // the header file's line (UTF-8), for the caret
};

struct Intestazione {
  std::map<std::string, ValoreIntestazione, std::less<>> valori;
  // The value given for `chiave`; nullptr when none was.
  const ValoreIntestazione* valore(std::string_view chiave) const;
};

// The header file's bytes (Windows-1252) read into `i`. A line is "key = value" (blanks around
// either passed over), an empty line or a comment, whose first character but blanks is a hyphen
// (-), as in the sources. What cannot be read (a line without "=", an unknown key, a key given
// twice) is an error in `diagnostiche`, at its line; text that is not Windows-1252 a warning.
void leggi_intestazione(std::string_view testo, const std::string& nome_file,
                        const OpzioniAvvisi& avvisi, Intestazione& i,
                        std::vector<Diagnostica>& diagnostiche);

// A value given on the command line as "KEY=VALUE" (UTF-8), over the file's:
// nothing when it was taken, else what is wrong with it.
std::optional<std::string> imposta_intestazione(std::string_view chiave_valore, Intestazione& i);

// The keys a mistyped one is nearest to, for "did you mean".
std::string chiave_vicina(std::string_view chiave);

}  // namespace scenario
