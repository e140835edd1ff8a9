<ExternalList>
  <!-- What the game loads once at start-up, found here by path: the menus' lists, the texts of the input actions,
       input names and general labels, the interface sounds, the cursors and the interface's sprite sheet. -->
  <Resource path="Game/Achievement/AchievementList.rsc"/>
  <Resource path="Game/Scenario/ScenarioList.rsc"/>
  <Resource path="Game/Climate/ClimateList.rsc"/>
  <Resource path="Game/StartCondition/StartConditions.rsc"/>
  <Resource path="Game/Terrain/TerrainList.rsc"/>
  <Resource path="Dialog/StringTable.rsc:gameKeys"/>
  <Resource path="Dialog/StringTable.rsc:keyNames"/>
  <Resource path="Dialog/StringTable.rsc:globalNames"/>
  <Resource path="Audio/UI/AlertEffect.rsc"/>
  <Resource path="Audio/UI/ButtonDownEffect.rsc"/>
  <Resource path="Audio/UI/ButtonUpEffect.rsc"/>
  <Resource path="Audio/UI/BeginDragEffect.rsc"/>
  <Resource path="Audio/UI/EndDragEffect.rsc"/>
  <Resource path="Audio/UI/PlacementMoveEffect.rsc"/>
  <Resource path="Audio/UI/PlacementThunkEffect.rsc"/>
  <Resource path="Audio/UI/PlacementErrorEffect.rsc"/>
  <Resource path="Audio/UI/WarningEffect.rsc"/>
  <Resource path="Cursor/Arrow.rsc"/>
  <Resource path="Cursor/Hand.rsc"/>
  <Resource path="Cursor/Hourglass.rsc"/>
  <Resource path="Cursor/Move.rsc"/>
  <Resource path="Cursor/Query.rsc"/>
  <Resource path="Cursor/Place.rsc"/>
  <Resource path="Dialog/SpriteSheet.rsc"/>
</ExternalList>
