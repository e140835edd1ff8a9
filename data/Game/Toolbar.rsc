<Resources>
  <!-- The toolbar's tree, the root bar shown at the bottom right of a running game (its dialog is
       Dialog/Toolbar.rsc). Each Toolbar is one entry; the Entry children of a SubToolbar entry make the bar it opens
       above itself. Tool entries take their text and icon from their building type's ToolbarDescription, the others
       from the table ":texts" and the sheet Game/Icons/Icons.rsc:toolbarSheet. Key ids are the game's actions:
       24-29 the keys F1-F6 of the bar's categories (F5 the bookmarks', F6 the one added last), 35 on the digits 1-0
       of a category's tools, 0xFFFFFFFF none.
       The pause menu's entry is always on Cancel (Esc). The town bar's removal tools are building types of their own, below:
       each a CreateRemovalDescription of what it does to the tiles of a dragged rectangle, naming the removal marker
       Game/Building/RemovalMarker.rsc, and a ToolbarDescription of its button and its message (status 0, and 3 for
       a rectangle the tutorial does not ask for). -->
  <StringTable id="texts">
    <Entry name="homes">Homes and care</Entry>
    <Entry name="food">Food</Entry>
    <Entry name="industry">Materials and crafts</Entry>
    <Entry name="town">Town and trade</Entry>
    <Entry name="life">Learning, faith and leisure</Entry>
    <Entry name="bookmarks">Camera bookmarks</Entry>
    <Entry name="bookmark0">Store the view as bookmark 1</Entry>
    <Entry name="bookmark1">Store the view as bookmark 2</Entry>
    <Entry name="bookmark2">Store the view as bookmark 3</Entry>
    <Entry name="bookmark3">Store the view as bookmark 4</Entry>
    <Entry name="bookmark4">Store the view as bookmark 5</Entry>
    <Entry name="menu">Menu</Entry>
    <Entry name="slower">Slower</Entry>
    <Entry name="faster">Faster</Entry>
    <Entry name="pause">Pause</Entry>
    <Entry name="resume">Resume</Entry>
    <Entry name="speed">Game speed</Entry>
    <Entry name="tradeWindow">Trade: the trade post's window</Entry>
    <Entry name="townHallWindow">Town report: the town hall's window</Entry>
    <Entry name="Clear">Clear Land</Entry>
    <Entry name="ClearTip">Clear Land: drag over trees, bushes and stones to have laborers clear them.</Entry>
    <Entry name="RemoveRoad">Remove Roads</Entry>
    <Entry name="RemoveRoadTip">Remove Roads: drag over roads; planned ones go at once, built ones are taken up by laborers.</Entry>
    <Entry name="Demolish">Demolish</Entry>
    <Entry name="DemolishTip">Demolish: drag over buildings to have them emptied and taken down.</Entry>
    <Entry name="CancelRemoval">Cancel Removal</Entry>
    <Entry name="CancelRemovalTip">Cancel Removal: drag over marked tiles and buildings being taken down to call it off.</Entry>
    <Entry name="Prioritize">Hurry</Entry>
    <Entry name="PrioritizeTip">Hurry: drag over buildings and marked tiles to have their work done before any other.</Entry>
    <Entry name="RemovalHere">Release to mark the area.</Entry>
    <Entry name="RemovalNot">Mark the area that is asked for.</Entry>
  </StringTable>

  <Toolbar>
    <Entry path=":homes"/>
    <Entry path=":food"/>
    <Entry path=":industry"/>
    <Entry path=":town"/>
    <Entry path=":life"/>
    <Entry path=":bookmarks"/>
    <Entry path=":menu"/>
    <Entry path=":slower"/>
    <Entry path=":speed"/>
    <Entry path=":faster"/>
    <Entry path=":pause"/>
    <Entry path=":resume"/>
    <Entry path=":map"/>
    <Entry path=":help"/>
  </Toolbar>

  <Toolbar id="homes" entryKind="SubToolbar" keyId="24" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="homes"
           iconName="Homes">
    <Entry path=":buildHouse"/>
    <Entry path=":buildLonghouse"/>
    <Entry path=":buildWell"/>
    <Entry path=":buildHealer"/>
    <Entry path=":buildHerbalist"/>
    <Entry path=":buildHospital"/>
    <Entry path=":buildCemetery"/>
    <Entry path=":showRoutes"/>
  </Toolbar>
  <Toolbar id="buildHouse" entryKind="BuildTool" keyId="35" targetDescription="Game/Building/House.rsc"/>
  <Toolbar id="buildLonghouse" entryKind="BuildTool" keyId="36" targetDescription="Game/Building/Longhouse.rsc"/>
  <Toolbar id="buildWell" entryKind="BuildTool" keyId="37" targetDescription="Game/Building/Well.rsc"/>
  <Toolbar id="buildHealer" entryKind="BuildTool" keyId="38" targetDescription="Game/Building/Healer.rsc"/>
  <Toolbar id="buildHerbalist" entryKind="BuildTool" keyId="39" targetDescription="Game/Building/Herbalist.rsc"/>
  <Toolbar id="buildHospital" entryKind="BuildTool" keyId="40" targetDescription="Game/Building/Hospital.rsc"/>
  <Toolbar id="buildCemetery" entryKind="BuildTool" keyId="41" targetDescription="Game/Building/Cemetery.rsc"/>
  <Toolbar id="showRoutes" entryKind="BuildTool" keyId="42" targetDescription="Game/Building/Routes.rsc"/>

  <Toolbar id="food" entryKind="SubToolbar" keyId="25" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="food"
           iconName="Food">
    <Entry path=":buildCropField"/>
    <Entry path=":buildOrchard"/>
    <Entry path=":buildPasture"/>
    <Entry path=":buildPen"/>
    <Entry path=":buildHuntingLodge"/>
    <Entry path=":buildFishingDock"/>
  </Toolbar>
  <Toolbar id="buildCropField" entryKind="BuildTool" keyId="35" targetDescription="Game/Building/CropField.rsc"/>
  <Toolbar id="buildOrchard" entryKind="BuildTool" keyId="36" targetDescription="Game/Building/Orchard.rsc"/>
  <Toolbar id="buildPasture" entryKind="BuildTool" keyId="37" targetDescription="Game/Building/Pasture.rsc"/>
  <Toolbar id="buildPen" entryKind="BuildTool" keyId="38" targetDescription="Game/Building/Pen.rsc"/>
  <Toolbar id="buildHuntingLodge" entryKind="BuildTool" keyId="39" targetDescription="Game/Building/HuntingLodge.rsc"/>
  <Toolbar id="buildFishingDock" entryKind="BuildTool" keyId="40" targetDescription="Game/Building/FishingDock.rsc"/>

  <Toolbar id="industry" entryKind="SubToolbar" keyId="26" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="industry"
           iconName="Industry">
    <Entry path=":buildForester"/>
    <Entry path=":buildQuarry"/>
    <Entry path=":buildMine"/>
    <Entry path=":buildFirewoodWorkshop"/>
    <Entry path=":buildToolmaker"/>
    <Entry path=":buildTailor"/>
  </Toolbar>
  <Toolbar id="buildForester" entryKind="BuildTool" keyId="35" targetDescription="Game/Building/Forester.rsc"/>
  <Toolbar id="buildQuarry" entryKind="BuildTool" keyId="36" targetDescription="Game/Building/Quarry.rsc"/>
  <Toolbar id="buildMine" entryKind="BuildTool" keyId="37" targetDescription="Game/Building/Mine.rsc"/>
  <Toolbar id="buildFirewoodWorkshop" entryKind="BuildTool" keyId="38" targetDescription="Game/Building/FirewoodWorkshop.rsc"/>
  <Toolbar id="buildToolmaker" entryKind="BuildTool" keyId="39" targetDescription="Game/Building/Toolmaker.rsc"/>
  <Toolbar id="buildTailor" entryKind="BuildTool" keyId="40" targetDescription="Game/Building/Tailor.rsc"/>

  <Toolbar id="life" entryKind="SubToolbar" keyId="29" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="life"
           iconName="Life">
    <Entry path=":buildSchool"/>
    <Entry path=":buildChapel"/>
    <Entry path=":buildMarket"/>
    <Entry path=":buildTavern"/>
    <Entry path=":buildGarden"/>
    <Entry path=":buildPillory"/>
  </Toolbar>
  <Toolbar id="buildSchool" entryKind="BuildTool" keyId="35" targetDescription="Game/Building/School.rsc"/>
  <Toolbar id="buildChapel" entryKind="BuildTool" keyId="36" targetDescription="Game/Building/Chapel.rsc"/>
  <Toolbar id="buildMarket" entryKind="BuildTool" keyId="37" targetDescription="Game/Building/Market.rsc"/>
  <Toolbar id="buildTavern" entryKind="BuildTool" keyId="38" targetDescription="Game/Building/Tavern.rsc"/>
  <Toolbar id="buildGarden" entryKind="BuildTool" keyId="39" targetDescription="Game/Building/Garden.rsc"/>
  <Toolbar id="buildPillory" entryKind="BuildTool" keyId="40" targetDescription="Game/Building/Pillory.rsc"/>

  <Toolbar id="town" entryKind="SubToolbar" keyId="27" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="town"
           iconName="Town">
    <Entry path=":buildStorageYard"/>
    <Entry path=":buildRoad"/>
    <Entry path=":buildTradePost"/>
    <Entry path=":buildTownHall"/>
    <Entry path=":clearing"/>
    <Entry path=":removeRoads"/>
    <Entry path=":demolition"/>
    <Entry path=":cancelRemoval"/>
    <Entry path=":priority"/>
    <Entry path=":buildBridge"/>
    <Entry path=":openTradePost"/>
    <Entry path=":openTownHall"/>
    <Entry path=":professions"/>
    <Entry path=":eventLog"/>
  </Toolbar>
  <Toolbar id="buildStorageYard" entryKind="BuildTool" keyId="35" targetDescription="Game/Building/StorageYard.rsc"/>
  <Toolbar id="buildRoad" entryKind="BuildTool" keyId="36" targetDescription="Game/Building/Road.rsc"/>
  <Toolbar id="buildTradePost" entryKind="BuildTool" keyId="37" targetDescription="Game/Building/TradePost.rsc"/>
  <Toolbar id="buildTownHall" entryKind="BuildTool" keyId="38" targetDescription="Game/Building/TownHall.rsc"/>
  <Toolbar id="buildBridge" entryKind="BuildTool" keyId="44" targetDescription="Game/Building/Bridge.rsc"/>

  <Toolbar id="clearing" entryKind="BuildTool" keyId="39" targetDescription=":clearingTool"/>
  <Toolbar id="removeRoads" entryKind="BuildTool" keyId="40" targetDescription=":removeRoadsTool"/>
  <Toolbar id="demolition" entryKind="BuildTool" keyId="41" targetDescription=":demolitionTool"/>
  <Toolbar id="cancelRemoval" entryKind="BuildTool" keyId="42" targetDescription=":cancelRemovalTool"/>
  <Toolbar id="priority" entryKind="BuildTool" keyId="43" targetDescription=":priorityTool"/>
  <!-- The first trade post's window, its button enabled while the town has one; its icon is the post's wares
       category. The digits are the tools' keys: it has none. -->
  <Toolbar id="openTradePost" entryKind="OpenBuilding" keyId="0xFFFFFFFF" textTable=":texts" textKey="tradeWindow"
           iconSheet="Game/Building/TradePost.rsc:orderIcons" iconName="OrderWares"
           targetDescription="Game/Building/TradePost.rsc"/>
  <!-- The first town hall's report, its button enabled while the town has one; no key. -->
  <Toolbar id="openTownHall" entryKind="OpenBuilding" keyId="0xFFFFFFFF" textTable=":texts" textKey="townHallWindow"
           iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="TownHall"
           targetDescription="Game/Building/TownHall.rsc"/>
  <ComponentDescription id="clearingTool">
    <Description path=":clearingRemoval"/>
    <Description path=":clearingToolbar"/>
  </ComponentDescription>
  <CreateRemovalDescription id="clearingRemoval" clearResources="true" marker="Game/Building/RemovalMarker.rsc"/>
  <ToolbarDescription id="clearingToolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Clear" textTable=":texts"
                      nameKey="Clear" secondTextKey="Clear" tooltipKey="ClearTip">
    <Message key="RemovalHere"/>
    <Message key="RemovalNot"/>
    <Message key="RemovalNot"/>
    <Message key="RemovalNot"/>
  </ToolbarDescription>
  <ComponentDescription id="removeRoadsTool">
    <Description path=":removeRoadsRemoval"/>
    <Description path=":removeRoadsToolbar"/>
  </ComponentDescription>
  <CreateRemovalDescription id="removeRoadsRemoval" removeRoads="true" marker="Game/Building/RemovalMarker.rsc"/>
  <ToolbarDescription id="removeRoadsToolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="RemoveRoad" textTable=":texts"
                      nameKey="RemoveRoad" secondTextKey="RemoveRoad" tooltipKey="RemoveRoadTip">
    <Message key="RemovalHere"/>
    <Message key="RemovalNot"/>
    <Message key="RemovalNot"/>
    <Message key="RemovalNot"/>
  </ToolbarDescription>
  <ComponentDescription id="demolitionTool">
    <Description path=":demolitionRemoval"/>
    <Description path=":demolitionToolbar"/>
  </ComponentDescription>
  <CreateRemovalDescription id="demolitionRemoval" demolish="true" marker="Game/Building/RemovalMarker.rsc"/>
  <ToolbarDescription id="demolitionToolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Demolish" textTable=":texts"
                      nameKey="Demolish" secondTextKey="Demolish" tooltipKey="DemolishTip">
    <Message key="RemovalHere"/>
    <Message key="RemovalNot"/>
    <Message key="RemovalNot"/>
    <Message key="RemovalNot"/>
  </ToolbarDescription>
  <ComponentDescription id="cancelRemovalTool">
    <Description path=":cancelRemovalRemoval"/>
    <Description path=":cancelRemovalToolbar"/>
  </ComponentDescription>
  <CreateRemovalDescription id="cancelRemovalRemoval" cancelRemoval="true" marker="Game/Building/RemovalMarker.rsc"/>
  <ToolbarDescription id="cancelRemovalToolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="CancelRemoval" textTable=":texts"
                      nameKey="CancelRemoval" secondTextKey="CancelRemoval" tooltipKey="CancelRemovalTip">
    <Message key="RemovalHere"/>
    <Message key="RemovalNot"/>
    <Message key="RemovalNot"/>
    <Message key="RemovalNot"/>
  </ToolbarDescription>
  <ComponentDescription id="priorityTool">
    <Description path=":priorityRemoval"/>
    <Description path=":priorityToolbar"/>
  </ComponentDescription>
  <CreateRemovalDescription id="priorityRemoval" prioritize="true" marker="Game/Building/RemovalMarker.rsc"/>
  <ToolbarDescription id="priorityToolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Prioritize" textTable=":texts"
                      nameKey="Prioritize" secondTextKey="Prioritize" tooltipKey="PrioritizeTip">
    <Message key="RemovalHere"/>
    <Message key="RemovalNot"/>
    <Message key="RemovalNot"/>
    <Message key="RemovalNot"/>
  </ToolbarDescription>

  <Toolbar id="bookmarks" entryKind="SubToolbar" keyId="28" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="bookmarks"
           iconName="Bookmarks">
    <Entry path=":bookmark0"/>
    <Entry path=":bookmark1"/>
    <Entry path=":bookmark2"/>
    <Entry path=":bookmark3"/>
    <Entry path=":bookmark4"/>
  </Toolbar>
  <Toolbar id="bookmark0" entryKind="CameraBookmark" bookmarkSlot="0" keyId="0xFFFFFFFF" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet"
           textKey="bookmark0" iconName="Bookmark"/>
  <Toolbar id="bookmark1" entryKind="CameraBookmark" bookmarkSlot="1" keyId="0xFFFFFFFF" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet"
           textKey="bookmark1" iconName="Bookmark"/>
  <Toolbar id="bookmark2" entryKind="CameraBookmark" bookmarkSlot="2" keyId="0xFFFFFFFF" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet"
           textKey="bookmark2" iconName="Bookmark"/>
  <Toolbar id="bookmark3" entryKind="CameraBookmark" bookmarkSlot="3" keyId="0xFFFFFFFF" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet"
           textKey="bookmark3" iconName="Bookmark"/>
  <Toolbar id="bookmark4" entryKind="CameraBookmark" bookmarkSlot="4" keyId="0xFFFFFFFF" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet"
           textKey="bookmark4" iconName="Bookmark"/>

  <Toolbar id="menu" entryKind="PauseMenu" keyId="0xFFFFFFFF" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="menu"
           iconName="Menu"/>
  <Toolbar id="slower" entryKind="SpeedDown" keyId="0xFFFFFFFF" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="slower"
           iconName="Slower"/>
  <Toolbar id="faster" entryKind="SpeedUp" keyId="0xFFFFFFFF" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="faster"
           iconName="Faster"/>
  <Toolbar id="pause" entryKind="Pause" keyId="0xFFFFFFFF" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="pause"
           iconName="Pause"/>
  <Toolbar id="resume" entryKind="Resume" keyId="0xFFFFFFFF" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="resume"
           iconName="Resume"/>
  <Toolbar id="speed" entryKind="SpeedLabel" keyId="0xFFFFFFFF" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="speed"/>

  <!-- The professions window (Game/Presentation/Professions.rsc), in the town bar; no key. -->
  <Toolbar id="professions" entryKind="DescriptionWindow" keyId="0xFFFFFFFF"
           targetDescription="Game/Presentation/Professions.rsc"/>

  <!-- The map window (Game/Presentation/Map.rsc), its text and icon from that type; no key. -->
  <Toolbar id="map" entryKind="DescriptionWindow" keyId="0xFFFFFFFF" targetDescription="Game/Presentation/Map.rsc"/>
  <!-- The event log window (Game/Presentation/EventLog.rsc), in the town bar; no key. -->
  <Toolbar id="eventLog" entryKind="DescriptionWindow" keyId="0xFFFFFFFF"
           targetDescription="Game/Presentation/EventLog.rsc"/>

  <!-- The help window (Game/Help/HelpWindow.rsc), its text and icon from that type; no key. -->
  <Toolbar id="help" entryKind="DescriptionWindow" keyId="0xFFFFFFFF" targetDescription="Game/Help/HelpWindow.rsc"/>
</Resources>
