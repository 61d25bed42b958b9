/*
 * Fits text into the fixed-width boxes of documents: `metti` first cuts the text to the box width
 * through `taglia`, then pads it through `allinea`. A cut is reported as a diagnostic that names
 * where the text came from. `testo_chiave` builds that origin from a header value.
 */
#include "authoring/caselle_documenti.h"

#include "text/cp1252.h"

namespace scenario {

std::string Caselle::allinea(std::string_view testo, size_t larghezza, Allineamento a,
                             char riempi) {
  const std::string_view t = testo.substr(0, larghezza);
  // `t` is already cut to `larghezza`, so this never underflows. For example, "abc" centred in 8
  // gives `resto` 5, so 2 fill characters go before and 3 after.
  const size_t resto = larghezza - t.size();
  const size_t prima = a == Allineamento::kSinistra ? 0
                       : a == Allineamento::kDestra ? resto
                                                    : resto / 2;
  return std::string(prima, riempi) + std::string(t) + std::string(resto - prima, riempi);
}

TestoCasella testo_chiave(const Intestazione& h, std::string_view chiave,
                          TestoCasella predefinito) {
  const ValoreIntestazione* v = h.valore(chiave);
  if (v == nullptr) return predefinito;
  TestoCasella t;
  t.testo = v->testo;
  // A value with no source file came from the command line, so the message names the `--set`
  // option instead.
  t.origine.cosa = v->luogo.file.empty() ? "--set " + std::string(chiave)
                                         : "intestazione: \"" + std::string(chiave) + "\"";
  t.origine.rimedio = "shorten the value";
  t.origine.luogo = v->luogo;
  t.origine.larghezza = v->larghezza;
  t.origine.riga = v->riga;
  return t;
}

std::string Caselle::metti(std::string_view testo, const Casella& c, Allineamento a,
                           const OrigineTesto& origine, char riempi) {
  return allinea(taglia(testo, c, origine), c.larghezza, a, riempi);
}

std::string Caselle::taglia(std::string_view testo, const Casella& c, const OrigineTesto& origine) {
  // The cut at the end happens whether or not this warning is enabled. Only the diagnostic depends
  // on it, and it becomes an error when warnings are treated as errors.
  if (testo.size() > c.larghezza && avvisi_.attivo(kAvvisoCasella)) {
    Diagnostica d;
    d.livello = avvisi_.come_errori ? Livello::kErrore : Livello::kAvviso;
    d.luogo = origine.luogo;
    d.larghezza = origine.larghezza;
    d.riga_sorgente = origine.riga;
    d.avviso = kAvvisoCasella;
    // Text is held in CP1252 and converted to UTF-8 only for the message.
    d.messaggio = origine.cosa + " holds \"" + cp1252_a_utf8(testo) + "\" (" +
                  std::to_string(testo.size()) + " characters), but the " +
                  std::string(c.documento) + "'s box \"" + std::string(c.nome) + "\" holds " +
                  std::to_string(c.larghezza) + ": it is cut to \"" +
                  cp1252_a_utf8(testo.substr(0, c.larghezza)) + "\"; " + origine.rimedio;
    diagnostiche_.push_back(std::move(d));
  }
  return std::string(testo.substr(0, c.larghezza));
}

}  // namespace scenario
