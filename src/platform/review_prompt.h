#pragma once

namespace quillora {

// The store's own review prompt. Whether the store shows it is the store's decision, and nothing is
// reported back.
class StoreReviewPrompt {
 public:
  virtual ~StoreReviewPrompt() = default;
  // Asks for the prompt now; `skipConfirmation` skips the in-app question that would ask the user first.
  virtual void RequestReview(bool skipConfirmation) = 0;
};

}  // namespace quillora
