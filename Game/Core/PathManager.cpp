/*
 * Keeps a registry of drawn paths, keyed by source tile id, and lends each path a pooled line.
 * Awake claims the single instance and fills the pool. AddPath then borrows a line, dresses it
 * with a material cached per style object and records the pair; every removal hands the line back
 * for reuse. Two routines run from Start: one slides the textures of the lines in use, the other
 * sweeps out paths whose tiles are gone. Apart from the registry, LateUpdate redraws short-lived
 * packet dots and capture flashes each frame from their start times.
 */
#include "Game/Core/PathManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Time.h"

namespace zarvel {

// Claimed by the first manager to wake. ApplyRenderSetup is static and reads the edge settings
// through this reference.
Ref<PathManager> PathManager::Instance;

namespace {
const char* MAIN_TEX = "_MainTex";
const char* FLOW_SPEED = "_FlowSpeed";
}  // namespace

void PathManager::Describe(FieldTable<PathManager>& t) {
    t.Group("Base Settings");
    t.Field("_defaultAttackMaterial", &PathManager::_defaultAttackMaterial)
        .Tooltip("Its shader draws every style without a pathMaterial");
    t.Field("_defaultTransferMaterial", &PathManager::_defaultTransferMaterial)
        .Tooltip("Kept for designers; transfer styles use the attack material's shader too");
    t.Field("_heightOffset", &PathManager::_heightOffset)
        .Tooltip("Both line ends are raised by this along +y (world units)");
    // Only the starting size: GetAvailableLine makes another line whenever the queue is empty.
    t.Field("_initialPoolSize", &PathManager::_initialPoolSize)
        .Range(10, 100)
        .Tooltip("Lines made at start-up");
    // FlowUpdate copies this when it starts, so a later change does not reach the running routine.
    // The offset comes from game time, so the interval sets how smooth the flow looks, not how
    // fast it runs.
    t.Field("_flowUpdateInterval", &PathManager::_flowUpdateInterval)
        .Range(0.05, 0.5)
        .Tooltip("Seconds between flow animation steps");
    t.Field("_autoCleanupInterval", &PathManager::_autoCleanupInterval)
        .Range(3.0, 10.0)
        .Tooltip("Seconds between sweeps of paths whose tiles are gone");
    t.Group("Packets and captures");
    t.Field("packetDotMinSeconds", &PathManager::packetDotMinSeconds)
        .Range(0.0, 2.0)
        .Tooltip("A packet's dot travels at least this long (drawing only)");
    t.Field("packetDotRadius", &PathManager::packetDotRadius).Range(1.0, 40.0);
    t.Field("captureFlashSeconds", &PathManager::captureFlashSeconds).Range(0.0, 3.0);
    // Also the colour of the rim around packet dots; the rim's width is fixed in LateUpdate and
    // does not follow lineEdgeWidth.
    t.Field("lineEdgeColor", &PathManager::lineEdgeColor)
        .Tooltip("Edge on both sides of a path line, so it reads on tiles of its own colour");
    t.Field("lineEdgeWidth", &PathManager::lineEdgeWidth).Range(0.0, 10.0);
}

// ---- Start-up ------------------------------------------------------------------------------

void PathManager::Awake() {
    // A duplicate leaves before it makes marks or a pool, so its _marks stays null and its
    // LateUpdate returns at once.
    if (Instance && Instance.Get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    // Must come before InitializePool: the lines made there take their edge colour and width
    // through Instance.
    Instance = this;
    Engine::Current().DontDestroyOnLoad(gameObject());
    _marks = gameObject()->AddComponent<MarkRenderer>();
    InitializePool();
}

// ---- Packets in flight and capture flashes (drawing only) -----------------------------------

void PathManager::ShowPacket(const Vector3& from, const Vector3& to, const Color& color,
                             float flightSeconds) {
    // Raised by the same offset as the path lines, so a dot runs along its line. The duration is
    // fixed here: with the default minimum of 0.25, a flight of 0.1 s is drawn over 0.25 s and a
    // flight of 2 s over 2 s.
    const Vector3 lift(0.0f, _heightOffset, 0.0f);
    _packets.push_back({from + lift, to + lift, color, Time::time(),
                        std::max(flightSeconds, packetDotMinSeconds)});
}

void PathManager::FlashCapture(const Vector3& position, float size, const Color& color) {
    _flashes.push_back({position, size, color, Time::time()});
}

void PathManager::LateUpdate() {
    MarkRenderer* marks = _marks.Get();
    if (!marks) return;
    // The mark list is rebuilt from nothing each frame; _packets and _flashes hold the lasting
    // state.
    marks->marks.clear();
    const std::string& scene = Engine::Current().ActiveSceneName();
    // The manager outlives the scene, so dots and flashes still running would otherwise show up at
    // their old positions in the next one.
    if (scene != _marksScene) {
        _marksScene = scene;
        _packets.clear();
        _flashes.clear();
    }
    const double now = Time::time();
    constexpr int FLASH_ORDER = 6, RIM_ORDER = 7, DOT_ORDER = 8;  // over lines, under numbers
    // Expired flashes go before any are drawn, which keeps t below 1 in the loop that follows.
    // With captureFlashSeconds at 0 a flash is dropped without ever showing. The setting is read
    // each frame, so changing it also affects flashes already running.
    std::erase_if(_flashes, [&](const CaptureFlash& f) {
        return !(now - f.start < static_cast<double>(captureFlashSeconds));
    });
    for (const CaptureFlash& f : _flashes) {
        const float t = static_cast<float>(now - f.start) / std::max(captureFlashSeconds, 1e-3f);
        // The owner's colour, lightened, fading out as it swells a little.
        Color c = Color::Lerp(f.color, Color::White(), 0.45f);
        // Halfway through, at t = 0.5, the alpha is 0.425 and the hexagon is 1.06 times its size;
        // near the end these approach 0 and 1.12.
        c.a = 0.85f * (1.0f - t);
        marks->marks.push_back({MeshRenderer::Shape::Hexagon, f.position,
                                f.size * (1.0f + 0.12f * t), c, FLASH_ORDER});
    }
    std::erase_if(_packets, [&](const PacketDot& p) {
        return !(now - p.start < static_cast<double>(p.seconds));
    });
    for (const PacketDot& p : _packets) {
        const float t = p.seconds > 0.0f ? static_cast<float>(now - p.start) / p.seconds : 1.0f;
        const Vector3 at = Vector3::LerpUnclamped(p.from, p.to, std::clamp(t, 0.0f, 1.0f));
        // The rim is a larger circle under the dot, not an outline: with the default radius of 9,
        // a circle of 12 leaves a ring of 3 visible.
        marks->marks.push_back(
            {MeshRenderer::Shape::Circle, at, packetDotRadius + 3.0f, lineEdgeColor, RIM_ORDER});
        marks->marks.push_back(
            {MeshRenderer::Shape::Circle, at, packetDotRadius, p.color, DOT_ORDER});
    }
}

void PathManager::Start() {
    if (Instance.Get() != this) return;  // a later duplicate, going at the end of the frame
    StartRoutine(FlowUpdate());
    StartRoutine(AutoCleanup());
}

// ---- Registry ------------------------------------------------------------------------------

bool PathManager::ValidatePath(const HexTile* source, const HexTile* target) {
    // The null tests come first because the later terms dereference both tiles. A tile can't have
    // a path to itself.
    return source && target && source != target && source->gameObject()->activeInHierarchy() &&
           target->gameObject()->activeInHierarchy();
}

// Every type other than Transfer gets the attack style. The result must stay a reference into the
// config: AddPath stores its address, and the material cache builds its key from the addresses of
// its members.
const PathManager::PathVisualStyle& PathManager::GetVisualStyle(HexTile::OperationType type,
                                                                const FactionConfig& config) {
    return type == HexTile::OperationType::Transfer ? config.transferPathStyle
                                                    : config.attackPathStyle;
}

void PathManager::AddPath(HexTile* source, HexTile* target, HexTile::OperationType type,
                          FactionConfig* faction) {
    if (!ValidatePath(source, target) || !faction) return;
    const int32_t key = source->GetInstanceID();
    const int32_t targetID = target->GetInstanceID();
    // This creates the entry when the source has none. The duplicate check can't return on a new,
    // empty list, so a record always follows and no empty list is left by this call.
    auto& list = _activePaths[key];
    // Room for the sweep's snapshot grows with the map, not in the sweep's frame.
    if (_sweepSources.capacity() < _activePaths.size())
        _sweepSources.reserve(2 * _activePaths.size());
    for (const PathRecord& r : list)
        if (r.TargetID() == targetID) return;  // the first request for a pair keeps its look
    const PathVisualStyle& style = GetVisualStyle(type, *faction);
    LineRenderer* line = GetAvailableLine();
    // The ends are where the tiles stand now; the line does not follow tiles that move.
    InitializeLine(*line, source->gameObject()->GetPosition(), target->gameObject()->GetPosition(),
                   style);
    // The record keeps a bare pointer to the style along with a reference to the faction that owns
    // it; PathRecord::Style checks the faction before giving out the pointer.
    list.emplace_back(key, targetID, line, faction, &style);
}

void PathManager::RemovePath(int32_t sourceID, int32_t targetID) {
    auto it = _activePaths.find(sourceID);
    if (it == _activePaths.end()) return;
    auto& list = it->second;
    auto rec = std::find_if(list.begin(), list.end(),
                            [&](const PathRecord& r) { return r.TargetID() == targetID; });
    if (rec == list.end()) return;
    // Read before the erase, which destroys the record and makes rec invalid.
    LineRenderer* line = rec->Line();
    list.erase(rec);
    ReturnLineToPool(line);
    // The entry goes with its last record, so a key in the map means that the source has at least
    // one path.
    if (list.empty()) _activePaths.erase(it);
}

void PathManager::RemoveAllPathsByID(int32_t sourceID) {
    auto it = _activePaths.find(sourceID);
    if (it == _activePaths.end()) return;
    // The records are moved out and the entry erased before any line is returned. Deactivating a
    // line can run other code, which then finds the map already without this source.
    std::vector<PathRecord> records = std::move(it->second);
    _activePaths.erase(it);
    for (const PathRecord& r : records)
        ReturnLineToPool(r.Line());
}

bool PathManager::HasPath(int32_t sourceID, int32_t targetID) const {
    return FindPath(sourceID, targetID) != nullptr;
}

const PathManager::PathRecord* PathManager::FindPath(int32_t sourceID, int32_t targetID) const {
    auto it = _activePaths.find(sourceID);
    if (it == _activePaths.end()) return nullptr;
    for (const PathRecord& r : it->second)
        if (r.TargetID() == targetID) return &r;
    return nullptr;
}

size_t PathManager::PathCount() const {
    size_t n = 0;
    for (const auto& [source, list] : _activePaths)
        n += list.size();
    return n;
}

// ---- Sweep ---------------------------------------------------------------------------------

bool PathManager::IsInvalidSource(int32_t sourceID) {
    const HexTile* tile = HexTile::GetHexTileByID(sourceID);
    return !tile || !tile->gameObject()->activeInHierarchy();
}

// Sources go first, taking all their paths at once; the second pass then looks only at targets of
// the sources that remain.
void PathManager::CleanupInvalidPaths() {
    // A snapshot, since removals change the map; kept between sweeps, so a sweep allocates
    // nothing.
    std::vector<int32_t>& sources = _sweepSources;
    sources.clear();
    for (const auto& [id, list] : _activePaths)
        sources.push_back(id);
    for (int32_t id : sources)
        if (IsInvalidSource(id)) RemoveAllPathsByID(id);
    CleanupInvalidTargets();
}

// Removes single records and keeps the source's other paths. Both loops advance through the
// iterator that erase returns, since the erased one can't be used any more.
void PathManager::CleanupInvalidTargets() {
    for (auto it = _activePaths.begin(); it != _activePaths.end();) {
        auto& list = it->second;
        for (auto rec = list.begin(); rec != list.end();) {
            if (HexTile::GetHexTileByID(rec->TargetID())) {
                ++rec;
                continue;
            }
            LineRenderer* line = rec->Line();
            rec = list.erase(rec);
            ReturnLineToPool(line);
        }
        it = list.empty() ? _activePaths.erase(it) : std::next(it);
    }
}

// Sweeps before its first wait, so one pass runs as soon as the routine starts.
Routine PathManager::AutoCleanup() {
    const float interval = _autoCleanupInterval;  // read once
    while (true) {
        CleanupInvalidPaths();
        co_await WaitForSeconds(interval);
    }
}

// ---- Pool ----------------------------------------------------------------------------------

void PathManager::InitializePool() {
    // A child of the manager's own object, so idle lines stay with the manager when the scene
    // changes.
    GameObject* root = Engine::Current().CreateGameObject("[PathPool]", gameObject());
    _poolRoot = root;
    for (int i = 0; i < _initialPoolSize; ++i)
        CreateNewLine();
}

void PathManager::CreateNewLine() {
    // Named after the queue's length, as designers know the lines; names repeat once the
    // queue has been drained (intended).
    const std::string name = "PathLine_" + std::to_string(_linePool.size() + 1);
    GameObject* go = Engine::Current().CreateGameObject(name, _poolRoot.Get());
    auto* line = go->AddComponent<LineRenderer>();
    ApplyRenderSetup(*line);
    // An idle line has no points and is inactive, so it can never draw.
    go->SetActive(false);
    // The queue holds idle lines only, while _allLines keeps an entry for each line ever made.
    // TotalLineCount therefore skips references whose line is gone.
    _linePool.emplace_back(line);
    _allLines.emplace_back(line);
}

size_t PathManager::TotalLineCount() const {
    return static_cast<size_t>(
        std::count_if(_allLines.begin(), _allLines.end(), [](const auto& l) { return bool(l); }));
}

// Runs when a line is made and again each time it is lent, so changed edge settings show on the
// next line borrowed but not on lines already in use. Positions are in world space, so the pool
// root's own placement doesn't shift them.
void PathManager::ApplyRenderSetup(LineRenderer& line) {
    line.useWorldSpace = true;
    if (Instance) {
        line.edgeColor = Instance->lineEdgeColor;
        line.edgeWidth = Instance->lineEdgeWidth;
    }
    line.castShadows = false;
    line.receiveShadows = false;
    line.useLightProbes = false;
}

// Takes the line that has been idle longest and never returns null: with an empty queue it makes
// one and takes it in the same turn. The line comes back active but still without points or
// material, which InitializeLine supplies.
LineRenderer* PathManager::GetAvailableLine() {
    while (true) {
        if (_linePool.empty()) CreateNewLine();
        LineRenderer* line = _linePool.front().Get();
        _linePool.pop_front();
        if (!line) continue;  // destroyed from outside: make or take another
        line->gameObject()->SetActive(true);
        ApplyRenderSetup(*line);
        return line;
    }
}

// Accepts null, which FlowUpdate and the removal methods pass when a record's line is already
// gone. Points, material and width are reset so that nothing of the old path shows at the next
// loan.
void PathManager::ReturnLineToPool(LineRenderer* line) {
    if (!line) return;
    line->SetPositionCount(0);
    line->material = nullptr;
    line->widthCurve = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
    line->widthMultiplier = 1.0f;
    GameObject* go = line->gameObject();
    go->SetActive(false);
    if (GameObject* root = _poolRoot.Get(); root && go->GetParent() != root) go->SetParent(root);
    // A line queued twice would be lent to two paths, the second overwriting the first, so a line
    // that is already waiting is not added again.
    const bool queued = std::any_of(_linePool.begin(), _linePool.end(),
                                    [&](const Ref<LineRenderer>& r) { return r.Get() == line; });
    if (!queued) _linePool.emplace_back(line);
}

void PathManager::InitializeLine(LineRenderer& line, const Vector3& startPos, const Vector3& endPos,
                                 const PathVisualStyle& style) {
    Material* material = GetOrCreateMaterial(style);
    const Vector3 lift(0.0f, _heightOffset, 0.0f);
    // Setting both points replaces the empty list a pooled line comes with. With the default
    // offset of 0.5, a tile at height 0 gets its line end at height 0.5.
    line.SetPositions({startPos + lift, endPos + lift});
    line.material = material;
    line.widthCurve = style.widthCurve;
    line.widthMultiplier = style.maxWidth;
    // On the shared material: every line of this look sees it.
    if (style.flowSpeed > 0.0f) material->SetFloat(FLOW_SPEED, style.flowSpeed);
}

// ---- Materials -----------------------------------------------------------------------------

Material* PathManager::GetOrCreateMaterial(const PathVisualStyle& style) {
    // Identity of the gradient and the width curve: each style object gets its own material,
    // even when two factions' styles look alike.
    const std::string key = std::to_string(reinterpret_cast<intptr_t>(&style.colorGradient)) + "_" +
                            std::to_string(reinterpret_cast<intptr_t>(&style.widthCurve));
    auto it = _materialCache.find(key);
    // An entry whose material is gone falls through, and the new material replaces it under the
    // same key.
    if (it != _materialCache.end())
        if (Material* cached = it->second.Get()) return cached;
    Material* material = CreateNewMaterial(style);
    _materialCache[key] = material;
    return material;
}

// Called only on a cache miss, since it makes both a material and a texture. Only the shader name
// is taken from the designer's material; its other properties are not copied.
Material* PathManager::CreateNewMaterial(const PathVisualStyle& style) {
    auto* material = Engine::Current().CreateAsset<Material>("PathMaterial");
    material->shader = GetDefaultShader(style);
    material->SetTexture(MAIN_TEX, CreateGradientTexture(style.colorGradient));
    material->SetFloat(FLOW_SPEED, style.flowSpeed);
    return material;
}

// The style's own material wins, then the default attack material, then the built-in name. The
// flag limits the warning to one per manager, however many styles end up here.
std::string PathManager::GetDefaultShader(const PathVisualStyle& style) {
    if (const Material* own = style.pathMaterial.Get()) return own->shader;
    if (const Material* fallback = _defaultAttackMaterial.Get()) return fallback->shader;
    // Without a default material a line would get no shader at all; the platform's flow shader
    // draws it as intended.
    if (!_warnedNoDefaultMaterial) {
        _warnedNoDefaultMaterial = true;
        Log::Warning("PathManager '" + gameObject()->GetName() +
                     "': no _defaultAttackMaterial is set; path lines use the \"" +
                     FALLBACK_SHADER + "\" shader");
    }
    return FALLBACK_SHADER;
}

Texture2D* PathManager::CreateGradientTexture(const Gradient& gradient) {
    auto* texture = Engine::Current().CreateAsset<Texture2D>("PathGradient");
    texture->Reinitialize(GRADIENT_TEXTURE_WIDTH, 1);
    texture->wrapMode = Texture2D::WrapMode::Clamp;
    texture->filterMode = Texture2D::FilterMode::Bilinear;
    std::vector<Color> pixels(GRADIENT_TEXTURE_WIDTH);
    // Dividing by 127 rather than 128 makes the last pixel land exactly on the gradient's end:
    // pixel 0 samples 0, pixel 64 about 0.504 and pixel 127 samples 1.
    for (int i = 0; i < GRADIENT_TEXTURE_WIDTH; ++i)
        pixels[static_cast<size_t>(i)] = gradient.Evaluate(
            static_cast<float>(i) / static_cast<float>(GRADIENT_TEXTURE_WIDTH - 1));
    texture->SetPixels(pixels);
    texture->Apply();
    return texture;
}

// ---- Flow ----------------------------------------------------------------------------------

bool PathManager::HasMainTexture(const Material& material, const std::string& mainTex,
                                 const std::string*& texturedShader) {
    // Compares shader names, so a run of materials with the same shader costs one string
    // comparison each. The remembered pointer refers to a string inside a material, so it must not
    // be kept beyond that material's life; FlowUpdate starts each walk with null.
    if (texturedShader && material.shader == *texturedShader) return true;
    const auto& props = Material::ShaderProperties(material.shader);
    if (std::find(props.begin(), props.end(), mainTex) != props.end()) {
        texturedShader = &material.shader;
        return true;
    }
    return material.HasProperty(mainTex);
}

Routine PathManager::FlowUpdate() {
    const float interval = _flowUpdateInterval;  // read once
    const std::string mainTex = MAIN_TEX;
    std::vector<LineRenderer*> leaving;
    while (true) {
        // Every path's texture moves each step, so the walk stays cheap: straight through the
        // map, and lines that left their path go back to the pool only after the walk, since
        // deactivating them runs other code.
        leaving.clear();
        // The shader last seen to declare the texture: materials share a handful of shaders.
        const std::string* texturedShader = nullptr;
        for (auto it = _activePaths.begin(); it != _activePaths.end();) {
            auto& list = it->second;
            for (auto rec = list.begin(); rec != list.end();) {
                // Null once the line has been destroyed. The record is dropped all the same, and
                // the null put in the leaving list is ignored by ReturnLineToPool.
                LineRenderer* line = rec->Line();
                if (!line || !line->gameObject()->activeInHierarchy()) {
                    // A line switched off from outside leaves its path; a live one goes back
                    // to the pool rather than being lost to it.
                    rec = list.erase(rec);
                    leaving.push_back(line);
                    continue;
                }
                // Null when the faction asset is gone; the line then stays drawn and merely stops
                // flowing.
                const PathVisualStyle* style = rec->Style();
                Material* material = line->material.Get();
                if (style && material && HasMainTexture(*material, mainTex, texturedShader)) {
                    // The fractional part, taken in double from game time: the offset stays
                    // exact in long games, and the texture repeats with period 1 anyway.
                    const double phase = static_cast<double>(style->flowSpeed) * Time::time();
                    // At speed 0.5 and time 7.3 the phase is 3.65 and the offset 0.65. Because
                    // floor rounds down, a negative speed also gives a value from 0 up to 1: -3.65
                    // becomes 0.35. Lines that share a material compute the same offset within a
                    // step, so setting it more than once does no harm.
                    const double frac = phase - std::floor(phase);
                    material->SetTextureOffset(mainTex, Vector2(static_cast<float>(frac), 0.0f));
                }
                ++rec;
            }
            it = list.empty() ? _activePaths.erase(it) : std::next(it);
        }
        // Finished before the wait, so these bare pointers are not carried over into a later
        // frame.
        for (LineRenderer* line : leaving)
            ReturnLineToPool(line);
        co_await WaitForSeconds(interval);
    }
}

}  // namespace zarvel
