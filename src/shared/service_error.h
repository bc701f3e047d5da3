#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace quillora {

// The error of a native-service call. Calls hand it over as std::optional<ServiceError>: present means the
// call failed, absent means it succeeded. The message says what went wrong in words a person can act on
// (which file, which limit); the code is the service's own number when it has one.
struct ServiceError {
  std::string message;
  std::optional<int> code;

  ServiceError() = default;
  explicit ServiceError(std::string message_, std::optional<int> code_ = std::nullopt)
      : message(std::move(message_)), code(code_) {}

  // The text form written into log lines: the message, then " (code N)" when there is a code. Never
  // empty, since a present error always means a failure.
  std::string ToString() const;

  friend bool operator==(const ServiceError&, const ServiceError&) = default;
};

using OptionalServiceError = std::optional<ServiceError>;

// The text form of an error that may be absent: empty when there is none, so a log line can append it
// unconditionally.
std::string ToString(const OptionalServiceError& error);

// The callbacks through which native-service calls answer later, always on the main thread and never
// inside the call that asked. Arguments come by value so that the caller can move results in.
template <class T>
using ServiceResultCallback = std::function<void(T result, OptionalServiceError error)>;
using ServiceDoneCallback = std::function<void(bool success, OptionalServiceError error)>;
using ServiceActionCallback = std::function<void()>;
template <class T>
using ServiceValueCallback = std::function<void(T value)>;

}  // namespace quillora
