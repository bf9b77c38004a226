/*
 * Converts one wheel's settings to and from JSON. Both set and read go through readPlain, which
 * overwrites just the keys present, so a partial object leaves the other settings alone. They
 * differ over the model: read resolves it with the load context, while set has no context and
 * rejects the key.
 */
#pragma once
// Scene data for one wheel: {"model": "./WheelFL", "position": [x, y, z], "radius": 0.35, ...}.
#include "platform/engine/data/FieldCodecs.h"
#include "platform/engine/data/Registry.h"
#include "platform/vehicle/VehicleController.h"

namespace dune {

template <>
struct FieldCodec<WheelSettings> {
    static const char* kind() { return "wheel"; }
    static Json toJson(const WheelSettings& w) {
        // A model reference that yields no object is written as null. The key is always present in
        // the output, so it has to be removed before that output can be passed to set.
        SceneObject* m = w.model.get();
        return {{"model", m ? Json(m->name()) : Json(nullptr)},
                {"position", codec::vec3Json(w.position)},
                {"radius", w.radius},
                {"suspensionRestLength", w.suspensionRestLength},
                {"suspensionStiffness", w.suspensionStiffness},
                {"suspensionDamping", w.suspensionDamping},
                {"suspensionCompression", w.suspensionCompression},
                {"friction", w.friction},
                {"rollInfluence", w.rollInfluence},
                {"steer", w.steer},
                {"drive", w.drive},
                {"handbrake", w.handbrake}};
    }
    // Everything but the model (which only scene data wires).
    static void set(WheelSettings& w, const Json& j) { readPlain(w, j, true); }
    // The plain settings are read first with the model key skipped; the model then goes through
    // the object reference codec, and an absent key keeps the current reference.
    static void read(WheelSettings& w, const Json& j, LoadContext& ctx) {
        readPlain(w, j, false);
        if (j.contains("model")) FieldCodec<ObjectRef>::read(w.model, j["model"], ctx);
    }
    // The model is the one setting that refers to another object, so it alone is passed through
    // the caller's handle mapping.
    static void remap(WheelSettings& w, const std::function<ObjectHandle(ObjectHandle)>& fn) { w.model.handle = fn(w.model.handle); }

private:
    // Values are written straight into w as the keys are visited. If a later key throws, the
    // settings already visited keep their new values, so a caller that needs all or nothing must
    // work on a copy.
    static void readPlain(WheelSettings& w, const Json& j, bool modelIsError) {
        if (!j.is_object()) codec::fail("a wheel {\"position\": [x, y, z], \"radius\": r, ...}", j);
        for (auto& [key, v] : j.items()) {
            if (key == "model") {
                // This check sits outside the try block, so its message reaches the caller without
                // the added key prefix.
                if (modelIsError) throw FieldError("a wheel's model is wired by scene data only");
                continue;
            }
            try {
                if (key == "position") w.position = codec::vec3(v);
                else if (key == "radius") w.radius = codec::number(v);
                else if (key == "suspensionRestLength") w.suspensionRestLength = codec::number(v);
                else if (key == "suspensionStiffness") w.suspensionStiffness = codec::number(v);
                else if (key == "suspensionDamping") w.suspensionDamping = codec::number(v);
                else if (key == "suspensionCompression") w.suspensionCompression = codec::number(v);
                else if (key == "friction") w.friction = codec::number(v);
                else if (key == "rollInfluence") w.rollInfluence = codec::number(v);
                else if (key == "steer") FieldCodec<bool>::set(w.steer, v);
                else if (key == "drive") FieldCodec<bool>::set(w.drive, v);
                else if (key == "handbrake") FieldCodec<bool>::set(w.handbrake, v);
                else if (key != "comment")
                    throw FieldError("unknown wheel setting \"" + key +
                                     "\" (model, position, radius, suspensionRestLength, suspensionStiffness, "
                                     "suspensionDamping, suspensionCompression, friction, rollInfluence, steer, drive, handbrake)");
            } catch (const FieldError& e) {
                // Puts the key in front of the codec's message, so the error tells which of the
                // wheel's settings was refused. A "comment" key is accepted and ignored.
                throw FieldError("wheel setting \"" + key + "\": " + e.what());
            }
        }
    }
};

}  // namespace dune
