<ExternalList>
  <!-- What the game loads once at start-up, found here by path: the menus' lists, the texts of the input actions,
       input names and general labels, the interface sounds, the cursors, the interface's sprite sheet and its fonts,
       and what both the menu's scene and a game draw: the sky's dome and the terrain's materials (a terrain finds
       its generator's materials only when they are loaded). Whatever more than one loop shows belongs here: a
       resource found again by a later loop keeps only itself loaded, not what it points to, so a font's glyph sheet
       or a material's programs and textures stay only while the loop that first loaded them does. -->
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
  <Resource path="Font/Heading.rsc"/>
  <Resource path="Font/Body.rsc"/>
  <Resource path="Models/Sky/SkyMesh.rsc"/>
  <Resource path="Material/Terrain/Ground.rsc"/>
  <Resource path="Material/Terrain/River.rsc"/>
  <Resource path="Material/Terrain/Lake.rsc"/>
</ExternalList>
