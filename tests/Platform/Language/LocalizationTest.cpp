#include "Platform/Language/Localization.h"

#include <gtest/gtest.h>

#include "Platform/Core/GameObject.h"
#include "Platform/Language/LocalText.h"
#include "Platform/Language/PoFile.h"
#include "Platform/Render/TextLabel.h"
#include "Platform/UI/Text.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
void AddEnglish() {
    const auto po = PoFile::Parse(R"po(
msgid "金币: {0:N0}"
msgstr "Gold: {0:N0}"
msgid "消灭 {0} 阵营"
msgstr "Destroy the {0}"
msgid "赤焰军"
msgstr "Crimson"
msgid "{0}：{1}"
msgstr "{1} ({0})"
msgid "胜利"
msgstr "Victory"
msgid "未检查"
msgstr "Unchecked"
)po",
                                  "en.po");
    ASSERT_TRUE(po.Succeeded()) << po.ErrorText();
    Localization::AddCatalog("en", po.Value());
}
}  // namespace

// A made text keeps its source form and is shown from its format and arguments: the format as a
// whole, then the arguments, each translated or not as it was given.
TEST(Localization, AMadeTextIsTranslatedAsAWholeThenFilled) {
    TestWorld world;
    AddEnglish();
    const LocalText gold = LocalText::Format("金币: {0:N0}", 1234567);
    const LocalText destroy = LocalText::Format("消灭 {0} 阵营", LocalText::Tr("赤焰军"));
    const LocalText verbatim = LocalText::Format("消灭 {0} 阵营", LocalText::Verbatim("赤焰军"));
    const LocalText nested = LocalText::Format("{0}：{1}", LocalText("胜利"), destroy);
    EXPECT_EQ(gold.Shown(), "金币: 1,234,567") << "the source language looks nothing up";
    ASSERT_TRUE(Localization::SetLanguage("en"));
    EXPECT_EQ(gold.Source(), "金币: 1,234,567");
    EXPECT_EQ(gold.Shown(), "Gold: 1,234,567");
    EXPECT_EQ(destroy.Source(), "消灭 赤焰军 阵营");
    EXPECT_EQ(destroy.Shown(), "Destroy the Crimson");
    EXPECT_EQ(verbatim.Shown(), "Destroy the 赤焰军");
    EXPECT_EQ(nested.Source(), "胜利：消灭 赤焰军 阵营");
    EXPECT_EQ(nested.Shown(), "Destroy the Crimson (Victory)") << "placeholders may move";
    EXPECT_EQ(LocalText("没有译文").Shown(), "没有译文");
    EXPECT_FALSE(Localization::SetLanguage("fr"));
    EXPECT_EQ(Localization::Language(), "en") << "an unknown language changes nothing";
}

// Labels hold their source text; what they show follows the language from the next look on,
// whether the text came from a file, from code as a whole, or from a made text.
TEST(Localization, LabelsFollowASwitchAtOnce) {
    TestWorld world;
    AddEnglish();
    Text* plain = world.Create("Plain")->AddComponent<Text>();
    plain->text = "胜利";
    Text* made = world.Create("Made")->AddComponent<Text>();
    made->SetText(LocalText::Format("金币: {0:N0}", 50));
    TextLabel* world_label = world.Create("World")->AddComponent<TextLabel>();
    world_label->text = "赤焰军";
    EXPECT_EQ(&plain->Shown(), &plain->text) << "the source language shows the text itself";
    const uint64_t before = Localization::Version();
    Localization::SetLanguage("en");
    EXPECT_NE(Localization::Version(), before);
    EXPECT_EQ(plain->Shown(), "Victory");
    EXPECT_EQ(made->Shown(), "Gold: 50");
    EXPECT_EQ(world_label->Shown(), "Crimson");
    made->text = "胜利";  // set otherwise: the made text is forgotten
    EXPECT_EQ(made->Shown(), "Victory");
    made->SetText(LocalText::Format("金币: {0:N0}", 70));
    EXPECT_EQ(made->text, "金币: 70");
    EXPECT_EQ(made->Shown(), "Gold: 70");
    Localization::SetLanguage(Localization::SOURCE_LANGUAGE);
    EXPECT_EQ(plain->Shown(), "胜利");
    EXPECT_EQ(made->Shown(), "金币: 70");
}

TEST(Localization, PlaceholdersAndTextsThatNeedNoTranslation) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Localization::Placeholders("用时 {1:N0} {0} {{literal}} {0}"),
              (V{"{0}", "{0}", "{1:N0}"}));
    EXPECT_EQ(Localization::Placeholders("none }} here"), V{});
    EXPECT_TRUE(Localization::NeedsTranslation("✔ 已通关"));
    EXPECT_TRUE(Localization::NeedsTranslation("<color=red>失败</color>"));
    for (const char* same : {"1×", "100%", "{0:N0}", "●", "English", "−", "："})
        EXPECT_FALSE(Localization::NeedsTranslation(same)) << same;
}

}  // namespace zarvel
