/*
 * Parses a JSON document into a ValoreJson tree and throws ErroreJson with the byte offset of the
 * fault. Lettore walks the text with one cursor, i_. valore dispatches on the first significant
 * character and recurses into arrays and objects up to kProfonditaJson levels. stringa decodes
 * escapes into UTF-8, and numero keeps integers as long long when they fit. documento allows
 * nothing but whitespace after the top value.
 */
#include "text/lettore_json.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/utf8.h"

namespace scenario {

// Throws where trova returns null, that is, on a missing key or on a value that is not an object.
const ValoreJson& ValoreJson::operator[](const std::string& k) const {
  const ValoreJson* v = trova(k);
  if (v == nullptr) throw std::runtime_error("no key " + k);
  return *v;
}

const ValoreJson& ValoreJson::operator[](size_t i) const {
  // Also throws when the value is not a list, so indexing a scalar fails instead of reading an
  // empty list.
  if (tipo != kLista || i >= lista.size()) throw std::runtime_error("no element");
  return lista[i];
}

const ValoreJson* ValoreJson::trova(const std::string& k) const {
  if (tipo != kOggetto) return nullptr;
  auto it = oggetto.find(k);
  return it == oggetto.end() ? nullptr : &it->second;
}

namespace {

class Lettore {
 public:
  explicit Lettore(std::string_view s) : s_(s) {}

  ValoreJson documento() {
    ValoreJson v = valore(0);
    spazi();
    // Trailing whitespace is allowed; "1 2" fails here at offset 2.
    if (i_ != s_.size()) errore("text after the document");
    return v;
  }

 private:
  // The error records the current cursor, so callers move i_ first when the fault should point
  // elsewhere.
  [[noreturn]] void errore(const std::string& cosa) const { throw ErroreJson(i_, cosa); }

  bool fine() const { return i_ >= s_.size(); }
  // Reads the byte at the cursor; callers check fine() before calling it.
  char ora() const { return s_[i_]; }

  void spazi() {
    while (!fine() && (ora() == ' ' || ora() == '\n' || ora() == '\r' || ora() == '\t')) ++i_;
  }
  // Whitespace is skipped even when the character does not match, so a false result still leaves
  // the cursor past the whitespace.
  bool prendi(char c) {
    spazi();
    if (!fine() && ora() == c) {
      ++i_;
      return true;
    }
    return false;
  }
  void atteso(char c) {
    if (!prendi(c)) errore(std::string("expected '") + c + "'");
  }
  // Matches bytes literally at the cursor without skipping whitespace; substr clamps at the end,
  // so a short tail simply fails to match.
  bool parola(std::string_view p) {
    if (s_.substr(i_, p.size()) != p) return false;
    i_ += p.size();
    return true;
  }

  uint32_t quattro_cifre() {
    // The length check comes first, so the loop never reads past the text.
    if (s_.size() - i_ < 4) errore("\\u needs four hex digits");
    uint32_t u = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_];
      uint32_t cifra;
      if (c >= '0' && c <= '9') {
        cifra = static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        cifra = static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        cifra = static_cast<uint32_t>(c - 'A' + 10);
      } else {
        // errore never returns, so cifra is never used unset.
        errore("\\u needs four hex digits");
      }
      // Worked: "00e8" accumulates 0, 0, 14, then 14*16+8 = 232.
      u = u * 16 + cifra;
      ++i_;
    }
    return u;
  }

  std::string stringa() {
    spazi();
    if (fine() || ora() != '"') errore("expected a string");
    ++i_;
    std::string r;
    while (true) {
      if (fine()) errore("unterminated string");
      const char c = s_[i_];
      if (c == '"') {
        ++i_;
        return r;
      }
      // Raw bytes below 0x20 must be escaped inside a JSON string.
      if (static_cast<unsigned char>(c) < 0x20) errore("control character in string");
      if (c != '\\') {
        // Any other byte, non-ASCII included, is copied as it stands.
        r += c;
        ++i_;
        continue;
      }
      ++i_;
      if (fine()) errore("unterminated string");
      const char e = s_[i_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          r += e;
          break;
        case 'n':
          r += '\n';
          break;
        case 'r':
          r += '\r';
          break;
        case 't':
          r += '\t';
          break;
        case 'b':
          r += '\b';
          break;
        case 'f':
          r += '\f';
          break;
        case 'u': {
          // Points back at the backslash, so a surrogate error is reported at the start of its
          // escape.
          const size_t inizio = i_ - 2;
          uint32_t u = quattro_cifre();
          if (u >= 0xDC00 && u <= 0xDFFF) {
            i_ = inizio;
            errore("low surrogate without a high one");
          }
          if (u >= 0xD800 && u <= 0xDBFF) {
            if (!parola("\\u")) {
              i_ = inizio;
              errore("high surrogate without a low one");
            }
            const uint32_t basso = quattro_cifre();
            if (basso < 0xDC00 || basso > 0xDFFF) {
              i_ = inizio;
              errore("high surrogate without a low one");
            }
            u = 0x10000 + ((u - 0xD800) << 10) + (basso - 0xDC00);
          }
          aggiungi_utf8(r, u);
          break;
        }
        default:
          // Steps back to the backslash so that the offset names the escape.
          i_ -= 2;
          errore("bad escape");
      }
    }
  }

  bool cifra() const { return !fine() && ora() >= '0' && ora() <= '9'; }

  ValoreJson numero() {
    const size_t inizio = i_;
    bool intero = true;
    // The grammar is JSON's: an optional minus but no plus, no leading zeros, and at least one
    // digit after the point and in the exponent.
    if (ora() == '-') ++i_;
    if (!cifra()) errore("expected a digit");
    if (ora() == '0') {
      ++i_;
      // "01" fails here, while "0" and "0.5" pass.
      if (cifra()) errore("leading zero");
    } else {
      while (cifra()) ++i_;
    }
    if (!fine() && ora() == '.') {
      intero = false;
      ++i_;
      if (!cifra()) errore("expected a digit after the point");
      while (cifra()) ++i_;
    }
    if (!fine() && (ora() == 'e' || ora() == 'E')) {
      intero = false;
      ++i_;
      if (!fine() && (ora() == '+' || ora() == '-')) ++i_;
      if (!cifra()) errore("expected a digit in the exponent");
      while (cifra()) ++i_;
    }
    const std::string testo(s_.substr(inizio, i_ - inizio));
    ValoreJson v;
    // Only numbers without a point or an exponent may become integers. strtoll sets errno on
    // overflow, and the text is then read as a double, so 9223372036854775808 becomes a real.
    if (intero) {
      errno = 0;
      char* fine_numero = nullptr;
      const long long n = std::strtoll(testo.c_str(), &fine_numero, 10);
      if (errno == 0) {
        v.tipo = ValoreJson::kIntero;
        v.intero = n;
        return v;
      }
    }
    v.tipo = ValoreJson::kReale;
    // The grammar above has already checked the text, so the end pointer is not needed.
    v.reale = std::strtod(testo.c_str(), nullptr);
    return v;
  }

  ValoreJson valore(int profondita) {
    spazi();
    if (fine()) errore("unexpected end");
    ValoreJson v;
    const char c = ora();
    if (c == '{' || c == '[') {
      // Depth counts only nested arrays and objects; scalars never reach the limit.
      if (profondita >= kProfonditaJson) errore("nested too deep");
      ++i_;
    }
    if (c == '{') {
      v.tipo = ValoreJson::kOggetto;
      if (prendi('}')) return v;
      do {
        spazi();
        // Keeps the key's start so that a duplicate is reported there, not after its value.
        const size_t dove = i_;
        std::string k = stringa();
        atteso(':');
        ValoreJson membro = valore(profondita + 1);
        // The map keeps the first value; a repeated key is an error, never an overwrite.
        if (!v.oggetto.emplace(std::move(k), std::move(membro)).second) {
          i_ = dove;
          errore("duplicate key");
        }
      } while (prendi(','));
      atteso('}');
    } else if (c == '[') {
      v.tipo = ValoreJson::kLista;
      if (prendi(']')) return v;
      // Each element goes one level deeper; in "[1,]" the "]" reaches valore and fails as an
      // unexpected character.
      do v.lista.push_back(valore(profondita + 1));
      while (prendi(','));
      atteso(']');
    } else if (c == '"') {
      v.tipo = ValoreJson::kStringa;
      v.stringa = stringa();
    } else if (parola("null")) {
      v.tipo = ValoreJson::kNullo;
    } else if (parola("true")) {
      v.tipo = ValoreJson::kBooleano;
      v.booleano = true;
    } else if (parola("false")) {
      v.tipo = ValoreJson::kBooleano;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      // numero builds and returns its own value, bypassing the shared return below.
      return numero();
    } else {
      errore("unexpected character");
    }
    return v;
  }

  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

ValoreJson leggi_json(std::string_view testo) {
  return Lettore(testo).documento();
}

}  // namespace scenario
