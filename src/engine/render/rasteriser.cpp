#include "engine/render/rasteriser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/media/image_texture.h"
#include "platform/image_texture.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillora {
namespace {

// Vertices snap to 1/256 pixel; pixel centres sit at 128/256.
constexpr int kSubPixelBits = 8;
constexpr std::int64_t kSubPixel = std::int64_t{1} << kSubPixelBits;
constexpr std::int64_t kHalfPixel = kSubPixel / 2;
constexpr std::int32_t kMaxCanvasSide = 16384;
constexpr float kByteToUnit = 1.0f / 255.0f;

// Not-a-number becomes 0.
float Unit(float v) {
  if (!(v > 0.0f)) return 0.0f;
  return v < 1.0f ? v : 1.0f;
}

std::uint8_t ToByte(float unit) {
  const float v = unit * 255.0f + 0.5f;
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<std::uint8_t>(v);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

RgbaColour Premultiplied(const RgbaColour& c) {
  return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// `top` over `bottom`, both premultiplied.
RgbaColour Over(const RgbaColour& top, const RgbaColour& bottom) {
  const float keep = 1.0f - top.a;
  return {top.r + bottom.r * keep, top.g + bottom.g * keep, top.b + bottom.b * keep, top.a + bottom.a * keep};
}

RgbaColour Scaled(const RgbaColour& c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a * k};
}

// Premultiplied source over; BlendOver's body, inline for the fill loops.
inline RgbaColour32 Blend(RgbaColour32 dest, const RgbaColour& source) {
  const float sa = Unit(source.a);
  if (sa <= 0.0f) return dest;
  const float keep = 1.0f - sa;
  const auto channel = [&](float s, std::uint8_t d) {
    // A premultiplied channel never exceeds its alpha.
    return ToByte(std::min(Unit(s), sa) + static_cast<float>(d) * kByteToUnit * keep);
  };
  return {channel(source.r, dest.r), channel(source.g, dest.g), channel(source.b, dest.b),
          ToByte(sa + static_cast<float>(dest.a) * kByteToUnit * keep)};
}

#if defined(__SSE2__)
// Blend of four pixels side by side (`pixels`, one a lane), each source channel a vector: the scalar Blend
// lane by lane, the same operations in the same order. Only the lanes set in `lanes` may change; of those,
// a lane whose alpha is not above zero keeps its pixel, as Blend returns it unchanged.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline __m128i
BlendFour(__m128i pixels, const __m128 source[4], __m128 lanes) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  // Unit: max returns its second operand for not-a-number, so that too becomes 0.
  const auto unit = [&](__m128 x) { return _mm_min_ps(_mm_max_ps(x, zero), one); };
  const __m128 sa = unit(source[3]);
  const __m128 writes = _mm_and_ps(_mm_cmpgt_ps(sa, zero), lanes);
  if (_mm_movemask_ps(writes) == 0) return pixels;
  const __m128 keep = _mm_sub_ps(one, sa);
  const __m128i low = _mm_set1_epi32(0xFF);
  const __m128 byteToUnit = _mm_set1_ps(kByteToUnit);
  const __m128 full = _mm_set1_ps(255.0f);
  __m128i out = _mm_setzero_si128();
  for (int c = 0; c < 4; ++c) {
    const __m128 below = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(pixels, 8 * c), low));
    const __m128 s = c == 3 ? sa : _mm_min_ps(unit(source[c]), sa);
    const __m128 value = _mm_add_ps(s, _mm_mul_ps(_mm_mul_ps(below, byteToUnit), keep));
    // ToByte: the clamps send not-a-number and what is not above zero to 0.
    const __m128 byte =
        _mm_min_ps(_mm_max_ps(_mm_add_ps(_mm_mul_ps(value, full), _mm_set1_ps(0.5f)), zero), full);
    out = _mm_or_si128(out, _mm_slli_epi32(_mm_cvttps_epi32(byte), 8 * c));
  }
  const __m128i mask = _mm_castps_si128(writes);
  return _mm_or_si128(_mm_and_si128(mask, out), _mm_andnot_si128(mask, pixels));
}
#endif

// Each sampler takes the texture coordinates and the interpolated vertex colour (straight, clamped) and
// gives the premultiplied colour to blend.
struct SolidSampler {
  RgbaColour operator()(float, float, const RgbaColour& colour) const { return Premultiplied(colour); }
};

struct TextureSampler {
  const RgbaColour32* pixels;
  std::int32_t width;
  std::int32_t height;
  TextureWrapMode wrap;

  RgbaColour operator()(float u, float v, const RgbaColour& colour) const {
    return Mix(ResolveSampleAxis(u, width, wrap), ResolveSampleAxis(v, height, wrap), colour);
  }

  // The bilinear mix of the four taps, by itself so that a row of pixels can resolve its taps once.
  RgbaColour Mix(const TextureTaps& tx, const TextureTaps& ty, const RgbaColour& colour) const {
    const RgbaColour32* bottom =
        pixels + static_cast<std::size_t>(ty.first) * static_cast<std::size_t>(width);
    const RgbaColour32* top = pixels + static_cast<std::size_t>(ty.second) * static_cast<std::size_t>(width);
    const RgbaColour32* taps[4] = {bottom + tx.first, bottom + tx.second, top + tx.first, top + tx.second};
    const float weights[4] = {(1.0f - tx.weight) * (1.0f - ty.weight), tx.weight * (1.0f - ty.weight),
                              (1.0f - tx.weight) * ty.weight, tx.weight * ty.weight};
    // Texels are mixed premultiplied, so a transparent texel's colour does not bleed into its neighbours.
    RgbaColour sum{};
    for (int k = 0; k < 4; ++k) {
      const float a = static_cast<float>(taps[k]->a) * weights[k];
      sum.r += static_cast<float>(taps[k]->r) * a;
      sum.g += static_cast<float>(taps[k]->g) * a;
      sum.b += static_cast<float>(taps[k]->b) * a;
      sum.a += a;
    }
    const float rgb = kByteToUnit * kByteToUnit * colour.a;
    return {sum.r * rgb * colour.r, sum.g * rgb * colour.g, sum.b * rgb * colour.b,
            sum.a * kByteToUnit * colour.a};
  }

#if defined(__SSE2__)
  // ResolveSampleAxis at four coordinates: its in-range form lane by lane in double, where the floor of
  // a position at or above 0 is its truncation; a lane outside it (wrapping, or not finite) takes
  // ResolveSampleAxis itself. Gives the weights; the taps go to `first` and `second`.
  __m128 FourTaps(__m128 coordinate, std::int32_t size, std::int32_t first[4], std::int32_t second[4]) const {
    const __m128d n = _mm_set1_pd(static_cast<double>(size));
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d low = _mm_sub_pd(_mm_mul_pd(_mm_cvtps_pd(coordinate), n), half);
    const __m128d high = _mm_sub_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(coordinate, coordinate)), n), half);
    // floor(x) lies in 0..n - 2 exactly when 0 <= x < n - 1; not-a-number and infinities fail both.
    const __m128d zero = _mm_setzero_pd();
    const __m128d last = _mm_set1_pd(static_cast<double>(size) - 1.0);
    const auto inRange = [&](__m128d x) {
      return _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(x, zero), _mm_cmplt_pd(x, last)));
    };
    const int inside = inRange(low) | inRange(high) << 2;
    const __m128i lowBase = _mm_cvttpd_epi32(low);
    const __m128i highBase = _mm_cvttpd_epi32(high);
    __m128 weight = _mm_movelh_ps(_mm_cvtpd_ps(_mm_sub_pd(low, _mm_cvtepi32_pd(lowBase))),
                                  _mm_cvtpd_ps(_mm_sub_pd(high, _mm_cvtepi32_pd(highBase))));
    const __m128i base = _mm_unpacklo_epi64(lowBase, highBase);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(first), base);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(second), _mm_add_epi32(base, _mm_set1_epi32(1)));
    if (inside != 0xF) {
      float coordinates[4];
      float weights[4];
      _mm_storeu_ps(coordinates, coordinate);
      _mm_storeu_ps(weights, weight);
      for (int i = 0; i < 4; ++i) {
        if ((inside >> i & 1) != 0) continue;
        const TextureTaps taps = ResolveSampleAxis(coordinates[i], size, wrap);
        first[i] = taps.first;
        second[i] = taps.second;
        weights[i] = taps.weight;
      }
      weight = _mm_loadu_ps(weights);
    }
    return weight;
  }

  // Four pixels side by side, one a lane: operator() and Blend lane by lane, the same products and sums
  // in the same order, no fused steps. `colour` holds each lane's interpolated vertex colour, channel by
  // channel. Gives the pixels blended.
  __m128i Four(__m128i dest, __m128 u, __m128 v, const __m128 colour[4]) const {
    std::int32_t x0[4];
    std::int32_t x1[4];
    std::int32_t y0[4];
    std::int32_t y1[4];
    const __m128 wx = FourTaps(u, width, x0, x1);
    const __m128 wy = FourTaps(v, height, y0, y1);
    // Each tap of the four lanes in one vector, the texels as Mix takes them: bottom row first, then top.
    std::uint32_t texels[4][4];
    for (int i = 0; i < 4; ++i) {
      const RgbaColour32* bottom = pixels + static_cast<std::size_t>(y0[i]) * static_cast<std::size_t>(width);
      const RgbaColour32* top = pixels + static_cast<std::size_t>(y1[i]) * static_cast<std::size_t>(width);
      std::memcpy(&texels[0][i], bottom + x0[i], sizeof(std::uint32_t));
      std::memcpy(&texels[1][i], bottom + x1[i], sizeof(std::uint32_t));
      std::memcpy(&texels[2][i], top + x0[i], sizeof(std::uint32_t));
      std::memcpy(&texels[3][i], top + x1[i], sizeof(std::uint32_t));
    }
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 sx = _mm_sub_ps(one, wx);
    const __m128 sy = _mm_sub_ps(one, wy);
    const __m128 weights[4] = {_mm_mul_ps(sx, sy), _mm_mul_ps(wx, sy), _mm_mul_ps(sx, wy),
                               _mm_mul_ps(wx, wy)};
    const __m128i low = _mm_set1_epi32(0xFF);
    __m128 sum[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    for (int k = 0; k < 4; ++k) {
      // Gathered from registers: a vector load would wait for the four scalar stores to land.
      const __m128i t =
          _mm_set_epi32(static_cast<std::int32_t>(texels[k][3]), static_cast<std::int32_t>(texels[k][2]),
                        static_cast<std::int32_t>(texels[k][1]), static_cast<std::int32_t>(texels[k][0]));
      const __m128 a = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(t, 24)), weights[k]);
      for (int c = 0; c < 3; ++c) {
        const __m128 channel = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(t, 8 * c), low));
        sum[c] = _mm_add_ps(sum[c], _mm_mul_ps(channel, a));
      }
      sum[3] = _mm_add_ps(sum[3], a);
    }
    const __m128 rgb = _mm_mul_ps(_mm_set1_ps(kByteToUnit * kByteToUnit), colour[3]);
    __m128 source[4];
    for (int c = 0; c < 3; ++c) source[c] = _mm_mul_ps(_mm_mul_ps(sum[c], rgb), colour[c]);
    source[3] = _mm_mul_ps(_mm_mul_ps(sum[3], _mm_set1_ps(kByteToUnit)), colour[3]);
    return BlendFour(dest, source, _mm_castsi128_ps(_mm_set1_epi32(-1)));
  }
#endif
};

// std::floor for the clamped sample positions below (well inside the range of an int), without a call.
inline float FloorSmall(float v) {
  const auto i = static_cast<float>(static_cast<std::int32_t>(v));
  return i > v ? i - 1.0f : i;
}

// Bilinear in a byte bitmap, `outside` beyond it. Inlined: a field's draw takes one or two a pixel.
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline float
SampleBytes(const CoverageBitmap& bitmap, float u, float v, float outside) {
  if (!std::isfinite(u) || !std::isfinite(v)) return outside;
  const auto w = static_cast<float>(bitmap.width);
  const auto h = static_cast<float>(bitmap.height);
  const float x = std::clamp(u * w - 0.5f, -2.0f, w + 1.0f);
  const float y = std::clamp(v * h - 0.5f, -2.0f, h + 1.0f);
  const float fx = FloorSmall(x);
  const float fy = FloorSmall(y);
  const float tx = x - fx;
  const float ty = y - fy;
  const auto ix = static_cast<std::int32_t>(fx);
  const auto iy = static_cast<std::int32_t>(fy);
  if (ix >= 0 && iy >= 0 && ix + 1 < bitmap.width && iy + 1 < bitmap.height) {
    // All four taps inside: the common case, without a test per tap.
    const std::uint8_t* row = bitmap.coverage.data() +
                              static_cast<std::size_t>(iy) * static_cast<std::size_t>(bitmap.width) +
                              static_cast<std::size_t>(ix);
    const std::uint8_t* up = row + bitmap.width;
    const float bottom = static_cast<float>(row[0]) * (1.0f - tx) + static_cast<float>(row[1]) * tx;
    const float top = static_cast<float>(up[0]) * (1.0f - tx) + static_cast<float>(up[1]) * tx;
    return bottom * (1.0f - ty) + top * ty;
  }
  const auto texel = [&](std::int32_t px, std::int32_t py) {
    if (px < 0 || py < 0 || px >= bitmap.width || py >= bitmap.height) return outside;
    return static_cast<float>(bitmap.At(px, py));
  };
  const float bottom = texel(ix, iy) * (1.0f - tx) + texel(ix + 1, iy) * tx;
  const float top = texel(ix, iy + 1) * (1.0f - tx) + texel(ix + 1, iy + 1) * tx;
  return bottom * (1.0f - ty) + top * ty;
}

// A texture whose texels are all one colour (a graphic's white texture): every sample is that texel, as
// a bilinear mix whose weights add up to one gives it, so that a flat panel is one colour to the bit.
struct UniformSampler {
  RgbaColour32 texel;

  RgbaColour operator()(float, float, const RgbaColour& colour) const {
    const float a = texel.a;
    const float rgb = kByteToUnit * kByteToUnit * colour.a;
    return {static_cast<float>(texel.r) * a * rgb * colour.r,
            static_cast<float>(texel.g) * a * rgb * colour.g,
            static_cast<float>(texel.b) * a * rgb * colour.b, a * kByteToUnit * colour.a};
  }
};

struct CoverageSampler {
  const CoverageBitmap* bitmap;

  // Zero outside the bitmap, so a glyph fades out at its raster's edge instead of smearing.
  RgbaColour operator()(float u, float v, const RgbaColour& colour) const {
    return Scaled(Premultiplied(colour), SampleBytes(*bitmap, u, v, 0.0f) * kByteToUnit);
  }
};

struct DistanceFieldSampler {
  const CoverageBitmap* field;
  float texelsPerByte;  // spread / 128
  const GlyphStyle* style;
  // How far the shadow's offset and ramp reach, in texels.
  float shadowReach;
  // Blocks of the field whose largest byte is below this draw nothing (0 when the field has no index).
  int drawsFrom = 0;
  // One screen pixel in texels: the narrowest ramp.
  float pixel = 1.0f;

  // The least largest byte of a block at which a pixel can draw: every layer's test and ramp grows with
  // the distance, and a sample never exceeds its largest tap by a whole byte.
  int DrawsFrom() const {
    const CoverageBitmap& f = *field;
    if (f.tileMaxima.size() != static_cast<std::size_t>(f.tilesX()) * static_cast<std::size_t>(f.tilesY())) {
      return 0;
    }
    const GlyphStyle& s = *style;
    const float grow = s.outline ? std::max(0.0f, s.outlineWidth) : 0.0f;
    for (int m = 0; m < 256; ++m) {
      const float d = (static_cast<float>(m + 1) - 128.0f) * texelsPerByte;
      const float outer = d + grow;
      const bool draws = s.underLayers
                             ? (s.glow && s.glowSize > 0.0f && outer > -s.glowSize) ||
                                   (s.shadow && outer + s.shadowDilation + shadowReach > 0.0f)
                             : Ramp(d, s.faceSoftness) > 0.0f ||
                                   (s.outline && grow > 0.0f && Ramp(outer, s.outlineSoftness) > 0.0f);
      if (draws) return m;
    }
    return 256;
  }

  // Whether the sample at (u, v) lies in a block too far outside to draw anything.
  bool Blank(float u, float v) const {
    if (drawsFrom == 0 || !std::isfinite(u) || !std::isfinite(v)) return false;
    const CoverageBitmap& f = *field;
    // The taps SampleBytes takes, clamped into the field: the block of the first has the second too.
    const auto w = static_cast<float>(f.width);
    const auto h = static_cast<float>(f.height);
    const auto ix = static_cast<std::int32_t>(FloorSmall(std::clamp(u * w - 0.5f, -2.0f, w + 1.0f)));
    const auto iy = static_cast<std::int32_t>(FloorSmall(std::clamp(v * h - 0.5f, -2.0f, h + 1.0f)));
    const std::int32_t tx = std::clamp(ix, 0, f.width - 1) / CoverageBitmap::kTile;
    const std::int32_t ty = std::clamp(iy, 0, f.height - 1) / CoverageBitmap::kTile;
    return f.tileMaxima[static_cast<std::size_t>(ty) * static_cast<std::size_t>(f.tilesX()) +
                        static_cast<std::size_t>(tx)] < drawsFrom;
  }

  // Signed distance in texels, positive inside; beyond the field as far outside as it reaches.
  float Distance(float u, float v) const {
    return (SampleBytes(*field, u, v, 0.0f) - 128.0f) * texelsPerByte;
  }
  // How much of a pixel lies inside an edge `distance` texels away, with a ramp of at least one pixel.
  float Ramp(float distance, float softness) const {
    return Unit(distance / std::max(pixel, softness) + 0.5f);
  }

  RgbaColour operator()(float u, float v, const RgbaColour& colour) const {
    if (Blank(u, v)) return {};
    const GlyphStyle& s = *style;
    const float d = Distance(u, v);
    const float grow = s.outline ? std::max(0.0f, s.outlineWidth) : 0.0f;
    const float outer = d + grow;
    const RgbaColour face{s.faceColour.r * colour.r, s.faceColour.g * colour.g, s.faceColour.b * colour.b,
                          s.faceColour.a};
    RgbaColour result{};
    if (!s.underLayers) {
      result = Scaled(Premultiplied(face), Ramp(d, s.faceSoftness));
      if (s.outline && grow > 0.0f) {
        result = Over(result, Scaled(Premultiplied(s.outlineColour), Ramp(outer, s.outlineSoftness)));
      }
      return Scaled(result, colour.a);
    }
    if (s.glow && s.glowSize > 0.0f && outer > -s.glowSize) {
      const float fade = Unit(1.0f + std::min(0.0f, outer) / s.glowSize);
      result = Scaled(Premultiplied(s.glowColour), Unit(fade * fade * s.glowStrength));
    }
    // A distance changes by at most the length moved, so the shadow's own sample is needed only where
    // the moved outline can come within its ramp.
    if (s.shadow && outer + s.shadowDilation + shadowReach > 0.0f) {
      const float ds = Distance(u - s.shadowOffset.x, v - s.shadowOffset.y) + grow + s.shadowDilation;
      result = Over(result, Scaled(Premultiplied(s.shadowColour), Ramp(ds, s.shadowSoftness)));
    }
    return Scaled(result, colour.a);
  }

#if defined(__SSE2__)
  // Four floats just computed one by one, gathered in registers: a vector load of them would wait for
  // the four stores to land.
  static __m128 FromLanes(const float* p) {
    return _mm_set_ps(p[3], p[2], p[1], p[0]);
  }

  // Distance() at four positions moved by (du, dv): SampleBytes lane by lane where every tap of every lane
  // lies inside the field, SampleBytes itself elsewhere. Given `drawn`, it also takes Blank() of each lane
  // (1 where the lane draws, 0 where not) and samples nothing when no lane draws.
  __m128 Distances(__m128 u, __m128 v, float du, float dv, float* drawn = nullptr) const {
    const CoverageBitmap& f = *field;
    const __m128 us = _mm_sub_ps(u, _mm_set1_ps(du));
    const __m128 vs = _mm_sub_ps(v, _mm_set1_ps(dv));
    // x - x is zero for a finite x and not a number otherwise.
    const __m128 zero = _mm_setzero_ps();
    const bool finite = _mm_movemask_ps(_mm_and_ps(_mm_cmpeq_ps(_mm_sub_ps(us, us), zero),
                                                   _mm_cmpeq_ps(_mm_sub_ps(vs, vs), zero))) == 0xF;
    const __m128 tpb = _mm_set1_ps(texelsPerByte);
    const __m128 edge = _mm_set1_ps(128.0f);
    if (finite) {
      const __m128 one = _mm_set1_ps(1.0f);
      const auto w = static_cast<float>(f.width);
      const auto h = static_cast<float>(f.height);
      const auto at = [&](__m128 p, float size) {
        const __m128 x = _mm_sub_ps(_mm_mul_ps(p, _mm_set1_ps(size)), _mm_set1_ps(0.5f));
        return _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-2.0f)), _mm_set1_ps(size + 1.0f));
      };
      const auto floor = [&](__m128 x) {
        const __m128 i = _mm_cvtepi32_ps(_mm_cvttps_epi32(x));
        return _mm_sub_ps(i, _mm_and_ps(_mm_cmpgt_ps(i, x), one));
      };
      const __m128 x = at(us, w);
      const __m128 y = at(vs, h);
      const __m128 fx = floor(x);
      const __m128 fy = floor(y);
      std::int32_t ix[4];
      std::int32_t iy[4];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(ix), _mm_cvttps_epi32(fx));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(iy), _mm_cvttps_epi32(fy));
      if (drawn != nullptr) {
        // Blank()'s own block lookup, on the taps just found.
        bool any = false;
        for (int i = 0; i < 4; ++i) {
          const std::int32_t tx = std::clamp(ix[i], 0, f.width - 1) / CoverageBitmap::kTile;
          const std::int32_t ty = std::clamp(iy[i], 0, f.height - 1) / CoverageBitmap::kTile;
          const bool blank =
              drawsFrom != 0 &&
              f.tileMaxima[static_cast<std::size_t>(ty) * static_cast<std::size_t>(f.tilesX()) +
                           static_cast<std::size_t>(tx)] < drawsFrom;
          drawn[i] = blank ? 0.0f : 1.0f;
          any = any || !blank;
        }
        if (!any) return _mm_setzero_ps();
      }
      bool inside = true;
      for (int i = 0; i < 4; ++i) {
        inside = inside && ix[i] >= 0 && iy[i] >= 0 && ix[i] + 1 < f.width && iy[i] + 1 < f.height;
      }
      if (inside) {
        // Each lane's two taps of a row in one 16-bit load, the first in the low byte.
        std::int32_t pairs[2][4];
        for (int i = 0; i < 4; ++i) {
          const std::uint8_t* row = f.coverage.data() +
                                    static_cast<std::size_t>(iy[i]) * static_cast<std::size_t>(f.width) +
                                    static_cast<std::size_t>(ix[i]);
          std::uint16_t bottomPair;
          std::uint16_t topPair;
          std::memcpy(&bottomPair, row, sizeof bottomPair);
          std::memcpy(&topPair, row + f.width, sizeof topPair);
          pairs[0][i] = bottomPair;
          pairs[1][i] = topPair;
        }
        const __m128i low = _mm_set1_epi32(0xFF);
        const __m128i bottomPairs = _mm_set_epi32(pairs[0][3], pairs[0][2], pairs[0][1], pairs[0][0]);
        const __m128i topPairs = _mm_set_epi32(pairs[1][3], pairs[1][2], pairs[1][1], pairs[1][0]);
        const __m128 taps[4] = {
            _mm_cvtepi32_ps(_mm_and_si128(bottomPairs, low)), _mm_cvtepi32_ps(_mm_srli_epi32(bottomPairs, 8)),
            _mm_cvtepi32_ps(_mm_and_si128(topPairs, low)), _mm_cvtepi32_ps(_mm_srli_epi32(topPairs, 8))};
        const __m128 tx = _mm_sub_ps(x, fx);
        const __m128 ty = _mm_sub_ps(y, fy);
        const __m128 sx = _mm_sub_ps(one, tx);
        const __m128 sy = _mm_sub_ps(one, ty);
        const __m128 bottom = _mm_add_ps(_mm_mul_ps(taps[0], sx), _mm_mul_ps(taps[1], tx));
        const __m128 top = _mm_add_ps(_mm_mul_ps(taps[2], sx), _mm_mul_ps(taps[3], tx));
        const __m128 sample = _mm_add_ps(_mm_mul_ps(bottom, sy), _mm_mul_ps(top, ty));
        return _mm_mul_ps(_mm_sub_ps(sample, edge), tpb);
      }
    }
    float lanes[4][4];
    _mm_storeu_ps(lanes[0], u);
    _mm_storeu_ps(lanes[1], v);
    _mm_storeu_ps(lanes[2], us);
    _mm_storeu_ps(lanes[3], vs);
    if (drawn != nullptr) {
      for (int i = 0; i < 4; ++i) drawn[i] = Blank(lanes[0][i], lanes[1][i]) ? 0.0f : 1.0f;
    }
    float d[4];
    for (int i = 0; i < 4; ++i) d[i] = Distance(lanes[2][i], lanes[3][i]);
    return _mm_loadu_ps(d);
  }

  // Four pixels side by side, one a lane: operator() and Blend lane by lane, the same operations in the
  // same order, a mask where operator() branches.
  // `colour` holds each lane's interpolated vertex colour, channel by channel.
  __m128i Four(__m128i dest, __m128 u, __m128 v, const __m128 colour[4]) const {
    float drawn[4];
    const __m128 d = Distances(u, v, 0.0f, 0.0f, drawn);
    if (drawn[0] + drawn[1] + drawn[2] + drawn[3] == 0.0f) return dest;
    const GlyphStyle& s = *style;
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const auto unit = [&](__m128 x) { return _mm_min_ps(_mm_max_ps(x, zero), one); };
    const auto ramp = [&](__m128 distance, float softness) {
      return unit(
          _mm_add_ps(_mm_div_ps(distance, _mm_set1_ps(std::max(pixel, softness))), _mm_set1_ps(0.5f)));
    };
    const auto distance = [&](float du, float dv) { return Distances(u, v, du, dv); };
    // A premultiplied colour, one vector a channel.
    struct Lanes {
      __m128 c[4];
    };
    const auto scaled = [](const RgbaColour& p, __m128 k) {
      return Lanes{{_mm_mul_ps(_mm_set1_ps(p.r), k), _mm_mul_ps(_mm_set1_ps(p.g), k),
                    _mm_mul_ps(_mm_set1_ps(p.b), k), _mm_mul_ps(_mm_set1_ps(p.a), k)}};
    };
    const auto over = [&](const Lanes& top, const Lanes& bottom) {
      const __m128 keep = _mm_sub_ps(one, top.c[3]);
      Lanes out;
      for (int c = 0; c < 4; ++c) out.c[c] = _mm_add_ps(top.c[c], _mm_mul_ps(bottom.c[c], keep));
      return out;
    };
    const auto select = [](__m128 mask, const Lanes& a, const Lanes& b) {
      Lanes out;
      for (int c = 0; c < 4; ++c) out.c[c] = _mm_or_ps(_mm_and_ps(mask, a.c[c]), _mm_andnot_ps(mask, b.c[c]));
      return out;
    };

    const float grow = s.outline ? std::max(0.0f, s.outlineWidth) : 0.0f;
    const __m128 outer = _mm_add_ps(d, _mm_set1_ps(grow));
    Lanes result{{zero, zero, zero, zero}};
    if (!s.underLayers) {
      // Premultiplied(face), face the face colour tinted by each lane's vertex colour.
      const __m128 faceAlpha = _mm_set1_ps(s.faceColour.a);
      const __m128 k = ramp(d, s.faceSoftness);
      const float tint[3] = {s.faceColour.r, s.faceColour.g, s.faceColour.b};
      for (int c = 0; c < 3; ++c) {
        const __m128 face = _mm_mul_ps(_mm_set1_ps(tint[c]), colour[c]);
        result.c[c] = _mm_mul_ps(_mm_mul_ps(face, faceAlpha), k);
      }
      result.c[3] = _mm_mul_ps(faceAlpha, k);
      if (s.outline && grow > 0.0f) {
        result = over(result, scaled(Premultiplied(s.outlineColour), ramp(outer, s.outlineSoftness)));
      }
    } else {
      if (s.glow && s.glowSize > 0.0f) {
        const __m128 on = _mm_cmpgt_ps(outer, _mm_set1_ps(-s.glowSize));
        const __m128 fade =
            unit(_mm_add_ps(one, _mm_div_ps(_mm_min_ps(outer, zero), _mm_set1_ps(s.glowSize))));
        const __m128 strength = unit(_mm_mul_ps(_mm_mul_ps(fade, fade), _mm_set1_ps(s.glowStrength)));
        result = select(on, scaled(Premultiplied(s.glowColour), strength), result);
      }
      if (s.shadow) {
        const __m128 on = _mm_cmpgt_ps(
            _mm_add_ps(_mm_add_ps(outer, _mm_set1_ps(s.shadowDilation)), _mm_set1_ps(shadowReach)), zero);
        if (_mm_movemask_ps(on) != 0) {
          const __m128 ds =
              _mm_add_ps(_mm_add_ps(distance(s.shadowOffset.x, s.shadowOffset.y), _mm_set1_ps(grow)),
                         _mm_set1_ps(s.shadowDilation));
          const Lanes shadow = scaled(Premultiplied(s.shadowColour), ramp(ds, s.shadowSoftness));
          result = select(on, over(result, shadow), result);
        }
      }
    }
    for (int c = 0; c < 4; ++c) result.c[c] = _mm_mul_ps(result.c[c], colour[3]);
    // A lane over a blank block keeps its pixel.
    return BlendFour(dest, result.c, _mm_cmpneq_ps(FromLanes(drawn), zero));
  }
#endif
};

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return -FloorDiv(-a, b);
}

// Edge a -> b of a counter-clockwise triangle (y up): E(p) = (b - a) x (p - a), positive inside.
struct Edge {
  std::int64_t stepX;  // change of E for one pixel to the right
  std::int64_t stepY;  // change of E for one pixel up
  std::int64_t bias;   // 0 on a top or left edge, where E == 0 counts as inside; -1 elsewhere
  std::int64_t ax;
  std::int64_t ay;
  std::int64_t dx;
  std::int64_t dy;
  // For a smooth edge: E for a centre half a pixel outside, and pixels per unit of E.
  bool smooth = false;
  std::int64_t reach = 0;
  double pixelsPerUnit = 0.0;
  // The least E of a centre inside, and of a centre the edge leaves wholly covered.
  std::int64_t inside = 0;
  std::int64_t full = 0;

  Edge(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, bool smoothEdge)
      : stepX(-(y1 - y0) * kSubPixel),
        stepY((x1 - x0) * kSubPixel),
        ax(x0),
        ay(y0),
        dx(x1 - x0),
        dy(y1 - y0),
        smooth(smoothEdge) {
    // Inside is to the left of the edge. A top edge runs right to left; a left edge runs downwards.
    const bool topLeft = (dy == 0 && dx < 0) || dy < 0;
    bias = topLeft ? 0 : -1;
    inside = -bias;
    full = inside;
    if (smooth) {
      const double length = std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) +
                                      static_cast<double>(dy) * static_cast<double>(dy));
      pixelsPerUnit = 1.0 / (length * static_cast<double>(kSubPixel));
      reach = static_cast<std::int64_t>(std::ceil(0.5 * length * static_cast<double>(kSubPixel)));
      inside = 1 - reach;
      // Cover is monotonic in E: step from an estimate to the first E it rounds to a whole pixel at.
      full = static_cast<std::int64_t>(std::ceil(0.5 / pixelsPerUnit));
      while (Cover(full - 1) >= 1.0f) --full;
      while (Cover(full) < 1.0f) ++full;
    }
  }

  std::int64_t At(std::int64_t px, std::int64_t py) const { return dx * (py - ay) - dy * (px - ax); }
  bool Inside(std::int64_t e) const { return smooth ? e + reach > 0 : e + bias >= 0; }
  // The part of the pixel inside a smooth edge; 1 for a hard one.
  float Cover(std::int64_t e) const {
    if (!smooth) return 1.0f;
    return Unit(static_cast<float>(static_cast<double>(e) * pixelsPerUnit + 0.5));
  }
  // Narrows [lo, hi] to the k with e + stepX * k >= least.
  void Clip(std::int64_t e, std::int64_t least, std::int64_t& lo, std::int64_t& hi) const {
    if (stepX > 0) {
      lo = std::max(lo, CeilDiv(least - e, stepX));
    } else if (stepX < 0) {
      hi = std::min(hi, FloorDiv(e - least, -stepX));
    } else if (e < least) {
      hi = lo - 1;
    }
  }
};

// An attribute over the pixel centres of a triangle's box, from the first centre: value + gx * dx + gy * dy,
// in double. An attribute equal at the three corners is exactly that value everywhere, and one that changes
// along one axis only is exactly the same along the other (each row of an upright picture takes the same
// texture columns).
struct Plane {
  double base = 0.0;
  double gx = 0.0;
  double gy = 0.0;

  Plane() = default;
  Plane(const float value[3], const Edge edges[3], const std::int64_t e1, const std::int64_t e2,
        double invArea) {
    // Barycentric weights E_i / area sum to one, so value = v0 + (v1 - v0) w1 + (v2 - v0) w2.
    const double d1 = static_cast<double>(value[1]) - static_cast<double>(value[0]);
    const double d2 = static_cast<double>(value[2]) - static_cast<double>(value[0]);
    base = static_cast<double>(value[0]) +
           (d1 * static_cast<double>(e1) + d2 * static_cast<double>(e2)) * invArea;
    gx = (d1 * static_cast<double>(edges[1].stepX) + d2 * static_cast<double>(edges[2].stepX)) * invArea;
    gy = (d1 * static_cast<double>(edges[1].stepY) + d2 * static_cast<double>(edges[2].stepY)) * invArea;
  }
  bool Flat() const { return gx == 0.0 && gy == 0.0; }
  double Row(std::int64_t dy) const { return base + gy * static_cast<double>(dy); }
  float At(double row, std::int64_t dx) const {
    return static_cast<float>(row + gx * static_cast<double>(dx));
  }
};

// A column of an upright picture: its two texel columns and the weights (1 - w, w, 1 - w, w) of its four
// taps along x.
struct ColumnTaps {
  float weights[4];
  std::int32_t first;
  std::int32_t second;
};
// A texel as floats: (r, g, b, 1) and its alpha four times, the two factors of a tap's premultiplied mix.
struct TexelPair {
  float rgb1[4];
  float alpha[4];
};
// Scratch of the upright pictures, kept between draws so that a warm frame allocates nothing.
thread_local std::vector<ColumnTaps> tColumnTaps;
thread_local std::vector<TexelPair> tTexelRows;

// Planes of the interpolated attributes, in this order.
enum Attribute { kU, kV, kR, kG, kB, kA, kAttributes };

// One triangle's fill: its edges and attribute planes over its box, shaded through `Sampler`.
template <class Sampler>
class TriangleFiller {
 public:
  TriangleFiller(PixelCanvas& canvas, const RasterVertex* v[3], const std::int64_t x[3],
                 const std::int64_t y[3], std::int64_t area, const bool smooth[3], std::int64_t px0,
                 std::int64_t px1, std::int64_t py0, std::int64_t py1, const PixelCanvas::Clip& clip,
                 const Sampler& sample)
      : canvas_(canvas),
        sample_(sample),
        // Edge i is opposite vertex i, so E_i / area is vertex i's barycentric weight.
        edges_{Edge(x[1], y[1], x[2], y[2], smooth[0]), Edge(x[2], y[2], x[0], y[0], smooth[1]),
               Edge(x[0], y[0], x[1], y[1], smooth[2])},
        px0_(px0),
        px1_(px1),
        py0_(py0),
        py1_(py1),
        drawX0_(std::max<std::int64_t>(px0, clip.x0)),
        drawX1_(std::min<std::int64_t>(px1, clip.x1 - 1)),
        drawY0_(std::max<std::int64_t>(py0, clip.y0)),
        drawY1_(std::min<std::int64_t>(py1, clip.y1 - 1)) {
    for (int i = 0; i < 3; ++i) {
      const RgbaColour& c = v[i]->colour;
      values_[kU][i] = v[i]->uv.x;
      values_[kV][i] = v[i]->uv.y;
      values_[kR][i] = Unit(c.r);
      values_[kG][i] = Unit(c.g);
      values_[kB][i] = Unit(c.b);
      values_[kA][i] = Unit(c.a);
    }
    const std::int64_t cx = px0 * kSubPixel + kHalfPixel;
    const std::int64_t cy = py0 * kSubPixel + kHalfPixel;
    const double invArea = 1.0 / static_cast<double>(area);
    for (int k = 0; k < kAttributes; ++k) {
      planes_[k] = Plane(values_[k], edges_, edges_[1].At(cx, cy), edges_[2].At(cx, cy), invArea);
    }
    flatColour_ = planes_[kR].Flat() && planes_[kG].Flat() && planes_[kB].Flat() && planes_[kA].Flat();
  }

  // Every pixel of the box tested and shaded by itself: the plain form that the spans must match.
  std::int64_t PerPixel() {
    std::int64_t covered = 0;
    for (std::int64_t py = drawY0_; py <= drawY1_; ++py) {
      const std::int64_t cy = py * kSubPixel + kHalfPixel;
      const std::int64_t cx = drawX0_ * kSubPixel + kHalfPixel;
      std::int64_t e[3] = {edges_[0].At(cx, cy), edges_[1].At(cx, cy), edges_[2].At(cx, cy)};
      double rows[kAttributes];
      RowsAt(py - py0_, rows);
      RgbaColour32* row = &canvas_.At(0, static_cast<std::int32_t>(py));
      for (std::int64_t px = drawX0_; px <= drawX1_; ++px) {
        if (edges_[0].Inside(e[0]) && edges_[1].Inside(e[1]) && edges_[2].Inside(e[2])) {
          Shade(row[px], px - px0_, e, rows);
          ++covered;
        }
        for (int i = 0; i < 3; ++i) e[i] += edges_[i].stepX;
      }
    }
    return covered;
  }

  // Each row's run of centres inside solved from the edge functions; within it, the run no smooth edge
  // cuts takes the sampler's fast form, the pixels around it the plain one.
  std::int64_t Spans() {
    std::int64_t covered = 0;
    for (std::int64_t py = drawY0_; py <= drawY1_; ++py) {
      const std::int64_t cy = py * kSubPixel + kHalfPixel;
      const std::int64_t cx = px0_ * kSubPixel + kHalfPixel;
      const std::int64_t e[3] = {edges_[0].At(cx, cy), edges_[1].At(cx, cy), edges_[2].At(cx, cy)};
      std::int64_t lo = drawX0_ - px0_;
      std::int64_t hi = drawX1_ - px0_;
      for (int i = 0; i < 3; ++i) edges_[i].Clip(e[i], edges_[i].inside, lo, hi);
      if (lo > hi) continue;
      std::int64_t fullLo = lo;
      std::int64_t fullHi = hi;
      for (int i = 0; i < 3; ++i) edges_[i].Clip(e[i], edges_[i].full, fullLo, fullHi);
      if (fullLo > fullHi) {
        fullLo = hi + 1;
        fullHi = hi;
      }
      const std::int64_t dy = py - py0_;
      double rows[kAttributes];
      RowsAt(dy, rows);
      RgbaColour32* row = &canvas_.At(0, static_cast<std::int32_t>(py)) + px0_;
#if defined(__SSE2__)
      // A triangle's rows lie a canvas width apart, too far for the processor to see them coming: ask
      // for the next row's pixels where this row's run lies, while this one is drawn.
      if (py < drawY1_) {
        const RgbaColour32* next = row + canvas_.width();
        const std::int64_t end = std::min(hi + 8, drawX1_ - px0_);
        for (std::int64_t k = lo; k < end; k += 16)
          _mm_prefetch(reinterpret_cast<const char*>(next + k), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(next + end), _MM_HINT_T0);
      }
#endif
      const auto plain = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t k = from; k < to; ++k) {
          const std::int64_t ek[3] = {e[0] + edges_[0].stepX * k, e[1] + edges_[1].stepX * k,
                                      e[2] + edges_[2].stepX * k};
          Shade(row[k], k, ek, rows);
        }
      };
      plain(lo, std::min(fullLo, hi + 1));
      if (fullLo <= fullHi) Whole(row, fullLo, fullHi + 1, rows);
      plain(std::max(fullHi + 1, lo), hi + 1);
      covered += hi - lo + 1;
    }
    return covered;
  }

 private:
  void RowsAt(std::int64_t dy, double rows[kAttributes]) const {
    for (int k = 0; k < kAttributes; ++k) rows[k] = planes_[k].Row(dy);
  }

  // One pixel at column k of the box with edge functions e.
  void Shade(RgbaColour32& dest, std::int64_t k, const std::int64_t e[3],
             const double rows[kAttributes]) const {
    float a[kAttributes];
    if (e[0] >= 0 && e[1] >= 0 && e[2] >= 0) {
      for (int i = 0; i < kAttributes; ++i) a[i] = planes_[i].At(rows[i], k);
    } else {
      // A centre just outside a smooth edge samples the triangle's nearest side, not past it (where a
      // repeating texture would bring in its opposite edge).
      double w[3];
      for (int i = 0; i < 3; ++i) w[i] = static_cast<double>(std::max<std::int64_t>(e[i], 0));
      const double sum = w[0] + w[1] + w[2];
      for (int i = 0; i < kAttributes; ++i) {
        const float* v = values_[i];
        a[i] = static_cast<float>((v[0] * w[0] + v[1] * w[1] + v[2] * w[2]) / sum);
      }
    }
    const RgbaColour c{Unit(a[kR]), Unit(a[kG]), Unit(a[kB]), Unit(a[kA])};
    RgbaColour source = sample_(a[kU], a[kV], c);
    const float cover = edges_[0].Cover(e[0]) * edges_[1].Cover(e[1]) * edges_[2].Cover(e[2]);
    if (cover < 1.0f) source = Scaled(source, cover);
    dest = Blend(dest, source);
  }

  // Columns [from, to) of a row whose pixels are inside every edge and wholly covered.
  void Whole(RgbaColour32* row, std::int64_t from, std::int64_t to, const double rows[kAttributes]) {
    if constexpr (std::is_same_v<Sampler, SolidSampler> || std::is_same_v<Sampler, UniformSampler>) {
      if (flatColour_) return SolidRun(row, from, to, sample_(0.0f, 0.0f, FlatColour(rows)));
    } else if constexpr (std::is_same_v<Sampler, TextureSampler>) {
      if (flatColour_ && planes_[kU].gy == 0.0 && planes_[kV].gx == 0.0)
        return UprightRun(row, from, to, rows);
    }
#if defined(__SSE2__)
    if constexpr (std::is_same_v<Sampler, TextureSampler> || std::is_same_v<Sampler, DistanceFieldSampler>) {
      // Plane::At of four columns, two at a time in double.
      const auto at = [&](int attribute, std::int64_t k) {
        const __m128d gx = _mm_set1_pd(planes_[attribute].gx);
        const __m128d base = _mm_set1_pd(rows[attribute]);
        const auto kd = static_cast<double>(k);
        const __m128d low = _mm_add_pd(base, _mm_mul_pd(gx, _mm_set_pd(kd + 1.0, kd)));
        const __m128d high = _mm_add_pd(base, _mm_mul_pd(gx, _mm_set_pd(kd + 3.0, kd + 2.0)));
        return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
      };
      const __m128 zero = _mm_setzero_ps();
      const __m128 one = _mm_set1_ps(1.0f);
      // A flat colour is the same at every column (a step of zero adds at most the sign of a zero, which
      // Unit drops), so it is found once for the row.
      __m128 colour[4] = {zero, zero, zero, zero};
      const auto colourAt = [&](std::int64_t k) {
        for (int c = 0; c < 4; ++c) colour[c] = _mm_min_ps(_mm_max_ps(at(kR + c, k), zero), one);
      };
      if (flatColour_) colourAt(from);
      for (; from + 4 <= to; from += 4) {
        if (!flatColour_) colourAt(from);
        __m128i pixels;
        std::memcpy(&pixels, static_cast<const void*>(row + from), sizeof pixels);
        pixels = sample_.Four(pixels, at(kU, from), at(kV, from), colour);
        std::memcpy(static_cast<void*>(row + from), &pixels, sizeof pixels);
      }
      if (from < to) {
        // The last few pixels as a group of their own, gathered in a register (a vector load of a copy
        // would wait for its stores to land): the lanes past the run shade pixels never written back.
        const auto n = static_cast<int>(to - from);
        std::int32_t p[4] = {0, 0, 0, 0};
        for (int i = 0; i < n; ++i) std::memcpy(&p[i], static_cast<const void*>(row + from + i), sizeof p[i]);
        if (!flatColour_) colourAt(from);
        const __m128i pixels =
            sample_.Four(_mm_set_epi32(p[3], p[2], p[1], p[0]), at(kU, from), at(kV, from), colour);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), pixels);
        for (int i = 0; i < n; ++i) std::memcpy(static_cast<void*>(row + from + i), &p[i], sizeof p[i]);
        return;
      }
    }
#endif
    for (std::int64_t k = from; k < to; ++k) {
      float a[kAttributes];
      for (int i = 0; i < kAttributes; ++i) a[i] = planes_[i].At(rows[i], k);
      const RgbaColour c{Unit(a[kR]), Unit(a[kG]), Unit(a[kB]), Unit(a[kA])};
      row[k] = Blend(row[k], sample_(a[kU], a[kV], c));
    }
  }

  RgbaColour FlatColour(const double rows[kAttributes]) const {
    return {Unit(planes_[kR].At(rows[kR], 0)), Unit(planes_[kG].At(rows[kG], 0)),
            Unit(planes_[kB].At(rows[kB], 0)), Unit(planes_[kA].At(rows[kA], 0))};
  }

  // One colour over the run: opaque, it is written as it is; otherwise each channel's result depends on
  // that channel of the destination alone, so a large triangle blends through a table of the 256 answers.
  void SolidRun(RgbaColour32* row, std::int64_t from, std::int64_t to, const RgbaColour& source) {
    const float sa = Unit(source.a);
    if (sa <= 0.0f) return;
    if (sa >= 1.0f) {
      std::fill(row + from, row + to, Blend(RgbaColour32{}, source));
      return;
    }
    constexpr std::int64_t kTableWorth = 4096;
    if ((px1_ - px0_ + 1) * (py1_ - py0_ + 1) < kTableWorth) {
      for (std::int64_t k = from; k < to; ++k) row[k] = Blend(row[k], source);
      return;
    }
    if (!table_) {
      table_ = true;
      for (int d = 0; d < 256; ++d) {
        const auto byte = static_cast<std::uint8_t>(d);
        const RgbaColour32 out = Blend({byte, byte, byte, byte}, source);
        lut_[0][d] = out.r;
        lut_[1][d] = out.g;
        lut_[2][d] = out.b;
        lut_[3][d] = out.a;
      }
    }
    for (std::int64_t k = from; k < to; ++k) {
      RgbaColour32& p = row[k];
      p = {lut_[0][p.r], lut_[1][p.g], lut_[2][p.b], lut_[3][p.a]};
    }
  }

  // A picture with upright texture axes and one colour: each column's taps are resolved once for the
  // triangle, each row's once for the row, and the two texel rows it mixes are turned into floats once.
  void UprightRun(RgbaColour32* row, std::int64_t from, std::int64_t to, const double rows[kAttributes]) {
    std::vector<ColumnTaps>& columns = tColumnTaps;
    if (!columns_) {
      columns_ = true;
      columns.resize(static_cast<std::size_t>(px1_ - px0_ + 1));
      const double u = planes_[kU].Row(0);
      texelMin_ = sample_.width;
      texelMax_ = 0;
      for (std::size_t k = 0; k < columns.size(); ++k) {
        const TextureTaps tx =
            ResolveSampleAxis(planes_[kU].At(u, static_cast<std::int64_t>(k)), sample_.width, sample_.wrap);
        columns[k] = {{1.0f - tx.weight, tx.weight, 1.0f - tx.weight, tx.weight}, tx.first, tx.second};
        texelMin_ = std::min({texelMin_, tx.first, tx.second});
        texelMax_ = std::max({texelMax_, tx.first, tx.second});
      }
    }
    const RgbaColour colour = FlatColour(rows);
    const TextureTaps ty = ResolveSampleAxis(planes_[kV].At(rows[kV], 0), sample_.height, sample_.wrap);
#if defined(__SSE2__)
    // The scalar Mix and Blend lane by lane: the same products and sums in the same order, no fused steps.
    std::vector<TexelPair>& texels = tTexelRows;
    const std::size_t span = static_cast<std::size_t>(texelMax_ - texelMin_ + 1);
    if (ty.first != rowFirst_ || ty.second != rowSecond_) {
      rowFirst_ = ty.first;
      rowSecond_ = ty.second;
      texels.resize(span * 2);
      for (int r = 0; r < 2; ++r) {
        const RgbaColour32* source = sample_.pixels +
                                     static_cast<std::size_t>(r == 0 ? ty.first : ty.second) *
                                         static_cast<std::size_t>(sample_.width) +
                                     static_cast<std::size_t>(texelMin_);
        for (std::size_t j = 0; j < span; ++j) {
          const RgbaColour32 p = source[j];
          const float a = p.a;
          texels[r * span + j] = {
              {static_cast<float>(p.r), static_cast<float>(p.g), static_cast<float>(p.b), 1.0f},
              {a, a, a, a}};
        }
      }
    }
    const TexelPair* bottom = texels.data() - texelMin_;
    const TexelPair* top = bottom + span;
    const __m128 rowWeights = _mm_set_ps(ty.weight, ty.weight, 1.0f - ty.weight, 1.0f - ty.weight);
    const float rgb = kByteToUnit * kByteToUnit * colour.a;
    const __m128 scale = _mm_set_ps(kByteToUnit, rgb, rgb, rgb);
    const __m128 tint = _mm_set_ps(colour.a, colour.b, colour.g, colour.r);
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 byteToUnit = _mm_set1_ps(kByteToUnit);
    const __m128 full = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i zeroI = _mm_setzero_si128();
    const auto tap = [](const TexelPair& t, __m128 weight) {
      return _mm_mul_ps(_mm_loadu_ps(t.rgb1), _mm_mul_ps(_mm_loadu_ps(t.alpha), weight));
    };
    for (std::int64_t k = from; k < to; ++k) {
      const ColumnTaps& c = columns[static_cast<std::size_t>(k)];
      const __m128 w = _mm_mul_ps(_mm_loadu_ps(c.weights), rowWeights);
      __m128 sum = tap(bottom[c.first], _mm_shuffle_ps(w, w, 0x00));
      sum = _mm_add_ps(sum, tap(bottom[c.second], _mm_shuffle_ps(w, w, 0x55)));
      sum = _mm_add_ps(sum, tap(top[c.first], _mm_shuffle_ps(w, w, 0xAA)));
      sum = _mm_add_ps(sum, tap(top[c.second], _mm_shuffle_ps(w, w, 0xFF)));
      const __m128 source = _mm_mul_ps(_mm_mul_ps(sum, scale), tint);
      const float sa = Unit(_mm_cvtss_f32(_mm_shuffle_ps(source, source, 0xFF)));
      if (sa <= 0.0f) continue;
      const __m128 alpha = _mm_set1_ps(sa);
      const __m128 keep = _mm_set1_ps(1.0f - sa);
      const __m128 s = _mm_min_ps(_mm_min_ps(_mm_max_ps(source, zero), one), alpha);
      std::int32_t bytes;
      std::memcpy(&bytes, &row[k], sizeof bytes);
      const __m128i d = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zeroI), zeroI);
      const __m128 v = _mm_add_ps(s, _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(d), byteToUnit), keep));
      const __m128 t = _mm_min_ps(_mm_max_ps(_mm_add_ps(_mm_mul_ps(v, full), half), zero), full);
      const __m128i i = _mm_cvttps_epi32(t);
      const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(i, i), i);
      bytes = _mm_cvtsi128_si32(packed);
      std::memcpy(static_cast<void*>(&row[k]), &bytes, sizeof bytes);
    }
#else
    for (std::int64_t k = from; k < to; ++k) {
      const ColumnTaps& c = columns[static_cast<std::size_t>(k)];
      row[k] = Blend(row[k], sample_.Mix({c.first, c.second, c.weights[1]}, ty, colour));
    }
#endif
  }

  PixelCanvas& canvas_;
  const Sampler& sample_;
  Edge edges_[3];
  // The box over the canvas, where the planes start, and the part of it within the clip that is drawn.
  std::int64_t px0_, px1_, py0_, py1_;
  std::int64_t drawX0_, drawX1_, drawY0_, drawY1_;
  float values_[kAttributes][3];
  Plane planes_[kAttributes];
  bool flatColour_ = false;
  bool table_ = false;
  bool columns_ = false;
  std::int32_t texelMin_ = 0;
  std::int32_t texelMax_ = 0;
  std::int32_t rowFirst_ = -1;
  std::int32_t rowSecond_ = -1;
  std::uint8_t lut_[4][256];
};

template <class Sampler>
std::int64_t Fill(PixelCanvas& canvas, const PixelCanvas::Clip& clip, const RasterVertex* v[3],
                  const std::int64_t x[3], const std::int64_t y[3], std::int64_t area, const bool smooth[3],
                  const Sampler& sample, RasterPath path) {
  const std::int64_t minX = std::min({x[0], x[1], x[2]});
  const std::int64_t maxX = std::max({x[0], x[1], x[2]});
  const std::int64_t minY = std::min({y[0], y[1], y[2]});
  const std::int64_t maxY = std::max({y[0], y[1], y[2]});
  // Pixels whose centres lie within the bounding box (grown by a pixel for smooth edges), cut to the
  // canvas; of those, the ones within the canvas's clip are drawn. The attributes' planes start at the
  // box's corner on the canvas whatever the clip, so a clip changes which pixels draw, not their values.
  const std::int64_t grow = (smooth[0] || smooth[1] || smooth[2]) ? kSubPixel : 0;
  const std::int64_t px0 = std::max<std::int64_t>(0, -FloorDiv(-(minX - grow - kHalfPixel), kSubPixel));
  const std::int64_t px1 =
      std::min<std::int64_t>(canvas.width() - 1, FloorDiv(maxX + grow - kHalfPixel, kSubPixel));
  const std::int64_t py0 = std::max<std::int64_t>(0, -FloorDiv(-(minY - grow - kHalfPixel), kSubPixel));
  const std::int64_t py1 =
      std::min<std::int64_t>(canvas.height() - 1, FloorDiv(maxY + grow - kHalfPixel, kSubPixel));
  if (std::max<std::int64_t>(px0, clip.x0) > std::min<std::int64_t>(px1, clip.x1 - 1) ||
      std::max<std::int64_t>(py0, clip.y0) > std::min<std::int64_t>(py1, clip.y1 - 1)) {
    return 0;
  }

  TriangleFiller<Sampler> filler(canvas, v, x, y, area, smooth, px0, px1, py0, py1, clip, sample);
  return path == RasterPath::PerPixel ? filler.PerPixel() : filler.Spans();
}

}  // namespace

void PixelCanvas::Reset(std::int32_t width, std::int32_t height, RgbaColour32 fill) {
  width_ = std::clamp(width, 0, kMaxCanvasSide);
  height_ = std::clamp(height, 0, kMaxCanvasSide);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Premultiply(fill));
  clip_ = {0, 0, width_, height_};
}

void PixelCanvas::SetClip(Clip clip) {
  clip_.x0 = std::clamp(clip.x0, 0, width_);
  clip_.y0 = std::clamp(clip.y0, 0, height_);
  clip_.x1 = std::clamp(clip.x1, clip_.x0, width_);
  clip_.y1 = std::clamp(clip.y1, clip_.y0, height_);
}

void CoverageBitmap::IndexTiles() {
  const std::int32_t across = tilesX();
  const std::int32_t down = tilesY();
  tileMaxima.assign(static_cast<std::size_t>(across) * static_cast<std::size_t>(down), 0);
  if (coverage.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    tileMaxima.clear();
    return;
  }
  // Each texel raises its own block and any block it borders, so a block holds every second tap too.
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint8_t byte = At(x, y);
      const std::int32_t tx0 = std::max(0, (x - 1) / kTile);
      const std::int32_t tx1 = std::min(across - 1, (x + 1) / kTile);
      const std::int32_t ty0 = std::max(0, (y - 1) / kTile);
      const std::int32_t ty1 = std::min(down - 1, (y + 1) / kTile);
      for (std::int32_t ty = ty0; ty <= ty1; ++ty) {
        for (std::int32_t tx = tx0; tx <= tx1; ++tx) {
          std::uint8_t& m = tileMaxima[static_cast<std::size_t>(ty) * static_cast<std::size_t>(across) +
                                       static_cast<std::size_t>(tx)];
          m = std::max(m, byte);
        }
      }
    }
  }
}

void PixelCanvas::CopyStraight(std::vector<RgbaColour32>& out) const {
  out.resize(pixels_.size());
  std::transform(pixels_.begin(), pixels_.end(), out.begin(), Unpremultiply);
}

void PixelCanvas::UnpremultiplyRows(std::int32_t y0, std::int32_t y1) {
  y0 = std::clamp(y0, 0, height_);
  y1 = std::clamp(y1, y0, height_);
  RgbaColour32* p = pixels_.data() + static_cast<std::ptrdiff_t>(y0) * width_;
  RgbaColour32* const end = pixels_.data() + static_cast<std::ptrdiff_t>(y1) * width_;
  // Most of a picture is opaque, which stays as it is: four pixels are passed over at once.
  constexpr std::uint64_t kOpaquePair = 0xFF000000FF000000ull;
  static_assert(sizeof(RgbaColour32) == 4);
  for (; end - p >= 4; p += 4) {
    std::uint64_t pairs[2];
    std::memcpy(pairs, static_cast<const void*>(p), sizeof pairs);
    if ((pairs[0] & pairs[1] & kOpaquePair) == kOpaquePair) continue;
    for (int k = 0; k < 4; ++k) p[k] = Unpremultiply(p[k]);
  }
  for (; p < end; ++p) *p = Unpremultiply(*p);
}

void PixelCanvas::ExchangePixels(std::vector<RgbaColour32>& storage) {
  pixels_.swap(storage);
  pixels_.clear();
  width_ = 0;
  height_ = 0;
  clip_ = {};
}

TriangleFill TriangleFill::Texture(const ImageTexture& texture) {
  TriangleFill fill;
  fill.kind_ = Kind::Texture;
  fill.texture_ = &texture;
  const std::span<const RgbaColour32> pixels = ImageTextureAccess::Pixels(texture);
  if (!pixels.empty() &&
      std::all_of(pixels.begin(), pixels.end(), [&](RgbaColour32 p) { return p == pixels.front(); })) {
    fill.oneColour_ = true;
    fill.oneTexel_ = pixels.front();
  }
  return fill;
}

TriangleFill TriangleFill::Coverage(const CoverageBitmap& bitmap) {
  TriangleFill fill;
  fill.kind_ = Kind::Coverage;
  fill.coverage_ = &bitmap;
  return fill;
}

TriangleFill TriangleFill::DistanceField(const CoverageBitmap& field, float spread, const GlyphStyle& style) {
  TriangleFill fill;
  fill.kind_ = Kind::DistanceField;
  fill.coverage_ = &field;
  fill.spread_ = spread;
  fill.style_ = &style;
  return fill;
}

RgbaColour32 BlendOver(RgbaColour32 dest, RgbaColour source) {
  return Blend(dest, source);
}

RgbaColour32 Premultiply(RgbaColour32 c) {
  const auto channel = [a = unsigned{c.a}](std::uint8_t v) {
    return static_cast<std::uint8_t>((unsigned{v} * a + 127u) / 255u);
  };
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

RgbaColour32 Unpremultiply(RgbaColour32 c) {
  if (c.a == 0) return {0, 0, 0, 0};
  // Opaque, the division below gives each channel back: no division for the common pixel.
  if (c.a == 255) return c;
  const auto channel = [a = unsigned{c.a}](std::uint8_t v) {
    return static_cast<std::uint8_t>(std::min(255u, (unsigned{v} * 255u + a / 2u) / a));
  };
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

std::int64_t DrawTriangle(PixelCanvas& canvas, const RasterVertex& a, const RasterVertex& b,
                          const RasterVertex& c, const TriangleFill& fill, std::uint8_t smoothEdges,
                          RasterPath path) {
  return DrawTriangle(canvas, canvas.clip(), a, b, c, fill, smoothEdges, path);
}

std::int64_t DrawTriangle(PixelCanvas& canvas, PixelCanvas::Clip clip, const RasterVertex& a,
                          const RasterVertex& b, const RasterVertex& c, const TriangleFill& fill,
                          std::uint8_t smoothEdges, RasterPath path) {
  clip = {std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, canvas.width()),
          std::min(clip.y1, canvas.height())};
  if (canvas.width() <= 0 || canvas.height() <= 0) return 0;
  const RasterVertex* v[3] = {&a, &b, &c};
  std::int64_t x[3];
  std::int64_t y[3];
  for (int i = 0; i < 3; ++i) {
    const Vector2D p = v[i]->position;
    // The negated test also turns away not-a-number.
    if (!(std::fabs(p.x) <= kMaxRasterCoordinate) || !(std::fabs(p.y) <= kMaxRasterCoordinate)) return 0;
    x[i] = std::llround(static_cast<double>(p.x) * static_cast<double>(kSubPixel));
    y[i] = std::llround(static_cast<double>(p.y) * static_cast<double>(kSubPixel));
  }
  std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (area == 0) return 0;
  // smooth[i]: the edge opposite vertex i.
  bool smooth[3] = {(smoothEdges & kSmoothEdgeBC) != 0, (smoothEdges & kSmoothEdgeCA) != 0,
                    (smoothEdges & kSmoothEdgeAB) != 0};
  if (area < 0) {
    // Counter-clockwise from here on, so inside is where every edge function is positive.
    std::swap(v[1], v[2]);
    std::swap(x[1], x[2]);
    std::swap(y[1], y[2]);
    std::swap(smooth[1], smooth[2]);
    area = -area;
  }

  switch (fill.kind()) {
    case TriangleFill::Kind::Solid:
      return Fill(canvas, clip, v, x, y, area, smooth, SolidSampler{}, path);
    case TriangleFill::Kind::Texture: {
      const ImageTexture& texture = *fill.texture();
      const std::span<const RgbaColour32> pixels = ImageTextureAccess::Pixels(texture);
      if (pixels.size() !=
          static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height())) {
        return 0;
      }
      if (fill.oneColour()) {
        return Fill(canvas, clip, v, x, y, area, smooth, UniformSampler{fill.oneTexel()}, path);
      }
      return Fill(canvas, clip, v, x, y, area, smooth,
                  TextureSampler{pixels.data(), texture.width(), texture.height(), texture.wrapMode()}, path);
    }
    case TriangleFill::Kind::Coverage: {
      const CoverageBitmap& bitmap = *fill.coverage();
      if (bitmap.width <= 0 || bitmap.height <= 0 ||
          bitmap.coverage.size() !=
              static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
        return 0;
      }
      return Fill(canvas, clip, v, x, y, area, smooth, CoverageSampler{&bitmap}, path);
    }
    case TriangleFill::Kind::DistanceField: {
      const CoverageBitmap& field = *fill.coverage();
      if (fill.style() == nullptr || !(fill.spread() > 0.0f) || field.width <= 0 || field.height <= 0 ||
          field.coverage.size() !=
              static_cast<std::size_t>(field.width) * static_cast<std::size_t>(field.height)) {
        return 0;
      }
      const GlyphStyle& style = *fill.style();
      const float offset = std::hypot(style.shadowOffset.x * static_cast<float>(field.width),
                                      style.shadowOffset.y * static_cast<float>(field.height));
      const float ramp = std::max(style.shadowSoftness, 1.0f / std::max(style.pixelsPerTexel, 1e-6f));
      DistanceFieldSampler sampler{&field, fill.spread() / 128.0f, &style, offset + ramp * 0.5f};
      sampler.pixel = 1.0f / style.pixelsPerTexel;
      sampler.drawsFrom = sampler.DrawsFrom();
      return Fill(canvas, clip, v, x, y, area, smooth, sampler, path);
    }
  }
  return 0;
}

}  // namespace quillora
