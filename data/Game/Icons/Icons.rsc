<Resources>
  <!-- The icons of the town's entities, drawn by tools/entity-icons/DrawEntityIcons.py. Status icons float over
       citizens and buildings, sprite i of a sheet showing status bit i (see the script for their meanings), drawn
       with the status icon material; the toolbar's icons of the building kinds and of its own
       buttons are drawn with the interface's. -->
  <SpriteSheet id="citizenSheet" material="Material/StatusIcon/StatusIcon.rsc:material">
    <Sprite name="Homeless" picture="Status/Citizen0Homeless.png"/>
    <Sprite name="Hungry" picture="Status/Citizen1Hungry.png"/>
    <Sprite name="Cold" picture="Status/Citizen2Cold.png"/>
    <Sprite name="Jobless" picture="Status/Citizen3Jobless.png"/>
    <Sprite name="NeedsTool" picture="Status/Citizen4NeedsTool.png"/>
    <Sprite name="Sick" picture="Status/Citizen5Sick.png"/>
  </SpriteSheet>
  <SpriteSheet id="buildingSheet" material="Material/StatusIcon/StatusIcon.rsc:material">
    <Sprite name="ClosedSite" picture="Status/Building0ClosedSite.png"/>
    <Sprite name="Closed" picture="Status/Building1Closed.png"/>
    <Sprite name="AtLimit" picture="Status/Building2AtLimit.png"/>
    <Sprite name="InputsMissing" picture="Status/Building3InputsMissing.png"/>
    <Sprite name="NoWorkers" picture="Status/Building4NoWorkers.png"/>
    <Sprite name="TakenDown" picture="Status/Building5TakenDown.png"/>
    <Sprite name="NoFood" picture="Status/Building6NoFood.png"/>
    <Sprite name="NoFuel" picture="Status/Building7NoFuel.png"/>
  </SpriteSheet>
  <SpriteSheet id="toolbarSheet" material="Material/UI/UIMaterial.rsc">
    <Sprite name="StorageYard" picture="Toolbar/StorageYard.png"/>
    <Sprite name="House" picture="Toolbar/House.png"/>
    <Sprite name="Forester" picture="Toolbar/Forester.png"/>
    <Sprite name="CropField" picture="Toolbar/CropField.png"/>
    <Sprite name="Road" picture="Toolbar/Road.png"/>
    <Sprite name="Clear" picture="Toolbar/Clear.png"/>
    <Sprite name="RemoveRoad" picture="Toolbar/RemoveRoad.png"/>
    <Sprite name="Demolish" picture="Toolbar/Demolish.png"/>
    <Sprite name="CancelRemoval" picture="Toolbar/CancelRemoval.png"/>
    <Sprite name="Prioritize" picture="Toolbar/Prioritize.png"/>
    <Sprite name="Bridge" picture="Toolbar/Bridge.png"/>
    <Sprite name="Pen" picture="Toolbar/Pen.png"/>
    <Sprite name="Routes" picture="Toolbar/Routes.png"/>
    <Sprite name="TownHall" picture="Toolbar/TownHall.png"/>
    <Sprite name="Longhouse" picture="Toolbar/Longhouse.png"/>
    <Sprite name="Well" picture="Toolbar/Well.png"/>
    <Sprite name="Cemetery" picture="Toolbar/Cemetery.png"/>
    <Sprite name="HuntingLodge" picture="Toolbar/HuntingLodge.png"/>
    <Sprite name="FishingDock" picture="Toolbar/FishingDock.png"/>
    <Sprite name="Quarry" picture="Toolbar/Quarry.png"/>
    <Sprite name="Mine" picture="Toolbar/Mine.png"/>
    <Sprite name="FirewoodWorkshop" picture="Toolbar/FirewoodWorkshop.png"/>
    <Sprite name="Toolmaker" picture="Toolbar/Toolmaker.png"/>
    <Sprite name="Tailor" picture="Toolbar/Tailor.png"/>
    <Sprite name="TradePost" picture="Toolbar/TradePost.png"/>
    <Sprite name="Orchard" picture="Toolbar/Orchard.png"/>
    <Sprite name="Pasture" picture="Toolbar/Pasture.png"/>
    <Sprite name="School" picture="Toolbar/School.png"/>
    <Sprite name="Hospital" picture="Toolbar/Hospital.png"/>
    <Sprite name="Chapel" picture="Toolbar/Chapel.png"/>
    <Sprite name="Healer" picture="Toolbar/Healer.png"/>
    <Sprite name="Herbalist" picture="Toolbar/Herbalist.png"/>
    <Sprite name="Tavern" picture="Toolbar/Tavern.png"/>
    <Sprite name="Garden" picture="Toolbar/Garden.png"/>
    <Sprite name="Pillory" picture="Toolbar/Pillory.png"/>
    <Sprite name="Market" picture="Toolbar/Market.png"/>
    <Sprite name="Homes" picture="Toolbar/Homes.png"/>
    <Sprite name="Food" picture="Toolbar/Food.png"/>
    <Sprite name="Industry" picture="Toolbar/Industry.png"/>
    <Sprite name="Town" picture="Toolbar/Town.png"/>
    <Sprite name="Life" picture="Toolbar/Life.png"/>
    <Sprite name="Bookmarks" picture="Toolbar/Bookmarks.png"/>
    <Sprite name="Bookmark" picture="Toolbar/Bookmark.png"/>
    <Sprite name="Menu" picture="Toolbar/Menu.png"/>
    <Sprite name="Pause" picture="Toolbar/Pause.png"/>
    <Sprite name="Resume" picture="Toolbar/Resume.png"/>
    <Sprite name="Slower" picture="Toolbar/Slower.png"/>
    <Sprite name="Faster" picture="Toolbar/Faster.png"/>
    <Sprite name="Help" picture="Toolbar/Help.png"/>
    <Sprite name="Map" picture="Toolbar/Map.png"/>
    <Sprite name="Log" picture="Toolbar/Log.png"/>
  </SpriteSheet>

  <!-- The icons of the kinds a field, an orchard or a pasture works with, as their selection entries show them,
       drawn by tools/kind-icons/DrawKindIcons.py with the interface's material. -->
  <SpriteSheet id="kindSheet" material="Material/UI/UIMaterial.rsc">
    <Sprite name="Wheat" picture="Kinds/Wheat.png"/>
    <Sprite name="FruitTree" picture="Kinds/FruitTree.png"/>
    <Sprite name="Cow" picture="Kinds/Cow.png"/>
  </SpriteSheet>

  <!-- What the entity kinds name: a citizen's icons, half a unit across; a building's, three quarters. -->
  <StatusIconDescription id="citizen" iconSheet=":citizenSheet" iconSize="0.5"/>
  <StatusIconDescription id="building" iconSheet=":buildingSheet" iconSize="0.75"/>
</Resources>
