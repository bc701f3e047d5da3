#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/engine.h"
#include "platform/rect_layout.h"
#include "platform/rich_text_label.h"
#include "platform/scene_object.h"
#include "platform/text_events.h"
#include "platform/text_geometry.h"

namespace quillora::testing {

using Corners = std::array<Vector3D, 4>;  // bottom-left, top-left, top-right, bottom-right

inline Corners CornersOf(const TextGeometry& g, std::size_t i) {
  const CharacterRecord& c = g.characters[i];
  const auto& p = g.subMeshes[static_cast<std::size_t>(c.subMeshIndex)].positions;
  const auto v = static_cast<std::size_t>(c.vertexIndex);
  return {p[v], p[v + 1], p[v + 2], p[v + 3]};
}

// Every visible character's corners, in text order.
inline std::vector<Corners> VisibleQuads(const TextGeometry& g) {
  std::vector<Corners> out;
  for (std::size_t i = 0; i < g.characters.size(); ++i) {
    if (g.characters[i].visible) out.push_back(CornersOf(g, i));
  }
  return out;
}

inline bool AllFinite(const TextGeometry& g) {
  for (const TextSubMesh& sub : g.subMeshes) {
    for (const Vector3D& p : sub.positions) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    }
  }
  return true;
}

// One character of a made-up layout; a quad only when visible.
struct SyntheticChar {
  Corners quad{};
  bool visible = true;
  std::int32_t line = 0;
  float aspectRatio = 1.0f;
  float penBefore = 0.0f;
  float penAfter = 0.0f;
};

// A consistent geometry in one sub-mesh: vertex indices in order, lines covering the characters in
// order, bounds around every quad.
inline TextGeometry SyntheticGeometry(const std::vector<SyntheticChar>& chars) {
  TextGeometry g;
  g.characterCount = static_cast<std::int32_t>(chars.size());
  g.subMeshes.resize(1);
  TextSubMesh& sub = g.subMeshes[0];
  float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const SyntheticChar& s = chars[i];
    CharacterRecord c;
    c.character = s.visible ? U'x' : U' ';
    c.visible = s.visible;
    c.lineIndex = s.line;
    c.penBefore = s.penBefore;
    c.penAfter = s.penAfter;
    if (s.visible) {
      c.vertexIndex = static_cast<std::int32_t>(sub.positions.size());
      c.aspectRatio = s.aspectRatio;
      for (const Vector3D& p : s.quad) {
        sub.positions.push_back(p);
        minX = std::fmin(minX, p.x);
        maxX = std::fmax(maxX, p.x);
        minY = std::fmin(minY, p.y);
        maxY = std::fmax(maxY, p.y);
      }
    }
    g.characters.push_back(c);
    // Line indices run 0, 1, 2 ... in text order.
    if (g.lines.empty() || s.line != static_cast<std::int32_t>(g.lines.size()) - 1) {
      LineRecord line;
      line.firstCharacterIndex = static_cast<std::int32_t>(i);
      g.lines.push_back(line);
    }
    g.lines.back().lastCharacterIndex = static_cast<std::int32_t>(i);
  }
  sub.mesh.positions = sub.positions;
  if (minX <= maxX) {
    g.bounds.center = {(minX + maxX) * 0.5f, (minY + maxY) * 0.5f, 0.0f};
    g.bounds.extents = {(maxX - minX) * 0.5f, (maxY - minY) * 0.5f, 0.0f};
  }
  return g;
}

// An axis-aligned quad from its left, bottom, right and top.
inline Corners Box(float left, float bottom, float right, float top) {
  return {Vector3D{left, bottom, 0.0f}, Vector3D{left, top, 0.0f}, Vector3D{right, top, 0.0f},
          Vector3D{right, bottom, 0.0f}};
}

// An engine with one screen on which labels and effects are put together.
class EffectTest : public ::testing::Test {
 protected:
  RichTextLabel& MakeLabel(std::string_view text, const char* name = "label", float width = 800.0f,
                           float height = 400.0f) {
    SceneObject& object = engine.screen().CreateObject(name);
    object.AddComponent<RectLayout>([&](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {width, height}); });
    return object.AddComponent<RichTextLabel>([&](RichTextLabel& l) { l.SetText(text); });
  }

  // From now on every layout of `label` is replaced by `geometry`, before any other handler that
  // subscribes later sees it, so effects work on exactly known positions.
  void ReplaceLayout(RichTextLabel& label, TextGeometry geometry) {
    injected_.push_back(std::make_unique<TextGeometry>(std::move(geometry)));
    const TextGeometry* source = injected_.back().get();
    // A Ref, so that a later label at the same address is not mistaken for a destroyed one.
    Ref<RichTextLabel> target(&label);
    engine.textEvents().SubscribeTextChanged([source, target](const EngineObject& o) {
      RichTextLabel* live = target.get();
      if (live != nullptr && static_cast<const EngineObject*>(live) == &o) live->textGeometry() = *source;
    });
  }

  // The label's geometry as a fresh layout makes it, with nothing subscribed that edits it.
  static TextGeometry PlainLayout(RichTextLabel& label) {
    label.Regenerate();
    return label.textGeometry();
  }

  // From now on counts in `textChanges` every text-changed notification, for any label: each is one
  // regeneration of a live label.
  void CountTextChanges() {
    engine.textEvents().SubscribeTextChanged([this](const EngineObject&) { ++textChanges; });
  }

  // Declared first so that they outlive the engine, whose teardown still raises notifications.
  std::vector<std::unique_ptr<TextGeometry>> injected_;
  int textChanges = 0;
  Engine engine{{std::make_shared<ManualFrameClock>()}};
};

}  // namespace quillora::testing
