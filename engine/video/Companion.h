#pragma once

// How an engine video object reaches its plug-in companion: made through the device's factory of its kind, and
// every operation forwarded when there is one. Without a companion (no device, no plug-in object, a factory that
// failed, or released around a device reset) an operation that answers gives the answer the caller names, and the
// others do nothing.

#include "video/Device.h"
#include "video/VideoData.h"

#include <type_traits>
#include <utility>

namespace Video
{
    // The device's factory for each kind of owner.
    inline ContextData* MakeCompanion(Device& device, Context* owner) { return device.CreateContextData(owner); }
    inline ImageBufferData* MakeCompanion(Device& device, ImageBuffer* owner)
    {
        return device.CreateImageBufferData(owner);
    }
    inline ConstantBufferData* MakeCompanion(Device& device, ConstantBuffer* owner)
    {
        return device.CreateConstantBufferData(owner);
    }
    inline IndexBufferData* MakeCompanion(Device& device, IndexBuffer* owner)
    {
        return device.CreateIndexBufferData(owner);
    }
    inline VertexBufferData* MakeCompanion(Device& device, VertexBuffer* owner)
    {
        return device.CreateVertexBufferData(owner);
    }
    inline VertexLayoutData* MakeCompanion(Device& device, VertexLayout* owner)
    {
        return device.CreateVertexLayoutData(owner);
    }
    inline VertexProgramData* MakeCompanion(Device& device, VertexProgram* owner)
    {
        return device.CreateVertexProgramData(owner);
    }
    inline PixelProgramData* MakeCompanion(Device& device, PixelProgram* owner)
    {
        return device.CreatePixelProgramData(owner);
    }
    inline RenderStateData* MakeCompanion(Device& device, RenderState* owner)
    {
        return device.CreateRenderStateData(owner);
    }

    // A new companion for the owner; null without a device.
    template <typename Owner>
    auto NewCompanion(Device* device, Owner* owner) -> decltype(MakeCompanion(*device, owner))
    {
        return device != nullptr ? MakeCompanion(*device, owner) : nullptr;
    }

    // The operation on the companion when there is one; nothing without one.
    template <typename Data, typename... Parameters, typename... Arguments>
    void ForwardToCompanion(Data* companion, void (Data::*operation)(Parameters...), Arguments&&... arguments)
    {
        if (companion != nullptr)
            (companion->*operation)(std::forward<Arguments>(arguments)...);
    }

    // The companion's answer when there is one; absent without one.
    template <typename Data, typename Result, typename... Parameters, typename... Arguments>
    Result ForwardToCompanion(Data* companion, std::type_identity_t<Result> absent,
                              Result (Data::*operation)(Parameters...), Arguments&&... arguments)
    {
        return companion != nullptr ? (companion->*operation)(std::forward<Arguments>(arguments)...) : absent;
    }
}
