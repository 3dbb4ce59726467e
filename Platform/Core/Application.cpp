/*
 * Passes the game's requests to open an address or to quit on to the running engine. The opener is
 * kept in a service of that engine, so engines do not share one. OpenURL and Quit tolerate having
 * no engine, whereas SetURLOpener needs one, because Engine::Current aborts without it.
 */
#include "Platform/Core/Application.h"

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"

namespace zarvel {

namespace {
struct ApplicationSlot {
    std::function<bool(const std::string&)> openURL;
};
}  // namespace

namespace Application {
void OpenURL(const std::string& url) {
    if (url.empty()) {
        Log::Warning("OpenURL: no address given");
        return;
    }
    Engine* engine = Engine::TryCurrent();
    ApplicationSlot* slot = engine ? engine->FindService<ApplicationSlot>() : nullptr;
    if (!slot || !slot->openURL) {
        Log::Info("Open URL: " + url);
        return;
    }
    if (!slot->openURL(url)) Log::Warning("Could not open " + url + " in the browser");
}

void Quit() {
    if (Engine* engine = Engine::TryCurrent()) engine->RequestQuit();
}

void SetURLOpener(std::function<bool(const std::string&)> opener) {
    Engine::Current().Service<ApplicationSlot>().openURL = std::move(opener);
}
}  // namespace Application

}  // namespace zarvel
