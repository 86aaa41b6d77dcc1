// The projector zoom of a window's text: a few fixed steps in percent of the normal size,
// the same for every kind of window.
#pragma once

namespace vorlux {

inline constexpr int kNormalZoom = 100;

// The next larger and the next smaller step (the largest and the smallest stay).
int ZoomIn(int percent);
int ZoomOut(int percent);
// steps > 0 steps up, steps < 0 down; 0 is the normal size.
int ZoomBySteps(int percent, int steps);
// Ctrl with the mouse wheel: the whole zoom steps in a turn of angleDelta eighths of a
// degree (a notch is 120), what is left of a fine turn (a touchpad) kept in pending.
int WheelZoomSteps(int& pending, int angleDelta);
// A zoom read back from the user's settings: one of the steps, else the normal size.
int ValidZoom(int percent);
// A length (a font's pixel height, a width) at a zoom: length × percent / 100, rounded
// half to even, at least 1.
int ZoomedLength(int length, int percent);

}  // namespace vorlux
