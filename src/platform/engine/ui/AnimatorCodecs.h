#pragma once
// How an Animator's states read from scene data and show in the automation driver: included by
// the files that register or encode them, so that the JSON library stays out of the animator's users.
#include "platform/engine/data/FieldCodecs.h"
#include "platform/engine/ui/Animator.h"

namespace dune {

template <>
struct FieldCodec<AnimatorKey> : PlainCodec<AnimatorKey> {
    static const char* kind() { return "animator key"; }
    static Json toJson(const AnimatorKey& k);
    static void set(AnimatorKey& k, const Json& j);
};

template <>
struct FieldCodec<AnimatorState> : PlainCodec<AnimatorState> {
    static const char* kind() { return "animator state"; }
    static Json toJson(const AnimatorState& s);
    static void set(AnimatorState& s, const Json& j);
};

}  // namespace dune
