#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Component.h"
#include "Platform/Render/LineRenderer.h"
#include "Platform/Render/MarkRenderer.h"
#include "Platform/Render/Material.h"
#include "Platform/Render/Texture2D.h"

namespace zarvel {

// Draws one line for every running operation, from its source tile to its target tile, in the
// source faction's attack or transfer style: at most one line per (source, target) pair. Lines
// are lent from a pool and never destroyed; one material (with the style's gradient baked into
// a 128 x 1 texture) is made per style look and kept for the run. The first manager of the run
// stays across scene loads; later ones remove themselves.
class PathManager final : public Component {
public:
    using PathVisualStyle = FactionConfig::PathVisualStyle;

    // One drawn path; immutable. The line belongs to the pool and is lent to this record.
    class PathRecord {
    public:
        PathRecord(int32_t sourceID, int32_t targetID, LineRenderer* line, FactionConfig* faction,
                   const PathVisualStyle* style)
            : _sourceID(sourceID),
              _targetID(targetID),
              _line(line),
              _faction(faction),
              _style(style) {}
        int32_t SourceID() const { return _sourceID; }
        int32_t TargetID() const { return _targetID; }
        LineRenderer* Line() const { return _line.Get(); }
        // The style it was drawn with; null once its faction asset is gone.
        const PathVisualStyle* Style() const { return _faction ? _style : nullptr; }

    private:
        int32_t _sourceID;
        int32_t _targetID;
        Ref<LineRenderer> _line;
        Ref<FactionConfig> _faction;  // owns the style
        const PathVisualStyle* _style;
    };

    // The shader used when neither the style nor the scene names a material.
    static constexpr const char* FALLBACK_SHADER = "Path/Flow";
    static constexpr int GRADIENT_TEXTURE_WIDTH = 128;

    static Ref<PathManager> Instance;

    static void Describe(FieldTable<PathManager>& t);

    void AddPath(HexTile* source, HexTile* target, HexTile::OperationType type,
                 FactionConfig* faction);
    void RemovePath(int32_t sourceID, int32_t targetID);
    void RemoveAllPathsByID(int32_t sourceID);

    bool HasPath(int32_t sourceID, int32_t targetID) const;
    // The record of a pair, or null.
    const PathRecord* FindPath(int32_t sourceID, int32_t targetID) const;
    size_t PathCount() const;
    const std::map<int32_t, std::vector<PathRecord>>& ActivePaths() const { return _activePaths; }

    // The pool: idle lines in the queue, and every line made so far (idle or lent).
    size_t IdleLineCount() const { return _linePool.size(); }
    size_t TotalLineCount() const;
    GameObject* PoolRoot() const { return _poolRoot.Get(); }
    size_t MaterialCount() const { return _materialCache.size(); }

    // Drawing only: a dot in the colour travels from `from` to `to` over the packet's flight
    // time, or packetDotMinSeconds when that is shorter (a packet that lands in the next frame
    // is still seen). Rules and arrival times are the tile's; nothing here feeds back.
    void ShowPacket(const Vector3& from, const Vector3& to, const Color& color,
                    float flightSeconds);
    // Drawing only: the tile's hexagon flashes in the colour of its new owner.
    void FlashCapture(const Vector3& position, float size, const Color& color);
    size_t PacketDotCount() const { return _packets.size(); }
    const MarkRenderer* Marks() const { return _marks.Get(); }

    // Settings of the packet dots and the capture flash.
    float packetDotMinSeconds = 0.25f;
    float packetDotRadius = 9.0f;  // world units; a dark rim of 3 units goes around it
    float captureFlashSeconds = 0.6f;
    // The dark edge on both sides of every path line (world units per side).
    Color lineEdgeColor{0.04f, 0.06f, 0.09f, 0.85f};
    float lineEdgeWidth = 2.5f;

    // The 128 x 1 texture of a gradient: pixel i is the gradient at i / 127.
    static Texture2D* CreateGradientTexture(const Gradient& gradient);
    // One pass of the sweep: paths whose source or target tile is gone, disabled or inactive.
    void CleanupInvalidPaths();

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    static bool ValidatePath(const HexTile* source, const HexTile* target);
    static const PathVisualStyle& GetVisualStyle(HexTile::OperationType type,
                                                 const FactionConfig& config);
    static bool IsInvalidSource(int32_t sourceID);
    void CleanupInvalidTargets();
    Routine AutoCleanup();

    void InitializePool();
    void CreateNewLine();
    static void ApplyRenderSetup(LineRenderer& line);
    LineRenderer* GetAvailableLine();
    void InitializeLine(LineRenderer& line, const Vector3& startPos, const Vector3& endPos,
                        const PathVisualStyle& style);
    void ReturnLineToPool(LineRenderer* line);
    Material* GetOrCreateMaterial(const PathVisualStyle& style);
    Material* CreateNewMaterial(const PathVisualStyle& style);
    std::string GetDefaultShader(const PathVisualStyle& style);
    Routine FlowUpdate();
    // Whether the flow may move the material's texture, as Material::HasProperty answers it;
    // remembers a shader that declares the texture, to skip the shader table next time.
    static bool HasMainTexture(const Material& material, const std::string& mainTex,
                               const std::string*& texturedShader);

    // Base Settings.
    Ref<Material> _defaultAttackMaterial;
    Ref<Material> _defaultTransferMaterial;  // designer data; transfer styles use the attack one
    float _heightOffset = 0.5f;
    int _initialPoolSize = 30;
    float _flowUpdateInterval = 0.1f;
    float _autoCleanupInterval = 5.0f;

    Ref<GameObject> _poolRoot;
    std::deque<Ref<LineRenderer>> _linePool;  // idle lines, oldest first
    std::vector<Ref<LineRenderer>> _allLines;
    std::map<std::string, Ref<Material>> _materialCache;
    bool _warnedNoDefaultMaterial = false;
    std::map<int32_t, std::vector<PathRecord>> _activePaths;  // per source, in order of adding

    struct PacketDot {
        Vector3 from, to;
        Color color;
        double start = 0.0;  // game time
        float seconds = 0.0f;
    };
    struct CaptureFlash {
        Vector3 position;
        float size = 0.0f;
        Color color;
        double start = 0.0;
    };
    Ref<MarkRenderer> _marks;
    std::vector<PacketDot> _packets;
    std::vector<CaptureFlash> _flashes;
    std::string _marksScene;             // marks belong to the scene they were made in
    std::vector<int32_t> _sweepSources;  // scratch of the stale-path sweep
};

}  // namespace zarvel
