<ExternalList>
  <!-- What only the main menu shows, loaded with the menu so that it stays cached while the menu runs and is
       released when a game starts: the menu music and the houses and trees of the village behind the menu (the
       scene's sky and terrain materials are global resources, shared with the game). -->
  <Resource path="Audio/Music/Menu.rsc"/>
  <Resource path="Game/MenuScene/Models.rsc:house"/>
  <Resource path="Game/MenuScene/Models.rsc:longHouse"/>
  <Resource path="Game/MenuScene/Models.rsc:broadleaf"/>
  <Resource path="Game/MenuScene/Models.rsc:pine"/>
</ExternalList>
