#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/window/file_browser.h"
#include "engine/scene/engine.h"
#include "platform/text_geometry.h"
#include "shared/rectangle.h"

namespace quillora {

class DesktopAlertDialogs;
class DesktopFilePicker;
class DesktopGallery;
class DesktopShareSheets;
class ImageTexture;
class ModalPanel;
class ScrollList;
class Renderer;
class SimulatedAdNetwork;
class Sprite;

// The services a person answers in the window. Any may be null: that service is then not drawn.
struct PanelServices {
  DesktopAlertDialogs* dialogs = nullptr;
  DesktopGallery* gallery = nullptr;
  DesktopFilePicker* filePicker = nullptr;
  DesktopShareSheets* shareSheets = nullptr;
  SimulatedAdNetwork* ads = nullptr;
  // Takes text for the clipboard; false when it did not.
  std::function<bool(std::string_view)> clipboard;
  // Where the font picker starts.
  std::vector<std::filesystem::path> fontFolders;
  // The folders a share may go to, with the names the sheet shows.
  std::vector<std::pair<std::string, std::filesystem::path>> shareFolders;
};

// What the desktop draws where a phone's platform would draw its own: the open alert dialog (in the
// toolkit's modal panel), the gallery picker, font file picker and share sheet as modal cards, and the ads of
// the simulated network (the banner at the top, a full-screen ad over everything with a close control, the
// native overlay at its pixel position). The panels are objects of an engine of their own, drawn over the
// app's screen, and answer the services when the person presses their buttons. Main thread only.
class ServicePanels {
 public:
  ServicePanels(PanelServices services, int screenWidth, int screenHeight);
  ~ServicePanels();
  ServicePanels(const ServicePanels&) = delete;
  ServicePanels& operator=(const ServicePanels&) = delete;

  // Runs the panels' frame (the pointer's input, and what a pressed button does) and brings them up to
  // date with the services. True when what they show changed.
  bool Update();

  // Whether a pointer pressed at `point` (screen pixels, y up) goes to the panels rather than to the app:
  // a modal panel or a full-screen ad is open, or the point is on an ad.
  bool Claims(Vector2D point) const;
  PointerInput& pointer() { return engine_.pointer(); }

  // Draws the panels over what `renderer` holds.
  void DrawOver(Renderer& renderer);
  bool empty() const;

  // Which modal panel is open: "dialog", "gallery", "fonts", "share", or empty.
  const std::string& modal() const { return modalKind_; }
  // The centre, in screen pixels, of the button showing `label` (the first one, panels before ads); for
  // the window tests and for a person's scripted run.
  std::optional<Vector2D> ButtonCentre(std::string_view label) const;
  // The labels of what can be pressed: the dialog's buttons, or a picker's rows then its buttons, then the
  // ads' controls.
  std::vector<std::string> ButtonLabels() const;

 private:
  struct Button {
    std::string label;
    Rectangle2D rect;
  };
  SceneObject& Box(SceneObject& parent, std::string name, Rectangle2D rect, RgbaColour colour);
  void Text(SceneObject& parent, std::string name, Rectangle2D rect, std::string_view text, float size,
            RgbaColour colour, TextAlignment alignment = TextAlignment::Centre);
  void AddButton(SceneObject& parent, std::string label, Rectangle2D rect, std::function<void()> pressed,
                 RgbaColour colour = {0.20f, 0.36f, 0.70f, 1.0f});
  // One row of a picker's list and what choosing it does.
  struct Choice {
    std::string label;
    std::shared_ptr<ImageTexture> thumbnail;
    std::function<void()> action;
  };
  void OpenPicker(std::string_view title, std::string_view message, std::vector<Choice> choices);
  void AddPickerButton(std::string label, std::function<void()> action, bool cancel);

  std::string ModalSignature();
  std::string AdsSignature() const;
  void BuildModal();
  void BuildDialog();
  void BuildGallery();
  void BuildFonts();
  void BuildShare();
  void BuildAds(SceneObject& root);
  std::shared_ptr<ImageTexture> Thumbnail(const std::filesystem::path& picture);

  PanelServices services_;
  float width_;
  float height_;
  Engine engine_;
  SceneObject* canvas_ = nullptr;
  SceneObject* adsRoot_ = nullptr;
  // The alert dialogs: the toolkit's modal panel, as the screens' own dialogs.
  ModalPanel* dialog_ = nullptr;
  std::vector<std::string> dialogButtons_;
  // The pickers and the share sheet: a modal panel with a list of choices and a row of buttons.
  ModalPanel* picker_ = nullptr;
  ScrollList* list_ = nullptr;
  std::vector<Choice> choices_;
  std::vector<std::string> pickerButtons_;
  std::string modalSignature_;
  std::string adsSignature_;
  std::string modalKind_;
  std::vector<Button> adButtons_;
  std::vector<Rectangle2D> adAreas_;
  bool fullScreenAd_ = false;
  std::function<void()> pressed_;
  std::optional<FileBrowser> browser_;
  std::map<std::filesystem::path, std::shared_ptr<ImageTexture>> thumbnails_;
};

}  // namespace quillora
