/*
 * Keeps the noted texts in a service of the current engine. Note and Take look that service up
 * without creating it, so both are harmless before Collect or with no engine.
 */
#include "Platform/Assets/ShownTexts.h"

#include "Platform/Core/Engine.h"

namespace zarvel {

void ShownTexts::Collect() {
    Engine::Current().Service<ShownTexts>().on = true;
}

void ShownTexts::Note(const std::string& file, const std::string& text) {
    Engine* engine = Engine::TryCurrent();
    ShownTexts* texts = engine ? engine->FindService<ShownTexts>() : nullptr;
    if (texts && texts->on && !text.empty()) texts->seen.push_back({file, text});
}

std::vector<ShownTexts::Seen> ShownTexts::Take() {
    Engine* engine = Engine::TryCurrent();
    ShownTexts* texts = engine ? engine->FindService<ShownTexts>() : nullptr;
    // Moving the list out empties it, so a second Take returns only what was noted since.
    return texts ? std::move(texts->seen) : std::vector<Seen>{};
}

}  // namespace zarvel
