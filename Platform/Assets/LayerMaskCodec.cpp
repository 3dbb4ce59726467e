/*
 * Converts a layer mask to and from JSON. Reading takes one of two whole-mask words, a single
 * layer name, or a list mixing names and numbers; a bare number outside a list is an error.
 * Writing gives the word for a full mask and a list for anything else, so an empty mask becomes []
 * and reads back as no layers.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/LayerMask.h"
#include "Platform/Text/Echo.h"

namespace zarvel {

namespace {
// One entry of a mask: a layer name or a layer number 0..31; -1 with an error in ctx otherwise.
int ReadLayer(const Json& j, FieldContext& ctx) {
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        const int layer = Layers::NameToLayer(name);
        if (layer < 0) ctx.Error("unknown layer '" + EchoValue(name) + "'");
        return layer;
    }
    if (j.is_number_integer()) {
        const auto layer = j.get<int64_t>();
        // The range is checked at 64 bits before narrowing: 4294967296 cast to int first would
        // turn into layer 0.
        if (layer >= 0 && layer < 32) return static_cast<int>(layer);
        ctx.Error("layer " + std::to_string(layer) + " is not a layer number from 0 to 31");
        return -1;
    }
    ctx.Error("expected a layer name or number, found " + FieldJson::TypeOf(j));
    return -1;
}
}  // namespace

const char* FieldCodec<LayerMask>::TypeName() {
    return "LayerMask";
}

bool FieldCodec<LayerMask>::Read(LayerMask& out, const Json& j, FieldContext& ctx,
                                 const FieldInfo&) {
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        // The two words are tried before layer names, so here they stand for whole masks even if a
        // layer has the same name. Inside a list they are looked up as ordinary layer names.
        if (name == "Everything") {
            out.value = LayerMask::EVERYTHING;
            return true;
        }
        if (name == "Nothing") {
            out.value = LayerMask::NOTHING;
            return true;
        }
        const int layer = ReadLayer(j, ctx);
        if (layer < 0) return false;
        out = LayerMask::Of(layer);
        return true;
    }
    if (j.is_array()) {
        LayerMask mask{LayerMask::NOTHING};
        bool ok = true;
        // A bad entry does not end the loop, so one read reports each of them under its own index.
        // Repeated layers merge in the OR.
        for (size_t i = 0; i < j.size(); ++i) {
            FieldPathScope scope(ctx, FieldPathScope::Index{i});
            const int layer = ReadLayer(j[i], ctx);
            if (layer < 0)
                ok = false;
            else
                mask.value |= Layers::Mask(layer);
        }
        // Assigned only when the whole list was good: a failed read leaves the caller's mask as it
        // was.
        if (ok) out = mask;
        return ok;
    }
    ctx.Error("expected a layer name, a list of layers, \"Everything\" or \"Nothing\", found " +
              FieldJson::TypeOf(j));
    return false;
}

void FieldCodec<LayerMask>::Write(const LayerMask& in, Json& j, FieldContext&) {
    if (in.value == LayerMask::EVERYTHING) {
        j = "Everything";
        return;
    }
    j = Json::array();
    for (int layer = 0; layer < 32; ++layer)
        if (in.Contains(layer)) {
            // Unnamed layers are written by number so that they read back.
            const std::string name = Layers::LayerToName(layer);
            // Looking the name up again also covers two layers sharing a name: if 4 and 9 did and
            // the lookup gave 4, layer 9 would be written as 9.
            if (Layers::NameToLayer(name) == layer)
                j.push_back(name);
            else
                j.push_back(layer);
        }
}

}  // namespace zarvel
