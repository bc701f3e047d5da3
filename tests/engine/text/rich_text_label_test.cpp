/*
 * Drives RichTextLabel inside an Engine and checks when it lays out, who is told and how edited
 * vertices reach the mesh. Setters such as SetText record a change that the rebuild in RunFrame
 * picks up, while Regenerate lays out at once; both raise the text-changed event, and layoutCount
 * shows whether a layout took place. Effects edit a sub-mesh's positions, which reach its mesh
 * when written back through SetMeshPositions or WriteAllVertexPositions, provided that they are
 * finite.
 */
#include "platform/rich_text_label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/engine.h"
#include "engine/text/font_library.h"
#include "platform/rect_layout.h"
#include "platform/scene_object.h"
#include "platform/text_events.h"
#include "support/alloc_counter.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace quillora {
namespace {

class RichTextLabelTest : public ::testing::Test {
 protected:
  // The rectangle goes on before the label, because a label adds one of its own to an object that
  // has none. The reference returned is to a component held by the engine's screen, so it is good
  // for the length of the test.
  RichTextLabel& MakeLabel(const char* name, std::string text) {
    SceneObject& object = engine.screen().CreateObject(name);
    object.AddComponent<RectLayout>([](RectLayout& r) { r.SetFixedSize({0.5f, 0.5f}, {800.0f, 200.0f}); });
    return object.AddComponent<RichTextLabel>([&](RichTextLabel& l) { l.SetText(text); });
  }

  // A new engine for each test keeps subscriptions and labels from leaking into the next one.
  Engine engine{{std::make_shared<ManualFrameClock>()}};
};

TEST_F(RichTextLabelTest, RegenerateLaysOutAtOnceAndNotifiesEverySubscriberBeforeReturning) {
  RichTextLabel& a = MakeLabel("a", "Hello");
  RichTextLabel& b = MakeLabel("b", "World!");
  std::vector<std::string> heard;
  auto first = engine.textEvents().SubscribeTextChanged([&](const EngineObject& label) {
    heard.push_back("first:" + static_cast<const RichTextLabel&>(label).sceneObject().name());
  });
  // The returned handle is dropped on purpose of the check at the end: this subscriber still hears
  // the last Regenerate, so a subscription lasts without its handle being kept.
  engine.textEvents().SubscribeTextChanged([&](const EngineObject& label) {
    heard.push_back("second:" + static_cast<const RichTextLabel&>(label).sceneObject().name());
  });

  a.Regenerate();
  // Subscribers are called in the order in which they subscribed, and the comparison of the whole
  // vector depends on it.
  EXPECT_EQ(heard, (std::vector<std::string>{"first:a", "second:a"})) << "raised before Regenerate returns";
  EXPECT_EQ(a.textGeometry().characterCount, 5);
  b.Regenerate();
  EXPECT_EQ(heard.size(), 4u) << "every subscriber hears every label";
  EXPECT_EQ(heard[2], "first:b");

  engine.textEvents().UnsubscribeTextChanged(first);
  heard.clear();
  a.Regenerate();
  EXPECT_EQ(heard, (std::vector<std::string>{"second:a"}));
}

TEST_F(RichTextLabelTest, InactiveLabelDoesNothingOnRegenerate) {
  RichTextLabel& label = MakeLabel("a", "Hello");
  // Laid out before anyone subscribes, so the notification count starts from zero while the layout
  // count has a real value to hold still.
  label.Regenerate();
  const long layouts = label.layoutCount();
  int heard = 0;
  engine.textEvents().SubscribeTextChanged([&](const EngineObject&) { ++heard; });

  label.SetEnabled(false);
  label.Regenerate();
  // Enabled again before the object is switched off, so the second Regenerate is stopped by the
  // inactive object alone. No frame runs in between that could lay the label out.
  label.SetEnabled(true);
  label.sceneObject().SetObjectActive(false);
  label.Regenerate();
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(label.layoutCount(), layouts);
}

TEST_F(RichTextLabelTest, ToolkitRebuildLaysOutChangedLabelsOnceLateInTheFrame) {
  RichTextLabel& label = MakeLabel("a", "Hello");
  engine.RunFrame();
  EXPECT_EQ(label.layoutCount(), 1) << "a new label is laid out in its first frame";
  engine.RunFrame();
  EXPECT_EQ(label.layoutCount(), 1) << "an unchanged label is left alone";

  label.SetText("Hello there");
  label.SetFontSize(20.0f);
  label.SetMargins({1.0f, 2.0f, 3.0f, 4.0f});
  // Three setters have been called, yet the count stays at 1 and the next frame raises it to 2, so
  // changes are gathered into one layout.
  EXPECT_EQ(label.layoutCount(), 1) << "changes wait for the rebuild";
  engine.RunFrame();
  EXPECT_EQ(label.layoutCount(), 2);
  EXPECT_EQ(label.textGeometry().characterCount, 11);

  label.SetText("Again");
  label.Regenerate();  // laid out already: the rebuild has nothing left to do
  engine.RunFrame();
  // Regenerate took the count from 2 to 3 and also cleared the pending change; otherwise the frame
  // after it would make it 4.
  EXPECT_EQ(label.layoutCount(), 3);
}

// The label lays itself out in its rectangle: a new size, its own or its parent's, is a change like a
// new text, laid out at the toolkit's next rebuild; a move that keeps the rectangle is none.
TEST_F(RichTextLabelTest, AResizedRectangleLaysTheLabelOutAgainAtTheNextRebuild) {
  RichTextLabel& label = MakeLabel("a", "Some words that wrap inside a narrow rectangle");
  RectLayout& rect = *label.sceneObject().FindComponent<RectLayout>();
  // 150 units is narrow enough to wrap this text, which the assertion below confirms before the
  // width is changed.
  rect.SetFixedSize({0.5f, 0.5f}, {150.0f, 400.0f});
  engine.RunFrame();
  const long layouts = label.layoutCount();
  const std::int32_t narrowLines = label.textGeometry().lineCount();
  ASSERT_GT(narrowLines, 1);

  rect.SetAnchoredPosition({30.0f, 10.0f});
  engine.RunFrame();
  EXPECT_EQ(label.layoutCount(), layouts) << "moved, not resized";

  rect.SetSizeRelativeToAnchors({2000.0f, 400.0f});
  EXPECT_EQ(label.layoutCount(), layouts) << "the change waits for the rebuild";
  engine.RunFrame();
  EXPECT_EQ(label.layoutCount(), layouts + 1);
  EXPECT_EQ(label.textGeometry().lineCount(), 1) << "wrapped to the new width";

  // A label stretched over its parent follows the parent's size.
  SceneObject& parent = engine.screen().CreateObject("parent");
  RectLayout& parentRect = parent.AddComponent<RectLayout>([](RectLayout& r) {
    r.SetSizeRelativeToAnchors({150.0f, 400.0f});
  });
  SceneObject& child = parent.CreateChild("stretched");
  child.AddComponent<RectLayout>([](RectLayout& r) {
    r.SetAnchorMin({0.0f, 0.0f});
    r.SetAnchorMax({1.0f, 1.0f});
  });
  RichTextLabel& stretched = child.AddComponent<RichTextLabel>(
      [](RichTextLabel& l) { l.SetText("Some words that wrap inside a narrow rectangle"); });
  engine.RunFrame();
  ASSERT_GT(stretched.textGeometry().lineCount(), 1);
  // Just the parent's rectangle is touched, so the label has to notice a size that changed through
  // its anchors and not through a setter of its own.
  parentRect.SetSizeRelativeToAnchors({2000.0f, 400.0f});
  engine.RunFrame();
  EXPECT_EQ(stretched.textGeometry().lineCount(), 1);
}

TEST_F(RichTextLabelTest, MarginsChangedInsideTheNotificationTakeEffectAtTheNextRebuildWithoutRecursion) {
  RichTextLabel& label = MakeLabel("a", "Some words that wrap");
  engine.RunFrame();
  int depth = 0;
  int maxDepth = 0;
  int calls = 0;
  engine.textEvents().SubscribeTextChanged([&](const EngineObject& o) {
    if (&o != &label) return;
    ++calls;
    // If SetMargins laid out at once, this callback would be entered again before depth went back
    // down, and maxDepth would reach 2.
    maxDepth = std::max(maxDepth, ++depth);
    // The same margins are set on each call. The second notification therefore changes nothing and
    // the label settles; values that differed each time would cause a layout in each frame.
    label.SetMargins({100.0f, 0.0f, 100.0f, 0.0f});
    --depth;
  });

  label.Regenerate();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(maxDepth, 1);
  // Holds the left edge of the first line. The geometry still shows the old margins here, as the
  // callback ran after this layout; the new left margin of 100 moves that edge at the rebuild.
  const float widthBefore = label.textGeometry().lines.front().left;
  engine.RunFrame();  // the rebuild lays the label out with the new margins, raising once more
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_NE(label.textGeometry().lines.front().left, widthBefore);
  engine.RunFrame();  // margins unchanged now: nothing more
  EXPECT_EQ(calls, 2);
}

TEST_F(RichTextLabelTest, SubMeshWriteBackSetsPositionsOnlyAndCopiesAreIndependent) {
  RichTextLabel& label = MakeLabel("a", "Hi");
  label.Regenerate();
  TextGeometry& g = label.textGeometry();
  ASSERT_GE(g.subMeshCount(), 1);
  TextSubMesh& sub = g.subMeshes[0];
  // Copies, so that the checks after the write-back compare with the colours and texture
  // coordinates from before it.
  const auto colours = sub.mesh.colours;
  const auto uvs = sub.mesh.uv0;

  std::vector<std::vector<Vector3D>> copy;
  label.CopyVertexPositions(copy);
  ASSERT_EQ(copy.size(), g.subMeshes.size());
  // sub refers to the label's live geometry, so this edits the array an effect would edit, leaving
  // both the copy and the mesh behind.
  for (Vector3D& p : sub.positions) p.y += 10.0f;
  EXPECT_NE(copy[0], sub.positions) << "the copy does not follow the live array";
  EXPECT_NE(sub.mesh.positions, sub.positions) << "the mesh changes only when written back";

  label.SetMeshPositions(0, sub.positions);
  label.UpdateGeometry(0);
  EXPECT_EQ(sub.mesh.positions, sub.positions);
  EXPECT_EQ(sub.mesh.colours, colours);
  EXPECT_EQ(sub.mesh.uv0, uvs);

  for (Vector3D& p : sub.positions) p.x += 1.0f;
  label.WriteAllVertexPositions();
  EXPECT_EQ(sub.mesh.positions, sub.positions);
  // Neither 7 nor -1 names a sub-mesh of this label. The calls have to return without touching
  // memory outside the array.
  label.SetMeshPositions(7, sub.positions);  // no such sub-mesh: ignored
  label.UpdateGeometry(-1);
}

// An effect whose setting is NaN or overflows computes positions that are not numbers; the label must not
// hand them to the renderer.
struct NonFiniteCase {
  const char* name;
  float value;
  // Chooses the write path, since the check for finite numbers has to hold on both.
  bool allAtOnce;  // WriteAllVertexPositions, or SetMeshPositions of one sub-mesh
};

void PrintTo(const NonFiniteCase& c, std::ostream* os) {
  *os << c.name;
}

class NonFinitePositions : public RichTextLabelTest, public ::testing::WithParamInterface<NonFiniteCase> {};

TEST_P(NonFinitePositions, AreRefusedAndReportedOnceWhileFiniteOnesStillWrite) {
  testing::LogCapture log;
  RichTextLabel& label = MakeLabel("Effect target", "Hi");
  label.Regenerate();
  TextSubMesh& sub = label.textGeometry().subMeshes[0];
  // A copy of what is on show; each refused write must leave the mesh equal to it.
  const std::vector<Vector3D> shown = sub.mesh.positions;
  const auto write = [&] {
    if (GetParam().allAtOnce) {
      label.WriteAllVertexPositions();
    } else {
      label.SetMeshPositions(0, sub.positions);
    }
  };
  for (int frame = 0; frame < 3; ++frame) {
    for (Vector3D& p : sub.positions) p.y += 5.0f;
    // One bad coordinate is enough to refuse the whole array, including the vertices whose y has
    // moved by a good 5 units.
    sub.positions[1].x = GetParam().value;
    write();
    EXPECT_EQ(sub.mesh.positions, shown) << "the label keeps what it showed";
  }
  ASSERT_EQ(log.lines().size(), 1u) << "one line, not one a frame";
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[0].object, "Effect target");

  // Replaces the one bad value. The y offsets of the three refused rounds, 15 in all, are still in
  // the live array and now reach the mesh together.
  sub.positions[1].x = 3.0f;
  write();
  EXPECT_EQ(sub.mesh.positions, sub.positions) << "finite positions are taken again";
}

INSTANTIATE_TEST_SUITE_P(Values, NonFinitePositions,
                         ::testing::Values(NonFiniteCase{"NaNAllAtOnce", NAN, true},
                                           NonFiniteCase{"NaNOneSubMesh", NAN, false},
                                           NonFiniteCase{"InfinityAllAtOnce", INFINITY, true},
                                           NonFiniteCase{"MinusInfinityOneSubMesh", -INFINITY, false}),
                         testing::CaseName());

TEST_F(RichTextLabelTest, DefaultFontAndRectangleComeWithTheLabel) {
  SceneObject& bare = engine.screen().CreateObject("bare");
  RichTextLabel& label = bare.AddComponent<RichTextLabel>();
  // The object was created without a rectangle, so this one was added by the label.
  EXPECT_NE(bare.FindComponent<RectLayout>(), nullptr);
  EXPECT_NE(label.font(), nullptr);
  label.SetFont(nullptr);
  EXPECT_NE(label.font(), nullptr) << "a null font is ignored";
}

TEST_F(RichTextLabelTest, FontFromAFileThatFailsToLoadLeavesTheLabelsFontAsItWas) {
  RichTextLabel& label = MakeLabel("a", "Hello");
  const std::shared_ptr<Font> before = label.font();
  const FontLoadResult result = engine.fonts().LoadFile("/nonexistent/picked-by-user.ttf");
  ASSERT_FALSE(result);
  ASSERT_TRUE(result.error.has_value());
  EXPECT_NE(result.error->message.find("/nonexistent/picked-by-user.ttf"), std::string::npos)
      << result.error->message;
  // Handing over the font of a failed load leaves the label as it was, so a caller may pass the
  // result on without checking it first.
  label.SetFont(result.font);
  EXPECT_EQ(label.font(), before);
}

TEST_F(RichTextLabelTest, RegeneratingAnUnchangedLabelAllocatesNothingOnceWarm) {
  RichTextLabel& label = MakeLabel("a", "The quick brown fox jumps over the lazy dog. 0123456789");
  // An empty subscriber makes the measured runs include raising the event, not just the layout.
  engine.textEvents().SubscribeTextChanged([](const EngineObject&) {});
  // The first runs may grow buffers to the size this text needs; counting starts after them.
  for (int i = 0; i < 3; ++i) label.Regenerate();
  testing::AllocationCounter counter;
  for (int i = 0; i < 10; ++i) label.Regenerate();
  EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
}  // namespace quillora

namespace quillora {
namespace {

TEST_F(RichTextLabelTest, AResizedRectangleLaysTheLabelOutAgainButAMoveDoesNot) {
  RichTextLabel& label = MakeLabel("a", "one two three four five six");
  // A child label stretched over the first one's rectangle follows its size.
  SceneObject& child = label.sceneObject().CreateChild("child");
  child.AddComponent<RectLayout>([](RectLayout& r) {
    r.SetAnchorMin({0.0f, 0.0f});
    r.SetAnchorMax({1.0f, 1.0f});
    // Zero relative to anchors at the parent's corners makes the child exactly as large as its
    // parent.
    r.SetSizeRelativeToAnchors({0.0f, 0.0f});
  });
  RichTextLabel& inner =
      child.AddComponent<RichTextLabel>([](RichTextLabel& l) { l.SetText("seven eight nine ten"); });
  engine.RunFrame();
  ASSERT_EQ(label.textGeometry().lineCount(), 1);
  ASSERT_EQ(inner.textGeometry().lineCount(), 1);
  const long layouts = label.layoutCount();
  const long innerLayouts = inner.layoutCount();
  RectLayout& rect = *label.sceneObject().FindComponent<RectLayout>();

  rect.SetAnchoredPosition({40.0f, 10.0f});
  engine.RunFrame();
  EXPECT_EQ(label.layoutCount(), layouts) << "moved, same size";
  EXPECT_EQ(inner.layoutCount(), innerLayouts);

  // One change of the outer rectangle resizes both labels, and each must be laid out once for it,
  // not once per rectangle it depends on.
  rect.SetSizeRelativeToAnchors({150.0f, 200.0f});
  engine.RunFrame();
  EXPECT_EQ(label.layoutCount(), layouts + 1);
  EXPECT_GT(label.textGeometry().lineCount(), 1) << "wrapped at the new width";
  EXPECT_EQ(inner.layoutCount(), innerLayouts + 1);
  EXPECT_GT(inner.textGeometry().lineCount(), 1);
}

}  // namespace
}  // namespace quillora
