<Resources>
  <!-- The scenarios. "riverside" is a free one: a new map of the river valley's smallest size with the settlers'
       start, in the temperate climate, with disasters; its goals (the start's ten townsfolk kept, a house, the third
       year reached, and never fewer than five townsfolk) are shown in the pause menu's goal window. Its picture is
       the storage yard's. -->
  <StringTable id="texts">
    <Entry name="riversideTitle">Riverside</Entry>
    <Entry name="riversideDescription">A small valley with a river, mild years and a handful of settlers. Build as you like.</Entry>
    <Entry name="riversidePeople">Keep at least ten townsfolk.</Entry>
    <Entry name="riversideHouse">Build a house.</Entry>
    <Entry name="riversideYear">Reach the third year.</Entry>
    <Entry name="riversideShrink">Never fall below five townsfolk.</Entry>
    <Entry name="holdfastTitle">Holdfast</Entry>
    <Entry name="holdfastDescription">A wider valley with harder winters. Grow to twenty townsfolk and hold them through a whole year of fire, blight and storm.</Entry>
    <Entry name="holdfastPeople">Have at least twenty townsfolk.</Entry>
    <Entry name="holdfastYear">Keep them for a whole year.</Entry>
    <Entry name="tutorialTitle">First steps</Entry>
    <Entry name="tutorialDescription">Found Firstlight, step by step: the window beside the town shows you what to do.</Entry>
  </StringTable>

  <SpriteSheet id="pictures" material="Material/UI/UIMaterial.rsc">
    <Sprite name="Riverside" picture="../Icons/Toolbar/StorageYard.png"/>
    <Sprite name="Holdfast" picture="../Icons/Toolbar/Longhouse.png"/>
    <Sprite name="Tutorial" picture="../Tutorial/Pictures/Welcome.png"/>
  </SpriteSheet>

  <Scenario id="riverside" stringTable=":texts" title="riversideTitle" description="riversideDescription"
      spriteSheet=":pictures" spriteName="Riverside" townName="Alderford" seed="7301" mapSizeIndex="0"
      disasters="true" listGroup="false" mapGenerator="Game/StartCondition/Settlers.rsc"
      terrainGenerator="Game/Terrain/RiverValley.rsc" climateGenerator="Game/Climate/Climates.rsc:temperate">
    <Goal path=":riversidePeople"/>
    <Goal path=":riversideHouse"/>
    <Goal path=":riversideYear"/>
    <Goal path=":riversideShrink"/>
  </Scenario>
  <PopulationGoal id="riversidePeople" stringTable=":texts" text="riversidePeople" population="10"/>
  <BuildingGoal id="riversideHouse" stringTable=":texts" text="riversideHouse">
    <Building path="Game/Building/House.rsc"/>
  </BuildingGoal>
  <!-- Statistic 26 is the calendar year, 10 the comparison "at least"; statistic 5 is the population, 4 "below". -->
  <StatGoal id="riversideYear" stringTable=":texts" text="riversideYear" statistic="26" comparison="10" value="3"/>
  <StatGoal id="riversideShrink" stringTable=":texts" text="riversideShrink" statistic="5" comparison="4" value="5"
      failOnMatch="true"/>

  <!-- "holdfast": the river valley's middle size in the northern climate, with disasters; met once the town has had
       twenty townsfolk without a break for a year (a time goal of an hour of game time, twelve months of 300 s, over
       the population goal before it). Its picture is the longhouse's. -->
  <Scenario id="holdfast" stringTable=":texts" title="holdfastTitle" description="holdfastDescription"
      spriteSheet=":pictures" spriteName="Holdfast" townName="Harrowmere" seed="5519" mapSizeIndex="1"
      disasters="true" listGroup="false" mapGenerator="Game/StartCondition/Settlers.rsc"
      terrainGenerator="Game/Terrain/RiverValley.rsc" climateGenerator="Game/Climate/Climates.rsc:northern">
    <Goal path=":holdfastPeople"/>
    <Goal path=":holdfastYear"/>
  </Scenario>
  <PopulationGoal id="holdfastPeople" stringTable=":texts" text="holdfastPeople" population="20"/>
  <TimeGoal id="holdfastYear" stringTable=":texts" text="holdfastYear" hours="1"/>

  <!-- "tutorial" is the tutorial (Game/Tutorial/Tutorial.rsc) on the river valley's smallest map without disasters,
       listed by the tutorial window; its one goal runs the tutorial to its end. -->
  <Scenario id="tutorial" stringTable=":texts" title="tutorialTitle" description="tutorialDescription"
      spriteSheet=":pictures" spriteName="Tutorial" townName="Firstlight" seed="28" mapSizeIndex="0"
      disasters="false" listGroup="true" mapGenerator="Game/StartCondition/Settlers.rsc"
      terrainGenerator="Game/Terrain/RiverValley.rsc" climateGenerator="Game/Climate/Climates.rsc:temperate">
    <Goal path="Game/Tutorial/Tutorial.rsc:finish"/>
  </Scenario>
</Resources>
