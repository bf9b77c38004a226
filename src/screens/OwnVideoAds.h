#pragma once
// A screen's own VideoAds, created with the screen component. A copy of the component (a
// spawned screen) gets a VideoAds of its own rather than sharing the original's.
#include <memory>

#include "services/VideoAds.h"

namespace dune {

class OwnVideoAds {
public:
    OwnVideoAds() : ads_(VideoAds::create()) {}
    OwnVideoAds(const OwnVideoAds&) : ads_(VideoAds::create()) {}
    OwnVideoAds& operator=(const OwnVideoAds&) = delete;
    VideoAds* operator->() const { return ads_.get(); }
    VideoAds& operator*() const { return *ads_; }

private:
    std::shared_ptr<VideoAds> ads_;
};

}  // namespace dune
