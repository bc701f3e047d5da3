/*
 * Builds a new share sheet for each request, fills it, registers the completion callback and shows
 * it; both kinds of share end in the same log line.
 */
#include "device_services/share.h"

#include <string>

#include "platform/engine_context.h"
#include "platform/log.h"

void share::ShareImage() {
  auto sheet = engine().shareSheets().Create();
  sheet->AddImage(screenshot.get(), quillora::ShareImageEncoding::Jpeg);
  // Set before Show, because a sheet may look for its callback while it is being shown; the
  // engine's absent sheet does, and gives no answer without one.
  sheet->SetCompletionCallback([this](quillora::ShareResult result, quillora::OptionalServiceError error) {
    OnShareClosed(result, std::move(error));
  });
  sheet->Show(*this);
}

void share::ShareApp() {
  auto sheet = engine().shareSheets().Create();
  sheet->AddText("Quillora Android App");
  sheet->AddUrl(kStoreLink);
  sheet->SetCompletionCallback([this](quillora::ShareResult result, quillora::OptionalServiceError error) {
    OnShareClosed(result, std::move(error));
  });
  sheet->Show(*this);
}

void share::OnShareClosed(quillora::ShareResult result, quillora::OptionalServiceError /*error*/) {
  quillora::LogInfo("Share Sheet was closed. Result code: " +
                    std::string(quillora::ShareResultCodeName(result.code)));
}

const quillora::FieldTable& share::publicFields() const {
  static const quillora::FieldTable table{
      quillora::PublicField<&share::screenshot>("screenshot"),
  };
  return table;
}
