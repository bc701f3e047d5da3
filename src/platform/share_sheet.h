#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/image_texture.h"
#include "platform/script_component.h"
#include "shared/service_error.h"

namespace quillora {

enum class ShareImageEncoding : std::int32_t { Png = 0, Jpeg = 1 };
enum class ShareResultCode : std::int32_t { Unknown = 0, Cancelled = 1, Done = 2 };

inline std::string_view ShareResultCodeName(ShareResultCode code) {
  switch (code) {
    case ShareResultCode::Unknown:
      return "Unknown";
    case ShareResultCode::Cancelled:
      return "Cancelled";
    case ShareResultCode::Done:
      return "Done";
  }
  return "Unknown";
}

struct ShareResult {
  ShareResultCode code = ShareResultCode::Unknown;
};

// One share sheet, made for one use.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Encodes the picture at once (JPEG at the encoder's default quality 75, or PNG), so the texture may go
  // away afterwards. A missing picture adds nothing.
  virtual void AddImage(const ImageTexture* picture, ShareImageEncoding encoding) = 0;
  virtual void AddText(std::string_view text) = 0;
  virtual void AddUrl(std::string_view address) = 0;
  // Called once, when the user has closed the sheet, always with a result and with an error when
  // sharing failed; on the main thread through the engine of the component that showed the sheet.
  virtual void SetCompletionCallback(ServiceResultCallback<ShareResult> closed) = 0;
  // Hands the sheet to the platform; the caller may drop its handle. A sheet is shown once.
  virtual void Show(const ScriptComponent& requester) = 0;
};

class ShareSheets {
 public:
  virtual ~ShareSheets() = default;
  virtual std::unique_ptr<ShareSheet> Create() = 0;
};

}  // namespace quillora
