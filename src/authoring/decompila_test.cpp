#include "authoring/decompila.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "authoring/compila_sorgenti.h"
#include "output/file_compilati.h"
#include "platform/file_atomico.h"
#include "platform/stato_uscita.h"
#include "text/cp1252.h"
#include "text/lettore_json.h"
#include "text/nomi_file.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

// A pair of sources compiled in memory: the three files' bytes, when the
// build writes them.
std::optional<CompilatiInByte> compila(const std::string& linea, const std::string& treno,
                                       const std::string& nome, const std::string& numero,
                                       bool con_tracciato) {
  RichiestaCompilazione r;
  r.linea = "linea.txt";
  r.treno = "treno-.txt";
  r.nome_scenario = nome;
  r.numero_treno = numero;
  r.con_tracciato = con_tracciato;
  r.testo_linea = linea;
  r.testo_treno = treno;
  r.in_memoria = true;
  ModelloPercorso m;
  r.modello = &m;
  const EsitoCompilazione e = compila_sorgenti(r);
  if (e.stato != kUscitaRiuscita && e.stato != kUscitaErroreScenario) return std::nullopt;
  CompilatiInByte b;
  if (con_tracciato) b.tracciato = byte_tracciato(m.tracciato);
  b.voci = byte_voci(m);
  b.celle = byte_celle(m);
  return b;
}

RichiestaDecompilazione richiesta(const CompilatiInByte& b, const std::string& nome,
                                  const std::string& numero) {
  RichiestaDecompilazione r;
  r.nome_scenario = nome;
  r.numero_treno = numero;
  r.tracciato = b.tracciato;
  r.voci = b.voci;
  r.celle = b.celle;
  r.nomi = {"plan", "items", "cells"};
  return r;
}

std::string elenco(const Decompilazione& d) {
  std::string t;
  for (const Differenza& x : d.differenze) t += testo_differenza(x) + "\n";
  return t;
}

// Decompiles compiled bytes, compiles the sources it wrote, and expects the
// same three files byte for byte, with no difference told.
void giro_esatto(const CompilatiInByte& b, const std::string& nome, const std::string& numero) {
  const Decompilazione d = decompila(richiesta(b, nome, numero));
  EXPECT_TRUE(d.differenze.empty()) << elenco(d);

  const std::optional<CompilatiInByte> di_nuovo =
      compila(d.testi.linea, d.testi.treno, nome, numero, b.tracciato.has_value());
  ASSERT_TRUE(di_nuovo) << d.testi.linea << d.testi.treno;
  EXPECT_TRUE(di_nuovo->tracciato == b.tracciato) << "plan file";
  EXPECT_TRUE(di_nuovo->voci == b.voci) << "items file";
  EXPECT_TRUE(di_nuovo->celle == b.celle) << "cells file";
}

std::vector<std::string> casi_golden() {
  std::vector<std::string> nomi;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(CARTELLA_GOLDEN), ec)) {
    if (fs::exists(e.path() / "expected.json")) nomi.push_back(e.path().filename().string());
  }
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

TEST(DecompilaTest, EveryGoldenCaseThatWritesFilesComesBackByteForByte) {
  const std::vector<std::string> casi = casi_golden();
  ASSERT_FALSE(casi.empty()) << "no golden case in " << CARTELLA_GOLDEN;
  size_t scritti = 0;
  for (const std::string& caso : casi) {
    SCOPED_TRACE("golden case " + caso);
    const fs::path cartella = fs::path(CARTELLA_GOLDEN) / caso;
    const ValoreJson atteso = leggi_json(leggi_file(cartella / "expected.json"));
    const std::string nome = utf8_a_cp1252(atteso["name"].stringa);
    const std::string numero = utf8_a_cp1252(atteso["train"].stringa);
    const std::optional<CompilatiInByte> b =
        compila(leggi_file(cartella / "route.txt"), leggi_file(cartella / "service.txt"), nome,
                numero, !atteso["no_plan"].booleano);
    if (!b) continue;
    ++scritti;
    giro_esatto(*b, nome, numero);
  }
  EXPECT_GT(scritti, 0u);
}

}  // namespace
}  // namespace scenario
