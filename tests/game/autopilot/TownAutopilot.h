#pragma once

// The scripted player: a new game on the shipped data begun as the main menu's "New town" begins it with the window's
// first choices (the start condition and climate it offers first; the fixed seed typed in; illness left on), played
// from a plan (TownPlan.h) through the game's interface (PlayerHands.h). Each second of game time it carries out the
// steps whose moment has come with the tool each kind's build bar button hands over (placed, dragged or laid by the
// tool's own calls; a button that is missing, blank or disabled refuses the step with its plan line), hires through
// the professions window's spinners (a hire waits, second by second, for laborers and vacancies; a hired trade keeps
// its count; an area with no free ground in reach waits while the clearing tool's laborers clear a spot for it); it
// chooses a planted area's crop or tree and a pasture's animal from the list of its window's panel once the window
// shows it, sets limits in the storage yard's limit panels, and allows every group of nomads waiting at a building the
// plan placed with the allow button of its window; and it keeps the town's
// books between checks: who left the register and which deaths the event log told, what the herds, the trade boats
// and the nomads did. Check names every broken rule of the town as it stands; the save helpers give a save's bytes
// and name where two saves first differ.

#include "game/autopilot/TownPlan.h"
#include "game/town/TownScenario.h"

#include "application/EventLog.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class LivestockComponent;
class PastureComponent;
class PlayerHands;
class Tool;
class ToolController;

struct TownAutopilot : TownScenario
{
    // A day of the plan: a thirtieth of a month of game time.
    static constexpr float DaySeconds = 10.0f;
    static constexpr float MonthSeconds = 30.0f * DaySeconds;
    static constexpr const wchar_t* PlanFile = L"tests\\game\\autopilot\\TownPlan.txt";
    // The long run's plan, for a town that grows over the years on the larger map of this size.
    static constexpr const wchar_t* YearsPlanFile = L"tests\\game\\autopilot\\TownYearsPlan.txt";
    static constexpr int32_t YearsMapSize = 256;
    // The town bar's tool that marks natural resources for clearing.
    static constexpr const wchar_t* ClearingToolPath = L"Game/Toolbar.rsc:clearingTool";
    // The lists the new-game window offers its climates and start conditions from.
    static constexpr const wchar_t* ClimateListPath = L"Game/Climate/ClimateList.rsc";
    static constexpr const wchar_t* StartConditionListPath = L"Game/StartCondition/StartConditions.rsc";
    // The mask of a drop search that goes without one, as a citizen's putting goods down does.
    static constexpr uint32_t NoDropMask = 0;

    // The repository's folder (bin\ is build\<arch>\bin\) and the folder the scripted runs write their saves to
    // (build\<arch>\autopilot\); the other architecture's of the latter.
    static std::wstring RepositoryFolder();
    static std::wstring SaveFolder(bool otherArchitecture = false);
    static std::string ReadText(const std::wstring& path);

    // The new game on the map of the size and the plan's steps; false (with the failure recorded) when either fails.
    bool StartAutopilot(const std::string& planText, int32_t mapSize = MapSize);
    // Plays the seconds of game time, second by second, carrying out the steps whose moment came.
    void Play(float seconds);
    // Plays second by second until the condition holds or the seconds are up; whether it holds.
    bool PlayUntil(float seconds, const std::function<bool()>& condition);
    // The same for the real seconds on the shown window at the game seconds a real second, a frame drawn after every
    // update (of the sub-steps the frame's real length takes at that rate), for a person to watch the town (on the
    // real plug-in: the test program's switch --shown); the frames presented.
    int32_t Show(double realSeconds, float gameSecondsPerSecond);
    // The rules the town keeps, each broken one named: the interface refused no step, the town lives, every citizen
    // who left the register died with its event logged, no citizen refers to an entity the game deleted, and nothing
    // of a fire or an outbreak dangles (a burning building is being damaged, has its fire's work and burns no longer
    // than its fire lasts; the map holds fire where a fire burns and nowhere else; an outbreak runs no longer than it
    // lasts, with its haze shown).
    std::vector<std::string> Check() const;
    // The seasons' outcomes of the year that has just ended, each missing one named: every crop field laid out before
    // its spring was sown in spring (months 0 to 5) and reaped (months 6 to 11), an orchard's harvest begun in the year
    // had fruit picked and every orchard that has borne fruit once is picked again every year, a trade post operating
    // when the year began had a boat dock and sail off the map, and the town had a birth. Starts the next year's
    // record.
    std::vector<std::string> CheckYear();
    // The units of each resource class the town holds: in every storage (buildings, larders, hands) and pile.
    std::vector<int32_t> GoodsHeld() const;
    // The units of each class the town's books explain since the start: produced less used, less what was lost
    // (see lost).
    std::vector<int32_t> GoodsBooked() const;
    // Where the town's units of the class lie, the places in the order of the figures: the storage yards (the town's
    // storage locations), the homes' larders, the piles on the ground and every other stock (workplaces, boats,
    // hands); then the yards' free room for any good.
    enum HeldPlace
    {
        HeldInYards,
        HeldInHomes,
        HeldInPiles,
        HeldElsewhere,
        YardRoom,
        HeldPlaceCount,
    };
    std::vector<int32_t> WhereHeld(int32_t resourceClass) const;

    // What a save leaves out, drawn anew from the town's seed and the game seconds played: the persistent ids of the
    // objects made from now on and (with a game running) the temperature noise's seeds, the tornado clock back at
    // zero and a housing and job pass under way dropped (the next update starts it anew), as a read game's start; the
    // tool kinds' settings, which a read game would make at their first use with ids of the seeded sequence, are made
    // before the seeding. A run, and its continuation from a save taken at this moment, play on alike.
    void SeedUnsaved();
    // Every tool kind's setting that the controller does not hold yet made as its first tool of the kind would make
    // it (settings are never saved: a read game makes each again at its kind's first use).
    static void MakeToolSettings(ToolController& controller);
    // The bytes of a save of the running game, as a save file's game block holds them.
    std::vector<uint8_t> SaveBytes();
    // The game of the save's bytes in place of the running one, as a player's load makes it; the plan's steps read
    // again against it.
    void Restore(const std::vector<uint8_t>& bytes);
    // How FirstDifference compares object references: byte for byte; passing a difference in their registry index
    // (and the persistence pass's object count, the registry's whole), which depends on what else the process holds
    // and, in a loaded game, on the order the save names its objects; or, for a loaded game, passing their persistent
    // id as well, and the sounds (the audio scene's block and the ambient emitters' sound handles, both non-zero),
    // which a save keeps only in part: a loaded game starts its heard sounds anew and numbers them afresh.
    enum References
    {
        ReferencesExact,
        ReferencesOtherPlaces,
        ReferencesRenumbered,
    };
    // Where two saves first differ: the path of serializer blocks down to the innermost one holding the first
    // differing byte of the uncompressed game block (each named by the persisted object it belongs to), and the
    // byte's place in that block's payload; empty when equal.
    static std::string FirstDifference(const std::vector<uint8_t>& mine, const std::vector<uint8_t>& theirs,
                                       References references = ReferencesExact);

    std::vector<TownPlanStep> steps;
    // Whether each step is over (what the player did is in the game and its saves), and the citizens each hire step
    // has hired so far.
    std::vector<bool> done;
    std::vector<int32_t> hired;
    // The steps placed, and those whose moment came but found no ground.
    int32_t placed = 0;
    std::vector<int32_t> unplaced;
    // The steps the interface refused, each with its plan line and why: a build bar button missing, blank, disabled or
    // handing over another tool, a plant or animal its window does not list.
    std::vector<std::string> refusals;
    // The planted areas whose plant is still to be chosen in their windows, each by its step and corner.
    struct Choice
    {
        int32_t step = 0;
        int32_t x = 0;
        int32_t y = 0;
    };
    std::vector<Choice> choices;
    // The area steps waiting, at the last second, for the ground the player had marked for clearing.
    std::vector<int32_t> clearing;
    // The books kept since the start.
    int32_t births = 0;
    int32_t leavers = 0;
    int32_t deathEvents = 0;
    // The logged deaths by their cause (CitizenComponent::DeathCause).
    std::vector<int32_t> deathsByCause = std::vector<int32_t>(EventLog::EventDeathLast + 1, 0);
    // The logged outbreaks of a farm's disease and fires (a fire is logged as it breaks out where none burns).
    int32_t outbreaksLogged = 0;
    int32_t firesLogged = 0;
    // The areas the plan laid out with a plant, and what the running year saw of each: a crop field sown and reaped,
    // an orchard picked (reaped: a tree of its harvest picked); the year's births.
    struct Season
    {
        ComponentEntity* area = nullptr;
        int32_t x = 0;
        int32_t y = 0;
        int32_t placedYear = 0;
        int32_t placedMonth = 0;
        bool sown = false;
        bool reaped = false;
        int32_t pickedYears = 0;
    };
    std::vector<Season> seasons;
    // The trees the plan's foresters plant, looked at every second: each one seen where a forester stood as it was
    // planted, by its persistent id (the same tree whatever a frost takes off its growth, and in a loaded game), with
    // its tile, whether it has grown up and whether a gatherer held it at the last look; and the saplings that grew
    // up and were then felled (held by a gatherer when last seen, gone since: a tree dying of age is not held).
    struct Sapling
    {
        int32_t tile = 0;
        bool grown = false;
        bool held = false;
    };
    std::vector<const ComponentDescription*> plantedKinds;
    std::map<uint32_t, Sapling> saplings;
    int32_t saplingsFelled = 0;
    int32_t birthsAtYearStart = 0;
    // The pastures the plan placed with an animal, each found by its corner: the player chooses the animal in the
    // pasture's panel once it is built, which opens it. What its herd did, looked at every second: the young born in
    // it, the animals that went from it while it was overfull before their lifespan ran out (butchered back toward its
    // room), its largest herd; the animals of the last look with the years each had left.
    struct Herd
    {
        // The step that placed the pasture and names its animal.
        int32_t step = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t born = 0;
        int32_t butchered = 0;
        int32_t largest = 0;
        bool looked = false;
        bool overfull = false;
        // The pasture's window did not list the animal.
        bool refused = false;
        std::map<const LivestockComponent*, float> yearsLeft;
    };
    std::vector<Herd> herds;
    // The pasture of the plan's herd, once the town lists it; null before.
    PastureComponent* PastureOf(const Herd& herd) const;
    // The trade posts' boats seen docked that have not yet sailed off the map (by their entities' ids), and those
    // that have since the start; the posts operating and the boats gone when the running year began.
    std::set<uint32_t> dockedBoats;
    int32_t boatsGone = 0;
    int32_t postsAtYearStart = 0;
    int32_t boatsGoneAtYearStart = 0;
    // The groups of nomads the player allowed to settle, and the citizens they became.
    int32_t nomadGroups = 0;
    int32_t nomadsSettled = 0;
    // The game time the player has played.
    float playedSeconds = 0.0f;
    // The units of each class lost as the game loses goods: a pile nobody collected within its year goes, a damaged
    // building's stock is lost, a citizen who dies takes what it carries along, goods a citizen puts down where no
    // tile near it takes a pile are gone. A second in which such a pile went, a building was damaged or ruined, a
    // citizen left the register, a citizen who stood where no pile can lie, at the end of the last second or of this
    // one, put goods down or a pile went from where none can be put down (taken up and put down again within the
    // second) books the units that vanished unexplained during it as lost; an unexplained change in any other second
    // stays for Check to name, with the moment and the places whose units changed (the first few of each class).
    std::vector<int32_t> lost;
    std::vector<std::vector<std::string>> unexplained;
    int32_t leaversBooked = 0;
    // What a citizen carried of each class at the end of the last second, and the tile it stood on.
    struct Carrier
    {
        int32_t tile = -1;
        std::vector<int32_t> units;
    };
    std::map<const CitizenComponent*, Carrier> carriers;
    // The piles at the end of the last second by their tiles.
    std::map<const ComponentEntity*, int32_t> pileTiles;
    // The goods held and booked (before losses) at the end of the last second, the piles about to go then and the
    // buildings damaged or ruined then.
    std::vector<int32_t> heldBefore;
    std::vector<int32_t> bookedBefore;
    std::set<const ComponentEntity*> expiringPiles;
    std::set<const ComponentEntity*> damagedBuildings;
    // The units of each class every storage and pile held at the end of the last second, with its kind and tile.
    struct Holding
    {
        const ComponentDescription* kind = nullptr;
        int32_t tile = -1;
        std::vector<int32_t> units;
    };
    using Holdings = std::map<const ComponentEntity*, Holding>;
    Holdings holdingsBefore;
    // The goods held and booked at the start.
    std::vector<int32_t> heldAtStart;
    std::vector<int32_t> bookedAtStart;

private:
    // What dangles of a fire or an outbreak on the entity, each named.
    static std::vector<std::string> DanglingDisaster(const ComponentEntity& entity);
    // The steps whose moment has come, carried out (a hire as far as the town allows).
    void CarryOutDueSteps();
    bool CarryOut(const TownPlanStep& step);
    // The first spot of w x h tiles, ring by ring around the step's tile up to the rings, inside the map with a free
    // tile all round (when overgrown, a tile may hold what goes: see IsClearedAway), no road under it, that fits;
    // false when none does.
    bool FindSpot(const TownPlanStep& step, int32_t w, int32_t h, int32_t rings,
                  const std::function<bool(int32_t, int32_t)>& fits, int32_t& x, int32_t& y,
                  bool overgrown = false) const;
    // Whether a tile's occupant goes once its ground is cleared: none, a natural resource (the clearing fells or
    // removes it) or a pile (carried off).
    static bool IsClearedAway(const ComponentEntity* occupant);
    // Whether the tile before the spot's corner (its free margin) is reached on foot from the yard; true without one.
    bool WalkableFromYard(int32_t x, int32_t y) const;
    bool PlaceAround(const TownPlanStep& step);
    // An area step: placed on the first spot that fits; else, on ground overgrown all round, the plants of the first
    // spot that clearing them would free marked with the clearing tool (the step waits while they go); else no ground.
    enum AreaOutcome
    {
        AreaPlaced,
        AreaClearing,
        AreaUnplaced,
    };
    AreaOutcome PlaceArea(const TownPlanStep& step);
    bool PlaceRoad(const TownPlanStep& step);
    // The hires of the step the town allows now; whether all its citizens are hired.
    bool Hire(const TownPlanStep& step, int32_t& count);
    // Whether the professions window may give a laborer the trade: an adult laborer there is, and for a trade bound to
    // a workplace one of its workplaces has a vacancy.
    bool MayHire(const Profession* trade) const;
    // The entry the window offers at the options' index among the list's listed entries (its first past their end).
    template <typename T>
    static T* FirstChoice(const wchar_t* listPath, int32_t optionIndex);
    // The tool of the kind (by the name the plan knows it by) as its build bar button hands it over, of the tool type;
    // null with the refusal recorded.
    Tool* TakeTool(const TownPlanStep& step, ComponentDescription* kind, const std::wstring& name, uint32_t toolType);
    // The live entity of the kind whose footprint has its corner on the tile; null when none.
    ComponentEntity* BuiltAt(const ComponentDescription* kind, int32_t x, int32_t y) const;
    // The trades of the hires carried out kept at the citizens hired into them, as a player hires again for a worker
    // who died or was let go.
    void KeepTrades();
    // The register as it stands (a citizen by its component and its name) and the log's length.
    void TakeRegister();
    void KeepBooks();
    // What the seasons did this second to the areas of the plan.
    void ObserveSeasons();
    void ObserveSaplings();
    // The player's answers: the animal of each planned pasture chosen once it is built, and every group of nomads
    // waiting at a building of a kind the plan places allowed to settle, as the immigration window's button does.
    void ChooseHerds();
    // The plants of the planted areas chosen in their windows once these show the choice.
    void ChoosePlants();
    void AllowNomads();
    void ObserveHerds();
    void ObserveBoats();
    // The trade posts whose traders come: past their construction and not being removed.
    int32_t OperatingPosts() const;
    // Books the losses of the second that has just been played (see lost) and notes what may be lost in the next.
    void BookLosses();
    // The goods held as GoodsHeld counts them, with the piles about to go, the damaged buildings and what each
    // storage and pile holds.
    std::vector<int32_t> ScanGoods(std::set<const ComponentEntity*>* expiring, std::set<const ComponentEntity*>* damaged,
                                   Holdings* holdings) const;
    // The moment and the storages and piles whose units of the class changed most in the direction of the
    // unexplained units since the last second, those gone first.
    std::string DescribeUnexplained(int32_t resourceClass, int32_t units, const Holdings& holdings) const;
    // Produced less used since the start.
    std::vector<int32_t> ProducedLessUsed() const;
    // What every citizen carries and where it stands, where every pile lies; whether goods put down on the tile are
    // lost (no tile near it takes a pile).
    std::map<const CitizenComponent*, Carrier> LookAtCarriers() const;
    std::map<const ComponentEntity*, int32_t> LookAtPiles() const;
    bool LosesWhatIsPutDown(int32_t tile) const;

    // The plan's text, read again with a loaded game.
    std::string plan;
    // The player's hands on the interface while the due steps are carried out.
    PlayerHands* hands = nullptr;
    std::vector<std::pair<const CitizenComponent*, std::wstring>> register_;
    int32_t logLength = 0;
};
