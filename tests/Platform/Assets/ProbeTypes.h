#pragma once

#include <string>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Assets/TypeRegistry.h"
#include "Platform/Core/Engine.h"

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

class Probe : public Component {
public:
    int troops = 10;
    float rate = 1.0f;
    Ref<ProbeConfig> config;
    Ref<GameObject> target;
    Ref<Probe> peer;
    static void Describe(FieldTable<Probe>& t) {
        t.Field("troops", &Probe::troops);
        t.Field("rate", &Probe::rate).Range(0, 5);
        t.Field("config", &Probe::config);
        t.Field("target", &Probe::target);
        t.Field("peer", &Probe::peer);
    }

    static inline int awakeCalls = 0;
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

inline void RegisterProbeTypes() {
    TypeRegistry::RegisterAsset<ProbeConfig>("ProbeConfig");
    TypeRegistry::RegisterComponent<Probe>("Probe");
    TypeRegistry::RegisterComponent<ProbeBadge>("ProbeBadge");
    Probe::awakeCalls = 0;
}
