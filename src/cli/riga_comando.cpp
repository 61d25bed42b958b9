/*
 * Reads one subcommand's arguments left to right through Argomenti, whose cursor only moves
 * forward, and collects them into an Invocazione. Each pass of LettoreInvocazione's loop tries
 * help first, then the command's options in table order, then warning options, and takes anything
 * else as positional. Once "--" has been consumed, every query refuses options, so all later
 * arguments become positionals. The positional count is checked only after the loop, so a request
 * for help never reaches that check.
 */
#include "cli/riga_comando.h"

#include <ostream>

namespace scenario {

bool Argomenti::bandiera(std::string_view nome) {
  if (!resta() || solo_posizionali_ || a_[i_] != nome) return false;
  ++i_;
  return true;
}

bool Argomenti::valore(std::string_view nome, std::string& v) {
  if (!resta() || solo_posizionali_) return false;
  const std::string& a = a_[i_];
  if (a == nome) {
    if (i_ + 1 >= a_.size()) throw ErroreUso("option '" + a + "' needs a value");
    v = a_[i_ + 1];
    i_ += 2;
    return true;
  }
  // Names longer than two characters take "--name=VALUE"; one-letter names take "-oVALUE", so
  // "-oout" stores "out".
  const bool lunga = nome.size() > 2;
  if (lunga && a.size() > nome.size() && a.compare(0, nome.size(), nome) == 0 &&
      a[nome.size()] == '=') {
    v = a.substr(nome.size() + 1);
    ++i_;
    return true;
  }
  if (!lunga && a.size() > 2 && a.compare(0, 2, nome) == 0) {
    v = a.substr(2);
    ++i_;
    return true;
  }
  return false;
}

bool Argomenti::e_opzione() const {
  if (!resta() || solo_posizionali_) return false;
  const std::string& a = a_[i_];
  // A lone "-" is not an option, so it ends up positional.
  return a.size() > 1 && a[0] == '-';
}

bool Argomenti::prossimo() {
  if (resta() && !solo_posizionali_ && a_[i_] == "--") {
    solo_posizionali_ = true;
    ++i_;
  }
  return resta();
}

std::string Argomenti::prendi() {
  return a_[i_++];
}

bool Argomenti::avviso() const {
  if (!resta() || solo_posizionali_) return false;
  const std::string& a = a_[i_];
  return a.size() > 2 && a.compare(0, 2, "-W") == 0;
}

void Argomenti::sconosciuta() const {
  throw ErroreUso("unknown option '" + a_[i_] + "'");
}

bool Invocazione::bandiera(std::string_view nome) const {
  return data(nome);
}

bool Invocazione::data(std::string_view nome) const {
  for (const auto& [o, v] : date_) {
    if (o == nome) return true;
  }
  return false;
}

std::string Invocazione::valore(std::string_view nome) const {
  std::string v;
  for (const auto& [o, valore] : date_) {
    // There is no early return: the last matching entry wins, so "-o a -o b" gives "b".
    if (o == nome) v = valore;
  }
  return v;
}

std::vector<std::string> Invocazione::valori(std::string_view nome) const {
  std::vector<std::string> r;
  for (const auto& [o, valore] : date_) {
    if (o == nome) r.push_back(valore);
  }
  return r;
}

class LettoreInvocazione {
 public:
  static std::optional<Invocazione> leggi(const Comando& c, std::vector<std::string> argomenti,
                                          std::ostream& out) {
    Argomenti a(std::move(argomenti));
    Invocazione i;
    while (a.prossimo()) {
      if (a.bandiera("--help") || a.bandiera("-h")) {
        out << c.aiuto;
        if (c.aiuto_in_piu != nullptr) c.aiuto_in_piu(out);
        return std::nullopt;
      }
      bool presa = false;
      for (const OpzioneComando& o : c.opzioni) {
        std::string v;
        // The first option in the table that matches takes the argument; for a flag, its value
        // stays empty.
        if (o.con_valore ? a.valore(o.nome, v) : a.bandiera(o.nome)) {
          i.date_.emplace_back(std::string(o.nome), std::move(v));
          presa = true;
          break;
        }
      }
      if (presa) continue;
      if (a.e_opzione()) {
        // Warning options are kept raw for leggi_avvisi to check later; a command that takes no
        // warnings reports one as unknown.
        if (!c.avvisi || !a.avviso()) a.sconosciuta();
        i.avvisi_.push_back(a.prendi());
        continue;
      }
      i.posizionali_.push_back(a.prendi());
    }
    const size_t n = i.posizionali_.size();
    // With both bounds at 2, a single source gives "compile takes two sources, ...; 1 given".
    if (n < c.minimo || n > c.massimo) {
      throw ErroreUso(std::string(c.nome) + " takes " + std::string(c.argomenti) + "; " +
                      std::to_string(n) + " given");
    }
    return i;
  }
};

std::optional<Invocazione> leggi_invocazione(const Comando& c, std::vector<std::string> argomenti,
                                             std::ostream& out) {
  return LettoreInvocazione::leggi(c, std::move(argomenti), out);
}

}  // namespace scenario
