#include "engine/render/renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/engine.h"
#include "engine/media/image_codec.h"
#include "engine/scene/screen.h"
#include "engine/text/font.h"
#include "engine/ui/rect_mask.h"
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
Renderer::~Renderer() = default;

Renderer::Placement Renderer::PlacementOf(const SceneObject& object) {
  const Vector3D o = object.TransformPoint({0.0f, 0.0f, 0.0f});
  const Vector3D x = object.TransformPoint({1.0f, 0.0f, 0.0f}) - o;
  const Vector3D y = object.TransformPoint({0.0f, 1.0f, 0.0f}) - o;
  const Vector3D z = object.TransformPoint({0.0f, 0.0f, 1.0f}) - o;
  return {{o.x, o.y}, {x.x, x.y}, {y.x, y.y}, {z.x, z.y}};
}

TextureStatus Renderer::Render(Screen& screen, std::int32_t width, std::int32_t height,
                               RgbaColour background) {
  if (!ValidSize(width, height)) {
    return TextureError{
        TextureErrorKind::InvalidArgument,
        fmt::format("Cannot capture the screen at {} x {} pixels: each side must be 1 to {} pixels "
                    "and the whole at most {} pixels.",
                    width, height, ImageTexture::kMaxSide, ImageLimits{}.maxPixels)};
  }
  glyphs_.Trim();
  canvas_.Reset(width, height, RgbaColour32(background));
  for (std::size_t i = 0; i < screen.rootCount(); ++i) DrawTree(screen.root(i));
  return std::monostate{};
}

void Renderer::DrawTree(SceneObject& object) {
  if (!object.alive() || !object.activeSelf()) return;
  object.FindComponents<UiBehaviour>(components_);
  for (UiBehaviour* component : components_) {
    if (const auto* label = dynamic_cast<const RichTextLabel*>(component)) {
      DrawLabel(*label);
    } else if (const auto* graphic = dynamic_cast<const UiGraphic*>(component)) {
      DrawGraphic(*graphic);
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

void Renderer::DrawLabel(const RichTextLabel& label) {
  if (!label.alive() || !label.attached() || !label.IsActive()) return;
  const TextGeometry& geometry = label.textGeometry();
  if (geometry.subMeshes.empty()) return;

  const Placement place = PlacementOf(label.sceneObject());
  // Glyphs are rendered at the size they take on the screen, not in the label's units.
  const float emPixels = label.fontSize() * std::max(Length(place.xAxis), Length(place.yAxis));

  for (const TextSubMesh& sub : geometry.subMeshes) {
    const TextMaterial& material = sub.material;
    if (material.font == nullptr || material.face == nullptr) continue;
    FontFace& face = *material.face;
    const TextMeshData& mesh = sub.mesh;
    const std::size_t count = std::min({mesh.positions.size(), mesh.colours.size(), mesh.uv0.size()});
    std::size_t lastQuad = static_cast<std::size_t>(-1);
    const GlyphRaster* raster = nullptr;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
      const std::uint32_t index[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
      if (index[0] >= count || index[1] >= count || index[2] >= count) continue;
      // Each quad has its four vertices together, so a triangle's first vertex names its glyph.
      const std::size_t quad = index[0] / 4;
      if (quad >= mesh.glyphs.size()) continue;
      if (quad != lastQuad) {
        lastQuad = quad;
        raster = glyphs_.Find(*material.font, face, mesh.glyphs[quad], emPixels, material.syntheticBold);
      }
      if (raster == nullptr) continue;
      RasterVertex v[3];
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t i = index[k];
        const Vector4D& uv = mesh.uv0[i];
        v[k].position = place.Apply(mesh.positions[i]);
        v[k].uv = {raster->boxMin.x + uv.x * (raster->boxMax.x - raster->boxMin.x),
                   raster->boxMin.y + uv.y * (raster->boxMax.y - raster->boxMin.y)};
        v[k].colour = mesh.colours[i].ToColour();
      }
      DrawTriangle(canvas_, v[0], v[1], v[2], TriangleFill::Coverage(raster->bitmap));
    }
  }
}

void Renderer::DrawGraphic(const UiGraphic& graphic) {
  if (!graphic.alive() || !graphic.attached() || !graphic.IsActive()) return;
  const std::vector<MeshVertex>& vertices = graphic.finalVertices();
  const std::vector<std::uint32_t>& indices = graphic.finalIndices();
  if (vertices.empty() || indices.size() < 3) return;
  const std::shared_ptr<ImageTexture> texture = graphic.mainTexture();
  const TriangleFill fill = texture != nullptr ? TriangleFill::Texture(*texture) : TriangleFill::Solid();
  const Placement place = PlacementOf(graphic.sceneObject());
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    RasterVertex v[3];
    bool valid = true;
    for (int k = 0; k < 3 && valid; ++k) {
      const std::uint32_t i = indices[t + static_cast<std::size_t>(k)];
      valid = i < vertices.size();
      if (!valid) break;
      const MeshVertex& vertex = vertices[i];
      v[k] = {place.Apply(vertex.position), {vertex.uv0.x, vertex.uv0.y}, vertex.colour.ToColour()};
    }
    if (valid) DrawTriangle(canvas_, v[0], v[1], v[2], fill);
  }
}

TextureResult<std::shared_ptr<ImageTexture>> Renderer::Capture(Engine& engine, std::int32_t width,
                                                               std::int32_t height, RgbaColour background) {
  if (TextureStatus status = Render(engine.screen(), width, height, background); !status)
    return status.error();
  auto texture = std::make_shared<ImageTexture>(width, height, "Screen capture");
  texture->SetPixels32(canvas_.pixels());
  texture->Apply();
  return texture;
}

TextureStatus Renderer::CaptureInto(Engine& engine, ImageTexture& target, RgbaColour background) {
  if (TextureStatus status = Render(engine.screen(), target.width(), target.height(), background); !status) {
    return status;
  }
  const bool readable = target.isReadable();
  target.SetReadable(true);
  TextureStatus written = target.SetPixels32(canvas_.pixels());
  target.SetReadable(readable);
  if (written) target.Apply();
  return written;
}

TextureResult<std::shared_ptr<ImageTexture>> CaptureScreen(Engine& engine, std::int32_t width,
                                                           std::int32_t height, RgbaColour background) {
  Renderer renderer;
  return renderer.Capture(engine, width, height, background);
}

}  // namespace quillora
