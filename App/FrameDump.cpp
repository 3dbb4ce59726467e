/*
 * Writes what a frame shows as JSON: the screen, the camera and then the draw items in the order
 * of the draw list. FrameDumpJson() builds the text, and WriteFrameDump() puts it into a file. A
 * Writer first collects the names of the engine's objects and the owners of tiles by instance id,
 * then turns items into JSON by following an item's kind and index into the list's arrays. Small
 * helpers round numbers and format colours, so that tiny float differences rarely change the text.
 * The types are ordered JSON, so keys appear in the order in which the code assigns them.
 */
#include "App/FrameDump.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "Game/Core/HexTile.h"
#include "Game/FactionConfig.h"
#include "Platform/Core/Engine.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Render/Texture2D.h"
#include "Platform/Storage/OutputFile.h"

namespace zarvel {

namespace {
using Json = nlohmann::ordered_json;

// Three decimals keep the dump readable and stable (no float noise such as 86.5999984).
double Num(float v) {
    // Widening to double before rounding matters: 86.5999984 becomes 86600 / 1000 and prints as
    // 86.6, while a float result would bring the noise back. Values that are not finite pass
    // through, and the JSON library writes them as null.
    const double r = std::round(static_cast<double>(v) * 1000.0) / 1000.0;
    // Rounding -0.0004 gives negative zero, which would print as "-0.0". It compares equal to 0.0,
    // so it is replaced by the positive one.
    return r == 0.0 ? 0.0 : r;
}

Json Vec(const Vector2& v) {
    return Json::array({Num(v.x), Num(v.y)});
}
Json Vec(const Vector3& v) {
    return Json::array({Num(v.x), Num(v.y), Num(v.z)});
}

// Gives "#RRGGBBAA". A channel is clamped to 0..1 and scaled: 0.5 becomes 127.5, rounds to 128 and
// prints as 80. Values that are not finite count as 0, because lround() has no defined result for
// them.
std::string Hex(const Color& c) {
    auto channel = [](float v) {
        const float clamped = std::isfinite(v) ? std::fmin(std::fmax(v, 0.0f), 1.0f) : 0.0f;
        return static_cast<int>(std::lround(clamped * 255.0f));
    };
    // Room for the '#', eight digits and the closing null. The clamping above keeps a channel at
    // two digits.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", channel(c.r), channel(c.g), channel(c.b),
                  channel(c.a));
    return buf;
}

const char* ShapeName(MeshShape s) {
    switch (s) {
        case MeshShape::Quad:
            return "Quad";
        case MeshShape::Circle:
            return "Circle";
        case MeshShape::Hexagon:
            break;
    }
    // Also the answer for a value outside the enum, so the function never returns null.
    return "Hexagon";
}

const char* AlignName(TextAlign a) {
    // Indexed by the enum's number, so the names must stay in the order of TextAlign's values.
    static const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                  "MiddleLeft", "MiddleCenter", "MiddleRight",
                                  "LowerLeft",  "LowerCenter",  "LowerRight"};
    const auto i = static_cast<size_t>(a);
    return i < std::size(names) ? names[i] : "MiddleCenter";
}

// A missing texture becomes JSON null. For others the corner pixels at (0, 0) and (width - 1,
// height - 1) are read, so the texture needs at least one pixel.
Json Texture(const Texture2D* t) {
    if (!t) return nullptr;
    Json j;
    j["name"] = t->GetName();
    j["width"] = t->width;
    j["height"] = t->height;
    // The two ends say what a gradient texture shows without listing every pixel.
    j["first"] = Hex(t->GetPixel(0, 0));
    j["last"] = Hex(t->GetPixel(t->width - 1, t->height - 1));
    return j;
}

// Turns single draw items into JSON. It takes its names from the engine once, when it is made, and
// keeps only a reference to the draw list, which must therefore outlive it.
class Writer {
public:
    Writer(const DrawList& list, const Engine& engine) : _list(list) {
        for (const auto& o : engine.GameObjects()) {
            _names.emplace(o->GetInstanceID(), o->GetName());
            // A tile's mesh says whose it is: its owner's asset name, or null.
            if (const HexTile* tile = o->GetComponent<HexTile>()) {
                const FactionConfig* owner = tile->factionConfig.Get();
                _factions.emplace(o->GetInstanceID(),
                                  owner ? Json(owner->GetName()) : Json(nullptr));
            }
        }
    }

    // World texts and UI texts share the texts array, so the kind and not the index decides which
    // form is written. The lookups use at(), so an index outside its array throws instead of
    // reading other memory.
    Json Item(const DrawItem& item) const {
        switch (item.kind) {
            case DrawItemKind::Mesh:
                return Mesh(_list.meshes.at(item.index));
            case DrawItemKind::Line:
                return Line(_list.lines.at(item.index));
            case DrawItemKind::Text:
                return WorldText(_list.texts.at(item.index));
            case DrawItemKind::UIRect:
                return Rect(_list.rects.at(item.index));
            case DrawItemKind::UIText:
                return UIText(_list.texts.at(item.index));
        }
        return nullptr;
    }

private:
    Json Object(int id) const {
        // An id that no object of the engine has gives null, and the item is still written.
        auto it = _names.find(id);
        return it == _names.end() ? Json(nullptr) : Json(it->second);
    }

    Json Mesh(const DrawMesh& m) const {
        Json j;
        j["kind"] = "mesh";
        j["object"] = Object(m.objectId);
        j["shape"] = ShapeName(m.shape);
        j["position"] = Vec(m.position);
        j["screen"] = Vec(WorldToScreen(_list, m.position));
        j["scale"] = Vec(m.scale);
        j["size"] = Num(m.size);
        j["color"] = Hex(m.color);
        j["sortingOrder"] = m.sortingOrder;
        // The key is present for tiles only: an unowned tile has "faction": null, and other meshes
        // have no such key.
        if (auto it = _factions.find(m.objectId); it != _factions.end()) j["faction"] = it->second;
        return j;
    }

    Json Line(const DrawLine& l) const {
        Json j;
        j["kind"] = "line";
        j["object"] = Object(l.objectId);
        Json points = Json::array();
        Json widths = Json::array();
        // All lines share the two arrays, and point i has its width at the same index. With
        // firstPoint 4 and pointCount 3 the line uses entries 4, 5 and 6 of both.
        for (uint32_t i = l.firstPoint; i < l.firstPoint + l.pointCount; ++i) {
            points.push_back(Vec(_list.linePoints.at(i)));
            widths.push_back(Num(_list.lineWidths.at(i)));
        }
        j["points"] = std::move(points);
        j["widths"] = std::move(widths);
        j["color"] = Hex(l.color);
        j["texture"] = Texture(l.texture);
        j["textureOffset"] = Vec(l.textureOffset);
        j["textureScale"] = Vec(l.textureScale);
        j["stretchTexture"] = l.stretchTexture;
        j["repeatTexture"] = l.repeatTexture;
        j["sortingOrder"] = l.sortingOrder;
        if (l.edgeWidth > 0.0f) {
            Json edge;
            edge["color"] = Hex(l.edgeColor);
            edge["width"] = Num(l.edgeWidth);
            j["edge"] = std::move(edge);
        } else {
            j["edge"] = nullptr;
        }
        return j;
    }

    static Json Text(const DrawText& t) { return t.text ? Json(*t.text) : Json(""); }

    Json WorldText(const DrawText& t) const {
        Json j;
        j["kind"] = "text";
        j["object"] = Object(t.objectId);
        j["text"] = Text(t);
        j["position"] = Vec(t.position);
        // Where the world position falls on the screen, so that a reader can compare it with the
        // UI rectangles without knowing the camera.
        j["screen"] = Vec(WorldToScreen(_list, t.position));
        j["fontSize"] = Num(t.fontSize);
        j["color"] = Hex(t.color);
        j["sortingOrder"] = t.sortingOrder;
        return j;
    }

    Json UIText(const DrawText& t) const {
        Json j;
        j["kind"] = "uiText";
        j["object"] = Object(t.objectId);
        j["text"] = Text(t);
        // Two corners, not a corner and a size: min x, min y, max x, max y.
        j["rect"] =
            Json::array({Num(t.rectMin.x), Num(t.rectMin.y), Num(t.rectMax.x), Num(t.rectMax.y)});
        j["fontSize"] = Num(t.fontSize);
        j["color"] = Hex(t.color);
        j["align"] = AlignName(t.align);
        j["wrap"] = t.wrap;
        j["bold"] = t.bold;
        // An outline with no opacity would not be seen, so it is written as null and not as a
        // colour.
        j["outline"] = t.outlineColor.a > 0.0f ? Json(Hex(t.outlineColor)) : Json(nullptr);
        j["shadow"] = t.shadow;
        return j;
    }

    Json Rect(const DrawRect& r) const {
        Json j;
        j["kind"] = "uiRect";
        j["object"] = Object(r.objectId);
        j["rect"] =
            Json::array({Num(r.rectMin.x), Num(r.rectMin.y), Num(r.rectMax.x), Num(r.rectMax.y)});
        j["color"] = Hex(r.color);
        j["sprite"] = r.sprite ? Json(r.sprite->GetName()) : Json(nullptr);
        j["cornerRadius"] = Num(r.cornerRadius);
        j["fillAmount"] = Num(r.fillAmount);
        return j;
    }

    const DrawList& _list;
    std::unordered_map<int, std::string> _names;
    // Holds JSON values so that a tile without an owner (a stored null) differs from an object
    // that is no tile (no entry).
    std::unordered_map<int, Json> _factions;
};
}  // namespace

std::string FrameDumpJson(const DrawList& list, const Engine& engine) {
    Json screen;
    screen["width"] = list.screenWidth;
    screen["height"] = list.screenHeight;
    // Stays null when the frame had no camera; the dump then also gets a "warning" line.
    Json camera = nullptr;
    if (list.camera.found) {
        camera = Json::object();
        camera["position"] = Vec(list.camera.position);
        camera["orthographicSize"] = Num(list.camera.orthographicSize);
        camera["background"] = Hex(list.camera.backgroundColor);
    }
    // One item per line: short enough to read, and a change shows as a one-line difference.
    std::string out = "{\n  \"screen\": " + screen.dump() + ",\n  \"camera\": " + camera.dump();
    if (!list.camera.found) out += ",\n  \"warning\": \"no camera found\"";
    out += ",\n  \"items\": [";
    const Writer writer(list, engine);
    // Items are dumped compactly, without line breaks of their own. The replace handler puts a
    // substitute character where a name or text is not valid UTF-8; by default the library would
    // throw.
    for (size_t i = 0; i < list.items.size(); ++i)
        out += (i ? ",\n    " : "\n    ") +
               writer.Item(list.items[i]).dump(-1, ' ', false, Json::error_handler_t::replace);
    // With no items the bracket closes on the same line, as "[]".
    out += list.items.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// The whole text is built before the file is touched. A failure keeps the writer's reason and adds
// what was being written.
Result<void> WriteFrameDump(const std::string& path, const DrawList& list, const Engine& engine) {
    auto written = OutputFile::WriteWhole(path, FrameDumpJson(list, engine));
    if (!written)
        return Result<void>::Failure("cannot write the frame dump: " + written.ErrorText());
    return written;
}

}  // namespace zarvel
