<Resources>
  <!-- The toolbar's tree, the root bar shown at the bottom right of a running game (its dialog is
       Dialog/Toolbar.rsc). Each Toolbar is one entry; the Entry children of a SubToolbar entry make the bar it opens
       above itself. Tool entries take their text and icon from their building type's ToolbarDescription, the others
       from the table ":texts" and the sheet Game/Icons/Icons.rsc:toolbarSheet. Key ids are the game's actions:
       24-28 the keys F1-F5 of the bar's categories, 35 on the digits 1-0 of a category's tools, 0xFFFFFFFF none.
       The pause menu's entry is always on Cancel (Esc). -->
  <StringTable id="texts">
    <Entry name="homes">Homes and care</Entry>
    <Entry name="food">Food</Entry>
    <Entry name="industry">Materials and crafts</Entry>
    <Entry name="town">Town and trade</Entry>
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
  </StringTable>

  <Toolbar>
    <Entry path=":homes"/>
    <Entry path=":food"/>
    <Entry path=":industry"/>
    <Entry path=":town"/>
    <Entry path=":bookmarks"/>
    <Entry path=":menu"/>
    <Entry path=":slower"/>
    <Entry path=":speed"/>
    <Entry path=":faster"/>
    <Entry path=":pause"/>
    <Entry path=":resume"/>
    <Entry path=":help"/>
  </Toolbar>

  <Toolbar id="homes" entryKind="SubToolbar" keyId="24" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="homes"
           iconName="Homes">
    <Entry path=":buildHouse"/>
    <Entry path=":buildLonghouse"/>
    <Entry path=":buildWell"/>
    <Entry path=":buildCemetery"/>
  </Toolbar>
  <Toolbar id="buildHouse" entryKind="BuildTool" keyId="35" targetDescription="Game/Building/House.rsc"/>
  <Toolbar id="buildLonghouse" entryKind="BuildTool" keyId="36" targetDescription="Game/Building/Longhouse.rsc"/>
  <Toolbar id="buildWell" entryKind="BuildTool" keyId="37" targetDescription="Game/Building/Well.rsc"/>
  <Toolbar id="buildCemetery" entryKind="BuildTool" keyId="38" targetDescription="Game/Building/Cemetery.rsc"/>

  <Toolbar id="food" entryKind="SubToolbar" keyId="25" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="food"
           iconName="Food">
    <Entry path=":buildCropField"/>
    <Entry path=":buildHuntingLodge"/>
    <Entry path=":buildFishingDock"/>
  </Toolbar>
  <Toolbar id="buildCropField" entryKind="BuildTool" keyId="35" targetDescription="Game/Building/CropField.rsc"/>
  <Toolbar id="buildHuntingLodge" entryKind="BuildTool" keyId="36" targetDescription="Game/Building/HuntingLodge.rsc"/>
  <Toolbar id="buildFishingDock" entryKind="BuildTool" keyId="37" targetDescription="Game/Building/FishingDock.rsc"/>

  <Toolbar id="industry" entryKind="SubToolbar" keyId="26" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="industry"
           iconName="Industry">
    <Entry path=":buildForester"/>
    <Entry path=":buildQuarry"/>
    <Entry path=":buildMine"/>
    <Entry path=":buildFirewoodWorkshop"/>
    <Entry path=":buildToolmaker"/>
  </Toolbar>
  <Toolbar id="buildForester" entryKind="BuildTool" keyId="35" targetDescription="Game/Building/Forester.rsc"/>
  <Toolbar id="buildQuarry" entryKind="BuildTool" keyId="36" targetDescription="Game/Building/Quarry.rsc"/>
  <Toolbar id="buildMine" entryKind="BuildTool" keyId="37" targetDescription="Game/Building/Mine.rsc"/>
  <Toolbar id="buildFirewoodWorkshop" entryKind="BuildTool" keyId="38" targetDescription="Game/Building/FirewoodWorkshop.rsc"/>
  <Toolbar id="buildToolmaker" entryKind="BuildTool" keyId="39" targetDescription="Game/Building/Toolmaker.rsc"/>

  <Toolbar id="town" entryKind="SubToolbar" keyId="27" textTable=":texts" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" textKey="town"
           iconName="Town">
    <Entry path=":buildStorageYard"/>
    <Entry path=":buildRoad"/>
    <Entry path=":buildTradePost"/>
    <Entry path=":buildTownHall"/>
  </Toolbar>
  <Toolbar id="buildStorageYard" entryKind="BuildTool" keyId="35" targetDescription="Game/Building/StorageYard.rsc"/>
  <Toolbar id="buildRoad" entryKind="BuildTool" keyId="36" targetDescription="Game/Building/Road.rsc"/>
  <Toolbar id="buildTradePost" entryKind="BuildTool" keyId="37" targetDescription="Game/Building/TradePost.rsc"/>
  <Toolbar id="buildTownHall" entryKind="BuildTool" keyId="38" targetDescription="Game/Building/TownHall.rsc"/>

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

  <!-- The help window (Game/Help/HelpWindow.rsc), its text and icon from that type; no key. -->
  <Toolbar id="help" entryKind="DescriptionWindow" keyId="0xFFFFFFFF" targetDescription="Game/Help/HelpWindow.rsc"/>
</Resources>
