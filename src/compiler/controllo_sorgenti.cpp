#include "compiler/controllo_sorgenti.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

#include "compiler/formato.h"
#include "compiler/lettore_campi.h"
#include "text/cp1252.h"
#include "text/posto_nel_testo.h"

namespace scenario {
namespace {

std::string citato(std::string_view s) {
  return "\"" + cp1252_a_utf8(s.substr(0, kCitazioneCampo)) + "\"";
}

LuogoSorgente luogo_di(const std::string& file, const CampoLetto& c) {
  return {file, c.riga, c.colonna};
}

struct Occupante {
  std::string parola;
  LuogoSorgente luogo;  // its position field
  int larghezza = 0;    // that field's characters
};

// What stands in keyword position, in source order: an entry's keyword or
// another field.
struct InPosizioneDiParola {
  const CampoLetto* campo;
  const VoceAnalizzata* voce;  // an entry's keyword
  const CampoChiave* altro;    // any other field
};

std::vector<InPosizioneDiParola> in_ordine(const SorgenteAnalizzata& s) {
  std::vector<InPosizioneDiParola> r;
  for (const VoceAnalizzata& v : s.voci) r.push_back({&v.parola, &v, nullptr});
  for (const CampoChiave& c : s.altri) r.push_back({&c.campo, nullptr, &c});
  std::stable_sort(r.begin(), r.end(),
                   [](const InPosizioneDiParola& a, const InPosizioneDiParola& b) {
                     return std::pair(a.campo->riga, a.campo->colonna) <
                            std::pair(b.campo->riga, b.campo->colonna);
                   });
  return r;
}

class Controllo {
 public:
  Controllo(const OpzioniAvvisi& avvisi) : avvisi_(avvisi) {}

  void sorgente(const SorgenteAnalizzata& s);
  EsitoControllo esito() { return std::move(esito_); }

 private:
  void voce(const SorgenteAnalizzata& s, const VoceAnalizzata& v, const CampoLetto* dopo);
  void commento(const SorgenteAnalizzata& s, const CampoChiave& c);
  void avviso(const std::string& nome, const LuogoSorgente& l, int larghezza, std::string m);
  void errore(const LuogoSorgente& l, int larghezza, std::string m);
  void nota(const LuogoSorgente& l, int larghezza, std::string m);
  void cella(int32_t c, const VoceFormato& v, const LuogoSorgente& l, int larghezza, int32_t p);
  void codifica(const SorgenteAnalizzata& s);

  const OpzioniAvvisi& avvisi_;
  EsitoControllo esito_;
  std::optional<int64_t> lunghezza_;
  std::map<IdVoce, std::pair<int64_t, int>> ultime_;  // entry: position, line
  std::map<int32_t, Occupante> celle_;
  std::optional<int64_t> orario_;
  bool encoding_detto_ = false;
};

void Controllo::avviso(const std::string& nome, const LuogoSorgente& l, int larghezza,
                       std::string m) {
  if (!avvisi_.attivo(nome)) return;
  Diagnostica d;
  d.livello = avvisi_.come_errori ? Livello::kErrore : Livello::kAvviso;
  d.luogo = l;
  d.larghezza = larghezza;
  d.avviso = nome;
  d.messaggio = std::move(m);
  esito_.problemi.push_back(std::move(d));
}

void Controllo::errore(const LuogoSorgente& l, int larghezza, std::string m) {
  Diagnostica d;
  d.luogo = l;
  d.larghezza = larghezza;
  d.messaggio = std::move(m);
  esito_.problemi.push_back(std::move(d));
}

void Controllo::nota(const LuogoSorgente& l, int larghezza, std::string m) {
  Diagnostica d;
  d.livello = Livello::kNota;
  d.luogo = l;
  d.larghezza = larghezza;
  d.messaggio = std::move(m);
  esito_.problemi.push_back(std::move(d));
}

// The first byte of the pair that is not Windows-1252 as the format wants
// it, told once: a UTF-8 sequence or a byte the code page leaves undefined.
void Controllo::codifica(const SorgenteAnalizzata& s) {
  if (encoding_detto_) return;
  const std::optional<ByteEstraneo> b = primo_non_cp1252(s.testo);
  if (!b) return;
  encoding_detto_ = true;
  const PostoNelTesto p = posto_nel_testo(s.testo, b->offset);
  avviso("encoding", {s.nome, p.riga, p.colonna}, b->utf8 ? 2 : 1,
         b->utf8 ? "this line holds UTF-8 text; sources are Windows-1252, so the simulator "
                   "shows each such character as two"
                 : "this line holds a byte that Windows-1252 does not define");
}

void Controllo::commento(const SorgenteAnalizzata& s, const CampoChiave& c) {
  // A keyword written with a hyphen inside it is passed over as a comment.
  const std::string& campo = c.campo.testo;
  const size_t da = campo.find_first_not_of(" \t");
  if (da == std::string::npos || campo[da] == '-') return;
  std::string senza = campo;
  for (char& ch : senza) {
    if (ch == '-') ch = '_';
  }
  // The route's general section runs to its first header.
  const bool generale =
      s.quale == SorgenteFormato::kLinea && s.intestazione_alla_riga(c.campo.riga) == nullptr;
  const VoceFormato* voluta = voce_riconosciuta(senza, s.quale, generale);
  const std::string vicina = parola_chiave_vicina(campo);
  if (voluta != nullptr || !vicina.empty()) {
    avviso("unknown-keyword", luogo_di(s.nome, c.campo), c.campo.larghezza,
           citato(campo) +
               " holds \"-\", so the line is passed over as a comment; did you mean \"" +
               std::string(voluta != nullptr ? voluta->parola : vicina) + "\"?");
  }
}

void Controllo::sorgente(const SorgenteAnalizzata& s) {
  codifica(s);
  if (s.quale == SorgenteFormato::kLinea && !s.generale) {
    for (const CampoLetto& c : s.prima_di_generale) {
      const std::string m = minuscole(c.testo);
      if (m.find("general") != std::string::npos || m.find("[gen") != std::string::npos) {
        esito_.come_generale = luogo_di(s.nome, c);
        break;
      }
    }
  }
  const std::vector<InPosizioneDiParola> campi = in_ordine(s);
  for (size_t i = 0; i < campi.size(); ++i) {
    const CampoLetto* dopo = i + 1 < campi.size() ? campi[i + 1].campo : nullptr;
    if (campi[i].voce != nullptr) {
      voce(s, *campi[i].voce, dopo);
    } else if (campi[i].altro->genere == GenereCampoChiave::kCommento) {
      commento(s, *campi[i].altro);
    }
  }
}

void Controllo::cella(int32_t c, const VoceFormato& v, const LuogoSorgente& l, int larghezza,
                      int32_t p) {
  const auto it = celle_.find(c);
  if (it != celle_.end()) {
    const Occupante& o = it->second;
    const std::string chi = o.parola + " at line " + std::to_string(o.luogo.riga);
    if (v.genere == GenereVoce::kStazione) {
      avviso("overwritten", l, larghezza,
             "the station's cell " + std::to_string(c) + " is already held by the " + chi +
                 "; the station takes it and that entry is lost");
    } else {
      errore(l, larghezza,
             std::string(v.parola) + " at " + std::to_string(p) + " m falls on cell " +
                 std::to_string(c) + ", already held by the " + chi);
    }
    nota(o.luogo, o.larghezza, "the " + o.parola + " that holds cell " + std::to_string(c));
  }
  celle_[c] = {std::string(v.parola), l, larghezza};
  if (c == 1 && !esito_.in_cella_uno) {
    Diagnostica d;
    d.livello = Livello::kNota;
    d.luogo = l;
    d.larghezza = larghezza;
    d.messaggio = "the " + std::string(v.parola) + " here takes cell 1";
    esito_.in_cella_uno = d;
  }
}

void Controllo::voce(const SorgenteAnalizzata& s, const VoceAnalizzata& a, const CampoLetto* dopo) {
  const VoceFormato& v = *a.formato;
  const std::string& nome = s.nome;
  const LuogoSorgente luogo_voce = luogo_di(nome, a.parola);
  // The fields the entry's line holds; a field on a later line means the
  // line ended before the entry did, and the reader read on into the next.
  size_t sulla_riga = 0;
  while (sulla_riga < a.campi.size() && a.campi[sulla_riga].riga == a.parola.riga) ++sulla_riga;
  const bool corta = sulla_riga < a.campi.size() ||
                     (a.fallito && a.fallito->riga != a.parola.riga) ||
                     (a.fallito && a.fallito->fine_sorgente);
  if (corta && sulla_riga < v.campi.size()) {
    avviso("missing-field", luogo_voce, a.parola.larghezza,
           std::string(v.parola) + " takes " + std::to_string(v.campi.size()) +
               " fields after its keyword, found " + std::to_string(sulla_riga) +
               " on its line: the reader takes field " + std::to_string(sulla_riga + 1) + " (" +
               std::string(v.campi[sulla_riga].nome) + ") from the next line, whose entry is lost");
    return;
  }
  for (size_t k = 0; k < a.campi.size(); ++k) {
    const CampoFormato& c = v.campi[k];
    if (c.genere != GenereCampo::kNumero) continue;
    const CampoLetto& f = a.campi[k];
    const int64_t valore = a.valori[k];
    if (valore < c.minimo || valore > c.massimo || valore % c.multiplo != 0) {
      avviso("out-of-range", luogo_di(nome, f), f.larghezza,
             std::string(v.parola) + ": field " + std::to_string(k + 1) + " (" +
                 std::string(c.nome) + ") holds " + f.testo + ": keep it " +
                 (c.minimo <= INT32_MIN
                      ? "at most " + std::to_string(c.massimo)
                      : "in " + std::to_string(c.minimo) + ".." + std::to_string(c.massimo)) +
                 (c.multiplo > 1 ? ", a multiple of " + std::to_string(c.multiplo) : ""));
    }
  }
  if (a.fallito) {
    const CampoLetto& f = *a.fallito;
    const size_t k = a.campi.size();
    const std::string nome_campo = std::string(v.parola) + ": field " + std::to_string(k + 1) +
                                   " (" + std::string(v.campi[k].nome) + ")";
    errore(luogo_di(nome, f), f.larghezza,
           nome_campo + " holds " + citato(f.testo) +
               (a.motivo == MotivoLettura::kOltre32
                    ? ": a whole number from -2147483648 to 2147483647 is expected"
                    : ": a whole number is expected"));
    return;
  }
  // Text on the entry's line after its last field.
  if (dopo != nullptr && !a.campi.empty() && dopo->riga == a.campi.back().riga) {
    avviso("extra-field", luogo_di(nome, *dopo), dopo->larghezza,
           std::string(v.parola) + " takes " + std::to_string(v.campi.size()) +
               " fields after its keyword; " + citato(dopo->testo) +
               " is left over and read as the next entry's keyword (a decimal comma?)");
  }

  // What the entries mean along the route.
  const LuogoSorgente campo1 = a.campi.empty() ? luogo_voce : luogo_di(nome, a.campi[0]);
  const int largo1 = a.campi.empty() ? 0 : a.campi[0].larghezza;
  if (v.id == IdVoce::kLunghezzaPercorso) lunghezza_ = a.valori[0];
  const std::optional<int64_t> posizione = a.posizione();
  if (!posizione) return;
  const int64_t p = *posizione;
  const std::string_view parola = v.parola;
  const bool tiene_cella = v.genere == GenereVoce::kPunto || v.genere == GenereVoce::kStazione;
  if (lunghezza_ && tiene_cella && p > *lunghezza_) {
    avviso("beyond-route", campo1, largo1,
           std::string(parola) + " at " + std::to_string(p) + " m lies beyond the route's end at " +
               std::to_string(*lunghezza_) + " m");
  }
  if (v.in_ordine) {
    const auto it = ultime_.find(v.id);
    if (it == ultime_.end()) {
      // A service profile before its first entry is 0 in every cell.
      if (v.genere == GenereVoce::kProfilo && v.sorgente == SorgenteFormato::kTreno && p != 0) {
        avviso("profile-start", campo1, largo1,
               "the first " + std::string(parola) + " entry is at " + std::to_string(p) +
                   " m: the profile must start at 0, the cells before it get 0");
      }
    } else if (p <= it->second.first) {
      avviso("route-order", campo1, largo1,
             std::string(parola) + " at " + std::to_string(p) +
                 " m does not come after the one at " + std::to_string(it->second.first) +
                 " m (line " + std::to_string(it->second.second) +
                 "): entries must be listed in increasing position order");
    }
    ultime_[v.id] = {p, a.parola.riga};
  }
  for (size_t k = 1; k < a.campi.size(); ++k) {
    // An extent whose end, a place of its own, comes before its start.
    if (v.campi[k].ruolo != RuoloCampo::kLuogo || v.campi[0].ruolo != RuoloCampo::kLuogo ||
        v.genere != GenereVoce::kTratto)
      continue;
    if (a.valori[k] < a.valori[0]) {
      avviso("reversed-extent", luogo_di(nome, a.campi[k]), a.campi[k].larghezza,
             std::string(parola) + ": field " + std::to_string(k + 1) + " (" +
                 std::string(v.campi[k].nome) + ") " + std::to_string(a.valori[k]) +
                 " m ends before field 1 (" + std::string(v.campi[0].nome) + ") " +
                 std::to_string(a.valori[0]) + " m");
    }
  }
  for (const CellaVoce& c : a.celle) cella(c.indice, v, campo1, largo1, static_cast<int32_t>(p));
  if (v.genere == GenereVoce::kStazione && a.valori.size() >= 16) {
    const int64_t orario = (a.valori[13] * 60 + a.valori[14]) * 60 + a.valori[15];
    if (orario != 0) {
      if (orario_ && orario < *orario_) {
        avviso("time-order", luogo_di(nome, a.campi[13]), a.campi[13].larghezza,
               "stazione: the scheduled time is earlier than the previous station's");
      }
      orario_ = orario;
    }
  }
}

}  // namespace

EsitoControllo controlla_sorgenti(const AnalisiSorgenti& a, const OpzioniAvvisi& avvisi) {
  Controllo c(avvisi);
  c.sorgente(a.linea);
  c.sorgente(a.treno);
  return c.esito();
}

}  // namespace scenario
