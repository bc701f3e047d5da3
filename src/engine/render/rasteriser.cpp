#include "engine/render/rasteriser.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/media/image_texture.h"
#include "platform/image_texture.h"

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
    const TextureTaps tx = ResolveSampleAxis(u, width, wrap);
    const TextureTaps ty = ResolveSampleAxis(v, height, wrap);
    const auto at = [this](std::int32_t x, std::int32_t y) -> const RgbaColour32& {
      return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    };
    const RgbaColour32* taps[4] = {&at(tx.first, ty.first), &at(tx.second, ty.first),
                                   &at(tx.first, ty.second), &at(tx.second, ty.second)};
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
};

// Bilinear in a byte bitmap, `outside` beyond it.
float SampleBytes(const CoverageBitmap& bitmap, float u, float v, float outside) {
  if (!std::isfinite(u) || !std::isfinite(v)) return outside;
  const auto w = static_cast<float>(bitmap.width);
  const auto h = static_cast<float>(bitmap.height);
  const float x = std::clamp(u * w - 0.5f, -2.0f, w + 1.0f);
  const float y = std::clamp(v * h - 0.5f, -2.0f, h + 1.0f);
  const float fx = std::floor(x);
  const float fy = std::floor(y);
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

  // Signed distance in texels, positive inside; beyond the field as far outside as it reaches.
  float Distance(float u, float v) const {
    return (SampleBytes(*field, u, v, 0.0f) - 128.0f) * texelsPerByte;
  }
  // How much of a pixel lies inside an edge `distance` texels away, with a ramp of at least one pixel.
  float Ramp(float distance, float softness) const {
    const float pixel = 1.0f / style->pixelsPerTexel;
    const float width = std::max(pixel, softness);
    return Unit(distance / width + 0.5f);
  }

  RgbaColour operator()(float u, float v, const RgbaColour& colour) const {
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
};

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
    if (smooth) {
      const double length = std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) +
                                      static_cast<double>(dy) * static_cast<double>(dy));
      pixelsPerUnit = 1.0 / (length * static_cast<double>(kSubPixel));
      reach = static_cast<std::int64_t>(std::ceil(0.5 * length * static_cast<double>(kSubPixel)));
    }
  }

  std::int64_t At(std::int64_t px, std::int64_t py) const { return dx * (py - ay) - dy * (px - ax); }
  bool Inside(std::int64_t e) const { return smooth ? e + reach > 0 : e + bias >= 0; }
  // The part of the pixel inside a smooth edge; 1 for a hard one.
  float Cover(std::int64_t e) const {
    if (!smooth) return 1.0f;
    return Unit(static_cast<float>(static_cast<double>(e) * pixelsPerUnit + 0.5));
  }
};

template <class Sampler>
std::int64_t Fill(PixelCanvas& canvas, const RasterVertex* v[3], const std::int64_t x[3],
                  const std::int64_t y[3], std::int64_t area, const bool smooth[3], const Sampler& sample) {
  const std::int64_t minX = std::min({x[0], x[1], x[2]});
  const std::int64_t maxX = std::max({x[0], x[1], x[2]});
  const std::int64_t minY = std::min({y[0], y[1], y[2]});
  const std::int64_t maxY = std::max({y[0], y[1], y[2]});
  // Pixels whose centres lie within the bounding box (grown by a pixel for smooth edges), cut to the
  // canvas's clip.
  const PixelCanvas::Clip& clip = canvas.clip();
  const std::int64_t grow = (smooth[0] || smooth[1] || smooth[2]) ? kSubPixel : 0;
  const std::int64_t px0 = std::max<std::int64_t>(clip.x0, -FloorDiv(-(minX - grow - kHalfPixel), kSubPixel));
  const std::int64_t px1 = std::min<std::int64_t>(clip.x1 - 1, FloorDiv(maxX + grow - kHalfPixel, kSubPixel));
  const std::int64_t py0 = std::max<std::int64_t>(clip.y0, -FloorDiv(-(minY - grow - kHalfPixel), kSubPixel));
  const std::int64_t py1 = std::min<std::int64_t>(clip.y1 - 1, FloorDiv(maxY + grow - kHalfPixel, kSubPixel));
  if (px0 > px1 || py0 > py1) return 0;

  // Edge i is opposite vertex i, so E_i / area is vertex i's barycentric weight.
  const Edge edges[3] = {Edge(x[1], y[1], x[2], y[2], smooth[0]), Edge(x[2], y[2], x[0], y[0], smooth[1]),
                         Edge(x[0], y[0], x[1], y[1], smooth[2])};
  const double invArea = 1.0 / static_cast<double>(area);

  RgbaColour colour[3];
  for (int i = 0; i < 3; ++i) {
    const RgbaColour& c = v[i]->colour;
    colour[i] = {Unit(c.r), Unit(c.g), Unit(c.b), Unit(c.a)};
  }

  std::int64_t covered = 0;
  for (std::int64_t py = py0; py <= py1; ++py) {
    const std::int64_t cy = py * kSubPixel + kHalfPixel;
    const std::int64_t cx = px0 * kSubPixel + kHalfPixel;
    std::int64_t e0 = edges[0].At(cx, cy);
    std::int64_t e1 = edges[1].At(cx, cy);
    std::int64_t e2 = edges[2].At(cx, cy);
    RgbaColour32* row = &canvas.At(0, static_cast<std::int32_t>(py));
    for (std::int64_t px = px0; px <= px1; ++px) {
      if (edges[0].Inside(e0) && edges[1].Inside(e1) && edges[2].Inside(e2)) {
        auto w1 = static_cast<float>(static_cast<double>(e1) * invArea);
        auto w2 = static_cast<float>(static_cast<double>(e2) * invArea);
        float w0 = 1.0f - w1 - w2;
        if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) {
          // A centre just outside a smooth edge samples the triangle's nearest side, not past it (where a
          // repeating texture would bring in its opposite edge).
          w0 = std::max(w0, 0.0f);
          w1 = std::max(w1, 0.0f);
          w2 = std::max(w2, 0.0f);
          const float sum = w0 + w1 + w2;
          w0 /= sum;
          w1 /= sum;
          w2 /= sum;
        }
        const float u = v[0]->uv.x * w0 + v[1]->uv.x * w1 + v[2]->uv.x * w2;
        const float t = v[0]->uv.y * w0 + v[1]->uv.y * w1 + v[2]->uv.y * w2;
        const RgbaColour c{Unit(colour[0].r * w0 + colour[1].r * w1 + colour[2].r * w2),
                           Unit(colour[0].g * w0 + colour[1].g * w1 + colour[2].g * w2),
                           Unit(colour[0].b * w0 + colour[1].b * w1 + colour[2].b * w2),
                           Unit(colour[0].a * w0 + colour[1].a * w1 + colour[2].a * w2)};
        RgbaColour source = sample(u, t, c);
        const float cover = edges[0].Cover(e0) * edges[1].Cover(e1) * edges[2].Cover(e2);
        if (cover < 1.0f) source = Scaled(source, cover);
        RgbaColour32& dest = row[px];
        dest = BlendOver(dest, source);
        ++covered;
      }
      e0 += edges[0].stepX;
      e1 += edges[1].stepX;
      e2 += edges[2].stepX;
    }
  }
  return covered;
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

void PixelCanvas::CopyStraight(std::vector<RgbaColour32>& out) const {
  out.resize(pixels_.size());
  std::transform(pixels_.begin(), pixels_.end(), out.begin(), Unpremultiply);
}

TriangleFill TriangleFill::Texture(const ImageTexture& texture) {
  TriangleFill fill;
  fill.kind_ = Kind::Texture;
  fill.texture_ = &texture;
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

RgbaColour32 Premultiply(RgbaColour32 c) {
  const auto channel = [a = unsigned{c.a}](std::uint8_t v) {
    return static_cast<std::uint8_t>((unsigned{v} * a + 127u) / 255u);
  };
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

RgbaColour32 Unpremultiply(RgbaColour32 c) {
  if (c.a == 0) return {0, 0, 0, 0};
  const auto channel = [a = unsigned{c.a}](std::uint8_t v) {
    return static_cast<std::uint8_t>(std::min(255u, (unsigned{v} * 255u + a / 2u) / a));
  };
  return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

std::int64_t DrawTriangle(PixelCanvas& canvas, const RasterVertex& a, const RasterVertex& b,
                          const RasterVertex& c, const TriangleFill& fill, std::uint8_t smoothEdges) {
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
      return Fill(canvas, v, x, y, area, smooth, SolidSampler{});
    case TriangleFill::Kind::Texture: {
      const ImageTexture& texture = *fill.texture();
      const std::span<const RgbaColour32> pixels = ImageTextureAccess::Pixels(texture);
      if (pixels.size() !=
          static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height())) {
        return 0;
      }
      return Fill(canvas, v, x, y, area, smooth,
                  TextureSampler{pixels.data(), texture.width(), texture.height(), texture.wrapMode()});
    }
    case TriangleFill::Kind::Coverage: {
      const CoverageBitmap& bitmap = *fill.coverage();
      if (bitmap.width <= 0 || bitmap.height <= 0 ||
          bitmap.coverage.size() !=
              static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
        return 0;
      }
      return Fill(canvas, v, x, y, area, smooth, CoverageSampler{&bitmap});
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
      return Fill(canvas, v, x, y, area, smooth,
                  DistanceFieldSampler{&field, fill.spread() / 128.0f, &style, offset + ramp * 0.5f});
    }
  }
  return 0;
}

}  // namespace quillora
