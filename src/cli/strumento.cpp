/*
 * Dispatches on the tool's first argument. The tool's own help and version are answered here; a
 * command name hands the remaining arguments to that command's table entry, which reads them
 * through leggi_invocazione and runs. Failures arrive as exceptions caught in one place, then
 * turned into an exit status and a message on err. That message is prefixed with the tool name
 * and, once matched, the command's name.
 */
#include "cli/strumento.h"

#include <exception>
#include <functional>
#include <new>
#include <ostream>
#include <string_view>
#include <utility>

#include "authoring/scenario_in_cartella.h"
#include "cli/comandi.h"
#include "platform/guasto.h"
#include "text/vicinanza.h"

namespace scenario {
namespace {

// In the order --help lists them.
const Comando* const kComandi[] = {&kComandoNew,       &kComandoSources, &kComandoCompile,
                                   &kComandoDump,      &kComandoVerify,  &kComandoPlot,
                                   &kComandoDocuments, &kComandoExplain, &kComandoLsp,
                                   &kComandoDecompile, &kComandoDiff,    &kComandoFmt};

void aiuto(std::ostream& out) {
  out << "Usage: " << kNomeStrumento << " [--help] [--version] COMMAND [ARGS...]\n"
      << "\n"
      << "Tools for the authors of scenarios: compile route and service sources into the\n"
      << "files the simulator loads, with clear errors, and inspect, verify and plot them.\n"
      << "\n"
      << "Commands:\n";
  for (const Comando* c : kComandi) {
    // Names are padded to ten columns: "compile" (7 characters) gets three blanks before its
    // description.
    out << "  " << c->nome << std::string(10 - c->nome.size(), ' ') << c->descrizione << "\n";
  }
  out << "\n"
      << "Run '" << kNomeStrumento << " COMMAND --help' (or '" << kNomeStrumento
      << " help COMMAND') for a command's arguments.\n"
      << "\n"
      << "Exit status: 0 success; 1 failure (nothing compiled, or problems found);\n"
      << "2 usage error, or a model check (1250, 1251) stopped the build;\n"
      << "3 compiled files written, but the sources hold an error.\n";
}

// The prefix names the command once one has been matched, so a mistake in compile's arguments
// points to "scenario compile --help".
int uso_errato(std::ostream& err, const std::string& prefisso, const std::string& perche) {
  err << prefisso << ": " << perche << "\n"
      << "Try '" << prefisso << " --help' for more information.\n";
  return kUscitaErrore;
}

}  // namespace

int esegui_strumento(const std::vector<std::string>& argomenti, std::ostream& out,
                     std::ostream& err) {
  Uscite u{out, err};
  std::string prefisso = kNomeStrumento;
  try {
    if (argomenti.empty()) throw ErroreUso("no command given");
    std::vector<std::string> resto(argomenti.begin() + 1, argomenti.end());
    std::string primo = argomenti[0];
    // "help COMMAND" is the command's own --help.
    if (primo == "help" && !resto.empty()) {
      // Any arguments after the command are dropped: "help compile x" behaves like "compile
      // --help".
      primo = resto[0];
      resto = {"--help"};
    }
    if (primo == "--help" || primo == "-h" || primo == "help") {
      aiuto(out);
      return kUscitaRiuscita;
    }
    if (primo == "--version") {
      out << kNomeStrumento << " " << GENERATORE_VERSIONE << "\n";
      return kUscitaRiuscita;
    }
    for (const Comando* c : kComandi) {
      if (primo != c->nome) continue;
      // The prefix is extended before the arguments are read, so their usage errors carry the
      // command's name.
      prefisso += " " + std::string(c->nome);
      const std::optional<Invocazione> a = leggi_invocazione(*c, std::move(resto), out);
      // An empty result means help was printed, which counts as success.
      return a ? c->esegui(*a, u) : kUscitaRiuscita;
    }
    if (primo.size() > 1 && primo[0] == '-') throw ErroreUso("unknown option '" + primo + "'");
    std::vector<std::string_view> nomi;
    for (const Comando* c : kComandi) nomi.push_back(c->nome);
    // A word that matches no command gets the nearest name when one is close enough, as "compil"
    // gets "compile".
    const std::string_view vicino = parola_vicina(primo, nomi, 2);
    throw ErroreUso("unknown command '" + primo + "'" +
                    (vicino.empty() ? "" : "; did you mean '" + std::string(vicino) + "'?"));
  } catch (const ErroreUso& e) {
    return uso_errato(err, prefisso, e.what());
  } catch (const ScenariNellaCartella& e) {
    // Which of them is the command line's to say.
    return uso_errato(err, prefisso, std::string(e.what()) + "; give --name and --train");
  } catch (const GuastoEsecuzione& e) {
    err << prefisso << ": error: " << e.what() << "\n";
    return kUscitaGuasto;
  } catch (const std::bad_alloc&) {
    // This handler must stay ahead of the std::exception one, which would otherwise catch it,
    // since std::bad_alloc derives from std::exception.
    err << prefisso << ": error: out of memory\n";
    return kUscitaGuasto;
  } catch (const std::exception& e) {
    err << prefisso << ": error: " << e.what() << "\n";
    return kUscitaGuasto;
  }
}

}  // namespace scenario
