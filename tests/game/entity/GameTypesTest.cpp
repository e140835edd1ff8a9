/*
 * Holds the expected list of the game's registered classes and checks the object factory and the
 * linked type records against it. A snapshot taken during static initialisation shows the state
 * before ids are assigned; the tests run later, when the ids are in place. The main test walks the
 * linked records, matches them with the list by name, then makes an object of each class found, on
 * the heap and in a shared buffer, as far as its form allows. Listed classes that the program does
 * not register are reported without failing, while registered classes that are not listed fail.
 */
#include "citizen/CitizenComponent.h"
#include "entity/ComponentEntity.h"
#include "object/Base.h"
#include "object/BaseTypeInfo.h"
#include "object/External.h"
#include "object/Factory.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <windows.h>

namespace
{
    // How a class is made by type id.
    enum Form
    {
        // Both ways of making the object give null, and the heap's allocation count must not
        // change on the attempt.
        Abstract,  // neither on the heap nor in place
        // Asking for one in place gives null and must leave the buffer as it was.
        Plain,     // on the heap only; its in-place function gives null
        // The object made in place has to start exactly at the address that was passed.
        InPlace,   // on the heap and in place
    };

    // Marks a class that does not derive from Object::External. The main test takes any other
    // value to mean a resource, so a resource that can be made needs its real version in the list.
    constexpr int32_t NoFileVersion = -1;

    // One expected registration. The tests find classes by name, so the order of the rows is free,
    // but a new class needs a row here and a higher count in the uniqueness test.
    struct GameType
    {
        // Compared with the registered name as it stands, without stripping, so it has to be the
        // short name and match in case.
        const wchar_t* name;
        // May carry a namespace, a leading "::" or an access keyword, as OptionsDialog and
        // Scenario do. It goes through Stripped before being compared or looked up.
        const wchar_t* parent;  // as the class registers it
        // Decides which creation calls must succeed and which must give null. The number of
        // Abstract rows is checked separately.
        Form form;
        // Read from a heap object, so the value in an Abstract row is not compared with anything.
        // Hexadecimal values are compared as plain numbers: 0x104 is 260.
        int32_t fileVersion;    // resources only
    };

    // Every class the game registers, by name.
    const GameType GameTypes[] = {
    {L"AbsorbResourceComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"AbsorbResourceDescription", L"Description", InPlace, 1},
    {L"AchievementDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"Action", L"Object::Internal", Abstract, NoFileVersion},
    {L"AmbientEmitterComponent", L"Component", Plain, NoFileVersion},
    {L"AmbientEmitterDescription", L"Description", InPlace, 2},
    {L"AmbientEnvironmentComponent", L"Component", Plain, NoFileVersion},
    {L"AmbientEnvironmentDescription", L"Description", InPlace, 2},
    {L"AnimalComponent", L"Component", Plain, NoFileVersion},
    {L"AnimalDescription", L"Description", InPlace, 2},
    {L"AnimateNaturalResource", L"Action", Plain, NoFileVersion},
    {L"AnimAudioEvent", L"Graphics::AnimationEvent", InPlace, 2},
    {L"AttendanceComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"AttendanceDescription", L"Description", InPlace, 1},
    {L"AttendanceUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"AutoPickupComponent", L"Component", Plain, NoFileVersion},
    {L"AutoPickupDescription", L"Description", InPlace, 1},
    {L"AutoPickupWork", L"Work", Abstract, NoFileVersion},
    {L"AutoSaveDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"BoatComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"BoatDescription", L"Description", InPlace, 2},
    {L"BridgeTool", L"DragTool", InPlace, NoFileVersion},
    {L"BuildComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"BuildDescription", L"Description", InPlace, 2},
    {L"BuildingGoal", L"Achievement::Goal", InPlace, 2},
    {L"BuildRequirementUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"BuildRoad", L"Work", Plain, NoFileVersion},
    {L"BuildStructure", L"Work", Plain, NoFileVersion},
    {L"BuildUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"CaptureBoxDescription", L"ElementDescription", InPlace, 0x104},
    {L"CaptureBoxElement", L"Element", InPlace, NoFileVersion},
    {L"CemeteryComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"CemeteryDescription", L"Description", InPlace, 1},
    {L"CemeteryUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"CharacterComponent", L"Component", Plain, NoFileVersion},
    {L"CharacterDescription", L"Description", InPlace, 6},
    {L"CitizenAIComponent", L"Component", Plain, NoFileVersion},
    {L"CitizenAIDescription", L"Description", InPlace, 1},
    {L"CitizenComponent", L"Component", Plain, NoFileVersion},
    {L"CitizenDescription", L"Description", InPlace, 16},
    {L"CitizenUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"ClearArea", L"Work", Plain, NoFileVersion},
    {L"ClearAreaComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"ClearAreaDescription", L"Description", InPlace, 6},
    {L"ClearResourceComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"ClearResourceDescription", L"Description", InPlace, 1},
    {L"ClearStorage", L"Work", Plain, NoFileVersion},
    {L"ClimateGenerator", L"Object::External", InPlace, 3},
    {L"CompleteRoad", L"Action", Plain, NoFileVersion},
    {L"CompleteTask", L"Action", Plain, NoFileVersion},
    {L"Component", L"Object::Internal", Abstract, NoFileVersion},
    {L"ComponentDescription", L"Object::External", InPlace, 2},
    {L"ComponentEntity", L"Object::Internal", Plain, NoFileVersion},
    {L"ConsumeProduce", L"Work", Plain, NoFileVersion},
    {L"ConsumeProduceComponent", L"ResourceProduceComponent", Plain, NoFileVersion},
    {L"ConsumeProduceDescription", L"Description", InPlace, 12},
    {L"ConsumeProduceUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"ConsumeRawMaterial", L"Action", Plain, NoFileVersion},
    {L"ControllerComponent", L"Component", Abstract, NoFileVersion},
    {L"ControlUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"ControlUIConfig", L"UI::DialogControllerConfig", InPlace, 1},
    {L"CreateBridgeDescription", L"Description", InPlace, 2},
    {L"CreateDragDescription", L"Description", InPlace, 2},
    {L"CreateFencedDescription", L"Description", InPlace, 3},
    {L"CreateNaturalResource", L"Action", Plain, NoFileVersion},
    {L"CreatePathDescription", L"Description", InPlace, 1},
    {L"CreatePlacedDescription", L"Description", InPlace, 4},
    {L"CreateRawMaterial", L"Action", Plain, NoFileVersion},
    {L"CreateRemovalDescription", L"Description", InPlace, 1},
    {L"CreateRoadDescription", L"Description", InPlace, 2},
    {L"CropFieldComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"CropFieldDescription", L"Description", InPlace, 3},
    {L"CropUI", L"SelectResourceUI", InPlace, NoFileVersion},
    {L"DebugUI", L"DialogController", InPlace, NoFileVersion},
    {L"DecalComponent", L"Component", Plain, NoFileVersion},
    {L"DecalDescription", L"Description", InPlace, 4},
    {L"Description", L"Object::External", Abstract, NoFileVersion},
    {L"DestroyComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"DestroyDescription", L"Description", InPlace, 5},
    {L"DestroyUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"Disease", L"Object::External", InPlace, 2},
    {L"DiseaseComponent", L"Component", Plain, NoFileVersion},
    {L"DiseaseDescription", L"Description", InPlace, 1},
    {L"DragPlacementTool", L"DragTool", InPlace, NoFileVersion},
    {L"DragTool", L"Tool", Abstract, NoFileVersion},
    {L"DropOffRawMaterial", L"Action", Plain, NoFileVersion},
    {L"EditTool", L"Tool", InPlace, NoFileVersion},
    {L"EntityUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"EnvironmentDescription", L"Object::External", InPlace, 7},
    {L"EventLogUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"EventNotifyDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"EventPopupDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"FencedTool", L"DragTool", InPlace, NoFileVersion},
    {L"FinishTutorialGoal", L"Achievement::Goal", InPlace, 1},
    {L"FinishTutorialInstance", L"Achievement::GoalInstance", Plain, NoFileVersion},
    {L"FireComponent", L"Component", Plain, NoFileVersion},
    {L"FireDescription", L"Description", InPlace, 3},
    {L"FireWork", L"Work", Plain, NoFileVersion},
    {L"FishingComponent", L"ResourceProduceComponent", Plain, NoFileVersion},
    {L"FishingDescription", L"Description", InPlace, 4},
    {L"FishingWork", L"Work", Plain, NoFileVersion},
    {L"FloorComponent", L"Component", Plain, NoFileVersion},
    {L"FloorDescription", L"Description", InPlace, 1},
    {L"FollowDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"ForesterComponent", L"ResourceProduceComponent", Plain, NoFileVersion},
    {L"ForesterDescription", L"Description", InPlace, 2},
    {L"ForesterWork", L"AutoPickupWork", Plain, NoFileVersion},
    {L"FruitComponent", L"Component", Plain, NoFileVersion},
    {L"FruitDescription", L"Description", InPlace, 1},
    {L"FrustumOutlineDescription", L"ElementDescription", InPlace, 0x104},
    {L"FrustumOutlineElement", L"Element", InPlace, NoFileVersion},
    {L"GatherRawMaterials", L"Work", Plain, NoFileVersion},
    {L"GoalDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"GrowthComponent", L"Component", Plain, NoFileVersion},
    {L"GrowthDescription", L"Description", InPlace, 3},
    {L"HappinessComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"HappinessDescription", L"Description", InPlace, 3},
    {L"HarvestArea", L"AutoPickupWork", Plain, NoFileVersion},
    {L"HarvestOrchard", L"AutoPickupWork", Plain, NoFileVersion},
    {L"HealerComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"HealerDescription", L"Description", InPlace, 1},
    {L"HelpUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"HerbalistComponent", L"ResourceProduceComponent", Plain, NoFileVersion},
    {L"HerbalistDescription", L"Description", InPlace, 2},
    {L"HerbalistWork", L"AutoPickupWork", Plain, NoFileVersion},
    {L"HerdComponent", L"Component", Plain, NoFileVersion},
    {L"HerdDescription", L"Description", InPlace, 2},
    {L"HighlightComponent", L"Component", Plain, NoFileVersion},
    {L"HighlightDescription", L"Description", InPlace, 2},
    {L"HotKeyToolTipUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"HuntAnimal", L"Action", Plain, NoFileVersion},
    {L"HuntComponent", L"ResourceProduceComponent", Plain, NoFileVersion},
    {L"HuntDescription", L"Description", InPlace, 3},
    {L"HuntWork", L"AutoPickupWork", Plain, NoFileVersion},
    {L"ImmigrationComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"ImmigrationDescription", L"Description", InPlace, 2},
    {L"ImmigrationUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"InteractComponent", L"Component", Plain, NoFileVersion},
    {L"InteractDescription", L"Description", InPlace, 1},
    {L"LivestockComponent", L"Component", Plain, NoFileVersion},
    {L"LivestockDescription", L"Description", InPlace, 1},
    {L"LoaderDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"LocationWork", L"Work", Plain, NoFileVersion},
    {L"MainMenuDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"MapComponent", L"Component", Plain, NoFileVersion},
    {L"MapDescription", L"Description", InPlace, 1},
    {L"MapGenerator", L"Object::External", InPlace, 8},
    {L"MapParamsDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"MapUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"MarketComponent", L"ResourceProduceComponent", Plain, NoFileVersion},
    {L"MarketDescription", L"Description", InPlace, 3},
    {L"MarketLocationComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"MarketLocationDescription", L"Description", InPlace, 1},
    {L"MarketWork", L"Work", Plain, NoFileVersion},
    {L"MenuScene", L"Object::External", InPlace, 1},
    {L"MessageDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"MineComponent", L"Component", Plain, NoFileVersion},
    {L"MineDescription", L"Description", InPlace, 1},
    {L"ModelComponent", L"Component", Plain, NoFileVersion},
    {L"ModelDescription", L"Description", InPlace, 1},
    {L"MoveTo", L"Action", Plain, NoFileVersion},
    {L"MultiObjectComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"MultiObjectDescription", L"Description", InPlace, 1},
    {L"MusicList", L"Object::External", InPlace, 1},
    {L"NameDatabase", L"Object::External", InPlace, 0x401},
    {L"NaturalResourceComponent", L"Component", Plain, NoFileVersion},
    {L"NaturalResourceDescription", L"Description", InPlace, 4},
    {L"NewGameDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"NoiseUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"NomadComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"NomadDescription", L"Description", InPlace, 2},
    {L"OptionInputBindDialog", L"MessageDialog", InPlace, NoFileVersion},
    {L"OptionsDialog", L"public UI::DialogInstance", InPlace, NoFileVersion},
    {L"OrchardComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"OrchardDescription", L"Description", InPlace, 3},
    {L"OrchardUI", L"SelectResourceUI", InPlace, NoFileVersion},
    {L"PageToggleUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"ParticleComponent", L"Component", Plain, NoFileVersion},
    {L"ParticleDescription", L"Description", InPlace, 7},
    {L"PastureComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"PastureDescription", L"Description", InPlace, 2},
    {L"PastureUI", L"SelectResourceUI", InPlace, NoFileVersion},
    {L"PastureWork", L"AutoPickupWork", Plain, NoFileVersion},
    {L"PathTool", L"Tool", InPlace, NoFileVersion},
    {L"PerformWork", L"Action", Plain, NoFileVersion},
    {L"PickingComponent", L"Component", Plain, NoFileVersion},
    {L"PickingDescription", L"Description", InPlace, 4},
    {L"Pickup", L"Work", Plain, NoFileVersion},
    {L"PickupRawMaterial", L"Action", Plain, NoFileVersion},
    {L"PickupStoredRawMaterial", L"Action", Plain, NoFileVersion},
    {L"PlacementTool", L"Tool", InPlace, NoFileVersion},
    {L"PlantArea", L"Work", Plain, NoFileVersion},
    {L"PlantOrchard", L"Work", Plain, NoFileVersion},
    {L"PlayAnimation", L"Action", Plain, NoFileVersion},
    {L"PopulationComponent", L"Component", Plain, NoFileVersion},
    {L"PopulationDescription", L"Description", InPlace, 3},
    {L"PopulationGoal", L"Achievement::Goal", InPlace, 1},
    {L"ProductionUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"Profession", L"Object::External", InPlace, 2},
    {L"ProfessionList", L"Object::External", InPlace, 1},
    {L"ProfessionUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"QuarryComponent", L"Component", Plain, NoFileVersion},
    {L"QuarryDescription", L"Description", InPlace, 4},
    {L"RadiusDescription", L"Description", InPlace, 1},
    {L"RadiusUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"RawMaterialComponent", L"Component", Plain, NoFileVersion},
    {L"RawMaterialDescription", L"Description", InPlace, 8},
    {L"RemovalTool", L"DragTool", InPlace, NoFileVersion},
    {L"RemoveAnimal", L"Action", Plain, NoFileVersion},
    {L"RemoveNaturalResource", L"Action", Plain, NoFileVersion},
    {L"ResidenceComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"ResidenceDescription", L"Description", InPlace, 2},
    {L"ResidenceUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"ResourceLimitUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"ResourceLimitUIConfig", L"UI::DialogControllerConfig", InPlace, 1},
    {L"ResourceProduceComponent", L"ControllerComponent", Abstract, NoFileVersion},
    {L"RoadTool", L"DragTool", InPlace, NoFileVersion},
    {L"RotationSetting", L"ToolSetting", InPlace, NoFileVersion},
    {L"SaveLoadDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"Scenario", L"::Achievement::Achievement", InPlace, 0x603},
    {L"ScenarioDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"SelectDescription", L"Description", InPlace, 1},
    {L"SelectResourceUI", L"UI::DialogController", Abstract, NoFileVersion},
    {L"SendComponentMessage", L"Action", Plain, NoFileVersion},
    {L"ShowTool", L"Action", Plain, NoFileVersion},
    {L"SpawnComponent", L"Component", Plain, NoFileVersion},
    {L"SpawnDescription", L"Description", InPlace, 2},
    {L"SpriteCaptureUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"StateMachineComponent", L"Component", Plain, NoFileVersion},
    {L"StateMachineDescription", L"Description", InPlace, 1},
    {L"StatGoal", L"Achievement::Goal", InPlace, 1},
    {L"StatusBarUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"StatusIconComponent", L"Component", Plain, NoFileVersion},
    {L"StatusIconDescription", L"Description", InPlace, 1},
    {L"StatusIconUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"StatusIconUIConfig", L"UI::DialogControllerConfig", InPlace, 1},
    {L"StorageCapacityUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"StorageComponent", L"Component", Plain, NoFileVersion},
    {L"StorageDescription", L"Description", InPlace, 2},
    {L"StorageDisplayComponent", L"Component", Plain, NoFileVersion},
    {L"StorageDisplayDescription", L"Description", InPlace, 1},
    {L"StorageLocationComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"StorageLocationDescription", L"Description", InPlace, 2},
    {L"StorageUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"TendArea", L"Work", Plain, NoFileVersion},
    {L"TerraformComponent", L"Component", Plain, NoFileVersion},
    {L"TerraformDescription", L"Description", InPlace, 3},
    {L"TerrainGenerator", L"Object::External", InPlace, 4},
    {L"TimeGoal", L"Achievement::Goal", InPlace, 1},
    {L"TimeGoalInstance", L"Achievement::GoalInstance", Plain, NoFileVersion},
    {L"TombstoneComponent", L"Component", Plain, NoFileVersion},
    {L"TombstoneDescription", L"Description", InPlace, 1},
    {L"Tool", L"Object::Internal", Abstract, NoFileVersion},
    {L"Toolbar", L"Object::External", InPlace, 3},
    {L"ToolbarDescription", L"Description", InPlace, 4},
    {L"ToolbarDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"ToolSetting", L"Object::Internal", Abstract, NoFileVersion},
    {L"ToolUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"Tornado", L"Graphics::Particle", InPlace, 0x1001},
    {L"TornadoComponent", L"Component", Plain, NoFileVersion},
    {L"TornadoDescription", L"Description", InPlace, 1},
    {L"TownHallUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"TrackerComponent", L"Component", Plain, NoFileVersion},
    {L"TrackerDescription", L"Description", InPlace, 1},
    {L"TradeComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"TradeDescription", L"Description", InPlace, 6},
    {L"TradeUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"TradeWork", L"Work", Plain, NoFileVersion},
    {L"Tutorial", L"Object::External", InPlace, 2},
    {L"TutorialGoal", L"Object::External", Abstract, 1},
    {L"TutorialGoalButton", L"TutorialGoal", InPlace, 2},
    {L"TutorialGoalCount", L"TutorialGoal", InPlace, 5},
    {L"TutorialGoalDialog", L"TutorialGoal", InPlace, 1},
    {L"TutorialGoalGameSpeed", L"TutorialGoal", InPlace, 1},
    {L"TutorialHighlightDialog", L"UI::DialogInstance", InPlace, NoFileVersion},
    {L"TutorialImage", L"Object::External", InPlace, 0x1000},
    {L"TutorialImageHotKey", L"TutorialImage", InPlace, 0x1001},
    {L"TutorialImageInputKey", L"TutorialImage", InPlace, 0x1001},
    {L"TutorialImageToolbarIcon", L"TutorialImage", InPlace, 0x1001},
    {L"TutorialInstance", L"Object::Internal", Plain, NoFileVersion},
    {L"TutorialSetup", L"Object::External", Abstract, 1},
    {L"TutorialSetupCamera", L"TutorialSetup", InPlace, 1},
    {L"TutorialSetupDialog", L"TutorialSetup", InPlace, 6},
    {L"TutorialSetupGameSpeed", L"TutorialSetup", InPlace, 1},
    {L"TutorialSetupRestrictPlayer", L"TutorialSetup", InPlace, 4},
    {L"TutorialStep", L"Object::External", InPlace, 1},
    {L"TutorialUI", L"UI::DialogController", Plain, NoFileVersion},
    {L"UIComponent", L"Component", Plain, NoFileVersion},
    {L"UIDescription", L"Description", InPlace, 4},
    {L"UpgradeUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"UpgradeUIConfig", L"UI::DialogControllerConfig", InPlace, 1},
    {L"ValueDescription", L"Description", InPlace, 3},
    {L"Weather", L"Object::External", InPlace, 5},
    {L"WellComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"WellDescription", L"Description", InPlace, 1},
    {L"WildAnimalComponent", L"Component", Plain, NoFileVersion},
    {L"WildAnimalDescription", L"Description", InPlace, 1},
    {L"Work", L"Object::Internal", Abstract, NoFileVersion},
    {L"WorkComponent", L"Component", Plain, NoFileVersion},
    {L"WorkDescription", L"Description", InPlace, 4},
    {L"WorkPlaceComponent", L"ControllerComponent", Plain, NoFileVersion},
    {L"WorkPlaceDescription", L"Description", InPlace, 2},
    {L"WorkPlaceUI", L"UI::DialogController", InPlace, NoFileVersion},
    {L"ZoneComponent", L"Component", Plain, NoFileVersion},
    {L"ZoneDescription", L"Description", InPlace, 1},
    };

    // Every class the engine registers, by its short name.
    const wchar_t* const EngineTypes[] = {
    L"Base", L"External", L"Internal", L"Achievement", L"Goal", L"SoundBuffer", L"SoundEffect", L"CollisionMesh",
    L"Surface", L"AnimationEvent", L"AnimationGroup", L"EdgeMesh", L"GraphicsMesh", L"Material", L"MaterialInstance",
    L"Particle", L"ExternalList", L"PointList", L"PickingMesh", L"CharacterSet", L"Dialog", L"DialogControllerConfig",
    L"ElementDescription", L"Font", L"SpriteCapture", L"SpriteSheet", L"StringTable", L"ImageBuffer", L"RenderState",
    L"ShaderProgram", L"VertexLayout", L"AchievementInstance", L"GoalInstance", L"DialogController",
    L"DialogInstance", L"Element", L"GeneratedImageBuffer", L"FrameCopyImageBuffer", L"ReflectionImageBuffer",
    L"ParticleSystem", L"PixelProgram", L"VertexProgram", L"BorderDescription", L"ButtonDescription",
    L"ClipRegionDescription", L"ContainerDescription", L"DocumentTextDescription", L"EditDescription",
    L"GraphDescription", L"GroupDescription", L"ImageDescription", L"LayoutDescription", L"ListDescription",
    L"NumberDescription", L"NumberEditDescription", L"ProgressDescription", L"RibbonDescription",
    L"ScrollDescription", L"SliderDescription", L"SpinnerDescription", L"TabDescription", L"TableDescription",
    L"TextDescription", L"BorderElement", L"ButtonElement", L"ClipRegionElement", L"ContainerElement",
    L"DocumentTextElement", L"EditElement", L"GraphElement", L"GroupElement", L"ImageElement", L"LayoutElement",
    L"ListElement", L"NumberElement", L"ProgressElement", L"RibbonElement", L"ScrollElement", L"SliderElement",
    L"SpinnerElement", L"TabElement", L"TableElement", L"TextElement", L"AnimatedImageDescription",
    L"AnimatedImageElement", L"LabelDescription", L"LabelElement", L"NumberEditElement", L"PageDescription",
    L"RadioDescription", L"PageElement", L"RadioElement", L"CheckDescription", L"ComboDescription", L"CheckElement",
    L"ComboElement", L"ComboDialog", L"ToolTipDialog",
    };

    // The short name a parent written with a namespace, a leading "::" or an access keyword is stored as.
    std::wstring Stripped(const wchar_t* parent)
    {
        // Uses the stripping of the type records themselves instead of a second version of it, so
        // expected parents follow the same rule as registered ones. The rule is pinned by a test
        // of its own with written-out results.
        Object::BaseTypeInfo record;
        record.parentName = parent;
        // Changes parentName in the record, so the name has to be set before this call and read
        // after it.
        record.StripNamespace();
        // Returned as a string of its own, which stays valid after the local record is gone.
        return record.parentName;
    }

    // Tells whether an address lies in the running executable and not in a library loaded beside
    // it. The main test uses it to keep records living in other modules out of the comparison with
    // the game's list.
    bool FromThisProgram(const void* address)
    {
        // Stays null if no module contains the address. The executable's handle is not null, so
        // the answer is then false.
        HMODULE module = nullptr;
        // The first flag makes the function read its name argument as an address, hence the cast
        // to a string pointer. The second leaves the module's reference count alone, so no
        // FreeLibrary has to follow.
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(address), &module);
        // A null name asks for the handle of the file that started the process.
        return module == GetModuleHandleW(nullptr);
    }

    // What this source's own static initialisation found: the engine library's records, linked before the program
    // starts, and the game's, linked before any other initialiser of the program runs.
    struct StaticSnapshot
    {
        int32_t records = 0;
        // Expected to be 0, since ids are assigned only at start-up, after static initialisation.
        int32_t withId = 0;       // records whose id was not the invalid one
        // Counts matches with four chosen classes, not all game records, so the full value is 4.
        int32_t gameRecords = 0;  // records of the game's own classes
        // What TypeId() returned for six classes, two of the engine and four of the game, at the
        // time of the snapshot.
        std::vector<uint32_t> ids;
    };

    // Has to run during static initialisation to be of use. Called from a test it would find the
    // ids already assigned.
    StaticSnapshot TakeSnapshot()
    {
        // The records are compared by address, so taking them here needs neither names nor ids,
        // which are not usable yet.
        const Object::BaseTypeInfo* gameRecords[] = {&Component::_typeInfo, &ComponentEntity::_typeInfo,
                                                     &ComponentDescription::_typeInfo, &CitizenComponent::_typeInfo};
        StaticSnapshot snapshot;
        // The records form a singly linked list that ends in null. Walking it reads them directly
        // and does not need the factory.
        for (const Object::BaseTypeInfo* info = Object::BaseTypeInfo::_firstTypeInfo; info; info = info->next)
        {
            ++snapshot.records;
            snapshot.withId += info->id != Object::InvalidTypeId ? 1 : 0;
            // A record equals at most one of the four addresses, so it adds 0 or 1. The sum
            // reaches 4 only if all four are linked by now.
            for (const Object::BaseTypeInfo* game : gameRecords)
                snapshot.gameRecords += info == game ? 1 : 0;
        }
        // Asks through the static functions as well as the records, because code running this
        // early would read its ids this way.
        snapshot.ids = {Object::External::TypeId(), Object::Internal::TypeId(), Component::TypeId(),
                        ComponentEntity::TypeId(), ComponentDescription::TypeId(), CitizenComponent::TypeId()};
        return snapshot;
    }

    // Initialised before the tests run, which is what places TakeSnapshot at the right time.
    // Making it a local static of a test would delay the call until the ids exist.
    const StaticSnapshot staticSnapshot = TakeSnapshot();

    // Storage for objects made in place.
    alignas(16) unsigned char placeBuffer[1 << 16];
    // The buffer is filled with this value before each class is tried, so a write by a function
    // that should have refused shows as a different byte.
    constexpr unsigned char Untouched = 0xCD;
}

// Code that stores a type id in a static variable would keep the invalid one for good. Ids
// therefore have to be read when they are needed, after start-up.
TEST(GameTypesTest, TypeIdsReadDuringStaticInitialisationAreInvalid)
{
    // Checked first because the next check would pass on an empty list: no ids among no records
    // proves nothing.
    EXPECT_EQ(4, staticSnapshot.gameRecords);
    EXPECT_EQ(0, staticSnapshot.withId);
    // All six have to be invalid, whether the class belongs to the engine or to the game.
    for (uint32_t id : staticSnapshot.ids)
        EXPECT_EQ(Object::InvalidTypeId, id);
    // Assigned at start-up.
    EXPECT_EQ(Object::Factory::GetTypeIdFromName(L"ComponentEntity"), ComponentEntity::TypeId());
}

// Looks at the two lists by themselves, without the linked records, so it covers listed classes
// that the program does not register too. A clash of ids would let one class be made in place of
// another.
TEST(GameTypesTest, TheRegisteredNamesAreUniqueWithDistinctIdsAndKnownParents)
{
    // The two sizes add up to the 403 expected below, so adding a class means raising its list's
    // count and the sum in both set checks. The asserts stop the test early if a list has changed.
    ASSERT_EQ(305u, std::size(GameTypes));
    ASSERT_EQ(98u, std::size(EngineTypes));
    // Sets drop duplicates, so a name or an id that occurs twice, within one list or across both,
    // leaves the size short of 403.
    std::set<std::wstring> names;
    std::set<uint32_t> ids;
    // Engine classes matter here for uniqueness and as possible parents. Their own parents and
    // forms are not listed.
    for (const wchar_t* name : EngineTypes)
    {
        names.insert(name);
        ids.insert(Object::Factory::GetTypeIdFromName(name));
    }
    int32_t abstract = 0;
    for (const GameType& type : GameTypes)
    {
        names.insert(type.name);
        ids.insert(Object::Factory::GetTypeIdFromName(type.name));
        // Counts the classes that cannot be made, so that changing a row to Abstract by mistake is
        // noticed even if that class is not registered.
        abstract += type.form == Abstract ? 1 : 0;
    }
    EXPECT_EQ(403u, names.size());
    EXPECT_EQ(403u, ids.size());
    EXPECT_EQ(13, abstract);
    // Runs after both lists are in the set, because a parent may come from either: DragTool is the
    // parent of BridgeTool and a game class itself, while DialogInstance comes from the engine.
    // Stripping is needed first, as the set holds short names.
    for (const GameType& type : GameTypes)
        EXPECT_TRUE(names.count(Stripped(type.parent)) == 1) << type.name;
}

// Pins Stripped with written-out results. The other tests use it on both sides of their checks, so
// a change in the stripping could pass there unnoticed.
TEST(GameTypesTest, ParentsWrittenWithNamespacesAreStoredByTheirShortName)
{
    struct Case
    {
        const wchar_t* written;
        const wchar_t* stored;
    };
    // One case for each way of writing a parent: a keyword with a namespace, a leading "::", a
    // plain namespace, and a short name that must come through unchanged.
    const Case cases[] = {
        {L"public UI::DialogInstance", L"DialogInstance"},
        {L"::Achievement::Achievement", L"Achievement"},
        {L"Object::External", L"External"},
        {L"Component", L"Component"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.stored), Stripped(c.written));
}

// Covers both directions: a listed class is compared with its record and made in the ways its form
// allows, and a record left over without a row is a failure. A failed ASSERT leaves the whole
// test, so the rows after it and the leftover check are not reached.
TEST(GameTypesTest, EveryRegisteredGameClassIsAsListed)
{
    // The factory and the allocator are reached through their Get functions and used through const
    // references; the test makes and frees objects but sets up neither of them.
    const Object::Factory& factory = *Object::Factory::Get();
    const System::MemoryAllocator& heap = *System::MemoryAllocator::Get();

    // This program's records that are not the tests' own.
    std::map<std::wstring, const Object::BaseTypeInfo*> registered;
    for (const Object::BaseTypeInfo* info = Object::BaseTypeInfo::_firstTypeInfo; info != nullptr; info = info->next)
    {
        // Probe classes are registered by the tests, so names with this prefix are left out. A
        // game class whose name began with "Probe" would be left out too and end up among the
        // skipped ones.
        if (FromThisProgram(info) && std::wcsncmp(info->name, L"Probe", 5) != 0)
            registered[info->name] = info;
    }

    // Collects the names of listed classes without a record. They are printed at the end and do
    // not fail the test, so the list can be ahead of the program.
    std::wstring skipped;
    int32_t checked = 0;
    for (const GameType& type : GameTypes)
    {
        const uint32_t id = Object::Factory::GetTypeIdFromName(type.name);
        auto found = registered.find(type.name);
        if (found == registered.end())
        {
            skipped += std::wstring(L" ") + type.name;
            continue;
        }
        const Object::BaseTypeInfo* record = found->second;
        // Takes the class out of the map, so that what remains after the loop is exactly what has
        // no row. The record pointer taken above stays valid, because the map holds pointers and
        // does not own the records.
        registered.erase(found);
        ++checked;
        // Narrows each wide character to a char for the trace output, which is enough because the
        // listed names are plain ASCII.
        std::string name(type.name, type.name + std::wcslen(type.name));
        SCOPED_TRACE(name);
        // The id computed from the name and the one stored in the record have to agree, since
        // callers use either to reach the factory.
        EXPECT_EQ(id, record->id);
        // An assert, because the calls below all rely on the factory knowing this id.
        ASSERT_TRUE(factory.IsTypeValid(id));
        EXPECT_STREQ(type.name, factory.GetTypeName(id));
        // The record holds the short parent name, so the listed one is stripped before the
        // comparison: "UI::DialogInstance" in the list is "DialogInstance" in the record.
        EXPECT_EQ(Stripped(type.parent), record->parentName);
        // Only the name database has a file extension.
        const bool names = std::wcscmp(type.name, L"NameDatabase") == 0;
        // For EXPECT_STREQ two null pointers are equal, but null and an empty string are not. A
        // class without an extension must therefore store null.
        EXPECT_STREQ(names ? L"ndb" : nullptr, record->extension);

        // The parent is looked up by its short name, like any other class. Checking the name alone
        // would not show that the factory can resolve it and follow the link from the class to it.
        const uint32_t parent = Object::Factory::GetTypeIdFromName(Stripped(type.parent).c_str());
        EXPECT_TRUE(factory.IsTypeValid(parent));
        EXPECT_TRUE(factory.IsDerivedFrom(id, parent));

        // Done again for each class, because the object made in place for an earlier one has
        // written over the pattern.
        std::memset(placeBuffer, Untouched, sizeof(placeBuffer));
        if (type.form == Abstract)
        {
            // Read before the attempt, so that a block allocated and then abandoned by a refused
            // creation would show as a higher count.
            const int32_t allocations = heap.GetAllocationCount();
            EXPECT_EQ(nullptr, factory.CreateObject(id));
            EXPECT_EQ(allocations, heap.GetAllocationCount());
            EXPECT_EQ(nullptr, factory.CreateObject(id, placeBuffer));
            // There is no object to look at, so the type, version and in-place checks that follow
            // do not apply.
            continue;
        }

        // The one-argument form allocates the object on the heap, and the test owns it until the
        // delete below.
        Object::Base* object = factory.CreateObject(id);
        // An assert, because the pointer is dereferenced next.
        ASSERT_NE(nullptr, object);
        // Asks the object itself, which shows that the factory made the class belonging to the id
        // and not one of its parents.
        EXPECT_EQ(id, object->Type());
        EXPECT_STREQ(type.name, object->TypeName());
        // Whether the object is a resource is asked of the object, then compared with the list in
        // both directions: a resource needs a version and any other class must have none.
        const bool resource = object->IsDerivedFrom(Object::External::TypeId());
        EXPECT_EQ(type.fileVersion != NoFileVersion, resource);
        if (resource)
        {
            // The cast is allowed because IsDerivedFrom has just confirmed the base class.
            // GetFileVersion is a member of External, not reached through Base.
            EXPECT_EQ(type.fileVersion, static_cast<Object::External*>(object)->GetFileVersion());
        }
        // Deleting through the base pointer needs Base to have a virtual destructor, as does the
        // explicit destructor call further down.
        delete object;

        // A null place must give null, not fall back to the heap. If it did, the caller would be
        // handed a block it does not know it owns.
        EXPECT_EQ(nullptr, factory.CreateObject(id, nullptr));
        // The factory gets an address but no size. A class made this way has to fit into the 65536
        // bytes of placeBuffer and need no more than its alignment of 16.
        Object::Base* placed = factory.CreateObject(id, placeBuffer);
        if (type.form == Plain)
        {
            EXPECT_EQ(nullptr, placed);
            // Samples the first byte and the one at 32768. Any object written at the start of the
            // buffer would be expected to touch the first.
            EXPECT_EQ(Untouched, placeBuffer[0]);
            EXPECT_EQ(Untouched, placeBuffer[sizeof(placeBuffer) / 2]);
            continue;
        }
        // Compared as untyped addresses. The Base part must lie at the very start of the object,
        // or the pointer returned would be shifted from the buffer. It is an assert because the
        // object is used next.
        ASSERT_EQ(static_cast<void*>(placeBuffer), static_cast<void*>(placed));
        EXPECT_EQ(id, placed->Type());
        // The storage is a static array, so the destructor is called directly; delete would try to
        // free memory that did not come from the heap. Leaving the call out would keep whatever
        // the object holds for itself.
        placed->~Base();
    }

    // Every class of the game is listed; the extension "ndb" is the name database's alone.
    for (const auto& unlisted : registered)
        ADD_FAILURE() << "registered but not listed: " << std::string(unlisted.first.begin(), unlisted.first.end());
    // If the name database is not registered, the lookup is expected to give 0. The extension is
    // passed in capitals although the record holds "ndb", so this also checks that case does not
    // matter.
    const uint32_t names = Object::Factory::GetTypeIdFromName(L"NameDatabase");
    EXPECT_EQ(factory.IsTypeValid(names) ? names : 0u, factory.GetTypeIdForFileExtension(L"NDB"));
    // Shows how much of the list this run covered, since skipped classes leave no other trace in
    // the result.
    std::cout << checked << " of " << std::size(GameTypes) << " game classes built; not built yet:"
              << std::string(skipped.begin(), skipped.end()) << "\n";
}
