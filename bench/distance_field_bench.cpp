// A glyph's distance field made by our DistanceFieldMaker against FreeType's bitmap SDF renderer, from the
// same coverage raster of DejaVu Sans Bold, unhinted as the glyph cache loads it: a few glyphs at 64
// texels to the em with spreads of 4 and 32, and one near the largest glyph box the cache renders.
//
// FreeType makes its field inside the glyph slot, so its time is the load, the coverage raster and the
// field, and a third benchmark times the load and the raster alone; the ratio line takes that off:
// "(BM_FreeTypeField/... - BM_FreeTypeRaster/...) / BM_OurField/..." is how many times ours is faster.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/distance_field.h"
#include "ratio_report.h"

namespace quillora {
namespace {

constexpr const char* kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct FieldCase {
  char glyph;
  int texelsPerEm;
  int spread;
};

constexpr FieldCase kCases[] = {{'O', 64, 4},  {'g', 64, 4},  {'W', 64, 4},  {'@', 64, 4},  {'O', 64, 32},
                                {'g', 64, 32}, {'W', 64, 32}, {'@', 64, 32}, {'W', 400, 32}};

std::string Suffix(const FieldCase& c) {
  return std::string("/") + c.glyph + "/" + std::to_string(c.texelsPerEm) + "/" + std::to_string(c.spread);
}

class Font {
 public:
  Font() {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Face(library_, kDejaVuSansBold, 0, &face_) != 0) face_ = nullptr;
  }
  ~Font() {
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The glyph's coverage raster in the slot; false when there is none.
  bool Raster(const FieldCase& c) {
    if (face_ == nullptr || FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(c.texelsPerEm)) != 0)
      return false;
    if (FT_Load_Char(face_, static_cast<FT_ULong>(c.glyph), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
      return false;
    }
    return FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) == 0 && face_->glyph->bitmap.rows > 0;
  }
  bool Field(const FieldCase& c) {
    FT_Int spread = c.spread;
    return FT_Property_Set(library_, "bsdf", "spread", &spread) == 0 &&
           FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_SDF) == 0;
  }
  const FT_Bitmap& bitmap() const { return face_->glyph->bitmap; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

void FreeTypeRaster(benchmark::State& state, FieldCase c) {
  Font font;
  for (auto _ : state) {
    if (!font.Raster(c)) {
      state.SkipWithError("no raster of the glyph (is fonts-dejavu-core installed?)");
      break;
    }
  }
}

void FreeTypeField(benchmark::State& state, FieldCase c) {
  Font font;
  for (auto _ : state) {
    if (!font.Raster(c) || !font.Field(c)) {
      state.SkipWithError("FreeType made no field of the glyph");
      break;
    }
    benchmark::DoNotOptimize(font.bitmap().buffer);
  }
}

void OurField(benchmark::State& state, FieldCase c) {
  Font font;
  if (!font.Raster(c)) {
    state.SkipWithError("no raster of the glyph (is fonts-dejavu-core installed?)");
    return;
  }
  const FT_Bitmap& b = font.bitmap();
  std::vector<std::uint8_t> raster(b.buffer, b.buffer + static_cast<std::size_t>(b.rows) * b.pitch);
  const ByteGridView view{raster.data(), static_cast<std::int32_t>(b.width),
                          static_cast<std::int32_t>(b.rows), b.pitch};
  DistanceFieldMaker maker;
  std::vector<std::uint8_t> field;
  for (auto _ : state) {
    maker.Make(view, c.spread, field);
    benchmark::DoNotOptimize(field.data());
  }
  state.counters["texels"] = static_cast<double>(field.size());
}

}  // namespace
}  // namespace quillora

int main(int argc, char** argv) {
  using namespace quillora;
  std::vector<bench::RatioPair> pairs;
  for (const FieldCase& c : kCases) {
    const std::string suffix = Suffix(c);
    benchmark::RegisterBenchmark(("BM_FreeTypeRaster" + suffix).c_str(), FreeTypeRaster, c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_FreeTypeField" + suffix).c_str(), FreeTypeField, c)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_OurField" + suffix).c_str(), OurField, c)
        ->Unit(benchmark::kMicrosecond);
    pairs.push_back({"BM_FreeTypeField" + suffix, "BM_OurField" + suffix, "BM_FreeTypeRaster" + suffix});
  }
  return bench::RunWithRatios(argc, argv, std::move(pairs));
}
