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

struct SolidSampler {
  RgbaColour operator()(float, float) const { return RgbaColour::White(); }
};

struct TextureSampler {
  const RgbaColour32* pixels;
  std::int32_t width;
  std::int32_t height;
  TextureWrapMode wrap;

  RgbaColour operator()(float u, float v) const {
    const TextureTaps tx = ResolveSampleAxis(u, width, wrap);
    const TextureTaps ty = ResolveSampleAxis(v, height, wrap);
    const auto at = [this](std::int32_t x, std::int32_t y) -> const RgbaColour32& {
      return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    };
    const RgbaColour32& p00 = at(tx.first, ty.first);
    const RgbaColour32& p10 = at(tx.second, ty.first);
    const RgbaColour32& p01 = at(tx.first, ty.second);
    const RgbaColour32& p11 = at(tx.second, ty.second);
    const float w00 = (1.0f - tx.weight) * (1.0f - ty.weight);
    const float w10 = tx.weight * (1.0f - ty.weight);
    const float w01 = (1.0f - tx.weight) * ty.weight;
    const float w11 = tx.weight * ty.weight;
    const auto mix = [&](std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
      return (static_cast<float>(a) * w00 + static_cast<float>(b) * w10 + static_cast<float>(c) * w01 +
              static_cast<float>(d) * w11) *
             kByteToUnit;
    };
    return {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g), mix(p00.b, p10.b, p01.b, p11.b),
            mix(p00.a, p10.a, p01.a, p11.a)};
  }
};

struct CoverageSampler {
  const CoverageBitmap* bitmap;

  // Zero outside the bitmap, so a glyph fades out at its raster's edge instead of smearing.
  float Texel(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) return 0.0f;
    return static_cast<float>(bitmap->At(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
  }

  RgbaColour operator()(float u, float v) const {
    if (!std::isfinite(u) || !std::isfinite(v)) return {1.0f, 1.0f, 1.0f, 0.0f};
    const double w = bitmap->width;
    const double h = bitmap->height;
    const double x = std::clamp(static_cast<double>(u) * w - 0.5, -2.0, w + 1.0);
    const double y = std::clamp(static_cast<double>(v) * h - 0.5, -2.0, h + 1.0);
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto tx = static_cast<float>(x - fx);
    const auto ty = static_cast<float>(y - fy);
    const auto ix = static_cast<std::int64_t>(fx);
    const auto iy = static_cast<std::int64_t>(fy);
    const float bottom = Texel(ix, iy) * (1.0f - tx) + Texel(ix + 1, iy) * tx;
    const float top = Texel(ix, iy + 1) * (1.0f - tx) + Texel(ix + 1, iy + 1) * tx;
    return {1.0f, 1.0f, 1.0f, (bottom * (1.0f - ty) + top * ty) * kByteToUnit};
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

  Edge(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1)
      : stepX(-(y1 - y0) * kSubPixel),
        stepY((x1 - x0) * kSubPixel),
        ax(x0),
        ay(y0),
        dx(x1 - x0),
        dy(y1 - y0) {
    // Inside is to the left of the edge. A top edge runs right to left; a left edge runs downwards.
    const bool topLeft = (dy == 0 && dx < 0) || dy < 0;
    bias = topLeft ? 0 : -1;
  }

  std::int64_t At(std::int64_t px, std::int64_t py) const { return dx * (py - ay) - dy * (px - ax); }
};

template <class Sampler>
std::int64_t Fill(PixelCanvas& canvas, const RasterVertex* v[3], const std::int64_t x[3],
                  const std::int64_t y[3], std::int64_t area, const Sampler& sample) {
  const std::int64_t minX = std::min({x[0], x[1], x[2]});
  const std::int64_t maxX = std::max({x[0], x[1], x[2]});
  const std::int64_t minY = std::min({y[0], y[1], y[2]});
  const std::int64_t maxY = std::max({y[0], y[1], y[2]});
  // Pixels whose centres lie within the bounding box, cut to the canvas's clip.
  const PixelCanvas::Clip& clip = canvas.clip();
  const std::int64_t px0 = std::max<std::int64_t>(clip.x0, -FloorDiv(-(minX - kHalfPixel), kSubPixel));
  const std::int64_t px1 = std::min<std::int64_t>(clip.x1 - 1, FloorDiv(maxX - kHalfPixel, kSubPixel));
  const std::int64_t py0 = std::max<std::int64_t>(clip.y0, -FloorDiv(-(minY - kHalfPixel), kSubPixel));
  const std::int64_t py1 = std::min<std::int64_t>(clip.y1 - 1, FloorDiv(maxY - kHalfPixel, kSubPixel));
  if (px0 > px1 || py0 > py1) return 0;

  // Edge i is opposite vertex i, so E_i / area is vertex i's barycentric weight.
  const Edge edges[3] = {Edge(x[1], y[1], x[2], y[2]), Edge(x[2], y[2], x[0], y[0]),
                         Edge(x[0], y[0], x[1], y[1])};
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
      if (e0 + edges[0].bias >= 0 && e1 + edges[1].bias >= 0 && e2 + edges[2].bias >= 0) {
        const auto w1 = static_cast<float>(static_cast<double>(e1) * invArea);
        const auto w2 = static_cast<float>(static_cast<double>(e2) * invArea);
        const float w0 = 1.0f - w1 - w2;
        const float u = v[0]->uv.x * w0 + v[1]->uv.x * w1 + v[2]->uv.x * w2;
        const float t = v[0]->uv.y * w0 + v[1]->uv.y * w1 + v[2]->uv.y * w2;
        const RgbaColour s = sample(u, t);
        const RgbaColour source{s.r * (colour[0].r * w0 + colour[1].r * w1 + colour[2].r * w2),
                                s.g * (colour[0].g * w0 + colour[1].g * w1 + colour[2].g * w2),
                                s.b * (colour[0].b * w0 + colour[1].b * w1 + colour[2].b * w2),
                                s.a * (colour[0].a * w0 + colour[1].a * w1 + colour[2].a * w2)};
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
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
  clip_ = {0, 0, width_, height_};
}

void PixelCanvas::SetClip(Clip clip) {
  clip_.x0 = std::clamp(clip.x0, 0, width_);
  clip_.y0 = std::clamp(clip.y0, 0, height_);
  clip_.x1 = std::clamp(clip.x1, clip_.x0, width_);
  clip_.y1 = std::clamp(clip.y1, clip_.y0, height_);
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

RgbaColour32 BlendOver(RgbaColour32 dest, RgbaColour source) {
  const float sa = Unit(source.a);
  if (sa <= 0.0f) return dest;
  const float da = static_cast<float>(dest.a) * kByteToUnit;
  const float keep = da * (1.0f - sa);
  const float outA = sa + keep;
  const float inv = 1.0f / outA;
  const auto channel = [&](float s, std::uint8_t d) {
    return ToByte((Unit(s) * sa + static_cast<float>(d) * kByteToUnit * keep) * inv);
  };
  return {channel(source.r, dest.r), channel(source.g, dest.g), channel(source.b, dest.b), ToByte(outA)};
}

std::int64_t DrawTriangle(PixelCanvas& canvas, const RasterVertex& a, const RasterVertex& b,
                          const RasterVertex& c, const TriangleFill& fill) {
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
  if (area < 0) {
    // Counter-clockwise from here on, so inside is where every edge function is positive.
    std::swap(v[1], v[2]);
    std::swap(x[1], x[2]);
    std::swap(y[1], y[2]);
    area = -area;
  }

  switch (fill.kind()) {
    case TriangleFill::Kind::Solid:
      return Fill(canvas, v, x, y, area, SolidSampler{});
    case TriangleFill::Kind::Texture: {
      const ImageTexture& texture = *fill.texture();
      const std::span<const RgbaColour32> pixels = ImageTextureAccess::Pixels(texture);
      if (pixels.size() !=
          static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height())) {
        return 0;
      }
      return Fill(canvas, v, x, y, area,
                  TextureSampler{pixels.data(), texture.width(), texture.height(), texture.wrapMode()});
    }
    case TriangleFill::Kind::Coverage: {
      const CoverageBitmap& bitmap = *fill.coverage();
      if (bitmap.width <= 0 || bitmap.height <= 0 ||
          bitmap.coverage.size() !=
              static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
        return 0;
      }
      return Fill(canvas, v, x, y, area, CoverageSampler{&bitmap});
    }
  }
  return 0;
}

}  // namespace quillora
