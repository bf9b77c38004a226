#pragma once
// How a screen manager's `videoAds` member shows in the automation driver: {"skipLevelVideo": bool}.
// Included by the files that register the managers.
#include "platform/engine/data/FieldCodecs.h"
#include "services/OwnedVideoAds.h"

namespace dune {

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
