/*
 * Simulates an ad network in memory, so ad code can run against scripted fills, failures and show
 * errors. Loads, shows and user actions take what they need on the calling thread, then post a
 * task to the SDK thread, which looks the ad up again by format and id and settles the outcome.
 * Ads, scripts, counters and the single full-screen slot share one mutex. Tasks copy the callback
 * lists under that mutex and run them after releasing it, so a callback may call back into the
 * network. Loads asked for before the answer to Start fail, while creating banners and subscribing
 * work at any time.
 */
#include "desktop/ads/simulated_ad_network.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/log.h"

namespace quillora {
namespace {

// Calls the callbacks in the order they subscribed and skips empty ones. The arguments go by const
// reference, so no callback can use up a value that the next one still needs. Call it on a copied
// list without holding mutex_: that mutex isn't recursive, and a callback that re-entered the
// network would deadlock.
template <class Callbacks, class... Args>
void Fire(const Callbacks& callbacks, const Args&... args) {
  for (const auto& callback : callbacks) {
    if (callback) callback(args...);
  }
}

// Empty text counts as not all digits, since all_of alone would say yes to it. The cast matters
// because isdigit is undefined for negative char values, which non-ASCII bytes can be.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

// The views point at string literals, so they stay valid for the whole run. The names go into log
// lines and, through MakeResponseInfo, into response ids.
std::string_view AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::AppOpen:
      return "app-open";
    case AdFormat::NativeOverlay:
      return "native overlay";
  }
  // Reached only by a value outside the enumerators, for instance one made by a cast.
  return "unknown";
}

LoadScript LoadScript::NoFill() {
  LoadScript script;
  script.result = Result::Fail;
  script.error = {3, std::string(SimulatedAdNetwork::kErrorDomain), "No fill.", std::nullopt};
  return script;
}

LoadScript LoadScript::Failure(int code, std::string message) {
  LoadScript script;
  script.result = Result::Fail;
  script.error = {code, std::string(SimulatedAdNetwork::kErrorDomain), std::move(message), std::nullopt};
  return script;
}

// The two load paths treat this differently: LoadBanner turns it into error 0, while LoadFullAd
// calls its callback with a default handle and no error, so callers have to cope with getting
// neither.
LoadScript LoadScript::Nothing() {
  LoadScript script;
  script.result = Result::Nothing;
  return script;
}

SimulatedAdNetwork::SimulatedAdNetwork(std::shared_ptr<SdkThread> thread)
    : SimulatedAdNetwork(std::move(thread), Options()) {}

// A null thread gets a new SdkThread of its own; otherwise the network shares the caller's, on
// which other owners may have tasks too.
SimulatedAdNetwork::SimulatedAdNetwork(std::shared_ptr<SdkThread> thread, Options options)
    : thread_(thread ? std::move(thread) : std::make_shared<SdkThread>()), options_(std::move(options)) {}

SimulatedAdNetwork::~SimulatedAdNetwork() {
  // Posted tasks capture this, so they must be withdrawn before the members go away. The pointer
  // is the same owner tag that Later gives to Post, which leaves the tasks of other owners on a
  // shared thread alone.
  thread_->Withdraw(this);
}

void SimulatedAdNetwork::Log(std::string_view text, bool error) const {
  if (!options_.log) return;
  const std::string line = "Ads SDK: " + std::string(text);
  if (error) {
    LogError(line);
  } else {
    LogInfo(line);
  }
}

// Tasks go through here so that they carry this as their owner; one posted without it would not be
// found by the destructor's Withdraw.
void SimulatedAdNetwork::Later(std::chrono::milliseconds delay, SdkThread::Task task) {
  thread_->Post(this, delay, std::move(task));
}

// Checks the shape only, not whether the unit exists. For "sim-pub-0123456789012345/0123456789"
// the prefix is cut off, the slash is found at 16, and 27 - 16 - 1 = 10 characters follow it. A
// second slash fails the digit check on the last part.
bool SimulatedAdNetwork::ValidAdUnitId(std::string_view id) {
  constexpr std::string_view kPrefix = "sim-pub-";
  // substr clips to the text's length, so an identifier shorter than the prefix compares unequal
  // here and never reaches remove_prefix, which requires enough characters.
  if (id.substr(0, kPrefix.size()) != kPrefix) return false;
  id.remove_prefix(kPrefix.size());
  const std::size_t slash = id.find('/');
  if (slash == std::string_view::npos) return false;
  return slash == 16 && AllDigits(id.substr(0, slash)) && id.size() - slash - 1 == 10 &&
         AllDigits(id.substr(slash + 1));
}

// Takes scripts first in, first out, separately for each format. The caller must hold mutex_. The
// script is used up even when the load is then refused for a missing start or a malformed
// identifier, so a test must count refused loads when it lines up scripts.
LoadScript SimulatedAdNetwork::NextScript(AdFormat format) {
  auto& queue = scripts_[format];
  if (queue.empty()) return LoadScript::Fill();
  LoadScript script = std::move(queue.front());
  queue.pop_front();
  return script;
}

// Zero is a real delay, so After(0ms) overrides the network's own; only a negative value falls
// back to it.
std::chrono::milliseconds SimulatedAdNetwork::DelayOf(const LoadScript& script) const {
  return script.delay.count() >= 0 ? script.delay : options_.answerDelay;
}

// Needs mutex_ held, since it advances nextResponse_. The number runs across formats: a banner
// fill followed by an app-open fill gives "sim-banner-1" and "sim-app-open-2". The latency
// reported is the scheduled delay, not a measured time.
ResponseInfo SimulatedAdNetwork::MakeResponseInfo(AdFormat format, std::chrono::milliseconds latency) {
  std::string id = "sim-";
  // Shortens the one name that contains a space, so ids read "sim-native-3". The test is on the
  // text, so a new wording in AdFormatName has to be matched here.
  id += AdFormatName(format) == "native overlay" ? "native" : std::string(AdFormatName(format));
  id += "-" + std::to_string(nextResponse_++);
  return {std::move(id), "Simulated network", static_cast<std::int64_t>(latency.count())};
}

// The pointer is good only while mutex_ stays held, because Destroy may erase the entry
// afterwards. That is why tasks keep the format and id and look the ad up again.
SimulatedAdNetwork::Ad* SimulatedAdNetwork::FindAd(AdFormat format, std::uint64_t id) {
  auto it = ads_.find({format, id});
  return it != ads_.end() ? &it->second : nullptr;
}

const SimulatedAdNetwork::Ad* SimulatedAdNetwork::FindAd(AdFormat format, std::uint64_t id) const {
  auto it = ads_.find({format, id});
  return it != ads_.end() ? &it->second : nullptr;
}

AdLoadError SimulatedAdNetwork::NotStartedError() {
  return {0, std::string(kErrorDomain),
          "Internal error: the ads SDK has not been initialised; call Start and wait for its answer before "
          "requesting ads.",
          std::nullopt};
}

void SimulatedAdNetwork::RefuseBeforeStart(AdFormat format) const {
  Log("the " + std::string(AdFormatName(format)) +
          " request came before initialisation had completed; it fails with error 0.",
      true);
}

// Scripting and the user's side -------------------------------------------------------------------------

void SimulatedAdNetwork::ScriptLoads(AdFormat format, std::vector<LoadScript> scripts) {
  std::lock_guard lock(mutex_);
  for (LoadScript& s : scripts) scripts_[format].push_back(std::move(s));
}

void SimulatedAdNetwork::SetAnswerDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  options_.answerDelay = delay;
}

void SimulatedAdNetwork::SetAppState(AppState state) {
  // The comparison with the current state happens inside the task, so quick successive calls are
  // judged one after another in the order they run, not against the state at the time of the call.
  Later(std::chrono::milliseconds(0), [this, state] {
    std::vector<AppStateCallback> subscribers;
    {
      std::lock_guard lock(mutex_);
      if (state == appState_) return;
      appState_ = state;
      // This is a snapshot: a subscriber removed after the copy is still called this once, and one
      // added by a callback hears only the next change.
      for (const auto& [id, callback] : appStateSubscribers_) subscribers.push_back(callback);
    }
    Fire(subscribers, state);
  });
}

// True means that a close was requested, not that it has happened: the ad leaves the screen when
// the task runs.
bool SimulatedAdNetwork::DismissFullScreenAd() {
  std::lock_guard lock(mutex_);
  if (!fullScreen_) return false;
  const Key key = *fullScreen_;
  Later(std::chrono::milliseconds(0), [this, key] {
    std::vector<EventCallback> closed;
    {
      std::lock_guard inner(mutex_);
      Ad* ad = FindAd(key.first, key.second);
      // Two dismissals can be queued before the first runs, and both return true. The second then
      // finds the slot empty or held by another ad and stops, so onClosed fires once and a newer
      // ad isn't closed by mistake.
      if (ad == nullptr || fullScreen_ != key) return;
      fullScreen_.reset();
      // The record stays in ads_ with shown still set, so the closed ad can be inspected but not
      // shown again.
      ad->record.visible = false;
      closed = ad->onClosed;
    }
    Fire(closed);
  });
  return true;
}

// A click changes no state: the ad stays on screen until it is dismissed or destroyed. The task
// does nothing if the ad was destroyed in the meantime.
bool SimulatedAdNetwork::ClickFullScreenAd() {
  std::lock_guard lock(mutex_);
  if (!fullScreen_) return false;
  const Key key = *fullScreen_;
  Later(std::chrono::milliseconds(0), [this, key] {
    std::vector<EventCallback> clicked;
    {
      std::lock_guard inner(mutex_);
      if (const Ad* ad = FindAd(key.first, key.second)) clicked = ad->onClicked;
    }
    Fire(clicked);
  });
  return true;
}

// What the network has seen ----------------------------------------------------------------------------

std::optional<AdRecord> SimulatedAdNetwork::Find(AdFormat format, std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  const Ad* ad = FindAd(format, id);
  return ad != nullptr ? std::optional<AdRecord>(ad->record) : std::nullopt;
}

// The map is ordered by format and then id, and ids only grow, so the copies come out in the order
// the ads were created.
std::vector<AdRecord> SimulatedAdNetwork::LiveAds(AdFormat format) const {
  std::lock_guard lock(mutex_);
  std::vector<AdRecord> out;
  for (const auto& [key, ad] : ads_) {
    if (key.first == format) out.push_back(ad.record);
  }
  return out;
}

std::optional<AdRecord> SimulatedAdNetwork::FullScreenAd() const {
  std::lock_guard lock(mutex_);
  if (!fullScreen_) return std::nullopt;
  const Ad* ad = FindAd(fullScreen_->first, fullScreen_->second);
  return ad != nullptr ? std::optional<AdRecord>(ad->record) : std::nullopt;
}

int SimulatedAdNetwork::startRequests() const {
  std::lock_guard lock(mutex_);
  return startRequests_;
}

int SimulatedAdNetwork::loadRequests(AdFormat format) const {
  std::lock_guard lock(mutex_);
  // operator[] adds a zero entry for a format not seen yet, which a const method can do only
  // because this map is mutable. showRequests_ isn't mutable, hence the find in showRequests.
  return loadRequests_[format];
}

int SimulatedAdNetwork::canShowQueries(AdFormat format) const {
  std::lock_guard lock(mutex_);
  return canShowQueries_[format];
}

int SimulatedAdNetwork::showRequests(AdFormat format) const {
  std::lock_guard lock(mutex_);
  auto it = showRequests_.find(format);
  return it != showRequests_.end() ? it->second : 0;
}

std::size_t SimulatedAdNetwork::appStateSubscribers() const {
  std::lock_guard lock(mutex_);
  return appStateSubscribers_.size();
}

// Start-up ---------------------------------------------------------------------------------------------

void SimulatedAdNetwork::Start(InitialisationCallback onComplete) {
  std::chrono::milliseconds delay;
  {
    std::lock_guard lock(mutex_);
    ++startRequests_;
    delay = options_.answerDelay;
  }
  Later(delay, [this, onComplete = std::move(onComplete)] {
    bool first = false;
    {
      std::lock_guard lock(mutex_);
      first = !started_;
      // Set before onComplete runs, so a load requested from inside that callback is already
      // accepted.
      started_ = true;
    }
    if (first) Log("initialisation complete (simulated network, test ads only).");
    InitialisationStatus status;
    status.sources.push_back({"Simulated network", true, "Ready"});
    if (onComplete) onComplete(std::move(status));
  });
}

// Banners ----------------------------------------------------------------------------------------------

AdSize SimulatedAdNetwork::AnchoredAdaptiveSize(int width) const {
  std::lock_guard lock(mutex_);
  const int w = width == AdSize::kFullWidth ? options_.screenWidth : width;
  // A width that isn't positive gives a default AdSize instead of a banner.
  if (w <= 0) return {};
  // Taller on wider screens, within the usual banner band, never more than a fifth of the screen.
  const int band = std::clamp(static_cast<int>(std::lround(w * 0.15)), 50, 90);
  return {w, std::max(0, std::min(band, options_.screenHeight / 5))};
}

// The banner's record exists at once, before any load, so callers can subscribe first. The other
// formats get theirs only on a fill. The identifier isn't checked until LoadBanner.
BannerHandle SimulatedAdNetwork::CreateBanner(std::string_view adUnitId, AdSize size,
                                              AdScreenPosition position) {
  std::lock_guard lock(mutex_);
  // One counter serves all formats, so an id is never reused, even after its ad is destroyed.
  const std::uint64_t id = nextId_++;
  Ad ad;
  ad.record.format = AdFormat::Banner;
  ad.record.id = id;
  ad.record.adUnitId = std::string(adUnitId);
  ad.record.size = size;
  ad.record.position = position;
  ads_.emplace(Key{AdFormat::Banner, id}, std::move(ad));
  return BannerHandle{id};
}

// An unknown or destroyed banner is ignored: nothing is counted and no script is consumed. A
// banner may be loaded repeatedly; a failed reload leaves the earlier loaded, visible and response
// values as they were.
void SimulatedAdNetwork::LoadBanner(BannerHandle banner, AdRequest request) {
  LoadScript script;
  std::string adUnitId;
  bool started = false;
  {
    std::lock_guard lock(mutex_);
    Ad* ad = FindAd(AdFormat::Banner, banner.id);
    if (ad == nullptr) return;
    ++loadRequests_[AdFormat::Banner];
    ++ad->record.loadRequests;
    ad->record.lastRequest = std::move(request);
    adUnitId = ad->record.adUnitId;
    script = NextScript(AdFormat::Banner);
    // Fixed at the time of the request: a load made before start-up completes still fails with
    // error 0, even if Start is answered before the load is.
    started = started_;
  }
  if (!started) RefuseBeforeStart(AdFormat::Banner);
  const bool valid = ValidAdUnitId(adUnitId);
  if (!valid)
    Log("the ad unit identifier '" + adUnitId + "' is malformed; the request fails with error 1.", true);
  // Must be worked out before the script is moved into the task, which also needs the value for
  // the response's latency.
  const std::chrono::milliseconds delay = DelayOf(script);
  Later(delay, [this, id = banner.id, script = std::move(script), valid, started, delay] {
    std::vector<EventCallback> loaded;
    std::vector<LoadErrorCallback> failed;
    AdLoadError error;
    {
      std::lock_guard lock(mutex_);
      Ad* ad = FindAd(AdFormat::Banner, id);
      if (ad == nullptr) return;  // destroyed while loading: nothing is reported
      // The order of the checks decides which error is reported: a malformed identifier sent
      // before start-up logs both lines but yields error 0, not 1.
      if (!started) {
        error = NotStartedError();
        failed = ad->onLoadFailed;
      } else if (!valid) {
        error = {1, std::string(kErrorDomain), "Invalid request: malformed ad unit identifier.",
                 std::nullopt};
        failed = ad->onLoadFailed;
      } else if (script.result == LoadScript::Result::Fill) {
        ad->record.loaded = true;
        ad->record.visible = true;
        ad->record.responseInfo =
            script.withResponseInfo ? std::optional(MakeResponseInfo(AdFormat::Banner, delay)) : std::nullopt;
        // The lists are read when the answer comes, so a callback subscribed between LoadBanner
        // and the answer is still called.
        loaded = ad->onLoaded;
      } else if (script.result == LoadScript::Result::Fail) {
        error = script.error;
        failed = ad->onLoadFailed;
      } else {
        error = {0, std::string(kErrorDomain), "Internal error: the network answered with nothing.",
                 std::nullopt};
        failed = ad->onLoadFailed;
      }
    }
    Fire(loaded);
    Fire(failed, error);
  });
}

void SimulatedAdNetwork::DestroyBanner(BannerHandle banner) {
  Destroy(AdFormat::Banner, banner.id);
}

std::optional<ResponseInfo> SimulatedAdNetwork::BannerResponseInfo(BannerHandle banner) const {
  return ResponseOf(AdFormat::Banner, banner.id);
}

// The member pointer selects which callback list of the ad to extend. If the ad doesn't exist, the
// callback is dropped without notice. There is no removal: callbacks stay until the ad is
// destroyed.
template <class Member, class Callback>
void SimulatedAdNetwork::Subscribe(AdFormat format, std::uint64_t id, Member member, Callback callback) {
  std::lock_guard lock(mutex_);
  if (Ad* ad = FindAd(format, id)) (ad->*member).push_back(std::move(callback));
}

void SimulatedAdNetwork::SubscribeBannerLoaded(BannerHandle banner, EventCallback onLoaded) {
  Subscribe(AdFormat::Banner, banner.id, &Ad::onLoaded, std::move(onLoaded));
}

void SimulatedAdNetwork::SubscribeBannerLoadFailed(BannerHandle banner, LoadErrorCallback onFailed) {
  Subscribe(AdFormat::Banner, banner.id, &Ad::onLoadFailed, std::move(onFailed));
}

// Ads made by their load -------------------------------------------------------------------------------

template <class Handle>
void SimulatedAdNetwork::LoadFullAd(AdFormat format, std::string_view adUnitId, AdRequest request,
                                    std::optional<NativeOverlayOptions> options,
                                    LoadCallback<Handle> onLoaded) {
  LoadScript script;
  bool started = false;
  {
    std::lock_guard lock(mutex_);
    ++loadRequests_[format];
    script = NextScript(format);
    started = started_;
  }
  if (!started) RefuseBeforeStart(format);
  const bool valid = ValidAdUnitId(adUnitId);
  if (!valid) {
    Log("the ad unit identifier '" + std::string(adUnitId) +
            "' is malformed; the request fails with error 1.",
        true);
  }
  const std::chrono::milliseconds delay = DelayOf(script);
  // Copies the identifier, because the view may not outlive the call. The lambda is mutable so
  // that the body can move the request and the script into the new ad.
  Later(delay, [this, format, unit = std::string(adUnitId), request = std::move(request), options, valid,
                started, delay, script = std::move(script), onLoaded = std::move(onLoaded)]() mutable {
    Handle handle;
    std::optional<AdLoadError> error;
    if (!started) {
      error = NotStartedError();
    } else if (!valid) {
      error = AdLoadError{1, std::string(kErrorDomain), "Invalid request: malformed ad unit identifier.",
                          std::nullopt};
    } else if (script.result == LoadScript::Result::Fail) {
      error = script.error;
    } else if (script.result == LoadScript::Result::Fill) {
      // The lock ends with this branch, so onLoaded below runs without it and may show or destroy
      // the ad straight away.
      std::lock_guard lock(mutex_);
      const std::uint64_t id = nextId_++;
      Ad ad;
      ad.record.format = format;
      ad.record.id = id;
      ad.record.adUnitId = unit;
      ad.record.lastRequest = std::move(request);
      ad.record.loaded = true;
      ad.record.responseInfo =
          script.withResponseInfo ? std::optional(MakeResponseInfo(format, delay)) : std::nullopt;
      if (options) ad.record.nativeOptions = *options;
      // Kept because showable and showError are consulted later by CanShow and Show. It comes
      // after withResponseInfo is read, as the move gives the script away.
      ad.script = std::move(script);
      ads_.emplace(Key{format, id}, std::move(ad));
      handle = Handle{id};
    }
    if (onLoaded) onLoaded(handle, std::move(error));
  });
}

void SimulatedAdNetwork::LoadInterstitial(std::string_view adUnitId, AdRequest request,
                                          LoadCallback<InterstitialHandle> onLoaded) {
  LoadFullAd(AdFormat::Interstitial, adUnitId, std::move(request), std::nullopt, std::move(onLoaded));
}

void SimulatedAdNetwork::LoadAppOpenAd(std::string_view adUnitId, AdRequest request,
                                       LoadCallback<AppOpenAdHandle> onLoaded) {
  LoadFullAd(AdFormat::AppOpen, adUnitId, std::move(request), std::nullopt, std::move(onLoaded));
}

void SimulatedAdNetwork::LoadNativeOverlayAd(std::string_view adUnitId, AdRequest request,
                                             NativeOverlayOptions options,
                                             LoadCallback<NativeOverlayHandle> onLoaded) {
  LoadFullAd(AdFormat::NativeOverlay, adUnitId, std::move(request), std::optional(options),
             std::move(onLoaded));
}

// Counts every query, even for an unknown ad. It doesn't look at showError or at the full-screen
// slot, so a yes here can still be followed by a failed show.
bool SimulatedAdNetwork::CanShow(AdFormat format, std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  ++canShowQueries_[format];
  const Ad* ad = FindAd(format, id);
  return ad != nullptr && ad->record.loaded && !ad->record.shown && ad->script.showable;
}

// Counts the request now but decides the outcome in the task, so the checks see the state left by
// earlier tasks, such as a dismissal queued just before.
void SimulatedAdNetwork::Show(AdFormat format, std::uint64_t id) {
  {
    std::lock_guard lock(mutex_);
    if (FindAd(format, id) == nullptr) return;
    ++showRequests_[format];
  }
  Later(std::chrono::milliseconds(0), [this, format, id] {
    std::optional<AdError> failure;
    std::vector<AdErrorCallback> failed;
    std::vector<EventCallback> opened;
    std::vector<EventCallback> impression;
    std::vector<PaidCallback> paid;
    std::optional<PaidValue> value;
    {
      std::lock_guard lock(mutex_);
      Ad* ad = FindAd(format, id);
      if (ad == nullptr) return;  // destroyed before it could be shown
      const std::string domain(kErrorDomain);
      // The first matching reason wins, with the scripted error ahead of all others. Failures
      // don't set shown, so an ad refused because another was on screen can be tried again once
      // that one is closed.
      if (ad->script.showError) {
        failure = ad->script.showError;
      } else if (ad->record.shown) {
        failure = AdError{1, domain, "The ad has already been shown."};
      } else if (!ad->script.showable) {
        failure = AdError{2, domain, "The ad is not ready to be shown."};
      } else if (fullScreen_) {
        failure = AdError{3, domain, "Another full-screen ad is already on screen."};
      }
      if (failure) {
        failed = ad->onShowFailed;
      } else {
        ad->record.shown = true;
        ad->record.visible = true;
        // Takes the single full-screen slot, which stays occupied until DismissFullScreenAd's task
        // or Destroy clears it.
        fullScreen_ = Key{format, id};
        opened = ad->onOpened;
        impression = ad->onImpression;
        paid = ad->onPaid;
        value = options_.paidValue;
      }
    }
    if (failure) {
      Fire(failed, failure);
      return;
    }
    // Listeners hear of the opening, then the impression, then the payment; the last is skipped
    // when the options hold no paid value.
    Fire(opened);
    Fire(impression);
    if (value) Fire(paid, *value);
  });
}

void SimulatedAdNetwork::Destroy(AdFormat format, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  // Frees the slot if this ad was on screen, or later shows would keep failing with error 3. No
  // closed event is sent. Tasks still queued for the ad find no entry and do nothing.
  if (ads_.erase({format, id}) != 0 && fullScreen_ == Key{format, id}) fullScreen_.reset();
}

// Empty for an unknown ad, for a banner with no fill yet, and for a fill scripted without response
// info.
std::optional<ResponseInfo> SimulatedAdNetwork::ResponseOf(AdFormat format, std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  const Ad* ad = FindAd(format, id);
  return ad != nullptr ? ad->record.responseInfo : std::nullopt;
}

bool SimulatedAdNetwork::CanShowInterstitial(InterstitialHandle ad) const {
  return CanShow(AdFormat::Interstitial, ad.id);
}
void SimulatedAdNetwork::ShowInterstitial(InterstitialHandle ad) {
  Show(AdFormat::Interstitial, ad.id);
}

bool SimulatedAdNetwork::CanShowAppOpenAd(AppOpenAdHandle ad) const {
  return CanShow(AdFormat::AppOpen, ad.id);
}
void SimulatedAdNetwork::ShowAppOpenAd(AppOpenAdHandle ad) {
  Show(AdFormat::AppOpen, ad.id);
}
void SimulatedAdNetwork::DestroyAppOpenAd(AppOpenAdHandle ad) {
  Destroy(AdFormat::AppOpen, ad.id);
}
std::optional<ResponseInfo> SimulatedAdNetwork::AppOpenAdResponseInfo(AppOpenAdHandle ad) const {
  return ResponseOf(AdFormat::AppOpen, ad.id);
}

void SimulatedAdNetwork::SubscribeAppOpenAdPaid(AppOpenAdHandle ad, PaidCallback onPaid) {
  Subscribe(AdFormat::AppOpen, ad.id, &Ad::onPaid, std::move(onPaid));
}
void SimulatedAdNetwork::SubscribeAppOpenAdImpression(AppOpenAdHandle ad, EventCallback onImpression) {
  Subscribe(AdFormat::AppOpen, ad.id, &Ad::onImpression, std::move(onImpression));
}
void SimulatedAdNetwork::SubscribeAppOpenAdClicked(AppOpenAdHandle ad, EventCallback onClicked) {
  Subscribe(AdFormat::AppOpen, ad.id, &Ad::onClicked, std::move(onClicked));
}
void SimulatedAdNetwork::SubscribeAppOpenAdOpened(AppOpenAdHandle ad, EventCallback onOpened) {
  Subscribe(AdFormat::AppOpen, ad.id, &Ad::onOpened, std::move(onOpened));
}
void SimulatedAdNetwork::SubscribeAppOpenAdClosed(AppOpenAdHandle ad, EventCallback onClosed) {
  Subscribe(AdFormat::AppOpen, ad.id, &Ad::onClosed, std::move(onClosed));
}
void SimulatedAdNetwork::SubscribeAppOpenAdShowFailed(AppOpenAdHandle ad, AdErrorCallback onFailed) {
  Subscribe(AdFormat::AppOpen, ad.id, &Ad::onShowFailed, std::move(onFailed));
}

// Native overlays --------------------------------------------------------------------------------------

void SimulatedAdNetwork::RenderNativeOverlayAd(NativeOverlayHandle ad, OverlayTemplateStyle style, int x,
                                               int y) {
  std::lock_guard lock(mutex_);
  if (Ad* a = FindAd(AdFormat::NativeOverlay, ad.id)) {
    a->record.style = std::move(style);
    a->record.x = x;
    a->record.y = y;
    ++a->record.renders;
  }
}

// Takes effect before returning, with no task or event, and leaves the full-screen slot alone, so
// an overlay can be visible alongside a full-screen ad. Only shows that succeed are counted.
void SimulatedAdNetwork::ShowNativeOverlayAd(NativeOverlayHandle ad) {
  std::lock_guard lock(mutex_);
  // An overlay that was never rendered has nothing to show.
  if (Ad* a = FindAd(AdFormat::NativeOverlay, ad.id); a != nullptr && a->record.style) {
    a->record.visible = true;
    ++showRequests_[AdFormat::NativeOverlay];
  }
}

// Keeps the style and position, so the overlay can be shown again without another render.
void SimulatedAdNetwork::HideNativeOverlayAd(NativeOverlayHandle ad) {
  std::lock_guard lock(mutex_);
  if (Ad* a = FindAd(AdFormat::NativeOverlay, ad.id)) a->record.visible = false;
}

void SimulatedAdNetwork::DestroyNativeOverlayAd(NativeOverlayHandle ad) {
  Destroy(AdFormat::NativeOverlay, ad.id);
}

std::optional<ResponseInfo> SimulatedAdNetwork::NativeOverlayAdResponseInfo(NativeOverlayHandle ad) const {
  return ResponseOf(AdFormat::NativeOverlay, ad.id);
}

// App state --------------------------------------------------------------------------------------------

AdsSdk::AppStateSubscription SimulatedAdNetwork::SubscribeAppState(AppStateCallback onChanged) {
  std::lock_guard lock(mutex_);
  const AppStateSubscription id = nextSubscription_++;
  appStateSubscribers_.emplace(id, std::move(onChanged));
  return id;
}

void SimulatedAdNetwork::UnsubscribeAppState(AppStateSubscription subscription) {
  std::lock_guard lock(mutex_);
  // Erasing an id that is unknown or already removed does nothing.
  appStateSubscribers_.erase(subscription);
}

}  // namespace quillora
