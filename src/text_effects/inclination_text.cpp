/*
 * Rebuilds a label's layout each frame and then bends it by moving letter corners directly in the
 * label's geometry. The passes run in a fixed order, and each one measures the positions the
 * previous one left: magnify, then wave with end-letter scaling and line shift, then the arc, then
 * one common vertical shift. Nothing reaches the label until the single write at the end of the
 * frame. The passes skip invisible characters, and apart from the settings and the label reference
 * no state carries over to the next frame.
 */
#include "text_effects/inclination_text.h"

#include <cmath>
#include <cstddef>

#include "platform/log.h"
#include "platform/maths.h"
#include "platform/scene_object.h"
#include "shared/rotation.h"

using quillora::CharacterRecord;
using quillora::TextGeometry;
using quillora::Vector3D;

namespace {

// Seed for the minimum and, negated, for the maximum, so that the first visible corner replaces
// both. With no visible letter the two seeds cancel to 0 when added.
constexpr float kLargestFloat = 3.4028235e38f;

// The four corners of a visible character: bottom-left, top-left, top-right, bottom-right.
struct Quad {
  // References into the geometry, so writing through a Quad moves the real corners. They hold only
  // as long as the positions vector is not resized.
  Vector3D& bl;
  Vector3D& tl;
  Vector3D& tr;
  Vector3D& br;
};

// Relies on a character's four corners lying next to each other from vertexIndex on. Nothing is
// range-checked, and callers pass visible characters only.
Quad QuadOf(std::vector<Vector3D>& verts, const CharacterRecord& ch) {
  const auto vi = static_cast<std::size_t>(ch.vertexIndex);
  return {verts[vi], verts[vi + 1], verts[vi + 2], verts[vi + 3]};
}

Quad QuadOf(TextGeometry& g, const CharacterRecord& ch) {
  return QuadOf(g.subMeshes[static_cast<std::size_t>(ch.subMeshIndex)].positions, ch);
}

// Read-only counterpart of QuadOf for the measuring passes: elements 0 to 3 of the result are the
// corners in Quad order.
const Vector3D* CornersOf(const TextGeometry& g, const CharacterRecord& ch) {
  return &g.subMeshes[static_cast<std::size_t>(ch.subMeshIndex)]
              .positions[static_cast<std::size_t>(ch.vertexIndex)];
}

}  // namespace

// The label is looked up only here, so one added to the object later is not picked up; OnFrame
// tests the stored reference again because the label can go away in the meantime.
void InclinationText::OnCreate() {
  textComponent = quillora::FindComponent<quillora::RichTextLabel>(*this);
  if (!quillora::IsAlive(textComponent)) {
    quillora::LogError("InclinationText requires a RichTextLabel component.");
    SetEnabled(false);
  }
}

void InclinationText::OnFrame() {
  // Switched on again without a label, or the label was destroyed: nothing to decorate.
  if (!quillora::IsAlive(textComponent)) return;
  quillora::RichTextLabel& label = *textComponent;
  label.Regenerate();
  if (!quillora::IsAlive(textComponent)) return;  // a text-changed handler may have destroyed it

  // Fetched after Regenerate so that the passes work on the new layout. They edit this geometry in
  // place, which is why its positions are not copied back before the final write.
  TextGeometry& textInfo = label.textGeometry();
  const std::int32_t n = textInfo.characterCount;
  if (n == 0) return;

  // The sign multiplies both the turn and the lift of the arc, so Downward mirrors the two
  // together.
  const std::int32_t direction = curveDirection == CurveDirection::Upward ? 1 : -1;
  ApplyMagnifyEffect(textInfo);
  ApplyInclinationEffect(textInfo);
  ApplyCurvatureAndRotation(textInfo, direction);

  // Measured once after all other edits and added to every corner alike, so the text moves as a
  // whole and keeps its shape. Any pass placed after this one could push the text off centre
  // again.
  const float dy = CalculateVerticalOffset(textInfo);
  for (std::int32_t i = 0; i < n; ++i) {
    const CharacterRecord& ch = textInfo.characters[static_cast<std::size_t>(i)];
    if (!ch.visible) continue;
    Quad q = QuadOf(textInfo, ch);
    q.bl.y += dy;
    q.tl.y += dy;
    q.tr.y += dy;
    q.br.y += dy;
  }
  label.WriteAllVertexPositions();
}

// Averages the middle points of the visible letters, so each letter weighs the same whatever its
// size. This is not the middle of the bounds: letters centred at x = 0, 10 and 50 give 20, not 25.
// Text with no visible letter gives the origin instead of 0 / 0.
Vector3D InclinationText::GetTextCenter(const TextGeometry& textInfo) const {
  Vector3D sum{0.0f, 0.0f, 0.0f};
  std::int32_t k = 0;
  for (std::int32_t i = 0; i < textInfo.characterCount; ++i) {
    const CharacterRecord& ch = textInfo.characters[static_cast<std::size_t>(i)];
    if (!ch.visible) continue;
    const Vector3D* v = CornersOf(textInfo, ch);
    sum += (((v[0] + v[1]) + v[2]) + v[3]) * 0.25f;
    ++k;
  }
  if (k < 1) return {0.0f, 0.0f, 0.0f};
  return sum / static_cast<float>(k);
}

// Scales each corner's distance from the text centre by a factor that falls linearly from
// magnificationAmount at the centre to 1 at the radius. With radius 1800 and amount 2, a corner
// 900 away has t = 0.5 and f = 1.5, so it ends up 1350 away. An amount of 1 changes nothing. The
// centre is taken once, before any corner moves, so the result does not depend on the order of the
// letters.
void InclinationText::ApplyMagnifyEffect(TextGeometry& textInfo) const {
  const Vector3D c = GetTextCenter(textInfo);
  const float r = magnificationRadius;
  const float m = magnificationAmount;
  for (std::int32_t i = 0; i < textInfo.characterCount; ++i) {
    const CharacterRecord& ch = textInfo.characters[static_cast<std::size_t>(i)];
    if (!ch.visible) continue;
    std::vector<Vector3D>& verts = textInfo.subMeshes[static_cast<std::size_t>(ch.subMeshIndex)].positions;
    for (std::size_t j = 0; j < 4; ++j) {
      Vector3D& p = verts[static_cast<std::size_t>(ch.vertexIndex) + j];
      const float dx = p.x - c.x;
      const float dy = p.y - c.y;
      const float dz = p.z - c.z;
      const float d = quillora::Sqrt(((dx * dx) + (dy * dy)) + (dz * dz));
      float f = 1.0f;
      // A distance is never negative, so this branch needs a radius above 0 and the division never
      // meets a zero. Corners on or beyond the radius keep the factor 1.
      if (d < r) {
        float t = 1.0f - d / r;
        if (t > 1.0f) t = 1.0f;
        if (t < 0.0f) t = 0.0f;
        f = t * (m - 1.0f) + 1.0f;
      }
      p.x = c.x + (p.x - c.x) * f;
      p.y = c.y + (p.y - c.y) * f;
      p.z = c.z + f * (p.z - c.z);
    }
  }
}

// Handles each visible letter completely before the next: wave first, then extra size by its place
// from either end, then the sideways shift of its line. The wave reads x before the other two
// change it, so neither the scaling nor the line shift affects a letter's phase.
void InclinationText::ApplyInclinationEffect(TextGeometry& textInfo) const {
  const std::int32_t n = textInfo.characterCount;
  const auto visibleAt = [&](std::int32_t j) {
    return textInfo.characters[static_cast<std::size_t>(j)].visible;
  };

  // A letter's place in its scope (k) and the scope's size (m) are counted, not searched for: the
  // letters are visited in ascending order, which is the order of the text's and of each line's
  // visible list, so a frame stays linear in the text length.
  std::int32_t textCount = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    if (visibleAt(i)) ++textCount;
  }
  std::int32_t textPosition = 0;

  // The per-line scope, renewed whenever the line index changes.
  std::int32_t scopeLine = -1;
  // First 0 with last -1 is the empty range: the counting loop does not run and no index lies
  // inside it.
  std::int32_t scopeFirst = 0;
  std::int32_t scopeLast = -1;
  std::int32_t scopeCount = 0;
  std::int32_t scopeScan = 0;  // characters of the scope before this index have been counted
  std::int32_t scopeSeen = 0;  // visible characters among them

  for (std::int32_t i = 0; i < n; ++i) {
    const CharacterRecord& ch = textInfo.characters[static_cast<std::size_t>(i)];
    if (!ch.visible) continue;
    std::vector<Vector3D>& verts = textInfo.subMeshes[static_cast<std::size_t>(ch.subMeshIndex)].positions;
    Quad q = QuadOf(verts, ch);

    // With Follow each corner takes the wave height at its own x, so the letter itself bends along
    // the wave. Otherwise the height at the bottom-left corner moves all four, and the letter
    // keeps its shape.
    if (Follow) {
      q.bl.y += Magnitute * quillora::Sin(Progress + SinDistance * q.bl.x);
      q.tl.y += Magnitute * quillora::Sin(Progress + SinDistance * q.tl.x);
      q.tr.y += Magnitute * quillora::Sin(Progress + SinDistance * q.tr.x);
      q.br.y += Magnitute * quillora::Sin(Progress + SinDistance * q.br.x);
    } else {
      const float w = Magnitute * quillora::Sin(Progress + q.bl.x * SinDistance);
      q.bl.y += w;
      q.tl.y += w;
      q.tr.y += w;
      q.br.y += w;
    }

    std::int32_t k = 0;
    std::int32_t m = 0;
    if (!scaleFirstLastPerLine) {
      k = textPosition;
      m = textCount;
    } else {
      if (ch.lineIndex != scopeLine) {
        scopeLine = ch.lineIndex;
        scopeFirst = 0;
        scopeLast = -1;
        if (ch.lineIndex >= 0 && ch.lineIndex < textInfo.lineCount()) {
          const quillora::LineRecord& line = textInfo.lines[static_cast<std::size_t>(ch.lineIndex)];
          // Clamped to the characters that exist, since both ends are used as indices by the
          // counting loops.
          scopeFirst = line.firstCharacterIndex < 0 ? 0 : line.firstCharacterIndex;
          scopeLast = line.lastCharacterIndex >= n ? n - 1 : line.lastCharacterIndex;
        }
        scopeCount = 0;
        for (std::int32_t j = scopeFirst; j <= scopeLast; ++j) {
          if (visibleAt(j)) ++scopeCount;
        }
        scopeScan = scopeFirst;
        scopeSeen = 0;
      }
      if (i >= scopeFirst && i <= scopeLast) {
        // Resumes where the previous letter of the line stopped. For a line of characters 5 to 9
        // with 6 invisible, letter 8 finds 5 and 7 before it, giving k = 2 with m = 4.
        for (; scopeScan < i; ++scopeScan) {
          if (visibleAt(scopeScan)) ++scopeSeen;
        }
        k = scopeSeen;
      } else {
        k = -1;  // not in its own line's list, as a search would find
      }
      m = scopeCount;
    }
    ++textPosition;

    // The tests run from the front, so in short text the first-letter scales win. With four
    // visible letters, k = 0, 1, 2 take the F scales and k = 3 takes LScale; six letters are
    // needed before all six scales are used.
    if (k == 0) {
      ApplyIndividualScaleWithOffset(verts, ch, FScale, "first");
    } else if (k == 1) {
      ApplyIndividualScaleWithOffset(verts, ch, FTwoScale, "first");
    } else if (k == 2) {
      ApplyIndividualScaleWithOffset(verts, ch, FThreeScale, "first");
    } else if (k == m - 1) {
      ApplyIndividualScaleWithOffset(verts, ch, LScale, "last");
    } else if (k == m - 2) {
      ApplyIndividualScaleWithOffset(verts, ch, LTwoScale, "last");
    } else if (k == m - 3) {
      ApplyIndividualScaleWithOffset(verts, ch, LThreeScale, "last");
    }

    const std::int32_t l = ch.lineIndex;
    if (l >= 1) {
      const float shift = secondlinedistance * static_cast<float>(l);
      q.bl.x += shift;
      q.tl.x += shift;
      q.tr.x += shift;
      q.br.x += shift;
    }
  }
}

// Adds size instead of multiplying it: the letter gains 2 * A in width and 2 * s in height
// whatever its present size. A scale of 0 therefore leaves it as it was, and a scale of 1 already
// enlarges it. It also slides outward, to the left for "first" and to the right for "last"; any
// other position changes nothing.
void InclinationText::ApplyIndividualScaleWithOffset(std::vector<Vector3D>& verts,
                                                     const CharacterRecord& charInfo, float scale,
                                                     std::string_view position) const {
  const float s = scale;
  const float a = charInfo.aspectRatio;
  const float A = a * s;
  // No divisor, no extra shift: a zero would throw the letter to infinity.
  const float D = distancePosX != 0.0f ? s / distancePosX : 0.0f;
  const float H = A * 0.5f;
  Quad q = QuadOf(verts, charInfo);
  if (position == "first") {
    // With s = 2, aspect ratio 0.5 and distancePosX 4: A = 1, H = 0.5, D = 0.5. The left corners
    // move by -2 and the right ones by 0; for "last" it is 0 and +2.
    q.bl.x += ((-A) - H) - D;
    q.tl.x += ((-A) - H) - D;
    q.tr.x += (A - H) - D;
    q.br.x += (A - H) - D;
  } else if (position == "last") {
    q.bl.x += (H - A) + D;
    q.tl.x += (H - A) + D;
    q.tr.x += (A + H) + D;
    q.br.x += (A + H) + D;
  } else {
    return;
  }
  // Down at the bottom and up at the top by the same amount, so the letter's vertical middle stays
  // where it was.
  q.bl.y -= s;
  q.tl.y += s;
  q.tr.y += s;
  q.br.y -= s;
}

// Turns and lifts each letter as a rigid piece according to nx, its centre's place between the
// text's left edge (-1) and right edge (1). For text from x = 0 to 200, a letter centred at 150
// has nx = 0.5: with maxRotationAngle 10 it turns by 5, and it rises by sqrt(0.75), about 0.87, of
// curveIntensity, both times direction. The middle gets the full lift and no turn.
void InclinationText::ApplyCurvatureAndRotation(TextGeometry& textInfo, std::int32_t direction) const {
  if (textInfo.characterCount == 0) return;
  float minX = kLargestFloat;
  float maxX = -kLargestFloat;
  for (std::int32_t i = 0; i < textInfo.characterCount; ++i) {
    const CharacterRecord& ch = textInfo.characters[static_cast<std::size_t>(i)];
    if (!ch.visible) continue;
    const Vector3D* v = CornersOf(textInfo, ch);
    for (int j = 0; j < 4; ++j) {
      if (v[j].x < minX) minX = v[j].x;
      if (v[j].x > maxX) maxX = v[j].x;
    }
  }
  const float cx = (maxX + minX) * 0.5f;
  const float hw = (maxX - minX) * 0.5f;
  const float dir = static_cast<float>(direction);
  // Absolute value, so a negative maxRotationAngle reverses the turn and still leaves a valid
  // range to clamp to.
  const float limit = std::fabs(maxRotationAngle);

  for (std::int32_t i = 0; i < textInfo.characterCount; ++i) {
    const CharacterRecord& ch = textInfo.characters[static_cast<std::size_t>(i)];
    if (!ch.visible) continue;
    Quad q = QuadOf(textInfo, ch);
    // The midpoint of one diagonal serves as the letter's centre. Taking it off the corners makes
    // the turn happen about the letter itself rather than about the label's origin.
    const Vector3D c = (q.bl + q.tr) * 0.5f;
    q.bl -= c;
    q.tl -= c;
    q.tr -= c;
    q.br -= c;

    // A text of no width has no horizontal position to speak of: it counts as the middle, unturned.
    const float nx = hw != 0.0f ? (c.x - cx) / hw : 0.0f;
    float angle = 0.0f;
    if (hw != 0.0f) {
      angle = nx * maxRotationAngle * dir;
      if (angle < -limit) {
        angle = -limit;
      } else if (angle > limit) {
        angle = limit;
      }
    }
    const float nx2 = nx * nx;
    // The square is capped at 1 because rounding could otherwise make the root's argument negative
    // and the lift NaN.
    const float lift = (quillora::Sqrt(1.0f - (nx2 < 1.0f ? nx2 : 1.0f)) * curveIntensity) * dir;

    const quillora::Rotation3D turn = quillora::Rotation3D::EulerZ(angle);
    const Vector3D up{0.0f, lift, 0.0f};
    // Turn first, while the letter is centred on 0, then lift, then move back. Lifting before the
    // turn would tilt the lift along with the letter.
    for (Vector3D* p : {&q.bl, &q.tl, &q.tr, &q.br}) {
      *p = turn.Rotate(*p);
      *p = *p + up;
      *p = *p + c;
    }
  }
}

// Gives the shift that puts the middle of the vertical bounds on 0: a text from y = -10 to 30
// yields -10 and ends up from -20 to 20.
float InclinationText::CalculateVerticalOffset(const TextGeometry& textInfo) const {
  // Adding negative zero leaves every float unchanged, even the sign of a zero. Text without
  // visible letters gets the same value from the cancelled seeds below.
  if (textInfo.characterCount < 1) return -0.0f;
  float minY = kLargestFloat;
  float maxY = -kLargestFloat;
  for (std::int32_t i = 0; i < textInfo.characterCount; ++i) {
    const CharacterRecord& ch = textInfo.characters[static_cast<std::size_t>(i)];
    if (!ch.visible) continue;
    const Vector3D* v = CornersOf(textInfo, ch);
    for (int j = 0; j < 4; ++j) {
      if (v[j].y < minY) minY = v[j].y;
      if (v[j].y > maxY) maxY = v[j].y;
    }
  }
  return (maxY + minY) * -0.5f;
}

const quillora::FieldTable& InclinationText::publicFields() const {
  // Built on the first call and shared by all instances, since the entries name members and not
  // one object's values. A new public field needs its own entry here.
  static const quillora::FieldTable table{
      quillora::OtherField<&InclinationText::curveDirection>("curveDirection"),
      quillora::PublicField<&InclinationText::curveIntensity>("curveIntensity"),
      quillora::PublicField<&InclinationText::maxRotationAngle>("maxRotationAngle"),
      quillora::PublicField<&InclinationText::magnificationAmount>("magnificationAmount"),
      quillora::PublicField<&InclinationText::magnificationRadius>("magnificationRadius"),
      quillora::PublicField<&InclinationText::scaleFirstLastPerLine>("scaleFirstLastPerLine"),
      quillora::PublicField<&InclinationText::Progress>("Progress"),
      quillora::PublicField<&InclinationText::Magnitute>("Magnitute"),
      quillora::PublicField<&InclinationText::SinDistance>("SinDistance"),
      quillora::PublicField<&InclinationText::Follow>("Follow"),
      quillora::PublicField<&InclinationText::FScale>("FScale"),
      quillora::PublicField<&InclinationText::FTwoScale>("FTwoScale"),
      quillora::PublicField<&InclinationText::FThreeScale>("FThreeScale"),
      quillora::PublicField<&InclinationText::LScale>("LScale"),
      quillora::PublicField<&InclinationText::LTwoScale>("LTwoScale"),
      quillora::PublicField<&InclinationText::LThreeScale>("LThreeScale"),
      quillora::PublicField<&InclinationText::distancePosX>("distancePosX"),
      quillora::PublicField<&InclinationText::secondlinedistance>("secondlinedistance"),
  };
  return table;
}
