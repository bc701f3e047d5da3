#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/reflection.h"
#include "platform/script_component.h"
#include "shared/listener_event.h"

// Lets the user pick a TrueType or OpenType font file, keeps its path in FontPath and fires myFontEvent
// so the screen can make a font of it.
class FontFileImporter : public quillora::ScriptComponent, public quillora::ReflectedComponent {
 public:
  // Fired when the picker has answered, whether a file was picked or not.
  std::optional<quillora::ListenerEvent> myFontEvent;
  // The last font file picked; never cleared.
  std::string FontPath;

  void OpenFontFileTTF();
  void OpenFontFileOTF();
  // Asks for storage permission and logs the answer when it comes.
  void RequestPermissionAsynchronously(bool readPermissionOnly);

  // Every public field above, by name.
  const quillora::FieldTable& publicFields() const override;

 private:
  void OpenFontFile(std::string_view extension);
  void OnFontFilePicked(std::optional<std::string> path);

  // The file type the picker gives for the requested extension; the one type allowed in the pick.
  std::optional<std::string> pdfFileType;
};
