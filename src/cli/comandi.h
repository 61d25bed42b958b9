#pragma once
// The tool's commands, each an entry of the command table (strumento.cpp):
// what it takes, its help, and what runs it. Each writes results to out and
// diagnostics to err and returns the exit status; a mistake in its command
// line is an ErroreUso.

#include "cli/riga_comando.h"

namespace scenario {

extern const Comando kComandoNew;
extern const Comando kComandoSources;
extern const Comando kComandoCompile;
extern const Comando kComandoDump;
extern const Comando kComandoVerify;
extern const Comando kComandoPlot;
extern const Comando kComandoDocuments;
extern const Comando kComandoExplain;
extern const Comando kComandoLsp;
extern const Comando kComandoDecompile;
extern const Comando kComandoDiff;
extern const Comando kComandoFmt;

}  // namespace scenario
