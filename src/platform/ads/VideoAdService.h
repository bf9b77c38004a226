#pragma once
// The video-advertising service: named placements ("rewardedVideo", "showVideo") and the
// service's default placement, a readiness test and a show call whose result callback reports
// how the video ended. Results arrive on the engine's main thread.
#include <functional>
#include <string>

namespace dune {

// How a shown video ended, with the service's own numbering.
enum class ShowResult {
    Failed = 0,
    Skipped = 1,
    Finished = 2
};

const char* showResultName(ShowResult result);

struct ShowOptions {
    // Called once, on the main thread, when the video has ended (or could not be shown).
    std::function<void(ShowResult)> resultCallback;
};

namespace placements {
inline constexpr const char* kRewardedVideo = "rewardedVideo";
inline constexpr const char* kShowVideo = "showVideo";
// The name events and the automation driver use for the service's default placement.
inline constexpr const char* kDefault = "default";
}  // namespace placements

class VideoAdService {
public:
    virtual ~VideoAdService() = default;
    // The default placement has a video ready.
    virtual bool isReady() const = 0;
    // The named placement has a video ready.
    virtual bool isReady(const std::string& placement) const = 0;
    // Shows the default placement without options: nobody hears how it ends.
    virtual void show() = 0;
    // Shows the named placement; options.resultCallback hears how it ends.
    virtual void show(const std::string& placement, ShowOptions options) = 0;
};

}  // namespace dune
