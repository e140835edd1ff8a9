#include "ui/UserInterface.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/SpriteContext.h"
#include "system/Application.h"
#include "system/Time.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"

namespace UI
{
    UserInterface::UserInterface()
        : _delivering(false), _toolTipOwner(nullptr), _toolTip(nullptr), _dragSource(nullptr), _dragImage(nullptr),
          _dragId(0), _dragData(nullptr), _grabOffsetX(0), _grabOffsetY(0), _audioScene(nullptr), _cursorEnabled(false),
          _mouseCaptured(false), _scale(1.0f), _fadeDirection(0.0f), _fadeLevel(0.0f), _fadeColor(0xFFFFFFFFu),
          _clipRegion{0, 0, 0, 0}, _spriteCapture(nullptr)
    {
    }

    UserInterface::~UserInterface() { delete _dragImage; }

    void UserInterface::PostEvent(DialogInstance* dialog, Element* element, int32_t code, int32_t id, int32_t a,
                                  int32_t b, int32_t c, void* data)
    {
        _events.Add(Event{dialog, element, code, id, a, b, c, data});
    }

    void UserInterface::UpdateEvents()
    {
        if (_delivering)
            return;
        _delivering = true;
        // Handlers may post further events, which grows (and may move) the queue: each record is copied first.
        for (int32_t i = 0; i < _events.GetCount(); ++i)
        {
            const Event event = _events[i];
            if (event.dialog != nullptr)
                event.dialog->OnElementEvent(event.element, event.code, event.id, event.a, event.b, event.c,
                                             event.data);
        }
        _events.SetCount(0);
        _delivering = false;
    }

    void UserInterface::BeginDragDrop(DialogInstance* source, Element* element, int32_t x, int32_t y, uint32_t id,
                                      void* data)
    {
        _dragSource = source;
        _dragId = id;
        _dragData = data;
        _grabOffsetX = element != nullptr ? x - element->GetLayoutLeft() : 0;
        _grabOffsetY = element != nullptr ? y - element->GetLayoutTop() : 0;
        Play(SoundDragBegun);
    }

    void UserInterface::EndDragDrop()
    {
        if (_dragSource == nullptr)
            return;
        PostEvent(_dragSource, nullptr, ElementEvent::DragEnded, -1, 0, 0, static_cast<int32_t>(_dragId), _dragData);
        delete _dragImage;
        _dragImage = nullptr;
        _dragSource = nullptr;
        _dragId = 0;
        _dragData = nullptr;
        _grabOffsetX = 0;
        _grabOffsetY = 0;
    }

    void UserInterface::CancelDragDrop()
    {
        if (_dragSource == nullptr)
            return;
        PostEvent(_dragSource, nullptr, ElementEvent::DragCancelled, -1, 0, 0, static_cast<int32_t>(_dragId),
                  _dragData);
        EndDragDrop();
    }

    void UserInterface::Play(int32_t index)
    {
        if (index < 0 || index >= SoundCount || _audioScene == nullptr || _sounds[index].IsNull())
            return;
        _audioScene->PlayEffect(_sounds[index], Audio::Scene::TypeUI, System::Time());
    }

    void UserInterface::SetSound(int32_t index, Object::ExternalPtr<Audio::SoundEffect> sound)
    {
        if (index >= 0 && index < SoundCount)
            _sounds[index] = sound;
    }

    void UserInterface::SetUIScale(int32_t percent) { _scale = static_cast<float>(percent) / 100.0f; }

    int32_t UserInterface::UIScaled(int32_t value) const
    {
        return static_cast<int32_t>(static_cast<float>(value) * _scale);
    }

    int32_t UserInterface::UIUnscaled(int32_t value) const
    {
        return static_cast<int32_t>(static_cast<float>(value) / _scale);
    }

    int32_t UserInterface::GetUIWidth() const
    {
        const Video::Device* device = Video::Device::Get();
        return device != nullptr ? UIScaled(device->GetWidth()) : 0;
    }

    int32_t UserInterface::GetUIHeight() const
    {
        const Video::Device* device = Video::Device::Get();
        return device != nullptr ? UIScaled(device->GetHeight()) : 0;
    }

    void UserInterface::SetFullscreenFade(bool opaque, uint32_t color, bool immediate)
    {
        _fadeColor = color;
        if (immediate)
            _fadeLevel = opaque ? 1.0f : 0.0f;
        else
            _fadeDirection = opaque ? 1.0f : -1.0f;
    }

    void UserInterface::UpdateFade(const System::Time& elapsed)
    {
        // Four levels a second: a fade takes 0.25 s from one end to the other.
        constexpr float fadeLevelsPerSecond = 4.0f;
        if (_fadeDirection == 0.0f)
            return;
        _fadeLevel += elapsed.AsSeconds() * _fadeDirection * fadeLevelsPerSecond;
        if (_fadeLevel >= 1.0f)
        {
            _fadeLevel = 1.0f;
            _fadeDirection = 0.0f;
        }
        else if (_fadeLevel <= 0.0f)
        {
            _fadeLevel = 0.0f;
            _fadeDirection = 0.0f;
        }
    }

    void UserInterface::DrawFade(SpriteContext& context, int32_t x, int32_t y, int32_t width, int32_t height) const
    {
        if (_fadeLevel == 0.0f || !_fadeSprite.IsValid())
            return;
        const uint32_t alpha = static_cast<uint32_t>(static_cast<int32_t>(_fadeLevel * 255.0f)) << 24;
        context.AddSprite(_fadeSprite, x, y, x + width, y + height, alpha | (_fadeColor & 0x00FFFFFFu));
    }

    void UserInterface::EnableCursor(bool enable)
    {
        _cursorEnabled = enable;
        System::Application* application = System::Application::Get();
        if (application != nullptr)
            application->EnableCursor(enable);
    }

    void UserInterface::SetCursorImage(Object::ExternalPtr<Video::ImageBuffer> image, int32_t hotX, int32_t hotY)
    {
        Video::Device* device = Video::Device::Get();
        if (image.IsNull() || device == nullptr)
            return;
        device->SetCursor(image, hotX, hotY);
    }

    void UserInterface::BeginSpriteCapture(SpriteCapture* capture, const Video::Viewport& viewport)
    {
        _spriteCapture = capture;
        _captureViewport = viewport;
    }

    void UserInterface::EndSpriteCapture()
    {
        _spriteCapture = nullptr;
        _captureViewport = Video::Viewport();
    }

    UserInterface::ClipRegion UserInterface::SetClipRegion(const ClipRegion& region)
    {
        const ClipRegion previous = _clipRegion;
        _clipRegion = region;
        return previous;
    }

    UserInterface::ClipRegion UserInterface::SetClipRegion(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        return SetClipRegion(ClipRegion{left, top, right, bottom});
    }

    bool UserInterface::IsInsideClipRegion(int32_t x, int32_t y) const
    {
        return x >= _clipRegion.left && x <= _clipRegion.right && y >= _clipRegion.top && y <= _clipRegion.bottom;
    }

    void UserInterface::BeginToolTip(DialogInstance* dialog, Element* element, int32_t x, int32_t y)
    {
        if (element == nullptr || !element->IsToolTipValid())
            return;
        _toolTip = nullptr;
        _toolTipOwner = dialog;
        UpdateToolTip(x, y);
    }

    void UserInterface::EndToolTip(Element* element)
    {
        if (_toolTip != nullptr && _toolTip->GetUserObject() != element)
            return;
        _toolTip = nullptr;
        _toolTipOwner = nullptr;
    }

    void UserInterface::UpdateToolTip(int32_t, int32_t) {}
}
