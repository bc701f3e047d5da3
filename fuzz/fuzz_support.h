#pragma once

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/text_geometry.h"

namespace quillora::fuzzing {

// The log formats every line as it would for stderr, and drops it: the targets write thousands of lines a
// second, and the formatting is outside input too.
inline void QuietLog() {
  SetLogSink([](const LogLine& line) { static_cast<void>(FormatLogLine(line)); });
}

// A setting as a screen or a hostile file could give it: often an ordinary value, often an extreme one
// (NaN, infinities, the largest floats, denormals), sometimes any bit pattern at all.
inline float Setting(FuzzedDataProvider& data, float low = -1000.0f, float high = 1000.0f) {
  static constexpr float kExtremes[] = {
      std::numeric_limits<float>::quiet_NaN(),
      std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::max(),
      -std::numeric_limits<float>::max(),
      std::numeric_limits<float>::denorm_min(),
      0.0f,
      -0.0f,
      1e-30f,
      1e30f,
      -1e30f,
      1.0f,
  };
  switch (data.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return data.PickValueInArray(kExtremes);
    case 1:
      return std::bit_cast<float>(data.ConsumeIntegral<std::uint32_t>());
    default:
      return data.ConsumeFloatingPointInRange(low, high);
  }
}

inline bool AllFinite(const std::vector<Vector3D>& positions) {
  for (const Vector3D& p : positions) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  }
  return true;
}

// Every position of every sub-mesh, as laid out (live) or as drawn (the mesh), is a finite number.
inline bool LaidOutFinite(const TextGeometry& geometry) {
  for (const TextSubMesh& sub : geometry.subMeshes) {
    if (!AllFinite(sub.positions)) return false;
  }
  return true;
}
inline bool DrawnFinite(const TextGeometry& geometry) {
  for (const TextSubMesh& sub : geometry.subMeshes) {
    if (!AllFinite(sub.mesh.positions)) return false;
  }
  return true;
}

// A file of this process holding the input, for code that reads files by path as the app does.
class InputFile {
 public:
  explicit InputFile(const char* stem, const char* extension)
      : path_(std::filesystem::temp_directory_path() /
              (std::string(stem) + "-" + std::to_string(::getpid()) + extension)) {}
  ~InputFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& Write(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path_;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Stops the fuzzer with a finding: libFuzzer keeps the input that got here.
[[noreturn]] inline void Finding(const char* what) {
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

}  // namespace quillora::fuzzing
