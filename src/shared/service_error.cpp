/*
 * Turns service errors into log text, the optional form leaning on the plain one.
 */
#include "shared/service_error.h"

namespace quillora {

std::string ServiceError::ToString() const {
  std::string text = message.empty() ? std::string("unknown error") : message;
  // Tests whether a code is present, not its value, so a code of 0 still prints as " (code 0)".
  if (code) text += " (code " + std::to_string(*code) + ")";
  return text;
}

std::string ToString(const OptionalServiceError& error) {
  return error ? error->ToString() : std::string();
}

}  // namespace quillora
