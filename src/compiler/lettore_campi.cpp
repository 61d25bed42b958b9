/*
 * Reads a source held whole in memory as a stream of comma-separated fields, tracking the byte
 * position, the line number and the line's start to give each field a line and a column.
 * leggi_testo and leggi_numero both skip blanks, mark the field's start, consume the field and its
 * separator, and record the field in campi_. They then note where the next field's place begins. A
 * failure throws ErroreLettura from fallisci, quoting the field from its marked start, so
 * segna_inizio_campo must come before ricorda or fallisci. riprendi_dopo_errore repositions the
 * reader after a failed entry, and nuova_voce clears the recorded fields.
 */
#include "compiler/lettore_campi.h"

#include <algorithm>
#include <utility>

#include "text/cp1252.h"

namespace scenario {

namespace {

bool spazio(char c) {
  return c == ' ' || c == '\t';
}
bool cifra(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

LettoreCampi::LettoreCampi(std::string testo, std::string nome_file)
    : testo_(std::move(testo)), nome_file_(std::move(nome_file)) {
  luogo_campo_ = luogo_corrente();
}

LuogoSorgente LettoreCampi::luogo_corrente() const {
  // The column is the byte offset from the line's start, plus 1.
  return LuogoSorgente{nome_file_, riga_, static_cast<int>(pos_ - inizio_riga_) + 1};
}

void LettoreCampi::fallisci(MotivoLettura motivo, const std::string& perche) const {
  LuogoSorgente qui = luogo_corrente();
  // The field that failed runs from its start to the next comma or line end.
  CampoLetto campo;
  // At the end of the source, the failed field is empty, flagged fine_sorgente and placed where
  // the reader stands.
  if (alla_fine()) {
    campo = {qui.riga, qui.colonna, 0, "", true};
  } else {
    // Otherwise the field runs from its marked start to the next comma or line end, trailing
    // blanks dropped, and its quote is cut to kCitazioneCampo bytes.
    size_t fine = testo_.find_first_of(",\r\n", inizio_campo_);
    if (fine == std::string::npos) fine = testo_.size();
    while (fine > inizio_campo_ && spazio(testo_[fine - 1])) --fine;
    campo = {luogo_campo_.riga, luogo_campo_.colonna, static_cast<int>(fine - inizio_campo_),
             testo_.substr(inizio_campo_, std::min(fine - inizio_campo_, kCitazioneCampo))};
  }
  throw ErroreLettura(nome_file_ + ":" + std::to_string(qui.riga) + ":" +
                          std::to_string(qui.colonna) + ": " + perche,
                      qui, std::move(campo), motivo, perche);
}

void LettoreCampi::rifiuta_ultimo(int64_t valore, int64_t minimo, int64_t massimo,
                                  const std::string& cosa) const {
  const CampoLetto c = campi_.empty() ? CampoLetto{} : campi_.back();
  const LuogoSorgente dove{nome_file_, c.riga, c.colonna};
  const std::string perche = "from " + std::to_string(minimo) + " to " + std::to_string(massimo) +
                             ": value " + std::to_string(valore) + " does not fit " + cosa;
  throw ErroreLettura(
      nome_file_ + ":" + std::to_string(c.riga) + ":" + std::to_string(c.colonna) + ": " + perche,
      dove, c, MotivoLettura::kNonEntra, perche, minimo, massimo);
}

void LettoreCampi::riprendi_dopo_errore(int riga_voce) {
  if (riga_ > riga_voce) {
    pos_ = inizio_riga_;
    return;
  }
  while (pos_ < testo_.size() && !fine_riga_qui()) ++pos_;
  if (pos_ < testo_.size()) consuma_fine_riga();
}

void LettoreCampi::ricorda(size_t inizio, size_t fine) {
  campi_.push_back({luogo_campo_.riga, luogo_campo_.colonna, static_cast<int>(fine - inizio),
                    testo_.substr(inizio, std::min(fine - inizio, kCitazioneCampo))});
}

void LettoreCampi::segna_dopo() {
  // Writes into campi_.back(), so it is only valid after ricorda.
  campi_.back().riga_dopo = riga_;
  campi_.back().colonna_dopo = static_cast<int>(pos_ - inizio_riga_) + 1;
}

void LettoreCampi::salta_spazi() {
  while (pos_ < testo_.size() && spazio(testo_[pos_])) ++pos_;
}

bool LettoreCampi::fine_riga_qui() const {
  return pos_ < testo_.size() && (testo_[pos_] == '\r' || testo_[pos_] == '\n');
}

void LettoreCampi::consuma_fine_riga() {
  // CR LF counts as one line end, as does a lone CR or a lone LF. pos_ must point at a line-end
  // byte.
  if (testo_[pos_] == '\r' && pos_ + 1 < testo_.size() && testo_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++riga_;
  inizio_riga_ = pos_;
}

void LettoreCampi::segna_inizio_campo() {
  inizio_campo_ = pos_;
  luogo_campo_.riga = riga_;
  luogo_campo_.colonna = static_cast<int>(pos_ - inizio_riga_) + 1;
}

std::string LettoreCampi::leggi_testo() {
  salta_spazi();
  if (alla_fine())
    fallisci(MotivoLettura::kFineSorgente, "the source ends where a field should begin");
  segna_inizio_campo();
  size_t inizio = pos_;
  // Text has no quoting, so a comma always ends a text field.
  while (pos_ < testo_.size() && testo_[pos_] != ',' && testo_[pos_] != '\r' &&
         testo_[pos_] != '\n') {
    ++pos_;
  }
  size_t fine = pos_;
  while (fine > inizio && spazio(testo_[fine - 1])) --fine;
  std::string campo(testo_, inizio, fine - inizio);
  ricorda(inizio, fine);
  // At the end of the source, no separator is consumed.
  if (pos_ < testo_.size()) {
    if (testo_[pos_] == ',') {
      ++pos_;
    } else {
      consuma_fine_riga();
    }
  }
  segna_dopo();
  return campo;
}

int32_t LettoreCampi::leggi_numero() {
  salta_spazi();
  if (alla_fine()) {
    fallisci(MotivoLettura::kFineSorgente, "the source ends where a number should begin");
  }
  segna_inizio_campo();
  char c = testo_[pos_];
  // An empty field reads as 0 and consumes its comma or line end, so ", ," gives 0.
  if (c == ',') {  // empty field
    ricorda(pos_, pos_);
    ++pos_;
    segna_dopo();
    return 0;
  }
  if (fine_riga_qui()) {
    ricorda(pos_, pos_);
    consuma_fine_riga();
    segna_dopo();
    return 0;
  }
  bool negativo = false;
  // Only one sign is taken: in "--5" the second '-' leaves no digits, and the read fails with
  // kSenzaCifre.
  if (c == '+' || c == '-') {
    negativo = c == '-';
    ++pos_;
  }
  // The magnitude is capped just past the 32-bit range so it cannot overflow.
  constexpr int64_t kOltre = int64_t{1} << 32;
  int64_t valore = 0;
  size_t prima_cifra = pos_;
  while (pos_ < testo_.size() && cifra(testo_[pos_])) {
    valore = valore * 10 + (testo_[pos_] - '0');
    // Saturating at 2^32 keeps the product from overflowing. "99999999999" becomes 4294967296 and
    // fails the 32-bit test below, while "-2147483648" still negates to INT32_MIN.
    if (valore > kOltre) valore = kOltre;
    ++pos_;
  }
  if (pos_ == prima_cifra) fallisci(MotivoLettura::kSenzaCifre, "a number field holds no digits");
  if (pos_ < testo_.size()) {
    char d = testo_[pos_];
    // In "12a" the reader stops on 'a' and fails with kCarattere. The byte is quoted after
    // conversion from Windows-1252 to UTF-8, and the error's column points at it.
    if (!spazio(d) && d != ',' && d != '\r' && d != '\n') {
      fallisci(MotivoLettura::kCarattere,
               "a number field holds '" + cp1252_a_utf8(std::string_view(&d, 1)) + "'");
    }
  }
  if (negativo) valore = -valore;
  if (valore < INT32_MIN || valore > INT32_MAX) {
    fallisci(MotivoLettura::kOltre32, "a number field is outside the 32-bit range");
  }
  // The recorded field spans the sign and the digits.
  ricorda(inizio_campo_, pos_);
  const size_t fine_numero = pos_;
  salta_spazi();
  if (pos_ < testo_.size() && (testo_[pos_] == ',' || fine_riga_qui())) {
    if (testo_[pos_] == ',') {
      ++pos_;
    } else {
      consuma_fine_riga();
    }
    segna_dopo();
  } else {
    // Numbers parted by blanks alone: the next one's place begins past the
    // first blank, where an author typing it stands.
    const size_t qui = pos_;
    // For "12   34", the next place is noted one past "12" and pos_ is then put back on '3'. When
    // no blank follows, the min keeps the noted place at qui.
    pos_ = std::min(qui, fine_numero + 1);
    segna_dopo();
    pos_ = qui;
  }
  return static_cast<int32_t>(valore);
}

// Only ASCII A to Z are folded, so bytes 0x80 and above stay as they are.
std::string minuscole(std::string_view s) {
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

}  // namespace scenario
