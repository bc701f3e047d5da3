#include "engine/render/renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#if defined(__linux__)
#include <sched.h>
#endif

#include "engine/media/image_codec.h"
#include "engine/media/image_texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/screen.h"
#include "engine/text/font.h"
#include "engine/ui/rect_mask.h"
#include "platform/font_material.h"
#include "platform/material.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "platform/ui_graphic.h"

namespace quillora {
namespace {

float Length(Vector2D v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

bool ValidSize(std::int32_t width, std::int32_t height) {
  const bool sides =
      width >= 1 && width <= ImageTexture::kMaxSide && height >= 1 && height <= ImageTexture::kMaxSide;
  return sides && std::int64_t{width} * height <= ImageLimits{}.maxPixels;
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void Renderer::Record(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                      const TriangleFill& fill, std::uint8_t smooth) {
  DrawOp& op = ops_.emplace_back(DrawOp{{a, b, c}, fill, 0, smooth, canvas_.clip(), 0.0f, 0.0f});
  if (fill.kind() == TriangleFill::Kind::DistanceField) {
    op.style = static_cast<std::uint32_t>(styles_.size());
    styles_.push_back(*fill.style());
  }
  op.minY = std::min({a.position.y, b.position.y, c.position.y});
  op.maxY = std::max({a.position.y, b.position.y, c.position.y});
}

std::size_t Renderer::UsableProcessors() {
#if defined(__linux__)
  // A process held to a few processors (taskset, a container's share) gains nothing from more threads.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

double Renderer::TriangleArea(double enough) const {
  const auto width = static_cast<float>(canvas_.width());
  const auto height = static_cast<float>(canvas_.height());
  double area = 0.0;
  for (const DrawOp& op : ops_) {
    // The box within the canvas; a coordinate that is not a number counts as the canvas's whole side.
    const auto side = [](float low, float high, float size) {
      const float from = low > 0.0f ? std::min(low, size) : 0.0f;
      const float to = high < size ? std::max(high, 0.0f) : size;
      return static_cast<double>(std::max(0.0f, to - from));
    };
    const float minX = std::min({op.v[0].position.x, op.v[1].position.x, op.v[2].position.x});
    const float maxX = std::max({op.v[0].position.x, op.v[1].position.x, op.v[2].position.x});
    area += side(minX, maxX, width) * side(op.minY, op.maxY, height);
    if (area >= enough) break;
  }
  return area;
}

void Renderer::SortIntoBands(std::size_t bands) {
  // A smooth edge reaches a pixel past the triangle; two keep the test safe.
  constexpr float kReach = 2.0f;
  const auto last = static_cast<std::int64_t>(bands) - 1;
  const auto bandOf = [&](float y) {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(y / kBandRows)), 0, last);
  };
  const auto span = [&](const DrawOp& op) {
    // Not a number or beyond the rasteriser's range: every band, where the rasteriser turns it away.
    if (!(std::fabs(op.minY) <= kMaxRasterCoordinate) || !(std::fabs(op.maxY) <= kMaxRasterCoordinate)) {
      return std::pair<std::int64_t, std::int64_t>{0, last};
    }
    return std::pair{bandOf(op.minY - kReach), bandOf(op.maxY + kReach)};
  };
  // A counting sort: how many triangles each band holds, where each band starts, then the triangles.
  bandStart_.assign(bands + 1, 0);
  for (const DrawOp& op : ops_) {
    const auto [first, end] = span(op);
    for (std::int64_t b = first; b <= end; ++b) ++bandStart_[static_cast<std::size_t>(b) + 1];
  }
  for (std::size_t b = 0; b < bands; ++b) bandStart_[b + 1] += bandStart_[b];
  bandOps_.resize(bandStart_[bands]);
  for (std::size_t i = 0; i < ops_.size(); ++i) {
    const auto [first, end] = span(ops_[i]);
    for (std::int64_t b = first; b <= end; ++b) {
      bandOps_[bandStart_[static_cast<std::size_t>(b)]++] = static_cast<std::uint32_t>(i);
    }
  }
  // Each start has moved to the next band's; move them back.
  for (std::size_t b = bands; b > 0; --b) bandStart_[b] = bandStart_[b - 1];
  bandStart_[0] = 0;
}

void Renderer::DrawBand(std::size_t band, const BandWork& work) {
  const auto y0 = static_cast<std::int32_t>(band) * kBandRows;
  const std::int32_t y1 = std::min(canvas_.height(), y0 + kBandRows);
  if (work.fill) {
    const std::span<RgbaColour32> pixels = canvas_.pixels();
    const auto width = static_cast<std::ptrdiff_t>(canvas_.width());
    std::fill(pixels.begin() + y0 * width, pixels.begin() + y1 * width, work.background);
  }
  for (std::uint32_t k = bandStart_[band]; k < bandStart_[band + 1]; ++k) {
    const DrawOp& op = ops_[bandOps_[k]];
    const PixelCanvas::Clip clip{op.clip.x0, std::max(op.clip.y0, y0), op.clip.x1, std::min(op.clip.y1, y1)};
    if (clip.y0 >= clip.y1) continue;
    if (op.fill.kind() == TriangleFill::Kind::DistanceField) {
      const TriangleFill fill =
          TriangleFill::DistanceField(*op.fill.coverage(), op.fill.spread(), styles_[op.style]);
      DrawTriangle(canvas_, clip, op.v[0], op.v[1], op.v[2], fill, op.smooth);
    } else {
      DrawTriangle(canvas_, clip, op.v[0], op.v[1], op.v[2], op.fill, op.smooth);
    }
  }
  if (work.straight) canvas_.UnpremultiplyRows(y0, y1);
}

void Renderer::DrawBandsLeft(const BandWork& work) {
  const std::size_t bands = bandStart_.size() - 1;
  for (;;) {
    const std::size_t band = nextBand_.fetch_add(1, std::memory_order_relaxed);
    if (band >= bands) return;
    DrawBand(band, work);
  }
}

void Renderer::WorkerLoop(std::size_t worker) {
  std::uint64_t seen = 0;
  for (;;) {
    bool helps = false;
    BandWork work{};
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
      if (stopping_) return;
      seen = round_;
      helps = worker + 1 < roundThreads_;
      work = roundWork_;
    }
    if (helps) {
      DrawBandsLeft(work);
      const std::lock_guard lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }
}

void Renderer::Flush(BandWork work) {
  const std::int32_t height = canvas_.height();
  const std::size_t bands = static_cast<std::size_t>(std::max(1, (height + kBandRows - 1) / kBandRows));
  std::size_t threads = threadCount_;
  if (threads == 0) {
    // Below this many pixels a frame is quicker drawn than handed out; and until the threads are started,
    // a frame with less than kWorthStarting pixels of triangles to draw is drawn here too, since starting
    // them costs more than it would save (a one-off capture of a few letters, say).
    constexpr std::int64_t kSmallCanvas = 256 * 256;
    constexpr double kWorthStarting = 1024.0 * 1024.0;
    const bool small = std::int64_t{canvas_.width()} * height < kSmallCanvas ||
                       (workers_.empty() && TriangleArea(kWorthStarting) < kWorthStarting);
    threads = small ? 1 : std::min(UsableProcessors(), kMaxThreads);
  }
  threads = std::clamp<std::size_t>(threads, 1, bands);
  lastThreads_ = threads;
  SortIntoBands(bands);
  nextBand_.store(0, std::memory_order_relaxed);
  if (threads == 1) {
    DrawBandsLeft(work);
  } else {
    {
      // The lock orders the list and the count above before every worker's reads.
      const std::lock_guard lock(mutex_);
      while (workers_.size() + 1 < threads) {
        const std::size_t worker = workers_.size();
        workers_.emplace_back([this, worker] { WorkerLoop(worker); });
      }
      roundThreads_ = threads;
      roundWork_ = work;
      pending_ = threads - 1;
      ++round_;
    }
    wake_.notify_all();
    DrawBandsLeft(work);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return pending_ == 0; });
  }
  ops_.clear();
  styles_.clear();
  textures_.clear();
}

Renderer::Placement Renderer::PlacementOf(const SceneObject& object) {
  const Vector3D o = object.TransformPoint({0.0f, 0.0f, 0.0f});
  const Vector3D x = object.TransformPoint({1.0f, 0.0f, 0.0f}) - o;
  const Vector3D y = object.TransformPoint({0.0f, 1.0f, 0.0f}) - o;
  const Vector3D z = object.TransformPoint({0.0f, 0.0f, 1.0f}) - o;
  return {{o.x, o.y}, {x.x, x.y}, {y.x, y.y}, {z.x, z.y}};
}

TextureStatus Renderer::Render(Screen& screen, std::int32_t width, std::int32_t height,
                               RgbaColour background) {
  return RenderScreen(screen, width, height, background, false);
}

TextureStatus Renderer::RenderScreen(Screen& screen, std::int32_t width, std::int32_t height,
                                     RgbaColour background, bool straight) {
  if (!ValidSize(width, height)) {
    return TextureError{
        TextureErrorKind::InvalidArgument,
        fmt::format("Cannot capture the screen at {} x {} pixels: each side must be 1 to {} pixels "
                    "and the whole at most {} pixels.",
                    width, height, ImageTexture::kMaxSide, ImageLimits{}.maxPixels)};
  }
  glyphs_.Trim();
  // Each band puts the background down under its own rows, unless the canvas changes size: its storage
  // is then written anyway, so the background goes down with it.
  const RgbaColour32 fill = Premultiply(RgbaColour32(background));
  const bool sameSize = canvas_.width() == width && canvas_.height() == height;
  if (sameSize) {
    canvas_.SetClip({0, 0, width, height});
  } else {
    canvas_.Reset(width, height, RgbaColour32(background));
  }
  for (std::size_t i = 0; i < screen.rootCount(); ++i) DrawTree(screen.root(i));
  Flush({sameSize, fill, straight});
  return std::monostate{};
}

void Renderer::DrawTree(SceneObject& object) {
  if (!object.alive() || !object.activeSelf()) return;
  object.FindComponents<UiBehaviour>(components_);
  for (UiBehaviour* component : components_) {
    if (const auto* label = dynamic_cast<const RichTextLabel*>(component)) {
      RecordLabel(*label);
    } else if (const auto* graphic = dynamic_cast<const UiGraphic*>(component)) {
      RecordGraphic(*graphic);
    }
  }
  const RectMask* mask = RectMask::On(object);
  if (mask == nullptr) {
    for (std::size_t i = 0; i < object.childCount(); ++i) DrawTree(object.child(i));
    return;
  }
  // The children draw the pixels whose centres lie inside the mask, and inside any mask around it.
  const PixelCanvas::Clip outer = canvas_.clip();
  const Rectangle2D r = mask->screenRect();
  const auto edge = [](float v) {
    const float e = std::ceil(v - 0.5f);
    if (!(e > -1.0f)) return -1;  // also not a number
    return e < 16385.0f ? static_cast<std::int32_t>(e) : 16385;
  };
  canvas_.SetClip({std::max(outer.x0, edge(r.x)), std::max(outer.y0, edge(r.y)),
                   std::min(outer.x1, edge(r.xMax())), std::min(outer.y1, edge(r.yMax()))});
  for (std::size_t i = 0; i < object.childCount(); ++i) DrawTree(object.child(i));
  canvas_.SetClip(outer);
}

Renderer::LabelStyle Renderer::StyleOf(const RichTextLabel& label, const TextMaterial& laidOut) {
  namespace fm = font_material;
  LabelStyle out;
  const Material* m = label.fontMaterial().get();
  const auto number = [m](std::string_view name, float fallback) {
    const float v = m != nullptr ? m->GetFloat(name, fallback) : fallback;
    return std::isfinite(v) ? v : fallback;
  };
  const auto length = [&](std::string_view name) {
    return std::clamp(number(name, 0.0f), 0.0f, kMaxStyleEms);
  };
  const auto colour = [m](std::string_view name, RgbaColour fallback) {
    return m != nullptr ? m->GetColour(name, fallback) : fallback;
  };
  const auto on = [m](std::string_view keyword) { return m != nullptr && m->IsKeywordEnabled(keyword); };

  out.ems.faceColour = colour(fm::kFaceColour, fm::kDefaultFaceColour);
  out.ems.faceSoftness = length(fm::kFaceSoftness);
  // The label's own outline as its last layout stored it, like the rest of what it draws.
  const float ownWidth = std::isfinite(laidOut.outlineWidth) ? laidOut.outlineWidth : 0.0f;
  if (ownWidth > 0.0f) {
    out.ems.outline = true;
    out.ems.outlineColour = laidOut.outlineColour;
    out.ems.outlineWidth = std::min(ownWidth, kMaxStyleEms);
    out.ems.outlineSoftness = on(fm::kOutlineKeyword) ? length(fm::kOutlineSoftness) : 0.0f;
  } else if (on(fm::kOutlineKeyword)) {
    out.ems.outline = true;
    out.ems.outlineColour = colour(fm::kOutlineColour, fm::kDefaultOutlineColour);
    out.ems.outlineWidth = length(fm::kOutlineWidth);
    out.ems.outlineSoftness = length(fm::kOutlineSoftness);
  }
  const float grow = out.ems.outline ? out.ems.outlineWidth + out.ems.outlineSoftness * 0.5f : 0.0f;
  out.reachEm = std::max(grow, out.ems.faceSoftness * 0.5f);
  out.faceReachEm = out.reachEm;
  if (on(fm::kGlowKeyword)) {
    out.ems.glow = true;
    out.ems.glowColour = colour(fm::kGlowColour, fm::kDefaultGlowColour);
    out.ems.glowSize = length(fm::kGlowSize);
    out.ems.glowStrength = std::max(0.0f, number(fm::kGlowStrength, fm::kDefaultGlowStrength));
    out.reachEm = std::max(out.reachEm, grow + out.ems.glowSize);
  }
  if (on(fm::kShadowKeyword)) {
    const Vector4D offset = m->GetVector(fm::kShadowOffset, fm::kDefaultShadowOffset);
    const auto clampOffset = [](float v) {
      return std::isfinite(v) ? std::clamp(v, -kMaxStyleEms, kMaxStyleEms) : 0.0f;
    };
    out.ems.shadow = true;
    out.ems.shadowColour = colour(fm::kShadowColour, fm::kDefaultShadowColour);
    out.shadowOffsetEm = {clampOffset(offset.x), clampOffset(offset.y)};
    out.ems.shadowSoftness = length(fm::kShadowSoftness);
    out.ems.shadowDilation = length(fm::kShadowDilation);
    out.reachEm =
        std::max(out.reachEm, grow + out.ems.shadowDilation + out.ems.shadowSoftness * 0.5f +
                                  std::max(std::fabs(out.shadowOffsetEm.x), std::fabs(out.shadowOffsetEm.y)));
  }
  return out;
}

void Renderer::DrawLabel(const RichTextLabel& label) {
  RecordLabel(label);
  Flush();
}

void Renderer::DrawGraphic(const UiGraphic& graphic) {
  RecordGraphic(graphic);
  Flush();
}

void Renderer::RecordLabel(const RichTextLabel& label) {
  if (!label.alive() || !label.attached() || !label.IsActive()) return;
  const TextGeometry& geometry = label.textGeometry();
  if (geometry.subMeshes.empty()) return;

  const Placement place = PlacementOf(label.sceneObject());
  // Glyphs are rendered at the size they take on the screen, not in the label's units.
  const float emPixels = label.fontSize() * std::max(Length(place.xAxis), Length(place.yAxis));
  const LabelStyle style = StyleOf(label, geometry.subMeshes.front().material);

  // Every glyph's glow and shadow first, then every glyph's face and outline over them.
  const bool underLayers = style.ems.glow || style.ems.shadow;
  for (const bool under : {true, false}) {
    if (under && !underLayers) continue;
    for (const TextSubMesh& sub : geometry.subMeshes) {
      const TextMaterial& material = sub.material;
      if (material.font == nullptr || material.face == nullptr) continue;
      FontFace& face = *material.face;
      const TextMeshData& mesh = sub.mesh;
      const std::size_t count = std::min({mesh.positions.size(), mesh.colours.size(), mesh.uv0.size()});
      // Each quad has its four vertices together (bottom-left, top-left, top-right, bottom-right) and one
      // glyph; its corners are taken past the glyph box as far as the style reaches.
      for (std::size_t quad = 0; quad < mesh.glyphs.size() && quad * 4 + 3 < count; ++quad) {
        const GlyphRaster* raster = glyphs_.Find(*material.font, face, mesh.glyphs[quad], emPixels,
                                                 material.syntheticBold, style.reachEm);
        if (raster == nullptr || (under && raster->colour != nullptr)) continue;
        DrawGlyph(place, mesh, quad * 4, *raster, style, under);
      }
    }
  }
}

void Renderer::DrawGlyph(const Placement& place, const TextMeshData& mesh, std::size_t first,
                         const GlyphRaster& raster, const LabelStyle& style, bool underLayers) {
  Vector2D corner[4];
  RgbaColour colour[4];
  for (std::size_t k = 0; k < 4; ++k) {
    corner[k] = place.Apply(mesh.positions[first + k]);
    colour[k] = mesh.colours[first + k].ToColour();
  }
  // The quad's corners in its own coordinates: bottom-left (0, 0), top-left (0, 1), top-right (1, 1),
  // bottom-right (1, 0), as the layout's uv0 gives them.
  const auto at = [&corner](float s, float t) {
    const float a = (1.0f - s) * (1.0f - t);
    const float b = (1.0f - s) * t;
    const float c = s * t;
    const float d = s * (1.0f - t);
    return Vector2D{corner[0].x * a + corner[1].x * b + corner[2].x * c + corner[3].x * d,
                    corner[0].y * a + corner[1].y * b + corner[2].y * c + corner[3].y * d};
  };
  const Vector2D boxSize{raster.boxMax.x - raster.boxMin.x, raster.boxMax.y - raster.boxMin.y};

  if (raster.colour != nullptr) {
    // A colour glyph keeps its own colours; the label's alpha still fades it.
    RasterVertex v[4];
    const Vector2D uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) v[k] = {corner[k], uv[k], {1.0f, 1.0f, 1.0f, colour[k].a}};
    const TriangleFill fill = TriangleFill::Texture(*raster.colour);
    Record(v[0], v[1], v[2], fill);
    Record(v[2], v[3], v[0], fill);
    return;
  }
  if (!(boxSize.x > 0.0f && boxSize.y > 0.0f)) return;

  // How far past the box the style reaches, in the quad's coordinates, with room for the edge's ramp.
  const float texels = raster.texelsPerEm;
  const float fieldWidth = static_cast<float>(raster.field.width);
  const float fieldHeight = static_cast<float>(raster.field.height);
  // The face and outline reach less far than a glow or a shadow: their pass draws smaller quads.
  const float padEm = (underLayers ? style.reachEm : style.faceReachEm) + 2.0f / std::max(texels, 1.0f);
  const float padS = std::min(padEm * texels / (boxSize.x * fieldWidth), kMaxPad);
  const float padT = std::min(padEm * texels / (boxSize.y * fieldHeight), kMaxPad);
  const float s0 = -padS;
  const float s1 = 1.0f + padS;
  const float t0 = -padT;
  const float t1 = 1.0f + padT;
  const Vector2D quadUv[4] = {{s0, t0}, {s0, t1}, {s1, t1}, {s1, t0}};
  RasterVertex v[4];
  for (int k = 0; k < 4; ++k) {
    const Vector2D q = quadUv[k];
    const float a = (1.0f - q.x) * (1.0f - q.y);
    const float b = (1.0f - q.x) * q.y;
    const float c = q.x * q.y;
    const float d = q.x * (1.0f - q.y);
    v[k].position = at(q.x, q.y);
    v[k].uv = {raster.boxMin.x + q.x * boxSize.x, raster.boxMin.y + q.y * boxSize.y};
    v[k].colour = {colour[0].r * a + colour[1].r * b + colour[2].r * c + colour[3].r * d,
                   colour[0].g * a + colour[1].g * b + colour[2].g * c + colour[3].g * d,
                   colour[0].b * a + colour[1].b * b + colour[2].b * c + colour[3].b * d,
                   colour[0].a * a + colour[1].a * b + colour[2].a * c + colour[3].a * d};
  }

  GlyphStyle shade = style.ems;
  shade.underLayers = underLayers;
  shade.faceSoftness *= texels;
  shade.outlineWidth *= texels;
  shade.outlineSoftness *= texels;
  shade.shadowSoftness *= texels;
  shade.shadowDilation *= texels;
  shade.glowSize *= texels;
  shade.shadowOffset = {style.shadowOffsetEm.x * texels / fieldWidth,
                        style.shadowOffsetEm.y * texels / fieldHeight};
  const auto draw = [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    // Screen pixels per texel: the square root of the ratio of the triangle's areas on the screen and in
    // the field, so a letter an effect enlarges keeps edges one pixel soft.
    const float screenArea = std::fabs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                                       (b.position.y - a.position.y) * (c.position.x - a.position.x));
    const float fieldArea =
        std::fabs((b.uv.x - a.uv.x) * (c.uv.y - a.uv.y) - (b.uv.y - a.uv.y) * (c.uv.x - a.uv.x)) *
        fieldWidth * fieldHeight;
    if (!(screenArea > 0.0f && fieldArea > 0.0f)) return;
    shade.pixelsPerTexel = std::sqrt(screenArea / fieldArea);
    Record(a, b, c, TriangleFill::DistanceField(raster.field, raster.spread, shade));
  };
  draw(v[0], v[1], v[2]);
  draw(v[2], v[3], v[0]);
}

void Renderer::RecordGraphic(const UiGraphic& graphic) {
  constexpr std::uint8_t kDrawn = 0x80;
  if (!graphic.alive() || !graphic.attached() || !graphic.IsActive()) return;
  const std::vector<MeshVertex>& vertices = graphic.finalVertices();
  const std::vector<std::uint32_t>& indices = graphic.finalIndices();
  if (vertices.empty() || indices.size() < 3) return;
  const std::shared_ptr<ImageTexture> texture = graphic.mainTexture();
  // The shared white texture is opaque white everywhere: sampling it leaves the vertex colour as it is,
  // so plain panels and buttons are filled without reading a texel.
  const bool plain = texture == nullptr || texture == graphic.whiteTexture();
  const TriangleFill fill = plain ? TriangleFill::Solid() : TriangleFill::Texture(*texture);
  if (!plain) textures_.push_back(texture);
  const Placement place = PlacementOf(graphic.sceneObject());

  // The mesh's outline is its edges that only one triangle has, wherever the vertices are duplicated:
  // those are anti-aliased, the shared ones stay exact so that no seam shows between triangles.
  const std::size_t triangles = indices.size() / 3;
  screen_.resize(triangles * 3);
  valid_.assign(triangles, 0);
  edges_.clear();
  for (std::size_t t = 0; t < triangles; ++t) {
    bool valid = true;
    for (std::size_t k = 0; k < 3 && valid; ++k) {
      const std::uint32_t i = indices[t * 3 + k];
      valid = i < vertices.size();
      if (valid) screen_[t * 3 + k] = place.Apply(vertices[i].position);
    }
    if (!valid) continue;
    constexpr std::uint8_t kAllSmooth = kSmoothEdgeAB | kSmoothEdgeBC | kSmoothEdgeCA;
    valid_[t] = kDrawn | kAllSmooth;
    for (std::uint32_t k = 0; k < 3; ++k) {
      edges_.push_back({EdgeKeyOf(screen_[t * 3 + k], screen_[t * 3 + (k + 1) % 3]),
                        static_cast<std::uint32_t>(t), k});
    }
  }
  // Sorted, the edges two triangles share stand side by side; those lose their smoothing.
  std::sort(edges_.begin(), edges_.end());
  for (std::size_t i = 0; i < edges_.size();) {
    std::size_t end = i + 1;
    while (end < edges_.size() && edges_[end].key == edges_[i].key) ++end;
    if (end - i > 1) {
      for (std::size_t j = i; j < end; ++j) {
        valid_[edges_[j].triangle] &= static_cast<std::uint8_t>(~(1u << edges_[j].corner));
      }
    }
    i = end;
  }

  for (std::size_t t = 0; t < triangles; ++t) {
    if (valid_[t] == 0) continue;
    RasterVertex v[3];
    const auto smooth = static_cast<std::uint8_t>(valid_[t] & ~kDrawn);
    for (std::size_t k = 0; k < 3; ++k) {
      const MeshVertex& vertex = vertices[indices[t * 3 + k]];
      v[k] = {screen_[t * 3 + k], {vertex.uv0.x, vertex.uv0.y}, vertex.colour.ToColour()};
    }
    Record(v[0], v[1], v[2], fill, smooth);
  }
}

Renderer::EdgeKey Renderer::EdgeKeyOf(Vector2D a, Vector2D b) {
  // Positions snapped as the rasteriser snaps them, the two ends in a fixed order.
  const auto snap = [](float v) {
    return std::isfinite(v) ? static_cast<std::int64_t>(std::llround(static_cast<double>(v) * 256.0)) : 0;
  };
  std::array<std::int64_t, 2> p{snap(a.x), snap(a.y)};
  std::array<std::int64_t, 2> q{snap(b.x), snap(b.y)};
  if (q < p) std::swap(p, q);
  return {p[0], p[1], q[0], q[1]};
}

TextureResult<std::shared_ptr<ImageTexture>> Renderer::Capture(Engine& engine, std::int32_t width,
                                                               std::int32_t height, RgbaColour background) {
  if (TextureStatus status = RenderScreen(engine.screen(), width, height, background, true); !status)
    return status.error();
  // Made at one pixel, the texture takes the canvas's picture at its size.
  auto texture = std::make_shared<ImageTexture>(1, 1, "Screen capture");
  canvas_.ExchangePixels(exchange_);
  ImageTextureAccess::Adopt(*texture, width, height, std::move(exchange_));
  exchange_ = {};
  return texture;
}

TextureStatus Renderer::CaptureInto(Engine& engine, ImageTexture& target, RgbaColour background) {
  if (TextureStatus status = RenderScreen(engine.screen(), target.width(), target.height(), background, true);
      !status) {
    return status;
  }
  // The target's old pixels become the canvas's storage for the next frame.
  canvas_.ExchangePixels(exchange_);
  ImageTextureAccess::Exchange(target, target.width(), target.height(), exchange_);
  canvas_.ExchangePixels(exchange_);
  return std::monostate{};
}

TextureResult<std::shared_ptr<ImageTexture>> CaptureScreen(Engine& engine, std::int32_t width,
                                                           std::int32_t height, RgbaColour background) {
  Renderer renderer;
  return renderer.Capture(engine, width, height, background);
}

}  // namespace quillora
