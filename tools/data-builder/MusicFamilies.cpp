// The game's music list: the tracks a running game chooses from by month and the town's mood. Every month and every
// mood from 0 to 1 must have a track, so that a game never falls silent for good.
#include "application/Music.h"
#include "audio/SoundEffect.h"
#include "data-builder/Families.h"
#include "data-builder/Maker.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // Months are numbered 0 to 11. This is the inclusive end for both the attribute limits and
        // the coverage loop in Describe.
        constexpr int32_t MusicFamilyLastMonth = 11;

        // Collects the tracks while the source is read and builds the real list in Make. The two
        // vectors run in parallel: entry i of sounds belongs to entry i of tracks, so whatever
        // adds to one must add to the other.
        class MusicListRecipe : public Recipe
        {
        public:
            bool Make(Maker& maker, const std::wstring& file) override
            {
                MusicList list;
                for (size_t i = 0; i < tracks.size(); ++i)
                {
                    // Works on a copy, so the recipe's own track stays as it was read and the
                    // resolved sound goes into the list alone.
                    MusicTrack track = tracks[i];
                    track.sound = Object::ExternalPtr<Audio::SoundEffect>::Cast(GetTarget(sounds[i]));
                    list.tracks.Add(track);
                }
                return maker.WriteCompiled(file, MusicList::TypeId(), MusicList::FileVersion, line,
                                           [&](IO::Stream& stream) { list.Serialize(stream); });
            }

            std::vector<MusicTrack> tracks;
            std::vector<int32_t> sounds;  // the pointer of each track's sound
        };

        // The first stretch of moods from 0 to 1 that no track of the month covers, as its lowest and highest
        // mood; false when the tracks cover them all.
        bool MusicUncoveredMoods(const std::vector<MusicTrack>& tracks, int32_t month, float& from, float& to)
        {
            // The ranges of this month's tracks. With no such track it stays empty, and the result
            // is the gap from 0 to 1.
            std::vector<std::pair<float, float>> ranges;
            for (const MusicTrack& track : tracks)
            {
                // Both ends are inclusive, so a track with firstMonth 3 and lastMonth 3 plays in
                // month 3.
                if (track.firstMonth <= month && month <= track.lastMonth)
                    ranges.emplace_back(track.moodMinimum, track.moodMaximum);
            }
            // Pairs sort by minimum first. The sweep below relies on that: once one range starts
            // beyond the covered part, no later one can start earlier and fill the gap.
            std::sort(ranges.begin(), ranges.end());
            float covered = 0.0f;  // moods from 0 up to here have a track (when reached is set)
            bool reached = false;
            for (const auto& [minimum, maximum] : ranges)
            {
                // The comparison is strict, so ranges that just touch count as joined: 0 to 0.5
                // followed by 0.5 to 1 leaves no gap.
                if (minimum > covered || (!reached && minimum > 0.0f))
                    break;
                reached = true;
                // A range can lie inside an earlier one, so the end must not move back: after 0 to
                // 0.8, a range of 0.2 to 0.5 leaves covered at 0.8.
                covered = std::max(covered, maximum);
            }
            if (reached && covered >= 1.0f)
                return false;
            // The gap starts where the sweep stopped. With ranges 0 to 0.3 and 0.6 to 1, covered
            // is 0.3, and the loop below finds 0.6 as the other end.
            from = reached ? covered : 0.0f;
            to = 1.0f;
            for (const auto& [minimum, maximum] : ranges)
            {
                // Because of the sorting, the first minimum above the gap's start is the nearest
                // one. If there is none, as with a single range of 0 to 0.3, the gap runs to 1.
                if (minimum > from)
                {
                    to = minimum;
                    break;
                }
            }
            return true;
        }

        std::wstring MusicMoodText(float mood)
        {
            // std::to_wstring writes six decimals, which the loop trims for the message: 0.25
            // becomes "0.250000" and then "0.25".
            std::wstring text = std::to_wstring(mood);
            while (text.size() > 1 && text.back() == L'0')
                text.pop_back();
            // A whole number loses all its decimals and is left with a bare point: "1.000000"
            // becomes "1." and then "1".
            if (text.back() == L'.')
                text.pop_back();
            return text;
        }

        // Reads the <Track> children into a MusicListRecipe, checking each track by itself first
        // and then the coverage of the year by all of them together.
        class MusicListFamily : public Family
        {
        public:
            MusicListFamily() : Family(MusicList::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<MusicListRecipe>();
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Track")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    if (!child.Has(L"sound"))
                        child.Fail(child.GetLine(), L"a <Track> without its \"sound\"");
                    // The index is pushed in the same pass as the track below, which keeps the two
                    // vectors aligned.
                    recipe->sounds.push_back(child.Pointer(L"sound", Audio::SoundEffect::TypeId(), *recipe));
                    MusicTrack track;
                    // A fresh MusicTrack supplies the fallbacks, so the defaults for moods and
                    // months live in that class and not here.
                    track.moodMinimum = child.Float(L"moodMinimum", track.moodMinimum);
                    track.moodMaximum = child.Float(L"moodMaximum", track.moodMaximum);
                    track.firstMonth = child.Int(L"firstMonth", track.firstMonth, 0, MusicFamilyLastMonth);
                    track.lastMonth = child.Int(L"lastMonth", track.lastMonth, 0, MusicFamilyLastMonth);
                    // Equal moods are accepted; such a track covers a single point.
                    if (track.moodMaximum < track.moodMinimum)
                        child.FailAttribute(L"moodMaximum", L"below moodMinimum");
                    // Music for the turn of the year therefore takes two tracks, for example
                    // months 10 to 11 and months 0 to 1.
                    if (track.lastMonth < track.firstMonth)
                        child.FailAttribute(L"lastMonth",
                                            L"before firstMonth: months do not wrap past the year's end, so the track "
                                            L"would never play");
                    recipe->tracks.push_back(track);
                    child.Finish();
                }
                // Coverage depends on the tracks together, so it is tested after the last child
                // has been read. A list without tracks fails at month 0 with moods 0 to 1.
                for (int32_t month = 0; month <= MusicFamilyLastMonth; ++month)
                {
                    float from = 0.0f;
                    float to = 0.0f;
                    if (MusicUncoveredMoods(recipe->tracks, month, from, to))
                    {
                        element.Fail(element.GetLine(), L"month " + std::to_wstring(month) +
                                                            L" has no track for moods " + MusicMoodText(from) +
                                                            L" to " + MusicMoodText(to));
                        // Stops at the first month with a gap, since one missing mood range would
                        // often be repeated for each of the twelve months.
                        break;
                    }
                }
                element.Finish();
                return recipe;
            }
        };
    }

    void AddMusicFamilies(std::vector<const Family*>& families)
    {
        // The vector keeps a bare pointer, so the family has to outlive this call; a
        // function-local static does, and it is built once.
        static const MusicListFamily lists;
        families.push_back(&lists);
    }
}
