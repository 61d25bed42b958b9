#pragma once
// One step of the plan table, as the route reader computes it metre by metre:
// the step between the last two rows goes on unchanged on straight track, and
// is turned by c radians per metre on an arc. Every operation is binary64 and
// the bracketed increment is rounded before it is added. Whoever reads a plan
// back takes the same steps, so that a row it expects is the reader's bit for
// bit.

namespace scenario {

// The increment (px, py) after the step (dx, dy) on straight track.
inline void passo_dritto(double dx, double dy, double& px, double& py) {
  px = dx;
  py = dy;
}

// The increment after the step (dx, dy) on an arc of curvature c.
inline void passo_curvo(double c, double dx, double dy, double& px, double& py) {
  px = dx + c * dy;
  py = dy - c * dx;
}

}  // namespace scenario
