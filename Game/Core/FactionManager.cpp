/*
 * Answers who may attack whom and who is allied from one record per faction, held in a cache that
 * Awake fills: first the assets under Factions with empty lists, then the records of
 * relationshipConfig over them. _cacheIDs and _cacheIndex give a faction's position in
 * _settingsCache, so the three must grow together. GetFaction can add factions later, and a change
 * to the cache raises the relation version, which tells callers that a kept answer is stale.
 */
#include "Game/Core/FactionManager.h"

#include "Game/Core/HexTile.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"

namespace zarvel {

Ref<FactionManager> FactionManager::Instance;

namespace {
const char* BoolText(bool value) {
    return value ? "True" : "False";
}
const char* LevelName(FactionManager::LogLevel level) {
    switch (level) {
        case FactionManager::LogLevel::None:
            return "None";
        case FactionManager::LogLevel::Error:
            return "Error";
        case FactionManager::LogLevel::Warning:
            return "Warning";
        case FactionManager::LogLevel::Info:
            return "Info";
        case FactionManager::LogLevel::Verbose:
            return "Verbose";
    }
    return "";
}
}  // namespace

void FactionManager::Describe(FieldTable<FactionManager>& t) {
    t.Group("关系配置");
    t.Field("relationshipConfig", &FactionManager::relationshipConfig);
    t.Group("日志设置");
    t.Field("runtimeLogLevel", &FactionManager::runtimeLogLevel)
        .Names({"None", "Error", "Warning", "Info", "Verbose"});
    t.Field("enableIcons", &FactionManager::enableIcons);
    t.Field("forceLogInEditor", &FactionManager::forceLogInEditor);
}

// The relationship step must follow the preload: the preload empties the cache, so records written
// before it would be lost. The status line comes after both so that it counts the finished cache.
void FactionManager::Awake() {
    InitializeSingleton();
    PreloadCriticalResources();
    InitializeRelationshipCache();
    LogSystemStatus();
    _isInitialized = true;
}

void FactionManager::InitializeSingleton() {
    if (Instance && Instance.Get() != this) {
        // A later scene's manager gives way to the first one; its start-up still runs once.
        Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    Engine::Current().DontDestroyOnLoad(gameObject());
}

void FactionManager::PreloadCriticalResources() {
    // These three containers share their positions, so they are emptied together; a leftover ID
    // would point past the end of _settingsCache or at another faction's record.
    _settingsCache.clear();
    _cacheIDs.clear();
    _cacheIndex.clear();
    BumpRelationVersion();
    for (FactionConfig* config : Resources::LoadAll<FactionConfig>("Factions"))
        CacheFactionConfig(config);
    EnsureDefaultConfig();
}

// A null or already cached faction is left alone, so a record stored by
// InitializeRelationshipCache is not replaced by empty lists.
void FactionManager::CacheFactionConfig(FactionConfig* config) {
    if (!config || FindCacheIndex(config->GetInstanceID()) != NOT_CACHED) return;
    CacheEntry entry;
    entry.faction = config;
    entry.settings.faction = config;
    AddCacheIndex(config->GetInstanceID());
    _settingsCache.push_back(std::move(entry));
    BumpRelationVersion();
    Log(LogLevel::Verbose, "资源", [&] { return "预加载阵营: " + config->GetName(); });
}

void FactionManager::EnsureDefaultConfig() {
    if (FindCachedDefault()) return;
    auto* fallback = Engine::Current().CreateAsset<FactionConfig>("Default");
    CacheFactionConfig(fallback);
    Log(LogLevel::Warning, "系统", [] { return std::string("创建应急默认配置"); });
}

void FactionManager::InitializeRelationshipCache() {
    FactionRelationshipConfig* config = relationshipConfig.Get();
    if (!config) {
        Log(LogLevel::Error, "配置", [] { return std::string("未加载关系配置文件"); });
        return;
    }
    // A record without a faction is skipped, and if two name the same faction the later one wins,
    // as UpdateCachedSettings replaces the whole record.
    for (const DiplomaticSettings& record : config->diplomaticSettings)
        if (FactionConfig* faction = record.faction.Get()) UpdateCachedSettings(faction, record);
}

FactionConfig* FactionManager::FindCachedDefault() const {
    for (const CacheEntry& e : _settingsCache)
        if (FactionConfig* f = e.faction.Get(); f && f->GetName() == "Default") return f;
    return nullptr;
}

FactionConfig* FactionManager::GetDefaultFaction() {
    if (FactionConfig* cached = FindCachedDefault()) return cached;
    // A throw-away stand-in; it stays outside the cache.
    return Engine::Current().CreateAsset<FactionConfig>();
}

// The reference points into _settingsCache and holds until an entry is added or the cache is
// rebuilt, so it must not be kept. A null or uncached faction gets the shared EMPTY record, whose
// lists match nothing.
const FactionManager::DiplomaticSettings& FactionManager::GetCachedSettings(
    const FactionConfig* faction) {
    static const DiplomaticSettings EMPTY;
    if (faction) {
        const size_t index = FindCacheIndex(faction->GetInstanceID());
        if (index != NOT_CACHED) return _settingsCache[index].settings;
        // insert reports true for a new ID only, so a faction is warned about once. The ID is
        // remembered even when the log level hides the warning.
        if (_loggedMissingFactions.insert(faction->GetInstanceID()).second)
            Log(LogLevel::Warning, "缓存", [&] { return FS(faction) + " 未预载，使用默认规则"; });
    }
    return EMPTY;
}

size_t FactionManager::FindCacheIndex(int32_t factionID) const {
    // Asked once or more per damage record and frame; a game has a handful of factions, and a
    // scan of their IDs is cheaper than hashing.
    if (_cacheIDs.size() <= SCAN_LIMIT) {
        for (size_t i = 0; i < _cacheIDs.size(); ++i)
            if (_cacheIDs[i] == factionID) return i;
        return NOT_CACHED;
    }
    // Reached from the 17th faction on. IDs are added just after a failed lookup, so they are
    // unique and the map gives the same position as the scan would.
    auto it = _cacheIndex.find(factionID);
    return it == _cacheIndex.end() ? NOT_CACHED : it->second;
}

void FactionManager::AddCacheIndex(int32_t factionID) {
    // The size before the push is the new entry's position: with two factions cached, the third
    // gets 2. The caller must append to _settingsCache as well, or the positions drift apart.
    _cacheIndex[factionID] = _cacheIDs.size();
    _cacheIDs.push_back(factionID);
}

void FactionManager::UpdateCachedSettings(FactionConfig* faction,
                                          const DiplomaticSettings& settings) {
    BumpRelationVersion();
    const size_t index = FindCacheIndex(faction->GetInstanceID());
    if (index != NOT_CACHED) {
        _settingsCache[index].settings = settings;
        return;
    }
    AddCacheIndex(faction->GetInstanceID());
    _settingsCache.push_back({Ref<FactionConfig>(faction), settings});
}

void FactionManager::BumpRelationVersion() {
    ++_relationVersion;
    HexTile::RelationsChanged();
}

void FactionManager::ConfigurationChanged(const FactionRelationshipConfig* config, bool rule) {
    // Remembering the pair lets RelationVersion find it unchanged next time: if the default rule
    // flips at version 5, the next call returns 6 and later ones stay at 6.
    _versionConfig = config;
    _versionRule = rule;
    BumpRelationVersion();
}

void FactionManager::LogSystemStatus() {
    Log(LogLevel::Info, "系统", [&] {
        size_t valid = 0;
        for (const CacheEntry& e : _settingsCache)
            if (e.faction) ++valid;
        return "初始化完成 | 有效配置: " + std::to_string(valid) +
               " 总配置: " + std::to_string(_settingsCache.size());
    });
}

bool FactionManager::CanAttack(const FactionConfig* attacker, const FactionConfig* defender) {
    if (!attacker || !defender) {
        Log(LogLevel::Error, "验证", [] { return std::string("存在空阵营参数"); });
        return false;
    }
    const DiplomaticSettings& record = GetCachedSettings(attacker);
    // For a neutral defender attackableNeutrals alone decides: even as a listed natural enemy, or
    // under a default rule that permits attacks, it cannot be attacked unless it is in that list.
    if (defender->isNeutral) {
        bool result = ContainsTarget(record.attackableNeutrals, defender);
        Log(result ? LogLevel::Info : LogLevel::Verbose, "战斗", [&] {
            return FS(attacker) + " 对中立阵营 " + FS(defender) + " 攻击权限: " + BoolText(result);
        });
        return result;
    }
    if (ContainsTarget(record.naturalEnemies, defender)) {
        Log(LogLevel::Info, "战斗",
            [&] { return "天敌规则触发: " + FS(attacker) + " → " + FS(defender); });
        return true;
    }
    // Without a relationship configuration (already reported at start-up) nobody may attack.
    bool result = relationshipConfig ? relationshipConfig->defaultCanAttackUndeclared : false;
    Log(LogLevel::Verbose, "规则",
        [&] { return std::string("默认攻击规则: ") + BoolText(result); });
    return result;
}

bool FactionManager::IsAlly(const FactionConfig* a, const FactionConfig* b) {
    if (!a || !b) {
        Log(LogLevel::Error, "验证", [] { return std::string("存在空阵营参数"); });
        return false;
    }
    if (a == b) return true;
    // Both references stay valid together because GetCachedSettings never adds to the cache.
    const DiplomaticSettings& recordA = GetCachedSettings(a);
    const DiplomaticSettings& recordB = GetCachedSettings(b);
    // One side naming the other is enough, so swapping a and b gives the same answer, unlike in
    // CanAttack.
    bool result =
        ContainsTarget(recordA.naturalAllies, b) || ContainsTarget(recordB.naturalAllies, a);
    Log(result ? LogLevel::Info : LogLevel::Verbose, "关系",
        [&] { return FS(a) + " 与 " + FS(b) + " 的盟友状态: " + BoolText(result); });
    return result;
}

FactionConfig* FactionManager::GetFaction(std::string_view factionName) {
    zarvel::Log::Info(factionName);
    if (factionName.empty()) {
        Log(LogLevel::Error, "输入", [] { return std::string("收到空阵营名称请求"); });
        return GetDefaultFaction();
    }
    for (const CacheEntry& e : _settingsCache)
        if (FactionConfig* f = e.faction.Get(); f && f->GetName() == factionName) return f;
    std::string name(factionName);
    // A faction first loaded here enters the cache with empty lists, so its attacks on factions
    // that are not neutral follow the default rule. A name that fails is not remembered: each
    // request tries the load again and logs the error.
    if (auto* loaded = Resources::Load<FactionConfig>("Factions/" + name)) {
        CacheFactionConfig(loaded);
        return loaded;
    }
    Log(LogLevel::Error, "资源", [&] { return "关键配置缺失: " + name; });
    return GetDefaultFaction();
}

// Does no filtering itself; Log has already compared the level. With icons off, a warning starts
// with [Warning], then the category in grey brackets, then the message.
void FactionManager::Write(LogLevel level, std::string_view category,
                           const std::string& message) const {
    std::string line;
    if (enableIcons)
        line = GetLogIcon(level);
    else
        line = std::string("[") + LevelName(level) + "]";
    line += "<color=#888>[";
    line += category;
    line += "]</color> ";
    line += message;
    switch (level) {
        case LogLevel::Warning:
            zarvel::Log::Warning(line);
            break;
        case LogLevel::Error:
            zarvel::Log::Error(line);
            break;
        default:
            zarvel::Log::Info(line);
            break;
    }
}

// The views refer to string literals, so they outlive the call.
std::string_view FactionManager::GetLogIcon(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return "<color=#ff4444>❌</color>";
        case LogLevel::Warning:
            return "<color=#ffcc00>⚠️</color>";
        case LogLevel::Info:
            return "<color=#44ccff>ℹ️</color>";
        case LogLevel::Verbose:
            return "<color=#666>▸</color>";
        default:
            return "";
    }
}

std::string FactionManager::FS(const FactionConfig* faction) {
    if (!faction) return "<color=#999>未知阵营</color>";
    return "<color=#" + faction->factionColor.ToHexRGB() + ">" + faction->GetName() + "</color>";
}

bool FactionManager::ContainsTarget(const std::vector<Ref<FactionConfig>>& array,
                                    const FactionConfig* target) {
    // CanAttack and IsAlly reject a null target beforehand, so an entry whose Get gives null
    // cannot match.
    for (const Ref<FactionConfig>& entry : array)
        if (entry.Get() == target) return true;
    return false;
}

}  // namespace zarvel
