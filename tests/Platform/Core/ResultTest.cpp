/*
 * Checks the type that carries either a value or the problems that prevented it. The tests follow
 * problems as they pass from one result to another, turn into text, and end up in the log. Errors
 * decide whether a result failed; warnings travel with successes and failures alike.
 */
#include "Platform/Core/Result.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/TestWorld.h"

namespace zarvel {

namespace {
TEST(Result, HoldsAValueOrItsProblems) {
    // Move-only values go in and come out whole.
    auto made = Result<std::unique_ptr<int>>::Success(std::make_unique<int>(7));
    // Stops the test here on failure, before the value is dereferenced.
    ASSERT_TRUE(made);
    EXPECT_TRUE(made.Succeeded());
    EXPECT_FALSE(made.Failed());
    EXPECT_EQ(*made.Value(), 7);
    // A unique_ptr cannot be copied, so the result has to be moved for its value to be taken out.
    std::unique_ptr<int> taken = std::move(made).Value();
    EXPECT_EQ(*taken, 7);

    const auto failed = Result<int>::Failure("Level.scene.json", "objects[0].id", "a duplicate id");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.ValueOr(-1), -1);
    EXPECT_EQ(failed.ErrorText(), "Level.scene.json: objects[0].id: a duplicate id");
    EXPECT_FALSE(failed.Missing());

    // A failure passed on keeps its problems, warnings too, whatever the value's type.
    Problems found;
    found.AddWarning("a.json", "", "clamped");
    found.AddError("b.json", "", "broken");
    // The problems pass through two results of different types, and both lists must arrive
    // unchanged.
    const auto passed = Result<void>::Failure(Result<int>::Failure(found));
    EXPECT_EQ(passed.errors, found.errors);
    EXPECT_EQ(passed.warnings, found.warnings);
    // A success made with the problems found keeps only their warnings.
    const auto warned = Result<int>::Success(3, found);
    EXPECT_TRUE(warned);
    EXPECT_EQ(warned.Value(), 3);
    // One error and one warning went in; the success keeps the warning and still reads as true.
    EXPECT_EQ(warned.warnings.size(), 1u);
    // Changing the type drops the value, but a success stays one.
    EXPECT_TRUE(Result<void>::Of(warned));
    EXPECT_TRUE(Result<void>::Success());
}

TEST(Result, ProblemsReadAsTheirMessagesSay) {
    struct Case {
        DataProblem problem;
        const char* text;
    };
    for (const auto& [problem, text] : {
             Case{{"Factions/Player.json", "fields.startTroops", "out of range"},
                  "Factions/Player.json: fields.startTroops: out of range"},
             Case{{"Level.scene.json", "", "no such scene file"},
                  "Level.scene.json: no such scene file"},
             // The file system's own messages name the path already.
             Case{{"", "", "could not open \"x.json\": No such file or directory"},
                  "could not open \"x.json\": No such file or directory"},
         })
        EXPECT_EQ(problem.Text(), text);

    Problems two;
    two.AddError("first");
    // Empty parts leave no stray colon behind, and several errors are joined by line breaks.
    two.AddError("a.json", "b", "second");
    EXPECT_EQ(two.ErrorText(), "first\na.json: b: second");
    // Only a lone error marked missing is a missing file.
    auto missing = Result<std::string>::Failure(DataProblem{"", "", "not there", true});
    EXPECT_TRUE(missing.Missing());
    // The first error is still marked missing, but a second one makes the failure more than an
    // absent file.
    missing.AddError("and broken");
    EXPECT_FALSE(missing.Missing());
}

TEST(Result, ReportLogsWarningsThenErrors) {
    TestWorld world;
    Problems found;
    // The error goes in first, so the order in the log is Report's doing and not that of the
    // calls.
    found.AddError("b.json", "", "broken");
    found.AddWarning("a.json", "x", "clamped");
    found.Report();
    ASSERT_EQ(world.log().lines.size(), 2u);
    EXPECT_EQ(world.log().lines[0].type, LogType::Warning);
    EXPECT_EQ(world.log().lines[0].text, "a.json: x: clamped");
    EXPECT_EQ(world.log().lines[1].type, LogType::Error);
    EXPECT_EQ(world.log().lines[1].text, "b.json: broken");
}
}  // namespace

}  // namespace zarvel
