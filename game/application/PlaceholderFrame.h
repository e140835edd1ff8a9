#pragma once

// The program's placeholder loop, run until the game has loops of its own: each frame shows a triangle from dynamic
// vertices and a square drawn three times by one instanced dynamic draw, each copy moved by its own transform. The
// shaders are assembled when the loop starts.

#include "engine/UpdateLoop.h"

#include <cstdint>

namespace Video
{
    class Context;
    class PixelProgram;
    class RenderState;
    class VertexLayout;
    class VertexProgram;
}

class PlaceholderFrame : public Engine::UpdateLoop
{
public:
    static constexpr uint32_t BackgroundColor = 0xFF203050;
    static constexpr uint32_t TriangleColor = 0xFFE04020;
    static constexpr uint32_t SquareColor = 0xFF40E060;
    static constexpr int32_t SquareCount = 3;

    // A point of the target, as fractions of its width and height from the top left corner.
    struct Point
    {
        float x;
        float y;
    };
    // Points inside the triangle, at the centre of each square, and covered by nothing.
    static constexpr Point TrianglePoint = {0.25f, 0.6f};
    static constexpr Point SquareCenters[SquareCount] = {{0.6f, 0.3f}, {0.75f, 0.5f}, {0.9f, 0.7f}};
    static constexpr Point EmptyPoint = {0.75f, 0.15f};

    // failed, when given, is set when Startup cannot make the frame's resources; the loop then asks the main loop
    // to end.
    explicit PlaceholderFrame(bool* failed = nullptr);
    ~PlaceholderFrame() override;
    PlaceholderFrame(const PlaceholderFrame&) = delete;
    PlaceholderFrame& operator=(const PlaceholderFrame&) = delete;

    // Makes the frame's resources for the main loop's context / releases them.
    void Startup() override;
    void Shutdown() override;
    // True while the frame's resources exist: the loop runs until the window is closed.
    bool Update(const System::Time& step) override;
    // Draws the frame into the main loop's context.
    void Draw(float fraction) override;
    // Nothing comes from files.
    void Load() override {}

    // Assembles the shaders and makes the layouts, programs and render state on the running video device. False
    // when one cannot be made, after appending a line to the fatal-error text.
    bool Create(const Video::Context& context);
    // Draws the frame into the context's default buffers, between its BeginCommands and EndCommands: clears them,
    // then draws the triangle and the three squares. Draws nothing before Create has succeeded.
    void Draw(Video::Context& context) const;

private:
    void Release();

    bool* _failed;
    bool _made;
    Video::VertexLayout* _triangleLayout;
    Video::VertexLayout* _squareLayout;
    Video::VertexProgram* _triangleProgram;
    Video::VertexProgram* _squareProgram;
    Video::PixelProgram* _pixelProgram;
    Video::RenderState* _renderState;
};
