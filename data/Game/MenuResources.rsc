<ExternalList>
  <!-- What only the main menu shows, loaded with the menu so that it stays cached while the menu runs and is
       released when a game starts: the menu music and the houses and trees of the village behind the menu (the
       scene's sky and terrain materials are global resources, shared with the game). -->
  <Resource path="Audio/Music/Menu.rsc"/>
  <Resource path="Models/Building/House.rsc:finished"/>
  <Resource path="Models/Building/RowHouse.rsc:finished"/>
  <Resource path="Models/Nature/Broadleaf.rsc:stage3"/>
  <Resource path="Models/Nature/Pine.rsc:stage3"/>
</ExternalList>
