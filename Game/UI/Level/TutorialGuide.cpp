/*
 * Runs the tutorial as a chain of five steps. Start decides whether it runs at all, records the
 * player's command counts and tiles, and asks the other factions' computers to hold their attacks.
 * Update compares the present state with those records, moves the step on and places the pointer
 * again each frame. Finish, reached by the last step or by Skip, stores the preference that keeps
 * it from running again; if the computer takes the player's side it stops without storing it.
 */
#include "Game/UI/Level/TutorialGuide.h"

#include <limits>

#include "Game/Core/HexTile.h"
#include "Game/FactionAIController.h"
#include "Game/UI/Level/LevelCard.h"
#include "Game/UI/PanelWindow.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Log.h"
#include "Platform/Language/LocalText.h"
#include "Platform/Language/Localization.h"
#include "Platform/Math/Vector3.h"
#include "Platform/Render/Camera.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Text/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"

namespace zarvel {

namespace {
// World units from a tile's centre to where the pointer's tip touches it: above its troops.
constexpr float POINTER_LIFT = 4.0f;

const TextKey STEP_FORMAT{"教程 {0}/{1}"};
const TextKey HINT_SELECT{"点击箭头所指的蓝色地块，选中它"};
const TextKey HINT_ATTACK{"再点击箭头所指的灰色中立地块，派兵进攻"};
const TextKey HINT_TRANSFER{"点击另一块蓝色地块，把兵力调过去增援"};
const TextKey HINT_CANCEL{"短按选中的地块（按住约半秒再松开），撤回它最后一次行动"};
const TextKey HINT_CAPTURE{"再次进攻中立地块，等它的兵力降到零，就归你了"};
const TextKey POINTER_PRESS{"短按 ▼"};

// Straight-line distance between the tiles' world positions, not a count of hexes.
float DistanceBetween(const HexTile& a, const HexTile& b) {
    return Vector3::Distance(a.gameObject()->GetPosition(), b.gameObject()->GetPosition());
}
}  // namespace

void TutorialGuide::Describe(FieldTable<TutorialGuide>& t) {
    t.Group("界面引用");
    t.Field("card", &TutorialGuide::card).Tooltip("教程提示卡");
    t.Field("stepText", &TutorialGuide::stepText).Tooltip("步骤序号");
    t.Field("hintText", &TutorialGuide::hintText).Tooltip("这一步要做什么");
    t.Field("skipButton", &TutorialGuide::skipButton).Tooltip("跳过教程");
    t.Field("pointer", &TutorialGuide::pointer).Tooltip("指向地块的箭头");
    t.Field("pointerText", &TutorialGuide::pointerText).Tooltip("箭头的文字");
    t.Group("电脑");
    t.Field("holdSeconds", &TutorialGuide::holdSeconds)
        .Min(0.0f)
        .Tooltip("教程期间电脑暂缓进攻的最长时间（秒），玩家首次占领后即恢复");
}

const char* TutorialGuide::HintFor(Step step) {
    switch (step) {
        case Step::Select:
            return HINT_SELECT.c_str();
        case Step::Attack:
            return HINT_ATTACK.c_str();
        case Step::Transfer:
            return HINT_TRANSFER.c_str();
        case Step::Cancel:
            return HINT_CANCEL.c_str();
        case Step::Capture:
            return HINT_CAPTURE.c_str();
        default:
            return "";
    }
}

void TutorialGuide::RequestAgain() {
    // With the key gone, GetInt in Start falls back to 0 and the tutorial may run. One that is
    // already running is not affected.
    Prefs::DeleteKey(DONE_KEY);
}

bool TutorialGuide::IsPlayers(const HexTile* tile) const {
    const MobileInputController* input = _input.Get();
    // The tile's faction is tested for null first; otherwise a tile without a faction would match
    // an input controller without one.
    return tile && input && tile->Faction() && tile->Faction() == input->playerFaction.Get();
}

void TutorialGuide::Start() {
    PanelWindow::OnClick(this, skipButton, [this] { Skip(); });
    // Hides the card and the pointer before the early returns below, so a level that does not run
    // the tutorial shows neither.
    Stop();
    if (Prefs::GetInt(DONE_KEY, 0) == 1 || LevelCard::PlayerSideIsComputer()) return;
    for (MobileInputController* input :
         Engine::Current().FindObjectsOfType<MobileInputController>())
        _input = input;
    MobileInputController* input = _input.Get();
    if (!input || !input->playerFaction.Get()) return;
    // The counts are a baseline, not reset to zero: if attacks stands at 7 here, the Attack step
    // passes once it reads 8. IsPlayers relies on _input, so the tiles can be gathered only after
    // it is set.
    _start = input->GetCommands();
    for (HexTile* tile : Engine::Current().FindObjectsOfType<HexTile>())
        if (IsPlayers(tile)) _startTiles.insert(tile->GetInstanceID());
    for (FactionAIController* ai : Engine::Current().FindObjectsOfType<FactionAIController>())
        if (ai->factionConfig.Get() != input->playerFaction.Get()) ai->HoldAttacks(holdSeconds);
    _running = true;
    _released = false;
    _step = Step::Select;
    PanelWindow::SetShowing(card, true);
    ShowStep();
}

void TutorialGuide::Stop() {
    // Ends the display only. It neither releases the computers nor stores the preference, so a
    // caller ending a running tutorial calls ReleaseComputers first.
    _running = false;
    PanelWindow::Hide(card);
    if (RectTransform* p = pointer.Get()) p->gameObject()->SetActive(false);
}

void TutorialGuide::ReleaseComputers() {
    // Update asks for this in each frame in which a capture shows, and Finish asks again; the flag
    // lets only the first call through.
    if (_released) return;
    _released = true;
    // Inactive controllers are included, so one that was switched off after Start asked it to hold
    // is released as well.
    for (FactionAIController* ai : Engine::Current().FindObjectsOfType<FactionAIController>(true))
        ai->ReleaseAttacks();
}

void TutorialGuide::Skip() {
    // Without this check, a call after the computer took over would store a tutorial as done that
    // was never finished.
    if (_running) Finish(true);
}

void TutorialGuide::Finish(bool skipped) {
    ReleaseComputers();
    Stop();
    _step = Step::Done;
    Prefs::SetInt(DONE_KEY, 1);
    Log::Info(skipped ? "[Tutorial] 教程已跳过" : "[Tutorial] 教程完成");
}

bool TutorialGuide::Captured() const {
    // Compares ownership now with ownership at the start. If the player began with A and B,
    // holding C counts, while losing B and retaking it does not. A captured tile that is lost
    // again stops counting.
    for (HexTile* tile : Engine::Current().FindObjectsOfType<HexTile>())
        if (IsPlayers(tile) && !_startTiles.count(tile->GetInstanceID())) return true;
    return false;
}

void TutorialGuide::ShowStep() {
    // Steps count from 0 and the card from 1: Step::Attack is 1 and shows "教程 2/5". STEP_COUNT
    // leaves out Done, which has no card.
    if (Text* t = stepText.Get())
        t->SetText(LocalText::Format(STEP_FORMAT, static_cast<int>(_step) + 1, STEP_COUNT));
    if (Text* t = hintText.Get()) t->text = HintFor(_step);
    if (Text* t = pointerText.Get()) t->text = _step == Step::Cancel ? POINTER_PRESS.str() : "▼";
}

void TutorialGuide::Update() {
    if (!_running) return;
    MobileInputController* input = _input.Get();
    if (!input || LevelCard::PlayerSideIsComputer()) {
        // The computer took the player's side: the tutorial is not for it, and stays undone.
        ReleaseComputers();
        Stop();
        return;
    }
    // Looked up once, before the steps, because the computers are released at the first capture
    // whichever card is showing.
    const bool captured = Captured();
    if (captured) ReleaseComputers();
    const MobileInputController::Commands& now = input->GetCommands();
    // An action done ahead of its card counts when its card comes.
    for (;;) {
        // Each pass moves at most one step, and the loop repeats until a pass changes nothing. If
        // the player has already attacked and transferred when a tile is selected on the first
        // card, one frame goes from Select through Attack and Transfer to Cancel and stops there,
        // showing "教程 4/5".
        const Step before = _step;
        switch (_step) {
            case Step::Select:
                // This step needs a tile selected at this moment; the next three compare counters,
                // so an action that is already over still counts.
                if (input->SelectedTile()) _step = Step::Attack;
                break;
            case Step::Attack:
                if (now.attacks > _start.attacks) _step = Step::Transfer;
                break;
            case Step::Transfer:
                if (now.transfers > _start.transfers) _step = Step::Cancel;
                break;
            case Step::Cancel:
                if (now.cancels > _start.cancels) _step = Step::Capture;
                break;
            case Step::Capture:
                if (captured) _step = Step::Done;
                break;
            case Step::Done:
                break;
        }
        if (_step == before) break;
        if (_step == Step::Done) {
            Finish(false);
            return;
        }
        Log::Info(Format("[Tutorial] 第 {0} 步", static_cast<int>(_step) + 1));
        ShowStep();
    }
    PlacePointer();
}

HexTile* TutorialGuide::PointedTile() const {
    const MobileInputController* input = _input.Get();
    if (!_running || !input) return nullptr;
    HexTile* selected = input->SelectedTile();
    HexTile* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (HexTile* tile : Engine::Current().FindObjectsOfType<HexTile>()) {
        // The lowest score wins. Starting from bestScore means a tile that does not suit the step
        // fails the strict comparison below and is never picked.
        float score = bestScore;
        const bool own = IsPlayers(tile);
        const bool neutral = tile->Faction() && tile->Faction()->isNeutral;
        switch (_step) {
            // Troops are negated so that more of them score lower: a tile with 12 scores -12 and
            // beats one with 5, at -5.
            case Step::Select:
                // The player's strongest tile.
                if (own) score = -static_cast<float>(tile->CurrentTroops());
                break;
            case Step::Attack:
            case Step::Capture:
                // The nearest neutral tile to the one that will send the troops.
                if (neutral && selected) score = DistanceBetween(*tile, *selected);
                // With nothing selected there is no distance to measure, so the neutral tile with
                // the fewest troops is marked instead.
                if (neutral && !selected) score = static_cast<float>(tile->CurrentTroops());
                break;
            case Step::Transfer:
                // The selected tile cannot reinforce itself, so it is left out. With no selection
                // the player's tiles all score 0 and the first one found is kept.
                if (own && tile != selected)
                    score = selected ? DistanceBetween(*tile, *selected) : 0.0f;
                break;
            case Step::Cancel:
                // If nothing is selected no tile matches, the result is null and PlacePointer
                // hides the pointer.
                if (tile == selected) score = 0.0f;
                break;
            case Step::Done:
                break;
        }
        if (score < bestScore) {
            bestScore = score;
            best = tile;
        }
    }
    return best;
}

void TutorialGuide::PlacePointer() {
    RectTransform* p = pointer.Get();
    if (!p) return;
    HexTile* tile = PointedTile();
    const Camera* camera = Camera::main();
    const Canvas* canvas = gameObject()->GetComponent<Canvas>();
    // Written as a negated test so that a NaN scale is refused along with zero and negative ones,
    // since the position is divided by it below.
    if (!tile || !camera || !canvas || !(canvas->ScaleFactor() > 0.0f)) {
        p->gameObject()->SetActive(false);
        return;
    }
    // The lift is added in world units before projecting, so the gap on the screen follows the
    // camera's view.
    const Vector3 top = camera->WorldToScreenPoint(tile->gameObject()->GetPosition() +
                                                   Vector3(0.0f, POINTER_LIFT, 0.0f));
    const float scale = canvas->ScaleFactor();
    // Anchoring to the parent's lower left corner makes the position count from there, and the
    // pivot puts the middle of the pointer's bottom edge on the point. Screen pixels become canvas
    // units by division: (960, 540) at scale 1.5 gives (640, 360).
    p->anchorMin = p->anchorMax = {0.0f, 0.0f};
    p->pivot = {0.5f, 0.0f};
    p->anchoredPosition = {top.x / scale, top.y / scale};
    p->gameObject()->SetActive(true);
}

}  // namespace zarvel
