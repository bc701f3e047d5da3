#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/text/font.h"
#include "engine/text/font_library.h"

namespace quillora::testing {

// One font library for a whole test suite, with the shipped families the tests lay out with. Loading
// them through fontconfig is part of what is tested, so a missing family fails loudly.
class ShippedFontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    library_ = std::make_unique<FontLibrary>();
    sans_ = Load("DejaVu Sans");
    mono_ = Load("DejaVu Sans Mono");
  }
  static void TearDownTestSuite() {
    sans_.reset();
    mono_.reset();
    library_.reset();
  }

  static std::shared_ptr<Font> Load(std::string_view family) {
    FontLoadResult result = library_->LoadShipped(family);
    EXPECT_TRUE(result) << (result.error ? result.error->message : "");
    return result.font;
  }

  void SetUp() override {
    ASSERT_NE(sans_, nullptr);
    ASSERT_NE(mono_, nullptr);
  }

  static inline std::unique_ptr<FontLibrary> library_;
  static inline std::shared_ptr<Font> sans_;
  static inline std::shared_ptr<Font> mono_;
};

}  // namespace quillora::testing
