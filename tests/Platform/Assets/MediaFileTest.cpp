/*
 * Builds small WAV files byte by byte, places them and some FIFOs in a temporary assets directory,
 * and checks which ones load as assets. Each sound gets a JSON asset file that points at its media
 * file, so a bad header travels from the media check through the field "file" to a null asset and
 * a log line. The header readers are then called directly, without Resources, to show that they
 * refuse a FIFO by themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Assets/AssetServices.h"
#include "Platform/Assets/Resources.h"
#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/WavInfo.h"
#include "Platform/Render/PngInfo.h"
#include "Platform/Render/Texture2D.h"
#include "Platform/Types/PlatformTypes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

namespace zarvel {

using ::testing::HasSubstr;

namespace {
// WAV numbers are stored low byte first whatever the machine does, so the bytes are taken by
// shifting: 44100 is 0xAC44 and becomes 44 AC 00 00. Building the string from a list of characters
// keeps the zero bytes, at which a C string would end.
std::string Le32(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}
std::string Le16(uint16_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}
// A WAV of the given format chunk fields, with a short data chunk.
std::string Wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                const std::string& before = "") {
    // The bytes of one sample frame: 2 channels of 8 bits give 2. The division drops a remainder,
    // so the 12-bit case gets 1, and the case without channels gets 0.
    const uint16_t align = static_cast<uint16_t>(channels * (bits / 8));
    std::string fmt = "fmt " + Le32(16) + Le16(tag) + Le16(channels) + Le32(rate) +
                      Le32(rate * align) + Le16(align) + Le16(bits);
    std::string data = "data" + Le32(4) + std::string(4, '\0');
    // Chunks passed in before stand ahead of the format chunk, so a reader has to walk the chunks
    // by their sizes instead of expecting the format at a fixed place.
    std::string body = "WAVE" + before + fmt + data;
    // The RIFF size leaves out its own eight bytes. Without extra chunks the body is 4 + 24 + 12 =
    // 40 bytes and the file 48.
    return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}
}  // namespace

// Pictures and sounds are read as carefully as data files: a FIFO or device in their place is an
// error, never a hang, and a sound that the sound card's reader would refuse fails the load.
TEST(MediaFiles, FifosAndBadWavsAreErrorsOfTheAsset) {
    TempDir dir;
    std::filesystem::create_directories(dir / "Resources");
    std::filesystem::create_directories(dir / "Media");
    std::filesystem::copy_file(std::string(ZARVEL_ASSETS_DIR) + "/Icons/gold.png",
                               dir / "Media/gold.png");
    ASSERT_EQ(::mkfifo((dir / "Media/fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir / "Media/fifo.wav").c_str(), 0600), 0);
    struct Case {
        std::string name;
        std::string wav;    // written to Media/<name>.wav; empty: the file is not written
        const char* error;  // empty: the asset loads
    };
    // In "listed" the chunk declares 3 bytes and is followed by a zero, because RIFF pads chunks
    // to an even length; a reader that skipped only 3 would look for the next chunk one byte
    // early. In "nodata" the cut at 36 keeps the 12-byte header and the 24-byte format chunk and
    // drops the data chunk. The tag 0x55 is the 85 of its message.
    const Case sounds[] = {
        {"good", Wav(1, 1, 44100, 16), ""},
        {"listed", Wav(1, 2, 22050, 8, "LIST" + Le32(3) + "abc" + std::string(1, '\0')), ""},
        {"float", Wav(3, 1, 48000, 32), ""},
        {"text", "not a sound at all", "it does not begin with a RIFF \"WAVE\" header"},
        {"empty", "", "it does not begin with a RIFF \"WAVE\" header"},
        {"bits", Wav(1, 1, 44100, 12), "its PCM samples of 12 bits are not 8, 16, 24 or 32"},
        {"mp3", Wav(0x55, 1, 44100, 16), "its sample format 85 is not one the game decodes"},
        {"mute", Wav(1, 0, 44100, 16), "it has no channels"},
        {"rate", Wav(1, 1, 0, 16), "its sample rate 0 is not valid"},
        {"nodata", Wav(1, 1, 44100, 16).substr(0, 36), "it has no data chunk"},
        {"fifo", "", "is not a regular file"},
    };
    for (const Case& c : sounds) {
        // The FIFO already exists under this name, and opening it for writing would wait for a
        // reader. The case "empty" does get a file, one of zero bytes.
        if (c.name != "fifo") std::ofstream(dir / ("Media/" + c.name + ".wav")) << c.wav;
        std::ofstream(dir / ("Resources/" + c.name + ".json"))
            << R"({"type": "AudioClip", "fields": {"file": "Media/)" + c.name + R"(.wav"}})";
    }
    std::ofstream(dir / "Resources/FifoPicture.json")
        << R"({"type": "Texture2D", "fields": {"file": "Media/fifo.png"}})";

    TestWorld w;
    // The type names in the JSON files, AudioClip and Texture2D, have to be registered before the
    // first load looks them up.
    RegisterPlatformTypes();
    InstallAssetServices(w.engine(), dir.path());
    for (const Case& c : sounds) {
        SCOPED_TRACE(c.name);
        AudioClip* clip = Resources::Load<AudioClip>(c.name);
        if (*c.error == '\0') {
            EXPECT_NE(clip, nullptr);
        } else {
            EXPECT_EQ(clip, nullptr);
            // The log is not cleared between the cases, so the file name in this text is what ties
            // the line to the current sound.
            EXPECT_TRUE(w.log().Contains(c.name + ".json: fields.file: "));
            EXPECT_TRUE(w.log().Contains(c.error));
        }
    }
    EXPECT_EQ(Resources::Load<Texture2D>("FifoPicture"), nullptr);
    EXPECT_TRUE(w.log().Contains("FifoPicture.json: fields.file: \"" + (dir / "Media/fifo.png") +
                                 "\" is not a regular file"));
    // The header readers on their own, as the scene checks call them.
    const auto fifoPicture = ReadPngSize(dir / "Media/fifo.png");
    EXPECT_FALSE(fifoPicture);
    EXPECT_THAT(fifoPicture.ErrorText(), HasSubstr("is not a regular file"));
    const auto fifoSound = CheckWav(dir / "Media/fifo.wav");
    EXPECT_FALSE(fifoSound);
    EXPECT_THAT(fifoSound.ErrorText(), HasSubstr("is not a regular file"));
    // The real picture shows that the reader accepts a good file, so the refusal above is not its
    // answer to everything.
    EXPECT_TRUE(ReadPngSize(dir / "Media/gold.png"));
}

}  // namespace zarvel
