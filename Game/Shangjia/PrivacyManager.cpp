/*
 * Asks for privacy consent on Start and covers the menu until it is answered. The stored flag
 * decides whether the popup shows, and both answers write and flush it. Accepting hides the popup,
 * while declining marks the component as declined, which turns both answer handlers off, and then
 * asks the application to quit. Opening the policy leaves the consent as it was.
 */
#include "Game/Shangjia/PrivacyManager.h"

#include <cctype>

#include "Platform/Assets/FieldTable.h"
#include "Platform/Core/Application.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Log.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/UI/Button.h"

namespace zarvel {

void PrivacyManager::Describe(FieldTable<PrivacyManager>& t) {
    t.Group("UI References");
    t.Field("privacyPopup", &PrivacyManager::privacyPopup);
    t.Field("acceptButton", &PrivacyManager::acceptButton);
    t.Field("rejectButton", &PrivacyManager::rejectButton);
    t.Field("policyButton", &PrivacyManager::policyButton);
    t.Group("Settings");
    t.Field("privacyPolicyUrl", &PrivacyManager::privacyPolicyUrl)
        .Tooltip("隐私政策网址（http或https）");
}

// Only a stored 1 counts, so the 0 written by a refusal brings the popup back at the next start.
bool PrivacyManager::HasConsent() {
    return Prefs::HasKey(PRIVACY_ACCEPTED_KEY) && Prefs::GetInt(PRIVACY_ACCEPTED_KEY, 0) == 1;
}

bool PrivacyManager::IsWebAddress(std::string_view url) {
    std::string lower;
    for (char ch : url.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    size_t hostStart = 0;
    if (lower.rfind("http://", 0) == 0)
        hostStart = 7;
    else if (lower.rfind("https://", 0) == 0)
        hostStart = 8;
    else
        return false;
    if (url.size() <= hostStart) return false;
    const char first = url[hostStart];
    if (first == '/' || first == '?' || first == '#' || first == ':') return false;
    // No blanks or control characters: the address goes to the system as it is.
    for (char ch : url)
        if (static_cast<unsigned char>(ch) <= ' ' || ch == 0x7F) return false;
    return true;
}

void PrivacyManager::Start() {
    if (Button* b = acceptButton.Get()) b->onClick.AddListener([this] { OnAccept(); }, this);
    if (Button* b = rejectButton.Get()) b->onClick.AddListener([this] { OnReject(); }, this);
    if (Button* b = policyButton.Get())
        b->onClick.AddListener([this] { OpenPrivacyPolicy(); }, this);
    // Modal: only its own buttons answer it, and no key pauses or resumes under it.
    _popup.Join({"PrivacyPopup",
                 100,
                 true,
                 false,
                 [this] {
                     GameObject* popup = privacyPopup.Get();
                     return popup && popup->activeInHierarchy();
                 },
                 {}});
    if (HasConsent())
        HidePrivacyPopup();
    else
        ShowPrivacyPopup();
}

void PrivacyManager::ShowPrivacyPopup() {
    if (GameObject* popup = privacyPopup.Get()) popup->SetActive(true);
}

void PrivacyManager::HidePrivacyPopup() {
    if (GameObject* popup = privacyPopup.Get()) popup->SetActive(false);
}

void PrivacyManager::OnAccept() {
    // A press while the app is closing must not turn the stored refusal into consent.
    if (_declined) return;
    Prefs::SetInt(PRIVACY_ACCEPTED_KEY, 1);
    Prefs::Save();
    HidePrivacyPopup();
    Log::Info("用户已同意隐私政策，正常进入游戏");
}

void PrivacyManager::OnReject() {
    if (_declined) return;
    _declined = true;
    Prefs::SetInt(PRIVACY_ACCEPTED_KEY, 0);
    // Flushed before Quit, so the refusal doesn't depend on how the app shuts down.
    Prefs::Save();
    // The popup stays over the menu until the app has closed, so nothing beneath it can be
    // touched on the way out.
    Log::Info("用户拒绝隐私政策，退出游戏");
    Application::Quit();
}

void PrivacyManager::OpenPrivacyPolicy() {
    if (!IsWebAddress(privacyPolicyUrl)) {
        Log::Warning("隐私政策地址不是http或https网址，未打开: " + privacyPolicyUrl);
        return;
    }
    Application::OpenURL(privacyPolicyUrl);
}

void PrivacyManager::OnDestroy() {
    // The seat's callback captures this, so the seat is given up before the component goes.
    _popup.Leave();
    for (const Ref<Button>& ref : {acceptButton, rejectButton, policyButton})
        if (Button* b = ref.Get()) b->onClick.RemoveAllListeners();
}

}  // namespace zarvel
