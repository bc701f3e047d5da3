#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace quillora {

class AdsSdk;
class AlertDialogs;
class Application;
class Calendar;
class ConsentModule;
class EngineObject;
class FilePicker;
class Haptics;
class LocalNotifications;
class MainThreadDispatcher;
class Physics3D;
class PhotoGallery;
class PointerInput;
class SceneObject;
class ShareSheets;
class StoreReviewPrompt;
class TextEvents;

// What a component may ask of the engine that runs it. Every component reaches the engine's services
// through the engine of its own screen (ScriptComponent::engine()), never through a global, so several
// engines can live side by side.
class EngineContext {
 public:
  virtual ~EngineContext() = default;

  // Seconds since the app started, as fixed for the current frame.
  virtual float TimeSinceStart() const = 0;
  // Frames begun so far; the first frame is 1.
  virtual long frameCount() const = 0;

  // The frame rate the main loop aims at; 0 or less means as fast as possible.
  virtual int targetFrameRate() const = 0;
  virtual void SetTargetFrameRate(int framesPerSecond) = 0;

  // Replaces the current screen by the named one at the end of the frame. An unknown name is reported
  // in the log and changes nothing.
  virtual void LoadScreen(std::string_view name) = 0;

  // Keeps an engine object made for the current screen rather than for one component (a picture loaded
  // from the gallery) until that screen is unloaded. What shows it only refers to it.
  virtual void KeepUntilScreenUnloaded(std::shared_ptr<EngineObject> object) = 0;

  // Hands work to the main thread, from any thread.
  virtual MainThreadDispatcher& mainThread() = 0;

  // The app-wide notifications of the rich-text labels.
  virtual TextEvents& textEvents() = 0;

  // The pointer: its position in screen pixels and, for tests, the scripted input.
  virtual PointerInput& pointer() = 0;

  // The 3D scene: ray casts against the colliders of the current screen, and its objects by tag (every
  // live object carrying `tag`, in tree order; `out` is cleared first).
  virtual Physics3D& physics() = 0;
  virtual void FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) = 0;

  // Device services. Each answers later, on the main thread, through this dispatcher.
  virtual Calendar& calendar() = 0;
  virtual Application& application() = 0;
  virtual Haptics& haptics() = 0;
  virtual StoreReviewPrompt& storeReview() = 0;
  virtual PhotoGallery& gallery() = 0;
  virtual AlertDialogs& alertDialogs() = 0;
  virtual FilePicker& filePicker() = 0;
  virtual ShareSheets& shareSheets() = 0;
  virtual LocalNotifications& notifications() = 0;

  // The mobile ads SDK and its consent module. Unlike the device services they answer on the SDK's own
  // thread, not through the dispatcher.
  virtual AdsSdk& ads() = 0;
  virtual ConsentModule& consent() = 0;
};

}  // namespace quillora
