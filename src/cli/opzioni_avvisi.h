#pragma once
// The warning options every command that reports warnings takes the same
// way: -Wno-NAME, -WNAME, -Werror and -Wno-error, over the one list of
// warnings (compiler/diagnostiche_lettura.h), which its help lists too.

#include <iosfwd>

#include "cli/riga_comando.h"
#include "compiler/diagnostiche_lettura.h"

namespace scenario {

// The warning options of an invocation, in order; an unknown one is a usage error.
OpzioniAvvisi leggi_avvisi(const Invocazione& a);

// Every warning with its meaning, after a command's help.
void avvisi_in_aiuto(std::ostream& out);

}  // namespace scenario
