#include "authoring/decompila.h"

#include <bit>
#include <cstdio>
#include <map>
#include <set>
#include <type_traits>
#include <utility>

#include "authoring/aggiunte_costruttore.h"
#include "authoring/compila_sorgenti.h"
#include "output/decodifica_compilati.h"
#include "output/file_compilati.h"
#include "output/registri_compilati.h"
#include "platform/guasto.h"
#include "platform/percorsi_utf8.h"
#include "platform/stato_uscita.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"

namespace scenario {
namespace {

// Differences kept per file. Those past it are still counted in the total, so the caller can tell
// how many were left out.
constexpr size_t kMostratePerFile = 40;

// Whether two members of a record are the same one.
template <typename A, typename B>
constexpr bool stesso(A a, B b) {
  // Member pointers of different types cannot be compared with ==, and they can never name the
  // same member, so only same-typed ones are compared.
  if constexpr (std::is_same_v<A, B>) {
    return a == b;
  } else {
    return false;
  }
}

// Strings are quoted and passed through utf8_mostrabile; numbers go through std::to_string. This
// is why every member type used here must be one or the other.
template <typename T>
std::string mostra(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) {
    return "\"" + utf8_mostrabile(v) + "\"";
  } else {
    return std::to_string(v);
  }
}

// Compares two decoded sets record by record and writes each differing member into the shared list
// and count. The first set (`da`) fixes the offsets, and `attesi_` holds the builder's values for
// the scenario name and train, used to explain the derived members.
class Confronto {
 public:
  Confronto(const NomiCompilati& nomi, const std::string& nome, const std::string& treno,
            std::vector<Differenza>& d, size_t& in_tutto, const LatiConfronto& lati)
      : nomi_(nomi),
        lati_(lati),
        attesi_(valori_del_costruttore(nome, treno)),
        d_(d),
        in_tutto_(in_tutto) {
    for (const Differenza& x : d) {
      if (x.offset) gia_.insert({x.file, *x.offset});
    }
  }

  void celle(const std::vector<Cella>& a, const std::vector<Cella>& b) {
    // A count mismatch has no offset, so it is never deduplicated. Only the cells both sides have
    // are then compared.
    if (a.size() != b.size()) {
      uno(nomi_.celle, std::nullopt, "",
          std::to_string(a.size()) + " cells " + lati_.da + ", " + std::to_string(b.size()) + " " +
              lati_.a);
    }
    for (size_t c = 0; c < std::min(a.size(), b.size()); ++c) {
      // Equal cells skip the member walk entirely.
      if (a[c] == b[c]) continue;
      per_ogni_membro(kMembriCella, [&](const auto& m) {
        if (a[c].*m.campo == b[c].*m.campo) return;
        // Cells are fixed-size, so a member's byte is its cell's index times kByteCella plus the
        // member's place within the cell.
        const size_t offset = c * kByteCella + offset_membro(kMembriCella, m.campo);
        std::string perche =
            mostra(a[c].*m.campo) + " " + lati_.da + ", " + mostra(b[c].*m.campo) + " " + lati_.a;
        // Cell 1's two data members derive from the scenario name and train, or from the model
        // checks, so the message gives the value the builder would write instead of the bare value
        // from the sources.
        if (c == 1 && stesso(m.campo, &Cella::dato2)) {
          perche = "the check code is " + mostra(a[c].dato2) +
                   ", and the scenario name and train " + "number give " +
                   std::to_string(attesi_.codice_cella1);
        } else if (c == 1 && stesso(m.campo, &Cella::dato1)) {
          perche = "the marker is " + mostra(a[c].dato1) + ", where the model checks write " +
                   std::to_string(attesi_.marcatore_cella1);
        }
        uno(nomi_.celle, offset, "cell " + std::to_string(c) + ", " + std::string(m.nome), perche);
      });
    }
  }

  void voci(const std::array<Voce, kNumeroVoci>& a, const std::array<Voce, kNumeroVoci>& b) {
    // Items vary in length because each holds its name. `inizio` is the running byte start of item
    // i and grows by the fixed part plus the name.
    size_t inizio = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      per_ogni_membro(kMembriVoce, [&](const auto& m) {
        if (a[i].*m.campo == b[i].*m.campo) return;
        // The name's length is passed because members after the name move with it.
        const size_t offset = inizio + offset_membro(kMembriVoce, m.campo, a[i].nome.size());
        std::string perche =
            mostra(a[i].*m.campo) + " " + lati_.da + ", " + mostra(b[i].*m.campo) + " " + lati_.a;
        // The scenario item's `orario` is a check code, explained by the code the name and train
        // give rather than by the sources' value.
        if (i == kVoceScenario && stesso(m.campo, &Voce::orario)) {
          perche = "the check code is " + mostra(a[i].orario) + ", and the scenario name and " +
                   "train number give " + std::to_string(attesi_.codice_voce85);
        } else if (i == kVoceScenario && stesso(m.campo, &Voce::nome)) {
          perche = "the scenario is named " + mostra(a[i].nome) + " " + lati_.da + ", " +
                   mostra(b[i].nome) + " here (--name)";
        } else if (i == kVoceRipetizione && stesso(m.campo, &Voce::nome)) {
          perche = "the train is " + mostra(a[i].nome) + " " + lati_.da + ", " + mostra(b[i].nome) +
                   " here (--train)";
        }
        uno(nomi_.voci, offset, "item " + std::to_string(i) + ", " + std::string(m.nome), perche);
      });
      // The first set's name length is used, so every offset points into the first set's bytes.
      inizio += kByteVoceSenzaNome + a[i].nome.size();
    }
  }

  void tracciato(const Tracciato& a, const Tracciato& b) {
    // With different element counts the rows cannot be paired. One difference with no offset is
    // told, then the comparison stops.
    if (a.elementi() != b.elementi()) {
      uno(nomi_.tracciato, std::nullopt, "",
          std::to_string(a.elementi() / 2) + " plan rows " + lati_.da + ", " +
              std::to_string(b.elementi() / 2) + " " + lati_.a);
      return;
    }
    const std::vector<uint8_t>& ea = a.etichette();
    const std::vector<double>& va = a.valori();
    const std::vector<uint8_t>& eb = b.etichette();
    const std::vector<double>& vb = b.valori();
    // Values are stored coordinate by coordinate, all rows' first coordinate before their second.
    // With 10 elements, righe is 5 and element 7 is row 2, coordinate 1.
    const size_t righe = ea.size() / 2;
    size_t offset = 0;
    for (size_t i = 0; i < ea.size(); ++i) {
      // Labels must match. Doubles must match bit for bit (0.0 and -0.0 differ), integers by
      // value, and any other label needs only the label to match.
      const bool uguale = ea[i] == eb[i] &&
                          (ea[i] != static_cast<uint8_t>(Etichetta::kDoppio) ||
                           std::bit_cast<uint64_t>(va[i]) == std::bit_cast<uint64_t>(vb[i])) &&
                          (ea[i] != static_cast<uint8_t>(Etichetta::kIntero) || va[i] == vb[i]);
      if (!uguale) {
        uno(nomi_.tracciato, offset,
            "plan row " + std::to_string(i % righe) + ", coordinate " + std::to_string(i / righe),
            valore_riga(ea[i], va[i]) + " " + lati_.da + ", " + valore_riga(eb[i], vb[i]) + " " +
                lati_.a);
      }
      // The offset advances by the encoded size of the first set's label, since the two labels may
      // differ at this element.
      offset += byte_etichettato(static_cast<Etichetta>(ea[i]));
    }
  }

 private:
  // Empty entries read "empty". `%.17g` prints enough digits to tell any two distinct doubles
  // apart.
  static std::string valore_riga(uint8_t e, double v) {
    if (e == static_cast<uint8_t>(Etichetta::kVuoto)) return "empty";
    char testo[40];
    std::snprintf(testo, sizeof testo, "%.17g", v);
    return testo;
  }

  // An offset already told is dropped and not counted. Every other difference is counted, but only
  // the first kMostratePerFile of a file are kept: the post-increment keeps the first 40 and only
  // counts the 41st and later.
  void uno(const std::string& file, std::optional<size_t> offset, std::string dove,
           std::string perche) {
    if (offset && gia_.count({file, *offset}) > 0) return;
    ++in_tutto_;
    if (mostrate_[file]++ >= kMostratePerFile) return;
    d_.push_back({file, offset, std::move(dove), std::move(perche)});
  }

  const NomiCompilati& nomi_;
  const LatiConfronto& lati_;
  ValoriDelCostruttore attesi_;
  std::vector<Differenza>& d_;
  size_t& in_tutto_;
  std::set<std::pair<std::string, size_t>> gia_;
  std::map<std::string, size_t> mostrate_;
};

// Header lines for one source: which source it is, the scenario and train in UTF-8, and the
// compiled files read, naming the plan file first when there is one.
std::vector<std::string> in_testa(const RichiestaDecompilazione& r, const char* quale) {
  std::string da = r.nomi.voci + " and " + r.nomi.celle;
  if (r.tracciato) da = r.nomi.tracciato + ", " + da;
  return {std::string(quale) + " of the scenario " + cp1252_a_utf8(r.nome_scenario) + ", train " +
              cp1252_a_utf8(r.numero_treno) + ", decompiled by scenario decompile",
          "from the compiled files " + da + ".", "Text before the general header is not read."};
}

}  // namespace

// Raw bytes are compared before decoding, so identical files cost no decoding. The plan is
// compared only when both sets have one.
void confronta_compilati(const CompilatiInByte& file, const CompilatiInByte& dai_sorgenti,
                         const NomiCompilati& nomi, const std::string& nome_scenario,
                         const std::string& numero_treno, std::vector<Differenza>& differenze,
                         size_t& in_tutto, const LatiConfronto& lati) {
  Confronto c(nomi, nome_scenario, numero_treno, differenze, in_tutto, lati);
  if (file.tracciato && dai_sorgenti.tracciato) {
    if (*file.tracciato != *dai_sorgenti.tracciato) {
      c.tracciato(decodifica_tracciato(*file.tracciato),
                  decodifica_tracciato(*dai_sorgenti.tracciato));
    }
  }
  if (file.voci != dai_sorgenti.voci)
    c.voci(decodifica_voci(file.voci), decodifica_voci(dai_sorgenti.voci));
  if (file.celle != dai_sorgenti.celle) {
    c.celle(decodifica_celle(file.celle), decodifica_celle(dai_sorgenti.celle));
  }
}

Decompilazione decompila(const RichiestaDecompilazione& r) {
  ModelloPercorso m;
  m.nome_scenario = r.nome_scenario;
  m.numero_treno = r.numero_treno;
  // A file that does not decode leaves nothing to decompile: its name and
  // the offset where it fails say why.
  const auto decodifica = [](const std::string& nome, auto&& f) {
    try {
      return f();
    } catch (const ErroreDecodifica& e) {
      throw GuastoEsecuzione(nome + ": " + e.what());
    }
  };
  m.celle = decodifica(r.nomi.celle, [&] { return decodifica_celle(r.celle); });
  // Marks the model as holding cells, as a compiled one would.
  m.celle_create = true;
  m.voci = decodifica(r.nomi.voci, [&] { return decodifica_voci(r.voci); });
  if (r.tracciato) {
    m.tracciato = decodifica(r.nomi.tracciato, [&] { return decodifica_tracciato(*r.tracciato); });
    m.con_tracciato = 1;
  }
  Decompilazione d;
  // voci_dal_modello may already record differences, for parts its entries cannot express. The
  // total starts from those, and the comparison below adds to both.
  d.voci = voci_dal_modello(m, r.nomi, d.differenze);
  d.differenze_in_tutto = d.differenze.size();
  d.testi = scrivi_sorgenti(d.voci, in_testa(r, "Route source"), in_testa(r, "Service source"));

  // The sources compiled in memory, as compile would.
  RichiestaCompilazione c;
  // The source names are built from the scenario and train as compiling names them, converted from
  // Windows-1252 to UTF-8 and then to a path. Diagnostics can then name the files that would hold
  // these texts.
  c.linea = percorso_utf8(
      cp1252_a_utf8(nome_file(FileScenario::kSorgenteLinea, r.nome_scenario, r.numero_treno)));
  c.treno = percorso_utf8(
      cp1252_a_utf8(nome_file(FileScenario::kSorgenteTreno, r.nome_scenario, r.numero_treno)));
  c.nome_scenario = r.nome_scenario;
  c.numero_treno = r.numero_treno;
  c.con_tracciato = r.tracciato.has_value();
  c.testo_linea = d.testi.linea;
  c.testo_treno = d.testi.treno;
  // The texts are given in the request rather than read from the paths.
  c.in_memoria = true;
  ModelloPercorso di_nuovo;
  // The rebuilt model lands in `di_nuovo`, whose bytes are compared below.
  c.modello = &di_nuovo;
  const EsitoCompilazione e = compila_sorgenti(c);
  if (e.stato == kUscitaErrore || e.stato == kUscitaGuasto || !di_nuovo.celle_create) {
    std::string perche = "the decompiled sources do not compile";
    for (const Diagnostica& x : e.diagnostiche) {
      if (x.livello == Livello::kErrore) {
        perche += ": " + x.messaggio;
        break;
      }
    }
    d.differenze.push_back({"", std::nullopt, "", perche});
    ++d.differenze_in_tutto;
    return d;
  }
  // The first set is the file bytes as given. The rebuilt set has a plan only when the rebuild
  // made one.
  CompilatiInByte file{r.tracciato, r.voci, r.celle};
  CompilatiInByte dai_sorgenti;
  if (di_nuovo.con_tracciato != 0) dai_sorgenti.tracciato = byte_tracciato(di_nuovo.tracciato);
  dai_sorgenti.voci = byte_voci(di_nuovo);
  dai_sorgenti.celle = byte_celle(di_nuovo);
  confronta_compilati(file, dai_sorgenti, r.nomi, r.nome_scenario, r.numero_treno, d.differenze,
                      d.differenze_in_tutto);
  return d;
}

}  // namespace scenario
