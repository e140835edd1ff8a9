// The sounds: sound buffers made from PCM wave files or synthesized from a score, and sound effects made of timed
// rows of alternatives.
#include "audio/SoundBuffer.h"
#include "audio/SoundEffect.h"
#include "data-builder/Families.h"
#include "data-builder/Maker.h"
#include "data-builder/SoundSynthesizer.h"
#include "data-builder/SourceText.h"
#include "resource-writer/SoundResourceWriter.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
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
        // Synthesized sounds: mono 16-bit samples, at most 10 minutes, notes of at most 1000 beats.
        constexpr uint16_t SoundSynthesizedBits = 16;
        constexpr double SoundMaxSynthesizedSeconds = 600.0;
        constexpr double SoundMaxNoteBeats = 1000.0;

        // Reads four bytes, lowest first, as RIFF stores numbers: 10 01 00 00 in hexadecimal is
        // 272. The caller must make sure that at + 3 is inside the bytes. The top byte is widened
        // to unsigned before the shift, because a value of 128 or more would not fit a signed
        // 32-bit integer there.
        uint32_t WaveU32(const std::vector<uint8_t>& bytes, size_t at)
        {
            return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
        }

        uint16_t WaveU16(const std::vector<uint8_t>& bytes, size_t at)
        {
            return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        }

        // Compares exactly four bytes without a terminator, so kinds shorter than four letters are
        // given with their padding blank, as in "fmt ".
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
            // The two chunks may come in either order, so each is noted as it is found and the
            // format is judged after the loop. Chunks of other kinds are stepped over, and of
            // several chunks of one kind the last is kept.
            bool haveFormat = false;
            bool haveData = false;
            for (size_t at = WaveHeaderSize; at + WaveChunkHeaderSize <= bytes.size();)
            {
                const uint32_t size = WaveU32(bytes, at + 4);
                const size_t body = at + WaveChunkHeaderSize;
                // The size is compared with what remains after the chunk header, by subtraction,
                // so that a huge size cannot wrap around in a sum. The loop's condition guarantees
                // that body is not past the end.
                if (size > bytes.size() - body)
                {
                    message = L"has a chunk that runs past its end";
                    return false;
                }
                // A format chunk shorter than 16 bytes is passed over, so a file with no other one
                // is reported as having no "fmt " chunk.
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
                // An odd size is followed by a padding byte that the size does not count: a chunk
                // with 5 bytes of data takes 6. Where the padding is absent at the end of the
                // file, at ends one past the bytes and the loop stops.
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
            // A block is one sample of every channel. This remainder and the length below divide
            // by values from the file, so they come after the format has been accepted.
            if (buffer.data.GetCount() % format.blockAlign != 0)
            {
                message = L"has samples that are not whole";
                return false;
            }
            // Blocks divided by the rate: 176,400 bytes of 16-bit stereo are 44,100 blocks of 4
            // bytes, which last 1 second at 44,100 samples a second.
            buffer.lengthSeconds = static_cast<float>(static_cast<double>(buffer.data.GetCount() / format.blockAlign) /
                                                      format.samplesPerSecond);
            return true;
        }

        // Makes a sound buffer by one of two ways, chosen by synthesized: from the wave file in
        // rawInputs, or from the score. Describe in the family fills the fields; both ways end in
        // the same writer, so the compiled files have one layout.
        class SoundBufferRecipe : public Recipe
        {
        public:
            bool Make(Maker& maker, const std::wstring& file) override
            {
                if (synthesized)
                    return MakeSynthesized(maker, file);
                // Needs the raw input that Describe asks for when the element has no children.
                const RawInput& input = rawInputs[0];
                std::vector<uint8_t> bytes;
                std::wstring message;
                ResourceWriter::SoundBufferDescription buffer;
                // The copy with "/" is for messages and for the text stored in the sound; the file
                // itself is opened by the path as it was recorded.
                std::wstring shown = input.path;
                for (wchar_t& unit : shown)
                {
                    if (unit == L'\\')
                        unit = L'/';
                }
                // ReadWave's result is not looked at because it sets the message on each of its
                // failures and leaves it empty on success. One test of the message then covers
                // both reading and parsing.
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

            // A mono 16-bit sound of the score's samples.
            bool MakeSynthesized(Maker& maker, const std::wstring& file)
            {
                // The samples come back as raw bytes, so the count given to the array is a number
                // of bytes, two for each 16-bit sample.
                const std::vector<uint8_t> samples = Synthesize(score);
                Collection::Array<uint8_t> data;
                data.SetCount(static_cast<int32_t>(samples.size()));
                if (!samples.empty())
                    std::memcpy(data.GetData(), samples.data(), samples.size());
                // The format must agree with what the score was synthesized at: one channel, the
                // score's own rate and 16 bits. A different rate here would change both the pitch
                // and the length.
                ResourceWriter::SoundBufferDescription buffer = ResourceWriter::PcmSound(
                    ResourceWriter::PcmFormat(1, score.samplesPerSecond, SoundSynthesizedBits), data, looping);
                buffer.sourceText = System::String(sourceName.c_str());
                return maker.WriteCompiled(
                    file, Audio::SoundBuffer::TypeId(), Audio::SoundBuffer::FileVersion, line,
                    [&](IO::Stream& stream) { ResourceWriter::WriteSoundBufferData(stream, buffer); });
            }

            // Joined to the input's path with nothing between, so it has to end with a separator.
            std::wstring sourceFolder;
            bool looping = false;
            bool synthesized = false;
            SynthScore score;
            std::wstring sourceName;  // the source file, "/" separators, for a synthesized sound's text
        };

        // The notes of a part: blank-separated tokens "pitch[:beats]", the pitch a name such as "C4", "F#3" or
        // "Bb5", several joined by "+" for a chord, or "-" for a rest; the part's note length when none is given.
        bool ReadSoundPart(SourceElement& part, const std::wstring& text, double startBeat, double noteBeats,
                           double beatSeconds, double hold, double volume, int32_t instrument, SynthScore& score,
                           double& endBeat)
        {
            // Positions are counted in beats from the start of the sound and turned into seconds
            // note by note, so the same text can be read again from a later beat.
            double beat = startBeat;
            size_t at = 0;
            while (at < text.size())
            {
                if (std::iswspace(text[at]))
                {
                    ++at;
                    continue;
                }
                size_t end = at;
                while (end < text.size() && !std::iswspace(text[end]))
                    ++end;
                const std::wstring token = text.substr(at, end - at);
                at = end;
                const size_t colon = token.find(L':');
                // Without a colon, find gives npos and substr takes the whole token, so "C4" and
                // "C4:2" both yield the pitch "C4".
                const std::wstring pitches = token.substr(0, colon);
                double beats = noteBeats;
                if (colon != std::wstring::npos)
                {
                    const std::wstring length = token.substr(colon + 1);
                    wchar_t* stop = nullptr;
                    beats = std::wcstod(length.c_str(), &stop);
                    // The stop test refuses trailing text such as "2x". Writing the comparison as
                    // !(beats > 0.0) also refuses a NaN, which wcstod accepts as input and which
                    // would pass a test for beats <= 0.0.
                    if (length.empty() || *stop != L'\0' || !(beats > 0.0) || beats > SoundMaxNoteBeats)
                    {
                        part.Fail(part.GetLine(), L"the note \"" + token + L"\" has no length of beats above 0");
                        return false;
                    }
                }
                // A rest adds no note; it only moves the beat forward below.
                if (pitches != L"-")
                {
                    size_t from = 0;
                    // Each turn takes the text up to the next "+" or the end. For "C4+E4" the
                    // pieces are 0 to 2 and 3 to 5, then from becomes 6 and the loop ends. Since
                    // from may equal the size, an empty name, as after a trailing "+", still
                    // reaches PitchFrequency instead of being dropped.
                    while (from <= pitches.size())
                    {
                        const size_t plus = std::min(pitches.find(L'+', from), pitches.size());
                        SynthNote note;
                        if (!PitchFrequency(pitches.substr(from, plus - from), note.frequency))
                        {
                            part.Fail(part.GetLine(), L"the note \"" + token +
                                                          L"\" is not a pitch such as C4, F#3 or Bb5, or a rest \"-\"");
                            return false;
                        }
                        // The notes of a chord share start and length. At 0.5 seconds a beat, a
                        // note of 2 beats at beat 3 with a hold of 0.5 starts at 1.5 seconds and
                        // lasts 0.5.
                        note.start = beat * beatSeconds;
                        note.length = beats * beatSeconds * hold;
                        note.volume = volume;
                        note.instrument = instrument;
                        score.notes.push_back(note);
                        from = plus + 1;
                    }
                }
                // The beat moves by the full length whatever the hold, so a shorter hold leaves
                // silence between notes without changing the rhythm. A chord moves it once.
                beat += beats;
            }
            // Set on success alone. After a failure endBeat is unchanged, while notes read before
            // the bad token stay in the score.
            endBeat = beat;
            return true;
        }

        // An instrument: its envelope and partials.
        void ReadSoundInstrument(SourceElement& element, SynthInstrument& instrument)
        {
            instrument.name = element.Text(L"name");
            if (instrument.name.empty())
                element.Fail(element.GetLine(), L"an <Instrument> without its \"name\"");
            struct Field
            {
                const wchar_t* name;
                double* value;
                double lowest;
                double highest;
                const wchar_t* range;
            };
            // The table holds pointers to the instrument's own fields, so one loop reads, checks
            // and stores them. The range text is for the message and must be kept in step with the
            // two limits beside it.
            const Field fields[] = {{L"attack", &instrument.attack, 0.0, 10.0, L"0 to 10"},
                                    {L"decay", &instrument.decay, 0.0, 60.0, L"0 to 60"},
                                    {L"sustain", &instrument.sustain, 0.0, 1.0, L"0 to 1"},
                                    {L"release", &instrument.release, 0.0, 60.0, L"0 to 60"},
                                    {L"damping", &instrument.damping, 0.0, 1000.0, L"0 to 1000"},
                                    {L"glide", &instrument.glide, -1000.0, 1000.0, L"-1000 to 1000"},
                                    {L"noise", &instrument.noise, 0.0, 4.0, L"0 to 4"}};
            for (const Field& field : fields)
            {
                // The field's present value serves as the default, so an attribute that is left
                // out keeps what SynthInstrument starts with.
                const float value = element.Float(field.name, static_cast<float>(*field.value));
                if (value < field.lowest || value > field.highest)
                    element.FailAttribute(field.name, std::wstring(L"outside ") + field.range);
                *field.value = value;
            }
            for (SourceElement& child : element.Children())
            {
                if (std::wstring(child.GetName()) != L"Partial")
                {
                    element.FailUnknownChild(child);
                    continue;
                }
                SynthPartial partial;
                partial.ratio = child.Float(L"ratio", 1.0f);
                partial.amplitude = child.Float(L"amplitude", 1.0f);
                // The lower limit itself is refused: a ratio has to be above 0, while 64 is
                // allowed.
                if (!(partial.ratio > 0.0) || partial.ratio > 64.0)
                    child.FailAttribute(L"ratio", L"outside 0 to 64");
                instrument.partials.push_back(partial);
                child.Finish();
            }
            // Noise is enough on its own, so an instrument without partials is refused only when
            // its noise is 0. The test needs both the attributes and the children read.
            if (instrument.partials.empty() && instrument.noise == 0.0)
                element.Fail(element.GetLine(), L"an <Instrument> makes no sound without a <Partial> or \"noise\"");
            element.Finish();
        }

        // The synthesized form of a sound buffer: rate, tempo (beats a minute), beats (the length; none: until the
        // last note has ended), gain; children <Instrument> and <Part instrument volume start length hold repeat>.
        void ReadSoundScore(SourceElement& element, SoundBufferRecipe& recipe)
        {
            SynthScore& score = recipe.score;
            // The rate defaults to 22,050 samples a second.
            score.samplesPerSecond = static_cast<uint32_t>(element.Int(L"rate", 22050, 8000, 48000));
            const double tempo = element.Float(L"tempo", 60.0f);
            if (!(tempo > 0.0) || tempo > 1000.0)
                element.FailAttribute(L"tempo", L"outside 0 to 1000 beats a minute");
            // A tempo of 120 gives 0.5 seconds a beat. For a tempo that has just been refused, 1
            // second stands in, so that nothing divides by 0 and the rest of the score can still
            // be read and checked.
            const double beatSeconds = tempo > 0.0 ? 60.0 / tempo : 1.0;
            const double beats = element.Float(L"beats", 0.0f);
            if (beats < 0.0)
                element.FailAttribute(L"beats", L"a sound cannot last less than nothing");
            score.length = beats * beatSeconds;
            score.gain = element.Float(L"gain", 1.0f);
            // Copied from the recipe, so Describe has to read looping before it calls this
            // function.
            score.looping = recipe.looping;

            // The children are kept because they are gone through twice: first the instruments,
            // then the parts. A part can therefore name an instrument written after it.
            std::vector<SourceElement> children = element.Children();
            for (SourceElement& child : children)
            {
                if (std::wstring(child.GetName()) == L"Instrument")
                {
                    SynthInstrument instrument;
                    ReadSoundInstrument(child, instrument);
                    // The comparison comes before the instrument is added, so it does not meet
                    // itself.
                    for (const SynthInstrument& other : score.instruments)
                    {
                        if (other.name == instrument.name)
                            child.FailAttribute(L"name", L"an instrument of that name comes earlier");
                    }
                    score.instruments.push_back(instrument);
                }
            }
            double lastBeat = 0.0;
            for (SourceElement& child : children)
            {
                // Unknown children are reported in this second pass; the first passes over them in
                // silence, so that each gives one failure.
                const std::wstring name = child.GetName();
                if (name == L"Instrument")
                    continue;
                if (name != L"Part")
                {
                    element.FailUnknownChild(child);
                    continue;
                }
                const std::wstring instrumentName = child.Text(L"instrument");
                // Notes refer to their instrument by its index in the score, and -1 marks a name
                // that was not found.
                int32_t instrument = -1;
                for (size_t i = 0; i < score.instruments.size(); ++i)
                {
                    if (score.instruments[i].name == instrumentName)
                        instrument = static_cast<int32_t>(i);
                }
                if (instrument < 0)
                    child.FailAttribute(L"instrument", L"no <Instrument> of this sound is named \"" + instrumentName + L"\"");
                const double volume = child.Float(L"volume", 1.0f);
                const double start = child.Float(L"start", 0.0f);
                if (start < 0.0)
                    child.FailAttribute(L"start", L"a part cannot start before the sound");
                const double hold = child.Float(L"hold", 1.0f);
                if (!(hold > 0.0) || hold > 1.0)
                    child.FailAttribute(L"hold", L"outside 0 to 1 of each note's beats");
                const int32_t repeat = child.Int(L"repeat", 1, 1, 1000);
                const double noteBeats = child.Float(L"length", 1.0f);
                if (!(noteBeats > 0.0) || noteBeats > SoundMaxNoteBeats)
                    child.FailAttribute(L"length", L"outside 0 to 1000 beats");
                const std::wstring text = child.Value();
                child.Finish();
                // Skipped only now, after the part's attributes have been read, so that their
                // failures are reported too. A note must not carry -1, because the length check
                // below indexes the instruments with it.
                if (instrument < 0)
                    continue;
                double beat = start;
                for (int32_t r = 0; r < repeat; ++r)
                {
                    // beat goes in by value as the start and comes back by reference as the end,
                    // so each repeat follows the one before: a text of 4 beats from beat 2,
                    // repeated 3 times, ends at beat 14. A bad note stops the repeats, which would
                    // otherwise report it again each time.
                    if (!ReadSoundPart(child, text, beat, noteBeats, beatSeconds, hold, volume, instrument, score, beat))
                        break;
                }
                // Parts play over one another, each from its own start, so the sound's end is the
                // latest of their ends and not their sum.
                lastBeat = std::max(lastBeat, beat);
            }
            if (score.notes.empty())
                element.Fail(element.GetLine(), L"a synthesized <SoundBuffer> needs a <Part> with notes");
            // A note is still heard while its instrument releases it, so the release counts: a
            // note at 2 seconds lasting 1 with a release of 0.5 reaches 3.5. The larger of this
            // and the length asked for is held to the limit.
            double seconds = score.length;
            for (const SynthNote& note : score.notes)
                seconds = std::max(seconds, note.start + note.length +
                                                score.instruments[static_cast<size_t>(note.instrument)].release);
            if (seconds > SoundMaxSynthesizedSeconds)
                element.Fail(element.GetLine(), L"a synthesized sound lasts at most 600 seconds");
            // A loop without beats gets its length from the last beat, with closing rests counted
            // and releases left out, so that it comes round in time. For a sound that does not
            // loop, the length stays 0, which means until the last note has ended.
            if (score.looping && score.length <= 0.0)
                score.length = lastBeat * beatSeconds;
        }

        class SoundBufferFamily : public Family
        {
        public:
            SoundBufferFamily() : Family(Audio::SoundBuffer::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SoundBufferRecipe>();
                recipe->sourceFolder = element.GetFile().sourceFolder;
                recipe->looping = element.Bool(L"looping", false);
                // The presence of children decides the form, whatever they are named: an unknown
                // child also leads to the score, where it is reported.
                recipe->synthesized = element.HasChildren();
                if (recipe->synthesized)
                {
                    if (element.Has(L"wave"))
                        element.FailAttribute(L"wave", L"a <SoundBuffer> is made from a wave or from a score, not both");
                    recipe->sourceName = element.GetFile().path;
                    for (wchar_t& unit : recipe->sourceName)
                    {
                        if (unit == L'\\')
                            unit = L'/';
                    }
                    // Comes after looping is set, which the score copies.
                    ReadSoundScore(element, *recipe);
                }
                else
                {
                    if (!element.Has(L"wave"))
                        element.Fail(element.GetLine(), L"a <SoundBuffer> without its \"wave\" or a score");
                    element.Input(L"wave", *recipe);
                }
                element.Finish();
                return recipe;
            }
        };

        // Keeps a description that is complete but for the buffers' paths, which are unknown until
        // the pointers are resolved. The pairs in alternatives say where each path belongs.
        class SoundEffectRecipe : public Recipe
        {
        public:
            bool Make(Maker& maker, const std::wstring& file) override
            {
                // The paths are filled in here, before the description is written, because targets
                // do not exist yet when Describe runs. An absent pointer gives an empty path.
                for (const auto& [pointer, path] : alternatives)
                    *path = GetTargetPath(pointer);
                return maker.WriteCompiled(
                    file, Audio::SoundEffect::TypeId(), Audio::SoundEffect::FileVersion, line,
                    [&](IO::Stream& stream) { ResourceWriter::WriteSoundEffectData(stream, description); });
            }

            // The pairs below point into its rows. Once they are made, rows and alternatives must
            // not be added or removed, and a copied recipe would still point into the first one.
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
                // One flat list for all rows, in reading order; it holds the indices until the
                // rows have reached their final place.
                std::vector<int32_t> pointers;
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Row")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // Tested before the row is added, and for equality, so with a limit of 8 the
                    // ninth row is reported and later ones do not repeat the failure.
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
                        // Exactly one pointer is pushed for each alternative added to the row
                        // below. The pairing at the end counts on this, so nothing may skip an
                        // alternative between the two.
                        pointers.push_back(grandchild.Pointer(L"buffer", Audio::SoundBuffer::TypeId(), *recipe));
                        ResourceWriter::SoundAlternativeDescription alternative;
                        alternative.pitchMinimum = grandchild.Float(L"pitchMinimum", 0.0f);
                        // The minimum is the default, so pitchMinimum="0.5" alone gives the range
                        // 0.5 to 0.5.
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
                // Walks rows and alternatives in the order they were read, so next picks the
                // matching pointer: with rows of 2 and 1 alternatives, pointers 0 and 1 go to the
                // first row and pointer 2 to the second. Addresses are taken from effect.rows,
                // since the row filled in the loop above was a local.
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
        // Statics of the function, because the list keeps bare pointers that must outlive this
        // call.
        static const SoundBufferFamily buffers;
        static const SoundEffectFamily effects;
        families.push_back(&buffers);
        families.push_back(&effects);
    }
}
