#include "shared/service_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace quillora {
namespace {

TEST(ServiceError, TextForm) {
  const struct {
    OptionalServiceError error;
    const char* text;
  } cases[] = {
      {std::nullopt, ""},  // absent: nothing to append to a log line
      {ServiceError("album 'Logos' is not writable"), "album 'Logos' is not writable"},
      {ServiceError("disk full", 28), "disk full (code 28)"},
      {ServiceError("", -3), "unknown error (code -3)"},
      {ServiceError(), "unknown error"},  // present means failed, so the text is never empty
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToString(c.error), c.text);
    if (c.error) {
      EXPECT_EQ(c.error->ToString(), c.text);
    }
  }
}

// Handlers take their arguments by value or by const reference, and results may be move-only.
TEST(ServiceCallbacks, BindHandlersOfEitherParameterStyle) {
  std::string log;
  ServiceResultCallback<std::unique_ptr<int>> loaded = [&](std::unique_ptr<int> value,
                                                           OptionalServiceError error) {
    log += value ? std::to_string(*value) : std::string("none");
    log += "|" + ToString(error) + ";";
  };
  loaded(std::make_unique<int>(7), std::nullopt);
  loaded(nullptr, ServiceError("cancelled", 2));

  ServiceDoneCallback done = [&](bool success, const OptionalServiceError& error) {
    log += (success ? "ok" : "failed") + std::string("|") + ToString(error) + ";";
  };
  done(true, std::nullopt);
  done(false, ServiceError("no permission"));

  ServiceActionCallback pressed = [&] { log += "pressed;"; };
  pressed();
  ServiceValueCallback<const std::string&> received = [&](const std::string& v) { log += v + ";"; };
  received("notif-id-1");

  EXPECT_EQ(log, "7|;none|cancelled (code 2);ok|;failed|no permission;pressed;notif-id-1;");
}

}  // namespace
}  // namespace quillora
