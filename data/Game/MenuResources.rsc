<ExternalList>
  <!-- What the main menu shows, loaded with the menu so that it stays cached while the menu runs and is released
       when a game starts: the music, and the terrain materials, sky and models of the village behind the menu. -->
  <Resource path="Audio/Music/Menu.rsc"/>
  <Resource path="Material/Terrain/Ground.rsc"/>
  <Resource path="Material/Terrain/River.rsc"/>
  <Resource path="Material/Terrain/Lake.rsc"/>
  <Resource path="Models/Sky/SkyMesh.rsc"/>
  <Resource path="Game/MenuScene/Models.rsc:house"/>
  <Resource path="Game/MenuScene/Models.rsc:longHouse"/>
  <Resource path="Game/MenuScene/Models.rsc:broadleaf"/>
  <Resource path="Game/MenuScene/Models.rsc:pine"/>
</ExternalList>
