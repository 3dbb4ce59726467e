#pragma once

#include <string>
#include <string_view>

#include "Platform/Core/Component.h"
#include "Platform/UI/PopupSeat.h"

namespace zarvel {

template <class T>
class FieldTable;
class Button;

// The privacy-consent popup at start: shown until the player accepts once. Accepting stores the
// consent and lets the game go on; declining stores the refusal and quits; the policy button
// opens the policy in the browser.
class PrivacyManager final : public Component {
public:
    static constexpr const char* PRIVACY_ACCEPTED_KEY = "PrivacyAccepted";

    // UI References
    Ref<GameObject> privacyPopup;
    Ref<Button> acceptButton;
    Ref<Button> rejectButton;
    Ref<Button> policyButton;
    // Settings
    std::string privacyPolicyUrl = "https://zarvel.example/privacy";

    static void Describe(FieldTable<PrivacyManager>& t);

    static bool HasConsent();
    // Only web addresses (http, https) with a host go to the browser.
    static bool IsWebAddress(std::string_view url);

    void ShowPrivacyPopup();
    void HidePrivacyPopup();
    void OnAccept();
    void OnReject();
    void OpenPrivacyPolicy();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool _declined = false;  // quitting: the popup stays and answers nothing more
    PopupSeat _popup;
};

}  // namespace zarvel
