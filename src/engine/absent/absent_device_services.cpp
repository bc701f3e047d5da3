// What the engine uses for each device service that nobody injected: every request gets a clear error,
// delivered the way a real answer would be (later, on the main thread), and requests without an answer
// leave one error line. The calendar is never absent: it reads the machine's clock and writes in the
// invariant culture.

#include <utility>

#include "engine/scene/engine.h"
#include "platform/alert_dialog.h"
#include "platform/application.h"
#include "platform/calendar.h"
#include "platform/engine_context.h"
#include "platform/file_picker.h"
#include "platform/gallery.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/main_thread_dispatcher.h"
#include "platform/notifications.h"
#include "platform/review_prompt.h"
#include "platform/share_sheet.h"

namespace quillora {
namespace {

// Queues an answer tied to its requester: if the requester is gone when the queue is drained, the
// task is dropped and its callback never touches a dead object. The tasks below call their
// callbacks without checking them, so a requester must pass one that can be called.
void Answer(const ScriptComponent& requester, MainThreadDispatcher::Task task) {
  requester.engine().mainThread().Post(Ref<const ScriptComponent>(&requester), std::move(task));
}

class InvariantCalendar final : public Calendar {
 public:
  InvariantCalendar() {
    // Twelve months followed by an empty thirteenth entry, in the long list as well as the short
    // one. The order is part of the data, and the day names start at Sunday.
    names_.abbreviatedMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                "Aug", "Sep", "Oct", "Nov", "Dec", ""};
    names_.months = {"January", "February",  "March",   "April",    "May",      "June", "July",
                     "August",  "September", "October", "November", "December", ""};
    names_.abbreviatedDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    names_.days = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    names_.am = "AM";
    names_.pm = "PM";
    names_.era = "A.D.";
  }
  LocalDateTime Now() const override { return LocalDateTime::Now(clock_); }
  std::string Format(LocalDateTime v, std::string_view pattern) const override {
    // The time is split into plain fields first, so the pattern works on exactly the value passed
    // in and does not read the clock again. Names come from the tables above: MMM in March gives
    // "Mar".
    const CultureDateFields fields{v.Year(), v.Month(),  v.Day(),    v.DayOfWeek(),
                                   v.Hour(), v.Minute(), v.Second(), v.Millisecond()};
    return FormatDateTimePattern(fields, names_, pattern);
  }
  std::string cultureName() const override { return "invariant"; }

 private:
  SystemLocalClock clock_;
  CultureDateNames names_;
};

class AbsentApplication final : public Application {
 public:
  // The two modes are kept apart and only remembered, so a script that sets one and reads it back
  // sees its own value. Both start as FixedUpdate.
  PhysicsSimulationMode physics2DSimulationMode() const override { return mode2D_; }
  void SetPhysics2DSimulationMode(PhysicsSimulationMode mode) override { mode2D_ = mode; }
  PhysicsSimulationMode physics3DSimulationMode() const override { return mode3D_; }
  void SetPhysics3DSimulationMode(PhysicsSimulationMode mode) override { mode3D_ = mode; }
  void OpenUrl(std::string_view) override {
    LogError("No browser is available on this device: the web address was not opened.");
  }

 private:
  PhysicsSimulationMode mode2D_ = PhysicsSimulationMode::FixedUpdate;
  PhysicsSimulationMode mode3D_ = PhysicsSimulationMode::FixedUpdate;
};

class AbsentHaptics final : public Haptics {
 public:
  // There is no callback to carry an error, so the log line is the only sign that the request had
  // no effect.
  void PlayPreset(HapticPreset) override { LogError("No haptics are available on this device."); }
};

class AbsentStoreReview final : public StoreReviewPrompt {
 public:
  void RequestReview(bool) override { LogError("No store review prompt is available on this device."); }
};

class AbsentGallery final : public PhotoGallery {
 public:
  void SelectMedia(const ScriptComponent& requester, const MediaSelectOptions&,
                   ServiceResultCallback<std::vector<std::shared_ptr<MediaItem>>> done) override {
    // The empty list comes together with an error. A requester has to test the error first, as
    // OpenGallery does, or it would take this for a user who chose nothing.
    Answer(requester, [done = std::move(done)] { done({}, Error()); });
  }
  void SaveMedia(const ScriptComponent& requester, std::vector<std::uint8_t>, const std::string&,
                 const GallerySaveOptions&, ServiceResultCallback<bool> done) override {
    // False and the error agree here, so a requester may judge by either one; SaveToGallery goes
    // by the error.
    Answer(requester, [done = std::move(done)] { done(false, Error()); });
  }

 private:
  static ServiceError Error() { return ServiceError("No photo gallery is available on this device."); }
};

// Texts and buttons are discarded, so no button callback ever runs and code must not wait for a
// press. Only Show logs, which leaves one line per dialog however many buttons it was given.
class AbsentAlertDialog final : public AlertDialog {
 public:
  void SetTitle(std::string_view) override {}
  void SetMessage(std::string_view) override {}
  void AddButton(std::string_view, ServiceActionCallback) override {}
  void AddCancelButton(std::string_view, ServiceActionCallback) override {}
  void Show(const ScriptComponent&) override {
    LogError("No alert dialog is available on this device: the dialog was not shown.");
  }
};

class AbsentAlertDialogs final : public AlertDialogs {
 public:
  std::unique_ptr<AlertDialog> Create(AlertDialogStyle) override {
    return std::make_unique<AbsentAlertDialog>();
  }
};

class AbsentFilePicker final : public FilePicker {
 public:
  std::optional<std::string> FileTypeForExtension(std::string_view) const override { return std::nullopt; }
  // No pick is ever under way, so a caller that waits for the picker to be free is not held up.
  bool IsBusy() const override { return false; }
  // The refusal is the return value, and the callback is never called: a caller that waits for a
  // path has to look at the returned permission as well.
  FilePermission PickFile(const ScriptComponent&, ServiceValueCallback<std::optional<std::string>>,
                          const std::vector<std::string>&) override {
    LogError("No file picker is available on this device.");
    return FilePermission::Denied;
  }
  void RequestPermission(const ScriptComponent& requester, bool,
                         ServiceValueCallback<FilePermission> answered) override {
    // The log line is written at once, while the refusal reaches the callback later through the
    // queue.
    LogError("No file picker is available on this device.");
    Answer(requester, [answered = std::move(answered)] { answered(FilePermission::Denied); });
  }
};

// Keeps only the completion callback, since nothing it is given to share can be shown.
class AbsentShareSheet final : public ShareSheet {
 public:
  void AddImage(const ImageTexture*, ShareImageEncoding) override {}
  void AddText(std::string_view) override {}
  void AddUrl(std::string_view) override {}
  void SetCompletionCallback(ServiceResultCallback<ShareResult> closed) override {
    closed_ = std::move(closed);
  }
  void Show(const ScriptComponent& requester) override {
    // Without a callback nobody is waiting, so nothing is queued or logged.
    if (!closed_) return;
    // The callback is moved into the task because the sheet may be gone before the queue is
    // drained: share::ShareImage lets go of its sheet as soon as Show returns.
    Answer(requester, [closed = std::move(closed_)] {
      closed(ShareResult{}, ServiceError("No share sheet is available on this device."));
    });
  }

 private:
  ServiceResultCallback<ShareResult> closed_;
};

class AbsentShareSheets final : public ShareSheets {
 public:
  std::unique_ptr<ShareSheet> Create() override { return std::make_unique<AbsentShareSheet>(); }
};

class AbsentNotifications final : public LocalNotifications {
 public:
  void RequestPermission(const ScriptComponent& requester, std::int32_t, bool,
                         ServiceResultCallback<NotificationPermissionResult> done) override {
    // Denied and an error arrive together, so a requester that reads only the status still learns
    // that it may not post.
    Answer(requester, [done = std::move(done)] { done({NotificationPermissionStatus::Denied}, Error()); });
  }
  NotificationSubscription SubscribeReceived(const ScriptComponent&,
                                             ServiceValueCallback<ReceivedNotification>) override {
    // Counts up before returning, so the first id is 1 and differs from the 0 that
    // NotificationScript starts with. The callback is dropped, as no notification will arrive.
    return ++lastSubscription_;
  }
  void UnsubscribeReceived(NotificationSubscription) override {}
  void CancelAllScheduled() override {}
  void Schedule(const ScriptComponent& requester, LocalNotification, ServiceDoneCallback done) override {
    // A reminder that cannot be scheduled is reported as failed, not silently lost.
    Answer(requester, [done = std::move(done)] { done(false, Error()); });
  }

 private:
  static ServiceError Error() { return ServiceError("No local notifications are available on this device."); }
  NotificationSubscription lastSubscription_ = 0;
};

// Puts an Absent object in the slot only if it is empty, so an injected service is kept. Both
// types are named at the call because Absent cannot be deduced from the slot.
template <class Kind, class Absent>
void Fill(std::shared_ptr<Kind>& slot) {
  if (!slot) slot = std::make_shared<Absent>();
}

}  // namespace

// The slots do not depend on one another, so the order is free, and a second call changes nothing.
// A new service needs its own line here, or its slot stays null when nobody injects it.
void UseAbsentDeviceServices(EngineOptions& options) {
  Fill<Calendar, InvariantCalendar>(options.calendar);
  Fill<Application, AbsentApplication>(options.application);
  Fill<Haptics, AbsentHaptics>(options.haptics);
  Fill<StoreReviewPrompt, AbsentStoreReview>(options.storeReview);
  Fill<PhotoGallery, AbsentGallery>(options.gallery);
  Fill<AlertDialogs, AbsentAlertDialogs>(options.alertDialogs);
  Fill<FilePicker, AbsentFilePicker>(options.filePicker);
  Fill<ShareSheets, AbsentShareSheets>(options.shareSheets);
  Fill<LocalNotifications, AbsentNotifications>(options.notifications);
}

}  // namespace quillora
