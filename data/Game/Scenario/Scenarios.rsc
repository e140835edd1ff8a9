<Resources>
  <!-- The scenarios. "riverside" is a free one: a new map of the river valley's smallest size with the settlers'
       start, in the temperate climate, with disasters, and no goals to meet. Its picture is the storage yard's. -->
  <StringTable id="texts">
    <Entry name="riversideTitle">Riverside</Entry>
    <Entry name="riversideDescription">A small valley with a river, mild years and a handful of settlers. Build as you like.</Entry>
  </StringTable>

  <SpriteSheet id="pictures" material="Material/UI/UIMaterial.rsc">
    <Sprite name="Riverside" picture="../Icons/Toolbar/StorageYard.png"/>
  </SpriteSheet>

  <Scenario id="riverside" stringTable=":texts" title="riversideTitle" description="riversideDescription"
      spriteSheet=":pictures" spriteName="Riverside" townName="Alderford" seed="7301" mapSizeIndex="0"
      disasters="true" listGroup="false" mapGenerator="Game/StartCondition/Settlers.rsc"
      terrainGenerator="Game/Terrain/RiverValley.rsc" climateGenerator="Game/Climate/Climates.rsc:temperate"/>
</Resources>
