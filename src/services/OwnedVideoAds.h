#pragma once
// A screen manager's `videoAds` member: creates its own VideoAds when the manager is constructed
// (and a fresh one for every copy of the manager), and shows in the automation driver as
// {"skipLevelVideo": bool}.
#include <memory>

#include "services/VideoAds.h"

namespace dune {

class OwnedVideoAds {
public:
    OwnedVideoAds() : ads_(VideoAds::create()) {}
    OwnedVideoAds(const OwnedVideoAds&) : ads_(VideoAds::create()) {}
    OwnedVideoAds& operator=(const OwnedVideoAds&) = delete;
    VideoAds* operator->() const { return ads_.get(); }
    VideoAds& operator*() const { return *ads_; }
    const std::shared_ptr<VideoAds>& shared() const { return ads_; }

private:
    std::shared_ptr<VideoAds> ads_;
};

}  // namespace dune
