/*
 * Gives the asset tests two asset types and two component types whose described fields cover plain
 * values, ranges, an enum read by name, a file path, and references to assets, objects and
 * components. Describe lists a type's fields, and RegisterProbeTypes ties the types to the names
 * used in JSON, so it has to run before such JSON is loaded. Probe also notes what its Awake saw,
 * which lets a test tell when hooks ran.
 */
#pragma once

#include <string>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Layers.h"

namespace zarvel {

// Small registered types for the asset tests.
class ProbeConfig : public Object {
public:
    std::string label;
    int power = 1;
    Ref<ProbeConfig> partner;
    static void Describe(FieldTable<ProbeConfig>& t) {
        t.Field("label", &ProbeConfig::label);
        t.Field("power", &ProbeConfig::power).Range(0, 100);
        t.Field("partner", &ProbeConfig::partner);
    }
};

// Another asset type, for references of the wrong type.
class ProbeOther : public Object {
public:
    int value = 0;
    static void Describe(FieldTable<ProbeOther>& t) { t.Field("value", &ProbeOther::value); }
};

class Probe : public Component {
public:
    enum class Shape { Square, Round };
    int troops = 10;
    float rate = 1.0f;
    float reach = 1.0f;  // no bounds
    Shape shape = Shape::Square;
    std::string picture;
    Ref<ProbeConfig> config;
    Ref<GameObject> target;
    Ref<Probe> peer;
    static void Describe(FieldTable<Probe>& t) {
        t.Field("troops", &Probe::troops);
        t.Field("rate", &Probe::rate).Range(0, 5);
        t.Field("reach", &Probe::reach);
        t.Field("shape", &Probe::shape).Names({"Square", "Round"});
        t.Field("picture", &Probe::picture).File();
        t.Field("config", &Probe::config);
        t.Field("target", &Probe::target);
        t.Field("peer", &Probe::peer);
    }

    static inline int awakeCalls = 0;
    // Stays -1 until Awake runs; the count stored there can't be negative, so -1 can't be mistaken
    // for a result.
    int probesSeenInAwake = -1;
    int troopsSeenInAwake = -1;

protected:
    void Awake() override {
        ++awakeCalls;
        troopsSeenInAwake = troops;
        probesSeenInAwake = static_cast<int>(Engine::Current().FindObjectsOfType<Probe>().size());
    }
};

// A second type, for components added on top of a prefab.
class ProbeBadge : public Component {
public:
    std::string text = "none";
    static void Describe(FieldTable<ProbeBadge>& t) { t.Field("text", &ProbeBadge::text); }
};

// The layer of the probe tiles, named "ProbeTile" for the fixture files.
constexpr int PROBE_TILE_LAYER = 8;

inline void RegisterProbeTypes() {
    Layers::Name(PROBE_TILE_LAYER, "ProbeTile");
    TypeRegistry::RegisterAsset<ProbeConfig>("ProbeConfig");
    TypeRegistry::RegisterAsset<ProbeOther>("ProbeOther");
    TypeRegistry::RegisterComponent<Probe>("Probe");
    TypeRegistry::RegisterComponent<ProbeBadge>("ProbeBadge");
    // The counter is static and outlives a test's world, so without this reset the Awakes of an
    // earlier test would be counted too.
    Probe::awakeCalls = 0;
}

}  // namespace zarvel
