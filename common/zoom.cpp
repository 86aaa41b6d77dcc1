/*
 * Moves a zoom percentage along one fixed table, turns wheel movement into whole steps and scales
 * lengths; the wheel remainder is kept by the caller.
 */
#include "common/zoom.h"

#include <algorithm>
#include <iterator>

#include "common/text_util.h"

namespace vorlux {

namespace {
// Must stay ascending: ZoomIn takes the first larger entry, ZoomOut the first smaller one from the
// back.
constexpr int kZoomSteps[] = {50, 67, 80, 90, 100, 125, 150, 175, 200, 250, 300, 400};
}  // namespace

int ZoomIn(int percent) {
  for (int step : kZoomSteps)
    if (step > percent) return step;
  return std::end(kZoomSteps)[-1];
}

int ZoomOut(int percent) {
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < percent) return *it;
  return kZoomSteps[0];
}

int ZoomBySteps(int percent, int steps) {
  if (steps == 0) return kNormalZoom;
  for (; steps > 0; --steps) percent = ZoomIn(percent);
  for (; steps < 0; ++steps) percent = ZoomOut(percent);
  return percent;
}

int WheelZoomSteps(int& pending, int angleDelta) {
  constexpr int kNotch = 120;
  pending += angleDelta;
  // Division truncates toward zero, so the remainder keeps its sign: -130 gives step -1 and leaves
  // -10.
  const int steps = pending / kNotch;
  pending -= steps * kNotch;
  return steps;
}

int ValidZoom(int percent) {
  return std::find(std::begin(kZoomSteps), std::end(kZoomSteps), percent) != std::end(kZoomSteps)
             ? percent
             : kNormalZoom;
}

int ZoomedLength(int length, int percent) {
  // 13 at 50 percent is 6.5 and becomes 6; 1 at 50 would round to 0, hence the minimum.
  return std::max(1, static_cast<int>(RoundHalfEven(static_cast<double>(length) * percent / 100.0)));
}

}  // namespace vorlux
