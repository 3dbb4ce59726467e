#pragma once

namespace zarvel {

// The screen the frames are built for, and whether frames are built at all, as the frame
// builder (DrawListBuilder) keeps them: an engine service made with the builder, so the UI
// follows the frames' screen without knowing the builder.
struct FrameTarget {
    int width = 1280;
    int height = 720;
    bool buildsFrames = true;
};

}  // namespace zarvel
