// scenario lsp: the language server on standard input and output; see
// toolkit/server_lsp.h.

#include <iostream>
#include <memory>

#include "cli/comandi.h"
#include "lsp/server.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

namespace scenario {
namespace {

constexpr const char* kAiuto =
    "Usage: scenario lsp\n"
    "\n"
    "A language server for editors (the Language Server Protocol, on standard\n"
    "input and output). Open NAME_linea.txt or NAME_TRAIN-.txt: the pair is\n"
    "compiled as compile does, in memory, on open, on save and when typing pauses,\n"
    "and the diagnostics of both files are shown where they are (a route with\n"
    "several trains beside it is compiled with each); hover, signature help, inlay\n"
    "hints, completion, the outline, go to definition, references, semantic tokens\n"
    "and folding come from the format table and the analysed sources. Nothing is\n"
    "written, no source is touched.\n"
    "Exit status: 0 after shutdown and exit; 1 when the client went away without.\n";

int esegui(const Invocazione&, Uscite& u) {
#ifdef _WIN32
  // Content-Length counts bytes: no CR may be added or taken away.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  // Standard input lives as long as the program: the server shares it, never frees it.
  return esegui_server_lsp(std::shared_ptr<std::istream>(&std::cin, [](std::istream*) {}), u.out);
}

}  // namespace

const Comando kComandoLsp = {
    "lsp",  "serve an editor: diagnostics as you type (Language Server Protocol)",
    kAiuto, nullptr,
    {},     0,
    0,      "no argument",
    false,  esegui};

}  // namespace scenario
