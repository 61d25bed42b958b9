#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "picture/pannelli.h"

namespace scenario {
namespace {

constexpr double kAltezzaPianta = 560;
constexpr double kPi = 3.14159265358979323846;
constexpr double kCoordinataMassima = 1e8;  // metres from the origin
// How far from its mark a home signal's label may stand beside its pair's, in px.
constexpr double kVicinoCoppia = 90;

class Pianta {
 public:
  Pianta(Tela& t, ScrittoreSvg& s) : t_(t), s_(s), tr_(*t.dati().tracciato) {}

  // Whether the stretch starts on a row the table holds.
  bool disegnabile() const { return riga_valida(t_.da()); }
  double disegna(double y);

 private:
  // The route's last row drawn: the stretch's end, within the rows the table has.
  int64_t ultima_riga() const { return std::min<int64_t>(t_.a(), tr_.ultima_riga() - 2); }

  // A row with both coordinates, each within reach of a route of the longest
  // length (a damaged plan file may hold any double, infinities and NaN too).
  bool riga_valida(int64_t r) const {
    if (r < 0 || r > tr_.ultima_riga()) return false;
    for (int c = 0; c < 2; ++c) {
      if (tr_.etichetta(r, c) == Etichetta::kVuoto) return false;
      if (!(std::abs(tr_.valore(r, c)) <= kCoordinataMassima)) return false;
    }
    return true;
  }

  Punto punto(int64_t r) const {
    Punto p{tr_.valore(r, 0), tr_.valore(r, 1)};
    return {ox_ + (p.x - min_x_) * scala_, oy_ - (p.y - min_y_) * scala_};
  }

  // The direction of travel at a row, as a unit vector on the picture.
  Punto direzione(int64_t r) const {
    const int64_t a = std::max<int64_t>(t_.da(), r - 5), b = std::min(ultima_riga(), r + 5);
    if (!riga_valida(a) || !riga_valida(b)) return {1, 0};
    const Punto pa = punto(a), pb = punto(b);
    const double l = std::hypot(pb.x - pa.x, pb.y - pa.y);
    return l > 0 ? Punto{(pb.x - pa.x) / l, (pb.y - pa.y) / l} : Punto{1, 0};
  }

  void freccia(GrigliaTraccia& griglia);
  void rallentamento(ScrittoreSvg& g, const Elemento& e);

  // Beside the track at a route position, to its right.
  Punto a_destra(int64_t metri) const {
    // A plan shorter than the stretch leaves its last row before the stretch's start.
    const int64_t r = std::min(std::max(metri, t_.da()), ultima_riga());
    if (!riga_valida(r)) return {-100, -100};
    const Punto p = punto(r), u = direzione(r);
    return {p.x - u.y * 8, p.y + u.x * 8};
  }
  void scala_metrica(double y);

  Tela& t_;
  ScrittoreSvg& s_;
  const Tracciato& tr_;
  double min_x_ = 0, min_y_ = 0, scala_ = 1, ox_ = 0, oy_ = 0;
  int senza_etichetta_ = 0;
};

double Pianta::disegna(double y) {
  const double larghezza_utile = t_.larghezza_utile();
  const int64_t ultima = ultima_riga();
  min_x_ = min_y_ = 1e300;
  double max_x = -1e300, max_y = -1e300;
  for (int64_t r = t_.da(); r <= ultima; ++r) {
    if (!riga_valida(r)) continue;
    const double px = tr_.valore(r, 0), py = tr_.valore(r, 1);
    min_x_ = std::min(min_x_, px), max_x = std::max(max_x, px);
    min_y_ = std::min(min_y_, py), max_y = std::max(max_y, py);
  }
  const double w = std::max(max_x - min_x_, 1.0), h = std::max(max_y - min_y_, 1.0);
  // Room around the track for the labels.
  const double box_w = larghezza_utile - 240, box_h = kAltezzaPianta - 120;
  scala_ = std::min(box_w / w, box_h / h);
  ox_ = kMargineSinistro + 120 + (box_w - w * scala_) / 2;
  oy_ = y + 60 + box_h - (box_h - h * scala_) / 2;
  const Rettangolo area{kMargineSinistro, y + 4, kLarghezza - kMargineDestro,
                        y + kAltezzaPianta - 24};
  s_.apri("rect")
      .attributo("class", "cornice")
      .attributo("x", area.x0)
      .attributo("y", area.y0)
      .attributo("width", area.x1 - area.x0)
      .attributo("height", area.y1 - area.y0)
      .chiudi()
      .riga();

  // The route: a point wherever it has moved a pixel on the picture.
  GrigliaTraccia griglia(area);
  PercorsoSvg d;
  bool primo = true;
  Punto ultimo{0, 0};
  for (int64_t r = t_.da(); r <= ultima; ++r) {
    if (!riga_valida(r)) continue;
    const Punto p = punto(r);
    if (!primo && r != ultima && std::hypot(p.x - ultimo.x, p.y - ultimo.y) < 1.0) continue;
    if (!primo) griglia.segmento(ultimo, p);
    if (primo) {
      d.m(p.x, p.y);
    } else {
      d.l(p.x, p.y);
    }
    primo = false;
    ultimo = p;
  }
  s_.apri("path")
      .attributo("id", "track")
      .attributo("fill", "none")
      .attributo("stroke", "#1f4e9c")
      .attributo("stroke-width", "2.2")
      .attributo("stroke-linejoin", "round")
      .attributo("d", d)
      .chiudi()
      .riga();
  freccia(griglia);
  scala_metrica(area.y1 - 10);
  t_.posatore().riserva({area.x0, area.y1 - 30, area.x0 + 250, area.y1});
  s_.chiudi().riga();

  // Marks first, so that no label covers one; then the labels.
  std::vector<std::pair<const Elemento*, Punto>> segnati;
  for (const Elemento& e : t_.elementi().elementi()) {
    if (!t_.nel_tratto(e.posizione)) continue;
    const int64_t r = std::min<int64_t>(e.posizione, ultima);
    if (!riga_valida(r)) continue;
    Punto p = punto(r);
    const Punto u = direzione(r);
    // Signals and boards stand beside the track, to its right.
    if (e.genere == Genere::kSegnale || e.genere == Genere::kCartello) {
      p = {p.x - u.y * 8, p.y + u.x * 8};
    } else if (e.genere == Genere::kIndicatori) {
      p = {p.x + u.y * 8, p.y - u.x * 8};
    }
    segnati.push_back({&e, p});
    t_.posatore().riserva({p.x - 5, p.y - 5, p.x + 5, p.y + 5});
  }
  std::map<std::string, ScrittoreSvg> gruppi;
  // A home signal's label goes beside its distant signal's, where there is
  // room near its mark, so that the two of one station read as a pair.
  std::map<const Elemento*, const Elemento*> avviso_di;
  for (const CoppiaSegnali& c : t_.elementi().coppie()) avviso_di[c.protezione] = c.avviso;
  std::map<const Elemento*, Rettangolo> posate;
  for (const auto& [e, p] : segnati) {
    ScrittoreSvg& g = gruppi[gruppo_di(e->genere)];
    g.apri("g").apri("title").testo(e->titolo).chiudi();
    if (e->genere == Genere::kRallentamento) rallentamento(g, *e);
    simbolo(g, e->genere, e->sottotipo, p.x, p.y);
    std::vector<Rettangolo> candidati;
    const Rettangolo base = scatola(0, 0, e->etichetta);
    const double lw = base.x1, lh = base.y1;
    if (const auto a = avviso_di.find(e); a != avviso_di.end()) {
      if (const auto d = posate.find(a->second); d != posate.end()) {
        const Rettangolo& q = d->second;
        for (const Rettangolo& c : {Rettangolo{q.x1 + 4, q.y0, q.x1 + 4 + lw, q.y0 + lh},
                                    Rettangolo{q.x0 - 4 - lw, q.y0, q.x0 - 4, q.y0 + lh},
                                    Rettangolo{q.x0, q.y1 + 1, q.x0 + lw, q.y1 + 1 + lh},
                                    Rettangolo{q.x1 - lw, q.y1 + 1, q.x1, q.y1 + 1 + lh},
                                    Rettangolo{q.x0, q.y0 - 1 - lh, q.x0 + lw, q.y0 - 1},
                                    Rettangolo{q.x1 - lw, q.y0 - 1 - lh, q.x1, q.y0 - 1}}) {
          // Near its mark, and its leader not hidden behind the distant's label.
          const Punto n{std::clamp(p.x, c.x0, c.x1), std::clamp(p.y, c.y0, c.y1)};
          if (std::hypot(n.x - p.x, n.y - p.y) > kVicinoCoppia) continue;
          bool nascosta = false;
          for (int k = 0; k <= 20 && !nascosta; ++k) {
            const double x = p.x + (n.x - p.x) * k / 20, y = p.y + (n.y - p.y) * k / 20;
            nascosta = x > q.x0 && x < q.x1 && y > q.y0 && y < q.y1;
          }
          if (!nascosta) candidati.push_back(c);
        }
      }
    }
    // Signals and boards come in crowds: their labels stay close or go.
    const double lontano = precedenza(e->genere) >= precedenza(Genere::kSegnale) ? 64 : 120;
    for (double dist : {8.0, 16.0, 28.0, 44.0, 64.0, 90.0, 120.0}) {
      if (dist > lontano) break;
      for (int i = 0; i < 16; ++i) {
        const double ang = i * kPi / 8;
        const double dx = std::cos(ang), dy = std::sin(ang);
        const double cx = p.x + dx * (dist + lw / 2), cy = p.y + dy * (dist + lh / 2);
        candidati.push_back({cx - lw / 2, cy - lh / 2, cx + lw / 2, cy + lh / 2});
      }
    }
    // On a picture this crowded the rest would find no room either.
    const auto r = senza_etichetta_ > kTentativiVani
                       ? std::nullopt
                       : t_.posatore().posa(candidati, area,
                                            [&](const Rettangolo& c) { return griglia.libero(c); });
    if (r) {
      posate[e] = *r;
      linea_guida(g, p, *r);
      etichetta(g, *r, e->etichetta);
    } else {
      ++senza_etichetta_;
    }
    g.chiudi().riga();
  }
  for (const char* id :
       {"ends", "stations", "signals", "boards", "speed-boards", "slowdown-marks"}) {
    s_.apri("g").attributo("id", id).riga().inserisci(gruppi[id]).chiudi().riga();
  }
  if (senza_etichetta_ > 0) {
    s_.apri("text")
        .attributo("x", area.x1 - 4)
        .attributo("y", area.y1 + 14)
        .attributo("text-anchor", "end")
        .attributo("class", "piccolo")
        .testo(std::to_string(senza_etichetta_) +
               " labels found no free place on the track view (hover the marks, or draw a "
               "stretch with --from and --to)")
        .chiudi()
        .riga();
  }
  return y + kAltezzaPianta + kSpazioProfili - 20;
}

// A slowdown on the track: its stretch drawn over the track, its warning
// point and pre-warning cells beside it, where the signals stand.
void Pianta::rallentamento(ScrittoreSvg& g, const Elemento& e) {
  const int64_t ultima = ultima_riga();
  const int64_t da = std::max(e.posizione, t_.da()), a = std::min(e.fine, ultima);
  PercorsoSvg d;
  for (int64_t r = da; r <= a; r += std::max<int64_t>(1, (a - da) / 40)) {
    if (!riga_valida(r)) continue;
    const Punto p = punto(r);
    if (d.vuoto()) {
      d.m(p.x, p.y);
    } else {
      d.l(p.x, p.y);
    }
  }
  if (riga_valida(a) && !d.vuoto()) d.l(punto(a).x, punto(a).y);
  if (!d.vuoto()) {
    g.apri("path")
        .attributo("class", "slowdown-stretch")
        .attributo("d", d)
        .attributo("fill", "none")
        .attributo("stroke", "#ff7f0e")
        .attributo("stroke-width", "6")
        .attributo("stroke-opacity", "0.6")
        .attributo("stroke-linecap", "round")
        .chiudi();
  }
  for (int64_t p : e.preavvisi) {
    if (!t_.nel_tratto(p)) continue;
    const Punto q = a_destra(p);
    simbolo(g, Genere::kPreavviso, 0, q.x, q.y);
  }
  if (e.avviso >= 0 && t_.nel_tratto(e.avviso)) {
    const Punto q = a_destra(e.avviso);
    simbolo(g, Genere::kAvviso, 0, q.x, q.y);
    t_.posatore().riserva({q.x - 5, q.y - 5, q.x + 5, q.y + 5});
  }
}

// An arrow along the track near the start of the stretch, in the direction
// of travel, beside the track.
void Pianta::freccia(GrigliaTraccia& griglia) {
  const int64_t r = std::min<int64_t>(t_.da() + (t_.a() - t_.da()) / 20, ultima_riga());
  if (!riga_valida(r)) return;
  const Punto p = punto(r), u = direzione(r);
  const Punto c{p.x + u.y * 16, p.y - u.x * 16};  // to the left of the track
  const Punto a{c.x - u.x * 12, c.y - u.y * 12}, b{c.x + u.x * 12, c.y + u.y * 12};
  const Punto l{b.x - u.x * 6 + u.y * 4, b.y - u.y * 6 - u.x * 4};
  const Punto d{b.x - u.x * 6 - u.y * 4, b.y - u.y * 6 + u.x * 4};
  s_.apri("path")
      .attributo("id", "direction")
      .attributo("d", PercorsoSvg().m(a.x, a.y).l(b.x, b.y).m(l.x, l.y).l(b.x, b.y).l(d.x, d.y))
      .attributo("fill", "none")
      .attributo("stroke", "#222")
      .attributo("stroke-width", "1.6")
      .apri("title")
      .testo("direction of travel")
      .chiudi()
      .chiudi()
      .riga();
  griglia.segmento(a, b);
}

void Pianta::scala_metrica(double y) {
  double metri = 1000;
  while (metri * scala_ > 240) metri /= 10;
  while (metri * scala_ < 60) metri *= 2;
  const double x = kMargineSinistro + 8;
  s_.apri("g")
      .attributo("id", "scale")
      .apri("line")
      .attributo("x1", x)
      .attributo("y1", y)
      .attributo("x2", x + metri * scala_)
      .attributo("y2", y)
      .attributo("stroke", "#222")
      .attributo("stroke-width", "2")
      .chiudi()
      .apri("text")
      .attributo("x", x)
      .attributo("y", y - 5)
      .attributo("class", "piccolo")
      .testo(metri >= 1000 ? breve(metri / 1000) + " km" : breve(metri) + " m")
      .chiudi()
      .chiudi()
      .riga();
}

}  // namespace

double pianta(Tela& t, ScrittoreSvg& s, double y) {
  s.apri("g")
      .attributo("id", "plan")
      .riga()
      .apri("text")
      .attributo("x", kMargineSinistro)
      .attributo("y", y)
      .attributo("class", "pannello")
      .testo("Track seen from above (equal scales)")
      .chiudi()
      .riga();
  y += 10;
  const Tracciato* tr = t.dati().tracciato;
  if (tr == nullptr || !tr->creato() || !Pianta(t, s).disegnabile()) {
    s.apri("text")
        .attributo("x", kMargineSinistro)
        .attributo("y", y + 20)
        .testo("No plan file: the scenario was compiled without the plan table.")
        .chiudi()
        .riga()
        .chiudi()
        .riga();
    return y + 40 + kSpazioProfili;
  }
  Pianta p(t, s);
  return p.disegna(y);
}

}  // namespace scenario
