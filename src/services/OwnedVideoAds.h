#pragma once
// A screen manager's `videoAds` member: creates its own VideoAds when the manager is constructed
// (and a fresh one for every copy of the manager), and shows in the automation driver as
// {"skipLevelVideo": bool}.
#include <memory>

#include "platform/engine/data/FieldCodecs.h"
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

template <>
struct FieldCodec<OwnedVideoAds> {
    static const char* kind() { return "videoAds"; }
    static Json toJson(const OwnedVideoAds& v) { return Json{{"skipLevelVideo", v->skipLevelVideo}}; }
    static void set(OwnedVideoAds& v, const Json& j) {
        const Json& flag = j.is_object() && j.contains("skipLevelVideo") ? j["skipLevelVideo"] : j;
        if (!flag.is_boolean()) codec::fail("true, false or {\"skipLevelVideo\": bool}", j);
        v->skipLevelVideo = flag.get<bool>();
    }
    static void read(OwnedVideoAds& v, const Json& j, LoadContext&) { set(v, j); }
    static void remap(OwnedVideoAds&, const std::function<ObjectHandle(ObjectHandle)>&) {}
};

}  // namespace dune
