/*
 * Reshapes a label's letters each frame so that their top and bottom edges follow two separate
 * curves. After a fresh layout, each visible letter gets extra size if it is the first or last
 * character, then a top edge added to its laid-out height, then a bottom edge that replaces it.
 * Both curves depend on the letter's vertex index, not on its x position. Working values such as V
 * and halfV are members rewritten for every letter, and V carries over from the top-edge step into
 * the bottom-edge step, so the two cannot be swapped.
 */
#include "text_effects/tattoo_effect_up.h"

#include <cstddef>
#include <vector>

#include "platform/text_geometry.h"
#include "shared/vector.h"

// Replaces whatever value Inclination held before the start; it is not among the fields in the
// table below.
void TattooEffectUp::OnStart() {
  Inclination = 2.24f;
}

void TattooEffectUp::OnFrame() {
  if (!quillora::IsAlive(textComponent)) return;
  quillora::RichTextLabel& label = *textComponent;
  label.Regenerate();
  if (!quillora::IsAlive(textComponent)) return;  // a text-changed handler may have destroyed it

  quillora::TextGeometry& textInfo = label.textGeometry();
  const std::int32_t n = textInfo.characterCount;
  // Only an odd count has a middle letter: n = 5 gives mid = 2, counted from 0, and MiddleLetter =
  // 3, counted from 1. For an even count mid stays -1 and MiddleLetter keeps its earlier value.
  // Invisible characters count too.
  const bool odd = n % 2 != 0;
  std::int32_t mid = -1;
  if (odd) {
    MiddleLetter = static_cast<float>((n / 2) + 1);
    mid = n / 2;
  }
  // Strict on both sides, so an offset that is not a number never flattens the middle letter.
  const bool offsetAllowsMiddle = offset > -1.0f && offset < 1.0f;

  for (std::int32_t i = 0; i < n; ++i) {
    const quillora::CharacterRecord& ch = textInfo.characters[static_cast<std::size_t>(i)];
    if (!ch.visible) continue;
    const std::int32_t vi = ch.vertexIndex;
    const float aR = ch.aspectRatio;
    std::vector<quillora::Vector3D>& verts =
        textInfo.subMeshes[static_cast<std::size_t>(ch.subMeshIndex)].positions;
    quillora::Vector3D& bl = verts[static_cast<std::size_t>(vi)];
    quillora::Vector3D& tl = verts[static_cast<std::size_t>(vi) + 1];
    quillora::Vector3D& tr = verts[static_cast<std::size_t>(vi) + 2];
    quillora::Vector3D& br = verts[static_cast<std::size_t>(vi) + 3];

    V = vi + 1;
    // Four vertices per character: n = 5 with offset 0 gives maxV = 20 and the turning point halfV
    // = 10. The offset moves that point by half its value.
    maxV = offset + static_cast<float>(4 * n);
    halfV = maxV * 0.5f;

    // With aspect ratio 0.5 and FScale 2, A = 1: the left side moves by -1.5 and the right by
    // +0.5. The last letter mirrors this, and a single character gets both.
    if (i == 0) {
      const float A = aR * FScale;
      bl.x += (A * -0.5f) - A;
      tl.x += (A * -0.5f) - A;
      tr.x += A + (A * -0.5f);
      br.x += A + (A * -0.5f);
      tl.y += FScale;
      tr.y += FScale;
    }
    if (i == n - 1) {
      const float A = aR * LScale;
      bl.x += (A * 0.5f) - A;
      tl.x += (A * 0.5f) - A;
      tr.x += A + (A * 0.5f);
      br.x += A + (A * 0.5f);
      tl.y += LScale;
      tr.y += LScale;
    }

    // The middle letter takes its left height on the right side too, so it stands level where the
    // curve turns.
    const bool middle = odd && i == mid && offsetAllowsMiddle;

    // Top edge: a tent over the vertex index, the right corner one Inclination further along it.
    const auto k1 = static_cast<float>(vi + 1);
    const auto k2 = static_cast<float>(vi + 2);
    if (!Invert) {
      // With halfV = 10, Scale = 0 and Inclination = 2.24, the letter at vi = 4 gets 5 on the left
      // and 8.24 on the right, rising; the one at vi = 12 gets 7 and 3.76, falling. Curve
      // multiplies these.
      const float t = halfV > static_cast<float>(V) ? k1 : halfV + (halfV - k1);
      ScalePerLetter = Scale + t;
      tl.y += ScalePerLetter * Curve;
      V = vi + 2;
      ScalePerLetter =
          halfV > k2 ? (Inclination + Scale) + k2 : ((halfV + (halfV - k2)) + Scale) - Inclination;
      if (middle) {
        tr.y = tl.y;
      } else {
        tr.y += ScalePerLetter * Curve;
      }
    } else {
      // The reversed test makes a valley: with halfV = 10, k1 = 5 gives 15, 9 gives 11 and 13
      // gives 13. Since the result is subtracted, a positive Curve lowers the letters near the
      // middle least.
      const float t = halfV < static_cast<float>(V) ? k1 : halfV + (halfV - k1);
      ScalePerLetter = Scale + t;
      tl.y -= ScalePerLetter * Curve;
      V = vi + 2;
      ScalePerLetter =
          halfV < k2 ? (Inclination + Scale) + k2 : ((halfV + (halfV - k2)) + Scale) - Inclination;
      if (middle) {
        tr.y = tl.y;
      } else {
        tr.y -= ScalePerLetter * Curve;
      }
    }

    // Bottom edge: heights set outright. The left test still compares with V = vi + 2 from above.
    const auto k0 = static_cast<float>(vi);
    const auto k3 = static_cast<float>(vi + 3);
    if (!Invert2) {
      // With halfV = 10, vi = 4 compares 6 and gives 4, while vi = 8 compares 10, fails the strict
      // test and gives 12.
      const float t = halfV > static_cast<float>(V) ? k0 : halfV + (halfV - k0);
      ScalePerLetter2 = Scale2 + t;
      bl.y = ScalePerLetter2 * Curve2;
      V = vi + 3;
      ScalePerLetter2 =
          halfV > k3 ? (Inclination + Scale2) + k3 : ((halfV + (halfV - k3)) + Scale2) - Inclination;
      br.y = middle ? bl.y : ScalePerLetter2 * Curve2;
    } else {
      const float t = halfV < static_cast<float>(V) ? k0 : halfV + (halfV - k0);
      ScalePerLetter2 = Scale2 + t;
      bl.y = -(Curve2 * ScalePerLetter2);
      V = vi + 3;
      ScalePerLetter2 =
          halfV < k3 ? (Inclination + Scale2) + k3 : ((halfV + (halfV - k3)) + Scale2) - Inclination;
      br.y = middle ? bl.y : -(Curve2 * ScalePerLetter2);
    }
  }

  // Runs after the letter loop because letters can share a sub-mesh; each one is then handed over
  // once, with all its edits.
  for (std::int32_t k = 0; k < textInfo.subMeshCount(); ++k) {
    label.SetMeshPositions(k, textInfo.subMeshes[static_cast<std::size_t>(k)].positions);
    label.UpdateGeometry(k);
  }
}

const quillora::FieldTable& TattooEffectUp::publicFields() const {
  static const quillora::FieldTable table{
      quillora::PublicField<&TattooEffectUp::Scale>("Scale"),
      quillora::PublicField<&TattooEffectUp::Curve>("Curve"),
      quillora::PublicField<&TattooEffectUp::Invert>("Invert"),
      quillora::PublicField<&TattooEffectUp::Invert2>("Invert2"),
      quillora::PublicField<&TattooEffectUp::FScale>("FScale"),
      quillora::PublicField<&TattooEffectUp::LScale>("LScale"),
      quillora::PublicField<&TattooEffectUp::offset>("offset"),
      quillora::PublicField<&TattooEffectUp::Scale2>("Scale2"),
      quillora::PublicField<&TattooEffectUp::Curve2>("Curve2"),
      quillora::PublicField<&TattooEffectUp::textComponent>("textComponent"),
  };
  return table;
}
