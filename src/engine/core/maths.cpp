#include "platform/maths.h"

#include <cmath>

#include "engine/core/noise.h"

namespace quillora {

float Sqrt(float x) {
  return std::sqrt(x);
}
float Sin(float radians) {
  return std::sin(radians);
}
float Cos(float radians) {
  return std::cos(radians);
}
float Exp(float x) {
  return std::exp(x);
}
float Log(float x) {
  return std::log(x);
}
float FloatRemainder(float x, float y) {
  return std::fmod(x, y);
}

namespace {

// The reference permutation of improved noise; indices wrap at 256.
constexpr unsigned char kPermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

int Hash(int i) {
  return kPermutation[i & 255];
}

// The lattice cell of a floored coordinate, modulo 256 so that no magnitude can overflow an index.
int CellByRemainder(float floored) {
  float cell = std::fmod(floored, 256.0f);  // exact, and an integer in (-256, 256)
  if (cell < 0.0f) cell += 256.0f;
  return static_cast<int>(cell);
}

// A coordinate's lattice corner: the coordinate floored, and its cell.
struct Lattice {
  float floored;
  int cell;
};

Lattice LatticeByRemainder(float v) {
  const float floored = std::floor(v);
  return {floored, CellByRemainder(floored)};
}

// The same corner from one conversion to int wherever an int holds the coordinate, without a call to
// fmod: truncated, stepped down for a negative with a fraction, the int is the floored value, and its
// low eight bits in two's complement are its remainder modulo 256 in [0, 256), which is what the
// remainder plus 256 for a negative gives. Past 2^24 every float is whole and converts both ways
// exactly. Only the floored value of -0 comes out as +0, a zero's sign that never reaches the result
// (see GradientByTable).
Lattice LatticeByInt(float v) {
  constexpr float kIntRange = 2147483648.0f;  // 2^31
  if (!(std::fabs(v) < kIntRange)) return LatticeByRemainder(v);
  int i = static_cast<int>(v);
  if (static_cast<float>(i) > v) --i;
  return {static_cast<float>(i), i & 255};
}

// 6t^5 - 15t^4 + 10t^3: zero first and second derivatives at the cell edges.
float Fade(float t) {
  return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Lerp(float t, float a, float b) {
  return a + t * (b - a);
}

// One of eight gradients, the four diagonals and the four axes, dotted with the offset from its corner.
float GradientBySwitch(int hash, float x, float y) {
  switch (hash & 7) {
    case 0:
      return x + y;
    case 1:
      return -x + y;
    case 2:
      return x - y;
    case 3:
      return -x - y;
    case 4:
      return x;
    case 5:
      return -x;
    case 6:
      return y;
    default:
      return -y;
  }
}

// The same dot products without a branch: the hash picks the gradient's components, and a product by
// 0 or 1 and a sum with it are exact. Only a zero's sign can come out otherwise (-x + 0 * y is +0 where
// -x is -0), and no zero's sign reaches the result: the products and sums after it keep every value
// but a zero's sign, and the mapping's + 0.5 turns either zero into 0.5. A random hash made the switch
// mispredict on most corners.
float GradientByTable(int hash, float x, float y) {
  static constexpr float kX[8] = {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0f, 0.0f};
  static constexpr float kY[8] = {1.0f, 1.0f, -1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f};
  return kX[hash & 7] * x + kY[hash & 7] * y;
}

template <Lattice (*LatticeOf)(float), float (*Gradient)(int, float, float)>
float Noise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const Lattice lx = LatticeOf(x);
  const Lattice ly = LatticeOf(y);
  const float fx = lx.floored;
  const float fy = ly.floored;
  const int xi = lx.cell;
  const int yi = ly.cell;
  // Exact for any float; 0 once the magnitude leaves no fractional bits.
  const float tx = x - fx;
  const float ty = y - fy;
  const float u = Fade(tx);
  const float v = Fade(ty);

  const int a = Hash(xi) + yi;
  const int b = Hash(xi + 1) + yi;
  const float n =
      Lerp(v, Lerp(u, Gradient(Hash(a), tx, ty), Gradient(Hash(b), tx - 1.0f, ty)),
           Lerp(u, Gradient(Hash(a + 1), tx, ty - 1.0f), Gradient(Hash(b + 1), tx - 1.0f, ty - 1.0f)));
  // n is within [-1, 1] (each corner's weight times its dot product sums to at most 1); the clamp keeps
  // the promise against rounding.
  const float mapped = n * 0.5f + 0.5f;
  return mapped < 0.0f ? 0.0f : (mapped > 1.0f ? 1.0f : mapped);
}

}  // namespace

float PerlinNoise(float x, float y) {
  return Noise<LatticeByInt, GradientByTable>(x, y);
}

float PerlinNoiseReference(float x, float y) {
  return Noise<LatticeByRemainder, GradientBySwitch>(x, y);
}

}  // namespace quillora
