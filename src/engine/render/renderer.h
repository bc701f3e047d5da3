#pragma once

#include <atomic>
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/render/glyph_cache.h"
#include "engine/render/rasteriser.h"
#include "platform/image_texture.h"
#include "platform/text_geometry.h"
#include "shared/colour.h"

namespace quillora {

class Engine;
class RichTextLabel;
class SceneObject;
class Screen;
class UiBehaviour;
class UiGraphic;

// Draws a screen the way the app shows it, in software: every active, switched-on rich-text label and UI
// graphic, in tree order (an object, then its children; on one object, in component order), each vertex
// taken through its object's TransformPoint into screen pixels (origin at the bottom-left corner, y up).
// Labels draw each glyph's distance field over its quad, however an effect has deformed it, shaded by the
// label's font material and outline (face, outline, shadow, glow) and tinted by the vertex colours;
// graphics draw their final mesh with their main texture, the mesh's outline anti-aliased.
//
// Whoever captures owns a Renderer and keeps it: its canvas, scratch lists and glyph rasters are reused,
// so a warm capture of the same size allocates nothing. Main thread only.
//
// A frame is drawn in two steps: the calling thread walks the screen into a list of triangles (finding or
// rendering every glyph raster it needs), then the canvas is cut into horizontal bands of kBandRows rows,
// each band holding the triangles that reach it in list order, and the bands are drawn clipped to their
// rows by a small pool of threads (started when first needed) that take the next band as each finishes, so
// a picture crowded into a few rows still shares out evenly. Every pixel sees the same triangles in the same
// order, so the picture does not depend on the number of threads or on which thread drew which band.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws `screen` into canvas() at width x height pixels over `background`. Fails, drawing nothing, for a
  // side outside 1..ImageTexture::kMaxSide or more pixels than a decoded picture may have
  // (ImageLimits::maxPixels).
  TextureStatus Render(Screen& screen, std::int32_t width, std::int32_t height, RgbaColour background);

  // The engine's current screen as a new readable texture named "Screen capture", ready for EncodePng.
  // The texture takes the canvas's pixels over, so canvas() is empty after a capture until the next
  // Render.
  TextureResult<std::shared_ptr<ImageTexture>> Capture(Engine& engine, std::int32_t width,
                                                       std::int32_t height, RgbaColour background);
  // The same into `target` at its own size, counting one upload; its readable flag is kept (the engine
  // writes the pixels either way). The canvas and the target swap their pixels' storage, so a warm capture
  // into the same target allocates nothing.
  TextureStatus CaptureInto(Engine& engine, ImageTexture& target, RgbaColour background);

  // Single draws onto the canvas as it stands, for a caller composing its own picture after Render.
  void DrawLabel(const RichTextLabel& label);
  void DrawGraphic(const UiGraphic& graphic);

  // How many threads draw a frame's bands: 0 (the default) picks one per processor the process may run
  // on (UsableProcessors()), up to kMaxThreads, and one for a small canvas; any other count is used as it
  // stands (up to the number of bands), 1 drawing on the calling thread alone.
  static constexpr std::size_t kMaxThreads = 8;
  static constexpr std::int32_t kBandRows = 32;
  void SetThreadCount(std::size_t threads) { threadCount_ = threads; }
  // The threads that drew the last frame (or single draw).
  std::size_t lastThreadCount() const { return lastThreads_; }
  // The processors this process may run on now (its affinity), at least 1.
  static std::size_t UsableProcessors();

  const PixelCanvas& canvas() const { return canvas_; }
  GlyphCache& glyphs() { return glyphs_; }

 private:
  // A point of an object's space on the screen: TransformPoint is affine, so three images of the axes
  // stand for it.
  struct Placement {
    Vector2D origin;
    Vector2D xAxis;
    Vector2D yAxis;
    Vector2D zAxis;
    Vector2D Apply(const Vector3D& p) const {
      return {origin.x + xAxis.x * p.x + yAxis.x * p.y + zAxis.x * p.z,
              origin.y + xAxis.y * p.x + yAxis.y * p.y + zAxis.y * p.z};
    }
  };
  static Placement PlacementOf(const SceneObject& object);

  // A label's style in ems, from its font material and its own outline (which every sub-mesh's material
  // holds alike).
  struct LabelStyle {
    GlyphStyle ems;
    Vector2D shadowOffsetEm{};
    float reachEm = 0.0f;      // how far the style draws past a glyph's outline
    float faceReachEm = 0.0f;  // how far its face and outline draw
  };
  // The ends of an edge in the rasteriser's fixed point, in a fixed order.
  struct EdgeKey {
    std::int64_t x0, y0, x1, y1;
    friend auto operator<=>(const EdgeKey&, const EdgeKey&) = default;
  };
  // An edge of a graphic's mesh and where it stands: edge `corner` (from that corner to the next) of
  // triangle `triangle`.
  struct MeshEdge {
    EdgeKey key;
    std::uint32_t triangle;
    std::uint32_t corner;
    friend bool operator<(const MeshEdge& a, const MeshEdge& b) { return a.key < b.key; }
  };
  // No style length beyond this many ems: the field and the quads' padding stay bounded.
  static constexpr float kMaxStyleEms = 1.0f;
  // Padding of a quad past its glyph box, in box sizes: a thin glyph with a wide style stays bounded.
  static constexpr float kMaxPad = 64.0f;

  // One triangle of the frame's list, with the clip it draws within. A distance field's style lives in
  // styles_, by index, so the list may grow while it is built.
  struct DrawOp {
    RasterVertex v[3];
    TriangleFill fill;
    std::uint32_t style = 0;
    std::uint8_t smooth = 0;
    PixelCanvas::Clip clip;
    float minY = 0.0f;  // the triangle's rows, to pass over it in a band it cannot reach
    float maxY = 0.0f;
  };
  void Record(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const TriangleFill& fill,
              std::uint8_t smooth = 0);
  // What a frame's bands do besides drawing the list: put down the background first, and turn their rows
  // into straight alpha once drawn (for a capture, which takes the canvas's pixels). Each band does its
  // own rows, on its own thread.
  // (Plain members: the struct is value-initialised as a default argument inside its own class.)
  struct BandWork {
    bool fill;
    RgbaColour32 background;  // premultiplied
    bool straight;
  };
  // Draws the list in bands and empties it.
  void Flush(BandWork work = {});
  // The pixels the list's triangles' boxes cover on the canvas, added up to `enough` at most.
  double TriangleArea(double enough) const;
  // Sorts the list's triangles into the bands they reach.
  void SortIntoBands(std::size_t bands);
  void DrawBand(std::size_t band, const BandWork& work);
  // Draws bands taken from the shared count until none is left.
  void DrawBandsLeft(const BandWork& work);
  void WorkerLoop(std::size_t worker);

  // Render(), and with `straight` the canvas left in straight alpha (see PixelCanvas::UnpremultiplyRows).
  TextureStatus RenderScreen(Screen& screen, std::int32_t width, std::int32_t height, RgbaColour background,
                             bool straight);
  static LabelStyle StyleOf(const RichTextLabel& label, const TextMaterial& laidOut);
  static EdgeKey EdgeKeyOf(Vector2D a, Vector2D b);
  void DrawTree(SceneObject& object);
  void RecordLabel(const RichTextLabel& label);
  void RecordGraphic(const UiGraphic& graphic);
  void DrawGlyph(const Placement& place, const TextMeshData& mesh, std::size_t first,
                 const GlyphRaster& raster, const LabelStyle& style, bool underLayers);

  PixelCanvas canvas_;
  GlyphCache glyphs_;
  // The drawable components of the object being drawn; done with before its children are visited.
  std::vector<UiBehaviour*> components_;
  // Scratch of a graphic's draw: its vertices on the screen, its valid triangles, its edges.
  std::vector<Vector2D> screen_;
  // Per triangle: 0 when it is not drawn, else 0x80 and a bit per smooth edge as the rasteriser takes them.
  std::vector<std::uint8_t> valid_;
  std::vector<MeshEdge> edges_;
  // Storage passed between the canvas and a captured texture.
  std::vector<RgbaColour32> exchange_;

  std::vector<DrawOp> ops_;
  std::vector<GlyphStyle> styles_;
  // The textures the list samples, held until it is drawn.
  std::vector<std::shared_ptr<ImageTexture>> textures_;
  // The list's triangles band by band: band b's indices into ops_ are bandOps_[bandStart_[b]] up to
  // bandOps_[bandStart_[b + 1]], in list order.
  std::vector<std::uint32_t> bandStart_;
  std::vector<std::uint32_t> bandOps_;
  std::size_t threadCount_ = 0;
  std::size_t lastThreads_ = 1;

  // The band workers; worker i helps with a round while i + 1 is below the round's thread count.
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::uint64_t round_ = 0;
  std::size_t roundThreads_ = 0;
  BandWork roundWork_{};
  std::size_t pending_ = 0;
  bool stopping_ = false;
  // The next band of the round no thread has taken yet.
  std::atomic<std::size_t> nextBand_{0};
};

// One capture of the engine's current screen with a renderer of its own (its glyph rasters are made
// afresh); a caller that captures often keeps a Renderer instead.
TextureResult<std::shared_ptr<ImageTexture>> CaptureScreen(Engine& engine, std::int32_t width,
                                                           std::int32_t height, RgbaColour background);

}  // namespace quillora
