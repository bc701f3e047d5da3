#pragma once

namespace quillora {

// Single-precision maths. Out-of-domain arguments give the IEEE answers, never a trap: Sqrt of a negative
// and Log of a negative are not-a-number, Log(0) is minus infinity, Exp overflows to infinity.
float Sqrt(float x);
// Of an angle in radians.
float Sin(float radians);
float Cos(float radians);
float Exp(float x);
// The natural logarithm.
float Log(float x);
// x minus y times the quotient truncated toward zero: the result has the sign of x and a magnitude below
// |y| (FloatRemainder(-7, 3) is -1). A y of zero, or an infinite x, gives not-a-number.
float FloatRemainder(float x, float y);

// Deterministic 2D gradient noise (improved Perlin noise over a fixed permutation table, period 256 on
// both axes). The result always lies in [0, 1]: 0.5 on every integer lattice point, reaching to within
// about a thousandth of 0 and 1 near cell centres, with mean 0.5, so a caller that adds it uncentred
// drifts by +0.5 on average. Any finite input is valid, however large or negative; a not-a-number or
// infinite coordinate gives 0.5. Continuous, with continuous first and second derivatives.
float PerlinNoise(float x, float y);

}  // namespace quillora
