#pragma once

// The program's placeholder frame, shown until the game draws its own: a triangle from dynamic vertices and a square
// drawn three times by one instanced dynamic draw, each copy moved by its own transform. The shaders are assembled
// when the frame is made.

#include <cstdint>

namespace Video
{
    class Context;
    class PixelProgram;
    class RenderState;
    class VertexLayout;
    class VertexProgram;
}

class PlaceholderFrame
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

    PlaceholderFrame();
    ~PlaceholderFrame();
    PlaceholderFrame(const PlaceholderFrame&) = delete;
    PlaceholderFrame& operator=(const PlaceholderFrame&) = delete;

    // Assembles the shaders and makes the layouts, programs and render state on the running video device. False
    // when one cannot be made, after appending a line to the fatal-error text.
    bool Create(const Video::Context& context);
    // Draws the frame into the context's default buffers, between its BeginCommands and EndCommands: clears them,
    // then draws the triangle and the three squares.
    void Draw(Video::Context& context) const;

private:
    Video::VertexLayout* _triangleLayout;
    Video::VertexLayout* _squareLayout;
    Video::VertexProgram* _triangleProgram;
    Video::VertexProgram* _squareProgram;
    Video::PixelProgram* _pixelProgram;
    Video::RenderState* _renderState;
};
