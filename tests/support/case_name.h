#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quillora::testing {

// `text` as gtest allows a case to be named: each run of characters other than letters and digits
// becomes one '_', and none starts or ends the name.
std::string CaseIdentifier(std::string_view text);

// The name generator of the parametrised suites: a case is named after its printed form, and each case
// type prints as its own readable name (PrintTo or operator<<), so the test list and a failure both say
// which case it is.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return CaseIdentifier(::testing::PrintToString(info.param));
  }
};

}  // namespace quillora::testing
