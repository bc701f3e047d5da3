/*
 * Runs a font pick through the engine's file picker. Both public open methods lead to
 * OpenFontFile, which turns an extension into the picker's file type and starts the pick; the
 * answer comes back through OnFontFilePicked, which stores the path and then fires myFontEvent.
 */
#include "device_services/font_file_importer.h"

#include <vector>

#include "platform/engine_context.h"
#include "platform/file_picker.h"
#include "platform/log.h"

using quillora::LogInfo;

void FontFileImporter::OpenFontFileTTF() {
  OpenFontFile("ttf");
}

void FontFileImporter::OpenFontFileOTF() {
  OpenFontFile("otf");
}

void FontFileImporter::OpenFontFile(std::string_view extension) {
  quillora::FilePicker& picker = engine().filePicker();
  pdfFileType = picker.FileTypeForExtension(extension);
  LogInfo("pdf's MIME/UTI is: " + pdfFileType.value_or(""));
  // A pick already under way is left alone, though pdfFileType has by now changed to the new
  // request's type.
  if (picker.IsBusy()) return;
  const quillora::FilePermission permission = picker.PickFile(
      *this, [this](std::optional<std::string> path) { OnFontFilePicked(std::move(path)); },
      std::vector<std::string>{pdfFileType.value_or("")});
  // This logs what PickFile returns, the permission; the path arrives through the callback.
  LogInfo("Permission result: " + std::string(quillora::FilePermissionName(permission)));
}

void FontFileImporter::OnFontFilePicked(std::optional<std::string> path) {
  if (path) {
    FontPath = std::move(*path);
  } else {
    LogInfo("Operation cancelled");
  }
  // Fired after FontPath is set, so listeners can read the new path. After a cancel they find the
  // previous path, or an empty one if nothing was picked yet.
  quillora::InvokeIfAssigned(myFontEvent);
}

void FontFileImporter::RequestPermissionAsynchronously(bool readPermissionOnly) {
  engine().filePicker().RequestPermission(*this, readPermissionOnly, [](quillora::FilePermission permission) {
    LogInfo("Permission result: " + std::string(quillora::FilePermissionName(permission)));
  });
}

const quillora::FieldTable& FontFileImporter::publicFields() const {
  static const quillora::FieldTable table{
      quillora::OtherField<&FontFileImporter::myFontEvent>("myFontEvent"),
      quillora::PublicField<&FontFileImporter::FontPath>("FontPath"),
  };
  return table;
}
