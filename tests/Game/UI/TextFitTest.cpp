// Every text of every screen, in both languages, measured in its box at 1280 x 720 with the
// font the window draws with: none may be cut or run out of its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "Game/Settings/GameSettings.h"
#include "Game/UI/Game/BattleReportView.h"
#include "Game/UI/Game/GameResultPopup.h"
#include "Platform/Core/GameObject.h"
#include "Platform/Core/Screen.h"
#include "Platform/Frame/DrawListBuilder.h"
#include "Platform/Language/Localization.h"
#include "Platform/Render/FontService.h"
#include "Platform/Storage/Prefs.h"
#include "Platform/Text/RichText.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/TextLayout.h"
#include "tests/support/LevelWorld.h"

#ifdef ZARVEL_HAS_SDL
#include "Platform/Backend/Sdl/SdlBackend.h"
#endif

namespace zarvel {

namespace {
// In a box 100 wide, a text that measures 100.4 passes and one that measures 100.6 is reported.
constexpr float SLACK = 0.5f;  // canvas units: rounding of the measure

// Each parent is put in front of the path so far, so the root comes first, as in
// Canvas/Panel/Title.
std::string PathOf(const GameObject* go) {
    std::string path = go->GetName();
    for (const GameObject* p = go->GetParent(); p; p = p->GetParent())
        path = p->GetName() + "/" + path;
    return path;
}

// The texts of the world that do not fit their boxes, each with what it needs and has.
std::vector<std::string> Misfits(Engine& engine) {
    std::vector<std::string> found;
    const FontService& font = Fonts::Current();
    // The argument true brings in inactive objects as well, so texts in closed panels are measured
    // too.
    for (const Text* t : engine.FindObjectsOfType<Text>(true)) {
        const std::string& shown = t->Shown();
        if (shown.empty()) continue;
        const Rect box = RectTransform::RectOf(t->gameObject());
        const float w = box.max.x - box.min.x;
        const float h = box.max.y - box.min.y;
        // Markup isn't drawn and must not count towards the width. The message below still prints
        // the text with its tags, which makes it easier to find.
        const std::string plain = t->richText ? RichText::Strip(shown) : shown;
        // For a wrapped text the box width sets where lines break, so too much text shows up as
        // height. A single word that is too long needs the search below.
        const Vector2 need = TextLayout::Measure(plain, t->fontSize, t->wrap, w, font, t->bold);
        // A word wider than the line would be cut in two (Chinese breaks between any two
        // characters; a Latin word only at its ends).
        float widest = need.x;
        if (t->wrap) {
            std::string word;
            // Runs one place past the end, where a space is assumed, so that the last word is
            // measured too. In "HP 120" the space at 2 ends "HP", and the assumed one at 6 ends
            // "120".
            for (size_t i = 0; i <= plain.size(); ++i) {
                // As unsigned char, the bytes of Chinese characters are 0x80 or more rather than
                // negative where char is signed. They end a word just as a space does, so in
                // "升级Lv2" only "Lv2" is measured.
                const unsigned char c = i < plain.size() ? plain[i] : ' ';
                if (c > ' ' && c < 0x80) {
                    word += static_cast<char>(c);
                    continue;
                }
                if (!word.empty())
                    widest = std::max(widest, font.MeasureWidth(word, t->fontSize, t->bold));
                word.clear();
            }
        }
        if (widest > w + SLACK || need.y > h + SLACK) {
            std::ostringstream line;
            line << PathOf(t->gameObject()) << ": \"" << shown << "\" needs " << widest << " x "
                 << need.y << ", has " << w << " x " << h;
            found.push_back(line.str());
        }
    }
    return found;
}

// A world set up for one language, with nothing loaded yet. The preferences, language and screen
// size are set here because a screen loaded afterwards takes its texts and layout from them.
struct Screenful {
    LevelWorld g;
    explicit Screenful(const std::string& language) {
        // With consent already stored, the privacy popup doesn't come up over the menu.
        Prefs::SetInt("PrivacyAccepted", 1);
        Prefs::SetInt("CurrentLevel", 5);  // every level in the level select
        GameSettings::LoadCatalogs(ZARVEL_ASSETS_DIR);
        // EXPECT is used because ASSERT returns from the function, which a constructor doesn't
        // allow.
        EXPECT_TRUE(Localization::SetLanguage(language));
        DrawListBuilder::Install(g.world.engine());
        DrawListBuilder::Of(g.world.engine()).SetScreenSize(1280, 720);
        Screen::SetSize(1280, 720);
#ifdef ZARVEL_HAS_SDL
        installed = InstallSystemFont();
#endif
    }
    // Presses the button directly, without a hit test, so it works even when an open panel covers
    // it. An object without a Button is passed over silently, and the steps give the panel time to
    // fill.
    void Click(const std::string& name) {
        GameObject* go = g.Find(name);
        ASSERT_NE(go, nullptr) << name;
        if (Button* b = go->GetComponent<Button>()) b->Click();
        g.world.Step(2);
    }
    // This default is set before the constructor's body runs, so it doesn't overwrite the result
    // there. Without SDL it stays false and the test is skipped.
    bool installed = false;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}
}  // namespace

TEST(TextFit, EveryScreenFitsInBothLanguages) {
    for (const char* language : GameSettings::LANGUAGES) {
        {
            // The inner braces end this world before the first level's world is made.
            Screenful s(language);
            // Skipping leaves the whole test, levels included: measures taken with another font
            // would say nothing about what the window draws.
            if (!s.installed) GTEST_SKIP() << "the game's font is not installed";
            ASSERT_TRUE(s.g.Load("MainMenu"));
            s.g.world.Step(2);
            std::vector<std::string> misfits = Misfits(s.g.world.engine());
            // The panels that code fills when they open.
            for (const char* opens : {"LevelSelectButton", "ShopButton", "RandomMapButton"}) {
                s.Click(opens);
                // Each pass measures the whole menu again, so a text that never fits is found up
                // to four times. The sort below puts equal lines side by side, which unique needs
                // in order to remove them.
                const auto more = Misfits(s.g.world.engine());
                misfits.insert(misfits.end(), more.begin(), more.end());
            }
            std::sort(misfits.begin(), misfits.end());
            misfits.erase(std::unique(misfits.begin(), misfits.end()), misfits.end());
            EXPECT_TRUE(misfits.empty()) << language << " MainMenu\n" << Joined(misfits);
        }
        for (const char* level :
             {"Zarvel_01", "Zarvel_02", "Zarvel_03", "Zarvel_04", "Zarvel_05", "Zarvel_06"}) {
            Screenful s(language);
            ASSERT_TRUE(s.g.Load(level));
            s.g.world.Step(90);  // the dashboard's rows
            auto* popup = s.g.world.engine().FindObjectOfType<GameResultPopup>();
            auto* report = s.g.world.engine().FindObjectOfType<BattleReportView>();
            ASSERT_NE(popup, nullptr);
            ASSERT_NE(report, nullptr);
            // The popup and the report are opened by hand, so no battle has to be played. Both
            // stay open, and one measurement covers them and the level's own texts.
            popup->OnGameEnd(true);
            s.g.world.Step(2);
            report->ShowReport();
            s.g.world.Step(2);
            const auto misfits = Misfits(s.g.world.engine());
            // A failure here doesn't stop the loop, so one run lists the misfits of every level.
            EXPECT_TRUE(misfits.empty()) << language << " " << level << "\n" << Joined(misfits);
        }
    }
}

}  // namespace zarvel
