/*
 * Keeps a label's settings and turns them into geometry on demand. A setter that really changes a
 * layout setting goes through MarkLayoutDirty, which queues the label; the rebuild then runs
 * Regenerate, which fills geometry_ and raises the text-changed notification. A sub-mesh holds its
 * positions twice: an editable array that effects can copy, and the mesh's own.
 * WriteAllVertexPositions copies the first over the second, SetMeshPositions writes the second
 * directly, and both go through AcceptPositions, which turns away values that are not finite.
 */
#include "platform/rich_text_label.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>

#include "engine/scene/engine.h"
#include "engine/text/text_layout.h"
#include "platform/log.h"
#include "platform/material.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"
#include "platform/text_events.h"

namespace quillora {

RichTextLabel::RichTextLabel() = default;
RichTextLabel::~RichTextLabel() = default;

void RichTextLabel::OnCreate() {
  // The label lays itself out in its object's rectangle, so the object always has one.
  if (sceneObject().FindLiveComponent<RectLayout>() == nullptr) sceneObject().AddComponent<RectLayout>();
  Engine& engine = Engine::Of(this->engine());
  layout_ = std::make_unique<TextLayout>(&engine.fonts());
  // A font set before creation is kept; the engine's default only fills an empty place.
  if (!font_) font_ = engine.defaultFont();
}

void RichTextLabel::OnEnable() {
  // Marked even when nothing changed, because a rebuild that came while the label was inactive
  // returned without laying out.
  MarkLayoutDirty();
}

void RichTextLabel::MarkLayoutDirty() {
  // Set even while the label is detached, so the change is not lost; only queueing needs an engine
  // to queue with.
  layoutDirty_ = true;
  if (attached() && alive()) Engine::Of(engine()).ui().QueueLayout(*this, *this);
}

void RichTextLabel::RebuildLayout() {
  // Several changes before one rebuild cost a single layout, and a rebuild with nothing changed
  // costs none.
  if (layoutDirty_) Regenerate();
}

void RichTextLabel::Regenerate() {
  // Returns with layoutDirty_ still set, so the work stays pending. layout_ is null until OnCreate
  // has run.
  if (!IsActive() || !layout_) return;
  // Cleared first: a handler of the notification below that changes the margins marks the label again,
  // for the toolkit's next rebuild, instead of recursing.
  layoutDirty_ = false;

  const RectLayout* rect = sceneObject().FindLiveComponent<RectLayout>();
  TextLayoutInput input;
  input.text = text_;
  input.font = font_.get();
  input.size = fontSize_;
  input.style = fontStyle_;
  input.characterSpacing = characterSpacing_;
  input.wordSpacing = wordSpacing_;
  input.lineSpacing = lineSpacing_;
  input.alignment = alignment_;
  input.margins = margins_;
  input.rect = rect != nullptr ? rect->rect() : Rectangle2D{};
  input.wordWrap = wordWrap_;
  input.colour = colour_;
  input.cornerColours = cornerColours_;
  input.outlineColour = outlineColour_;
  input.outlineWidth = outlineWidth_;
  layout_->Run(input, geometry_);
  // Remembers which font the current geometry was built from; after SetFont, font_ names the new
  // one before the next layout has used it.
  laidOutFont_ = font_;
  ++layoutCount_;
  // A layout raises both counters, while a change of positions alone raises just this one.
  ++meshUpdateCount_;

  // Raised last, so handlers find the new geometry and counters in place.
  engine().textEvents().RaiseTextChanged(*this);
}

void RichTextLabel::CopyVertexPositions(std::vector<std::vector<Vector3D>>& out) const {
  // Passing the same vector again reuses its storage. What is copied is the editable positions,
  // not those SetMeshPositions wrote.
  out.resize(geometry_.subMeshes.size());
  for (std::size_t k = 0; k < geometry_.subMeshes.size(); ++k) out[k] = geometry_.subMeshes[k].positions;
}

namespace {

// True for an empty span, so a sub-mesh without glyphs does not hold back the others.
bool AllFinite(std::span<const Vector3D> positions) {
  return std::all_of(positions.begin(), positions.end(), [](const Vector3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  });
}

}  // namespace

bool RichTextLabel::AcceptPositions(std::span<const Vector3D> positions) {
  if (AllFinite(positions)) return true;
  // The flag stays set, so an effect that fails on each frame logs one message per label.
  if (!nonFiniteReported_) {
    nonFiniteReported_ = true;
    LogError(
        "A text effect gave the label's letters positions that are not numbers or too large to draw; the "
        "label keeps the ones it showed. Check the effects' settings.",
        &sceneObject());
  }
  return false;
}

void RichTextLabel::WriteAllVertexPositions() {
  // All or nothing, so that the label never shows half an effect.
  for (const TextSubMesh& sub : geometry_.subMeshes) {
    if (!AcceptPositions(sub.positions)) return;
  }
  // Replaces whatever SetMeshPositions wrote earlier, since that went to the mesh and not to the
  // editable positions.
  for (TextSubMesh& sub : geometry_.subMeshes) sub.mesh.positions = sub.positions;
  ++meshUpdateCount_;
}

void RichTextLabel::SetMeshPositions(int subMesh, const std::vector<Vector3D>& positions) {
  if (subMesh < 0 || subMesh >= geometry_.subMeshCount()) return;
  std::vector<Vector3D>& mesh = geometry_.subMeshes[static_cast<std::size_t>(subMesh)].mesh.positions;
  // Sizes may differ: of 12 positions for a mesh of 8 the first 8 are checked and copied, and with
  // 4 the mesh's last 4 stay as they were.
  const std::size_t count = std::min(positions.size(), mesh.size());
  if (!AcceptPositions(std::span(positions).first(count))) return;
  std::copy_n(positions.begin(), count, mesh.begin());
}

void RichTextLabel::UpdateGeometry(int subMesh) {
  if (subMesh < 0 || subMesh >= geometry_.subMeshCount()) return;
  // Moves no data: SetMeshPositions leaves the counter alone, and this call announces its change.
  ++meshUpdateCount_;
}

// --- Properties: a change marks the layout dirty ----------------------------------------------------------

namespace {

template <class T>
bool Change(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}

// Bitwise, so that writing NaN twice is no change but NaN over a number is.
bool ChangeFloats(Vector4D& field, const Vector4D& value) {
  // Comparing bytes also makes -0.0 over 0.0 a change, at the cost of one layout.
  if (std::memcmp(&field, &value, sizeof field) == 0) return false;
  field = value;
  return true;
}

}  // namespace

void RichTextLabel::SetText(std::string_view text) {
  if (text_ == text) return;
  text_.assign(text);
  MarkLayoutDirty();
}

void RichTextLabel::SetFont(std::shared_ptr<Font> font) {
  // A null font is ignored, so a label that has a font cannot lose it here.
  if (!font || font == font_) return;
  font_ = std::move(font);
  MarkLayoutDirty();
}

void RichTextLabel::SetFontMaterial(std::shared_ptr<Material> material) {
  // The renderer reads the material at each draw; the layout does not depend on it.
  fontMaterial_ = std::move(material);
}
void RichTextLabel::SetFontSize(float size) {
  if (Change(fontSize_, size)) MarkLayoutDirty();
}
void RichTextLabel::SetFontStyle(FontStyle style) {
  if (Change(fontStyle_, style)) MarkLayoutDirty();
}
void RichTextLabel::SetColour(RgbaColour colour) {
  if (Change(colour_, colour)) MarkLayoutDirty();
}
void RichTextLabel::SetCornerColours(const std::array<RgbaColour, 4>& colours) {
  if (Change(cornerColours_, colours)) MarkLayoutDirty();
}
void RichTextLabel::SetOutline(RgbaColour colour, float width) {
  // Both calls run before the test: inside the || a changed colour would short-circuit it and the
  // new width would not be stored.
  const bool a = Change(outlineColour_, colour);
  const bool b = Change(outlineWidth_, width);
  if (a || b) MarkLayoutDirty();
}
void RichTextLabel::SetCharacterSpacing(float spacing) {
  if (Change(characterSpacing_, spacing)) MarkLayoutDirty();
}
void RichTextLabel::SetWordSpacing(float spacing) {
  if (Change(wordSpacing_, spacing)) MarkLayoutDirty();
}
void RichTextLabel::SetLineSpacing(float spacing) {
  if (Change(lineSpacing_, spacing)) MarkLayoutDirty();
}
void RichTextLabel::SetAlignment(TextAlignment alignment) {
  if (Change(alignment_, alignment)) MarkLayoutDirty();
}
void RichTextLabel::SetWordWrap(bool wrap) {
  if (Change(wordWrap_, wrap)) MarkLayoutDirty();
}
void RichTextLabel::SetMargins(Vector4D margins) {
  if (ChangeFloats(margins_, margins)) MarkLayoutDirty();
}

}  // namespace quillora
