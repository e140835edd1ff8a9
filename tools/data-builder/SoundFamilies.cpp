// The sounds: sound buffers made from PCM wave files, and sound effects made of timed rows of alternatives.
#include "audio/SoundBuffer.h"
#include "audio/SoundEffect.h"
#include "data-builder/Families.h"
#include "data-builder/Maker.h"
#include "data-builder/SourceText.h"
#include "resource-writer/SoundResourceWriter.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // RIFF wave files: a "RIFF" header naming "WAVE", then chunks {4-byte kind, u32 size, data padded to an even
        // size}; the "fmt " chunk holds the wave format, the "data" chunk the samples.
        constexpr size_t WaveHeaderSize = 12;
        constexpr size_t WaveChunkHeaderSize = 8;
        constexpr size_t WaveFormatSize = 16;  // the PCM part of the format chunk

        uint32_t WaveU32(const std::vector<uint8_t>& bytes, size_t at)
        {
            return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
        }

        uint16_t WaveU16(const std::vector<uint8_t>& bytes, size_t at)
        {
            return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        }

        bool WaveKind(const std::vector<uint8_t>& bytes, size_t at, const char* kind)
        {
            return std::memcmp(bytes.data() + at, kind, 4) == 0;
        }

        // The PCM samples and format of a wave file; false with the reason when the engine could not play it.
        bool ReadWave(const std::vector<uint8_t>& bytes, ResourceWriter::SoundBufferDescription& buffer,
                      std::wstring& message)
        {
            if (bytes.size() < WaveHeaderSize || !WaveKind(bytes, 0, "RIFF") || !WaveKind(bytes, 8, "WAVE"))
            {
                message = L"is not a RIFF wave file";
                return false;
            }
            bool haveFormat = false;
            bool haveData = false;
            for (size_t at = WaveHeaderSize; at + WaveChunkHeaderSize <= bytes.size();)
            {
                const uint32_t size = WaveU32(bytes, at + 4);
                const size_t body = at + WaveChunkHeaderSize;
                if (size > bytes.size() - body)
                {
                    message = L"has a chunk that runs past its end";
                    return false;
                }
                if (WaveKind(bytes, at, "fmt ") && size >= WaveFormatSize)
                {
                    Audio::WaveFormat& format = buffer.format;
                    format.formatTag = WaveU16(bytes, body);
                    format.channels = WaveU16(bytes, body + 2);
                    format.samplesPerSecond = WaveU32(bytes, body + 4);
                    format.averageBytesPerSecond = WaveU32(bytes, body + 8);
                    format.blockAlign = WaveU16(bytes, body + 12);
                    format.bitsPerSample = WaveU16(bytes, body + 14);
                    haveFormat = true;
                }
                else if (WaveKind(bytes, at, "data"))
                {
                    buffer.data.SetCount(static_cast<int32_t>(size));
                    if (size > 0)
                        std::memcpy(buffer.data.GetData(), bytes.data() + body, size);
                    haveData = true;
                }
                at = body + size + (size & 1);
            }
            if (!haveFormat || !haveData)
            {
                message = haveFormat ? L"has no \"data\" chunk" : L"has no \"fmt \" chunk";
                return false;
            }
            const Audio::WaveFormat& format = buffer.format;
            if (format.formatTag != Audio::WaveFormat::Pcm || !Audio::SoundBuffer::IsPlayableFormat(format))
            {
                message = L"is not 8- or 16-bit PCM of 1 to 8 channels at 8,000 to 192,000 samples a second";
                return false;
            }
            if (buffer.data.GetCount() % format.blockAlign != 0)
            {
                message = L"has samples that are not whole";
                return false;
            }
            buffer.lengthSeconds = static_cast<float>(static_cast<double>(buffer.data.GetCount() / format.blockAlign) /
                                                      format.samplesPerSecond);
            return true;
        }

        class SoundBufferRecipe : public Recipe
        {
        public:
            bool Make(Maker& maker, const std::wstring& file) override
            {
                const RawInput& input = rawInputs[0];
                std::vector<uint8_t> bytes;
                std::wstring message;
                ResourceWriter::SoundBufferDescription buffer;
                std::wstring shown = input.path;
                for (wchar_t& unit : shown)
                {
                    if (unit == L'\\')
                        unit = L'/';
                }
                if (!ReadFileBytes(sourceFolder + input.path, bytes, Maker::MaxInputBytes))
                    message = L"cannot be read";
                else
                    ReadWave(bytes, buffer, message);
                if (!message.empty())
                {
                    maker.Fail(input.line, L"the wave \"" + shown + L"\" " + message);
                    return false;
                }
                buffer.looping = looping;
                buffer.sourceText = System::String(shown.c_str());
                return maker.WriteCompiled(
                    file, Audio::SoundBuffer::TypeId(), Audio::SoundBuffer::FileVersion, line,
                    [&](IO::Stream& stream) { ResourceWriter::WriteSoundBufferData(stream, buffer); });
            }

            std::wstring sourceFolder;
            bool looping = false;
        };

        class SoundBufferFamily : public Family
        {
        public:
            SoundBufferFamily() : Family(Audio::SoundBuffer::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SoundBufferRecipe>();
                recipe->sourceFolder = element.GetFile().sourceFolder;
                if (!element.Has(L"wave"))
                    element.Fail(element.GetLine(), L"a <SoundBuffer> without its \"wave\"");
                element.Input(L"wave", *recipe);
                recipe->looping = element.Bool(L"looping", false);
                element.Finish();
                return recipe;
            }
        };

        class SoundEffectRecipe : public Recipe
        {
        public:
            bool Make(Maker& maker, const std::wstring& file) override
            {
                for (const auto& [pointer, path] : alternatives)
                    *path = GetTargetPath(pointer);
                return maker.WriteCompiled(
                    file, Audio::SoundEffect::TypeId(), Audio::SoundEffect::FileVersion, line,
                    [&](IO::Stream& stream) { ResourceWriter::WriteSoundEffectData(stream, description); });
            }

            ResourceWriter::SoundEffectDescription description;
            // The pointer of each alternative's buffer, with the path it gives.
            std::vector<std::pair<int32_t, System::Filename*>> alternatives;
        };

        class SoundEffectFamily : public Family
        {
        public:
            SoundEffectFamily() : Family(Audio::SoundEffect::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SoundEffectRecipe>();
                ResourceWriter::SoundEffectDescription& effect = recipe->description;
                effect.radius = element.Float(L"radius", 1.0f);
                effect.innerRadius = element.Float(L"innerRadius", 0.0f);
                std::vector<int32_t> pointers;
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Row")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    if (effect.rows.GetCount() == Audio::SoundEffect::MaxRows)
                        child.Fail(child.GetLine(), L"a sound effect has at most 8 rows");
                    ResourceWriter::SoundRowDescription row;
                    row.startTime = child.Float(L"start", 0.0f);
                    if (row.startTime < 0.0f)
                        child.FailAttribute(L"start", L"a row cannot start before the effect");
                    for (SourceElement& grandchild : child.Children())
                    {
                        if (std::wstring(grandchild.GetName()) != L"Alternative")
                        {
                            child.FailUnknownChild(grandchild);
                            continue;
                        }
                        if (!grandchild.Has(L"buffer"))
                            grandchild.Fail(grandchild.GetLine(), L"an <Alternative> without its \"buffer\"");
                        pointers.push_back(grandchild.Pointer(L"buffer", Audio::SoundBuffer::TypeId(), *recipe));
                        ResourceWriter::SoundAlternativeDescription alternative;
                        alternative.pitchMinimum = grandchild.Float(L"pitchMinimum", 0.0f);
                        alternative.pitchMaximum = grandchild.Float(L"pitchMaximum", alternative.pitchMinimum);
                        if (alternative.pitchMaximum < alternative.pitchMinimum)
                            grandchild.FailAttribute(L"pitchMaximum", L"below pitchMinimum");
                        alternative.volume = grandchild.Float(L"volume", 1.0f);
                        row.alternatives.Add(alternative);
                        grandchild.Finish();
                    }
                    if (row.alternatives.GetCount() == 0)
                        child.Fail(child.GetLine(), L"a <Row> needs an <Alternative>");
                    effect.rows.Add(row);
                    child.Finish();
                }
                element.Finish();
                // The rows no longer grow: their alternatives stay where they are.
                size_t next = 0;
                for (int32_t i = 0; i < effect.rows.GetCount(); ++i)
                {
                    for (int32_t k = 0; k < effect.rows[i].alternatives.GetCount(); ++k)
                        recipe->alternatives.emplace_back(pointers[next++], &effect.rows[i].alternatives[k].buffer);
                }
                return recipe;
            }
        };
    }

    void AddSoundFamilies(std::vector<const Family*>& families)
    {
        static const SoundBufferFamily buffers;
        static const SoundEffectFamily effects;
        families.push_back(&buffers);
        families.push_back(&effects);
    }
}
