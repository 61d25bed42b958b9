#pragma once
// Command-line handling of the tool: the arguments of one subcommand, read
// one at a time, and the usage error that ends the run with status 2.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "authoring/uscita_diagnostiche.h"
#include "platform/percorsi_utf8.h"
#include "platform/stato_uscita.h"

namespace scenario {

// A mistake in the command line: the message says what, the run ends with
// status 2 after a pointer to --help.
class ErroreUso : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a subcommand writes: results to `out`, diagnostics to `err`.
struct Uscite {
  std::ostream& out;
  std::ostream& err;
};

// The arguments of one subcommand, read left to right. "--" ends the options.
class Argomenti {
 public:
  explicit Argomenti(std::vector<std::string> argomenti) : a_(std::move(argomenti)) {}

  // Whether an argument is left; a "--" standing here is consumed, and every
  // argument after it counts as positional.
  bool prossimo();

  // The current argument is the flag `nome`: consumes it.
  bool bandiera(std::string_view nome);
  // The current argument is the option `nome` with a value, given as
  // "--name VALUE", "--name=VALUE", or for a one-letter option "-o VALUE" or
  // "-oVALUE": consumes both and stores the value. A missing value is a usage error.
  bool valore(std::string_view nome, std::string& v);
  // The current argument looks like an option (and none of the above took it).
  bool e_opzione() const;
  // The current argument is a warning option, "-W" and a name.
  bool avviso() const;
  // The current argument, consumed.
  std::string prendi();
  // A usage error for the current argument, as an unknown option.
  [[noreturn]] void sconosciuta() const;

 private:
  bool resta() const { return i_ < a_.size(); }

  std::vector<std::string> a_;
  size_t i_ = 0;
  bool solo_posizionali_ = false;
};

// One option a command takes: a flag, or an option followed by its value.
struct OpzioneComando {
  std::string_view nome;  // "--force", "-o"
  bool con_valore = false;
};

// A command's arguments as its entry in the command table reads them.
class Invocazione {
 public:
  bool bandiera(std::string_view nome) const;
  // The value of an option; the last one given wins. Empty when not given.
  std::string valore(std::string_view nome) const;
  // Every value of an option given more than once, in order.
  std::vector<std::string> valori(std::string_view nome) const;
  bool data(std::string_view nome) const;  // whether the option was given
  const std::vector<std::string>& posizionali() const { return posizionali_; }
  // The warning options (-Wno-NAME, -WNAME, -Werror, -Wno-error), in order.
  const std::vector<std::string>& avvisi() const { return avvisi_; }

 private:
  friend class LettoreInvocazione;
  std::vector<std::pair<std::string, std::string>> date_;  // option, value ("" for a flag)
  std::vector<std::string> posizionali_;
  std::vector<std::string> avvisi_;
};

// One command of the tool, as the command table holds it: what it takes, its
// help, and what runs it. The table reads every command's arguments the same
// way: --help and -h print the help and run nothing; an option the command
// does not take, an option without its value, or a number of positional
// arguments outside its bounds is a usage error.
struct Comando {
  std::string_view nome;
  std::string_view descrizione;  // one line, for the tool's --help
  std::string_view aiuto;        // its --help
  // What --help adds after the text, made when asked (compile's warnings).
  void (*aiuto_in_piu)(std::ostream& out);
  std::span<const OpzioneComando> opzioni;
  size_t minimo = 0;  // positional arguments
  size_t massimo = 0;
  // What they are, in the usage error that counts them: "two sources, ROUTE
  // and SERVICE" reads "compile takes two sources, ROUTE and SERVICE; 1 given".
  std::string_view argomenti;
  bool avvisi = false;  // takes the warning options
  int (*esegui)(const Invocazione& a, Uscite& u);
};

// The command's arguments read by its entry; nothing when they asked for its
// help, which is then written to `out`.
std::optional<Invocazione> leggi_invocazione(const Comando& c, std::vector<std::string> argomenti,
                                             std::ostream& out);

}  // namespace scenario
