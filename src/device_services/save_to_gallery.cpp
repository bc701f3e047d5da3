/*
 * Takes the picture through three steps: encode it as PNG, hand the bytes to the gallery, and
 * report the outcome in a dialog. A missing picture ends the run with one log line and no dialog.
 * An encoding failure and a gallery answer both arrive in OnSaveFinished, which takes its wording
 * from the scene's labels where they exist and from the fixed texts otherwise.
 */
#include "device_services/save_to_gallery.h"

#include <utility>

#include "platform/alert_dialog.h"
#include "platform/calendar.h"
#include "platform/engine_context.h"
#include "platform/gallery.h"
#include "platform/log.h"
#include "platform/main_thread_dispatcher.h"
#include "platform/plain_text_label.h"

using quillora::LogInfo;

namespace {

// Filled with the local time of the save, so names differ from one second to the next: with
// English names, 14:07:09 ends the name in 02-07-09PM. The hour runs on a 12-hour clock, so
// without tt a save at 02:07:09 would get the same name.
constexpr std::string_view kFileNamePattern = "Logo-{0:yyyyMMMdd-hh-mm-sstt}";
constexpr std::string_view kAlbum = "Logos";
constexpr std::string_view kSuccessText =
    "Your logo image has been saved to your photo gallery in a folder named Logos";
constexpr std::string_view kErrorText =
    "Your logo has not been saved, does this application have the required permissions?";
constexpr std::string_view kButtonText = "OK";

// The text of the label on `object`, even an empty one, or the fixed text when the object or its label
// is missing.
std::string TextOf(const quillora::Ref<quillora::SceneObject>& object, std::string_view fallback) {
  if (quillora::IsAlive(object)) {
    quillora::Ref<quillora::PlainTextLabel> label =
        quillora::FindComponent<quillora::PlainTextLabel>(*object);
    if (quillora::IsAlive(label)) return label->text();
  }
  return std::string(fallback);
}

}  // namespace

void SaveToGallery::SavePicToGallery() {
  quillora::Calendar& calendar = engine().calendar();
  const quillora::LocalDateTime now = calendar.Now();
  const quillora::GallerySaveOptions options{
      std::string(kAlbum), quillora::FormatDatePlaceholders(calendar, kFileNamePattern, now)};
  const quillora::ImageTexture* picture = Picture.get();
  if (picture == nullptr) {
    LogInfo("Save media to gallery skipped: there is no picture to save.");
    return;
  }
  auto png = picture->EncodeToPng();
  if (!png) {
    // Reported like a failed save, and like any answer of the gallery: later, on the main thread.
    engine().mainThread().Post(
        quillora::Ref<SaveToGallery>(this),
        [this, error = quillora::ServiceError(png.error().message)] { OnSaveFinished(false, error); });
    return;
  }
  // The bytes are moved out of png, so it must not be read after this call.
  engine().gallery().SaveMedia(*this, std::move(png.value()), "image/png", options,
                               [this](bool success, auto error) { OnSaveFinished(success, error); });
}

void SaveToGallery::OnSaveFinished(bool /*success*/, quillora::OptionalServiceError error) {
  // The error alone decides the outcome.
  std::string message;
  if (error) {
    LogInfo("Save media to gallery failed with error. Error: " + error->ToString());
    message = TextOf(ErrorMessageObject, kErrorText);
  } else {
    LogInfo("Save media to gallery finished successfully.");
    message = TextOf(SuccessMessageObject, kSuccessText);
  }
  auto dialog = engine().alertDialogs().Create(quillora::AlertDialogStyle::Default);
  dialog->SetTitle("");
  dialog->SetMessage(message);
  // The label is read when the dialog is built, not when the save began, so a text changed in
  // between shows its current words.
  dialog->AddButton(TextOf(OkButtonTextObject, kButtonText), [this] { OnDialogButtonPressed(); });
  dialog->Show(*this);
}

void SaveToGallery::OnDialogButtonPressed() {
  LogInfo("Yes button clicked");
}

const quillora::FieldTable& SaveToGallery::publicFields() const {
  static const quillora::FieldTable table{
      quillora::PublicField<&SaveToGallery::Picture>("Picture"),
      quillora::PublicField<&SaveToGallery::SuccessMessageObject>("SuccessMessageObject"),
      quillora::PublicField<&SaveToGallery::ErrorMessageObject>("ErrorMessageObject"),
      quillora::PublicField<&SaveToGallery::OkButtonTextObject>("OkButtonTextObject"),
  };
  return table;
}
