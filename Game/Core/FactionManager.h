#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Game/FactionConfig.h"
#include "Game/FactionRelationshipConfig.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"

namespace zarvel {

// Answers every question about factions at run time: which asset has a name, who may attack
// whom, who is allied. The first one created stays for the whole run.
class FactionManager final : public Component {
public:
    enum class LogLevel : int32_t { None = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };
    using DiplomaticSettings = FactionRelationshipConfig::DiplomaticSettings;

    static Ref<FactionManager> Instance;

    Ref<FactionRelationshipConfig> relationshipConfig;
    LogLevel runtimeLogLevel = LogLevel::Warning;
    bool enableIcons = true;
    bool forceLogInEditor = true;  // kept for designers; nothing reads it

    static void Describe(FieldTable<FactionManager>& t);

    bool IsInitialized() const { return _isInitialized; }
    // Only the attacker's record counts; alliances are not consulted (ask IsAlly first).
    bool CanAttack(const FactionConfig* attacker, const FactionConfig* defender);
    bool IsAlly(const FactionConfig* a, const FactionConfig* b);
    // By asset name; falls back to the "Default" faction, never null while the manager lives.
    FactionConfig* GetFaction(std::string_view factionName);

    // Changes whenever an answer of CanAttack or IsAlly may change: a faction enters the cache,
    // or the relationship configuration or its default rule is another. Faction assets and the
    // lists of a configuration are not changed in play. A caller may keep an answer while the
    // version holds, if asking would have written nothing (AnswersAreQuiet).
    uint64_t RelationVersion() {
        const FactionRelationshipConfig* config = relationshipConfig.Get();
        const bool rule = config && config->defaultCanAttackUndeclared;
        if (config != _versionConfig || rule != _versionRule) ConfigurationChanged(config, rule);
        return _relationVersion;
    }
    // A permitted attack or alliance is logged at Info or Verbose; below that, answers write
    // nothing.
    bool AnswersAreQuiet() const {
        return static_cast<int32_t>(runtimeLogLevel) < static_cast<int32_t>(LogLevel::Info);
    }

protected:
    void Awake() override;

private:
    void InitializeSingleton();
    void PreloadCriticalResources();
    void CacheFactionConfig(FactionConfig* config);
    void EnsureDefaultConfig();
    void InitializeRelationshipCache();
    FactionConfig* FindCachedDefault() const;
    FactionConfig* GetDefaultFaction();
    const DiplomaticSettings& GetCachedSettings(const FactionConfig* faction);
    void UpdateCachedSettings(FactionConfig* faction, const DiplomaticSettings& settings);
    static constexpr size_t NOT_CACHED = SIZE_MAX;
    static constexpr size_t SCAN_LIMIT = 16;
    size_t FindCacheIndex(int32_t factionID) const;
    void AddCacheIndex(int32_t factionID);
    void LogSystemStatus();
    // Every change of the version tells the tiles that keep answers by it.
    void BumpRelationVersion();
    void ConfigurationChanged(const FactionRelationshipConfig* config, bool rule);

    // The message is built only when the level passes the filter.
    template <class MakeMessage>
    void Log(LogLevel level, std::string_view category, MakeMessage&& makeMessage) {
        if (static_cast<int32_t>(runtimeLogLevel) < static_cast<int32_t>(level)) return;
        Write(level, category, makeMessage());
    }
    void Write(LogLevel level, std::string_view category, const std::string& message) const;
    static std::string_view GetLogIcon(LogLevel level);
    static std::string FS(const FactionConfig* faction);
    static bool ContainsTarget(const std::vector<Ref<FactionConfig>>& array,
                               const FactionConfig* target);

    struct CacheEntry {
        Ref<FactionConfig> faction;
        DiplomaticSettings settings;
    };
    std::vector<CacheEntry> _settingsCache;              // insertion order
    std::vector<int32_t> _cacheIDs;                      // faction instance IDs, same order
    std::unordered_map<int32_t, size_t> _cacheIndex;     // faction instance ID -> entry
    std::unordered_set<int32_t> _loggedMissingFactions;  // faction instance IDs
    bool _isInitialized = false;
    uint64_t _relationVersion = 1;
    const FactionRelationshipConfig* _versionConfig = nullptr;
    bool _versionRule = false;
};

}  // namespace zarvel
