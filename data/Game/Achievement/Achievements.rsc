<Resources>
  <!-- The achievements, each a title, a description, a picture and the goals that award it once all are met in a
       running game: "village" a town of forty, "trader" a trade total of 1000, "founders" the fifth year reached.
       Statistic 13 is the trade total and 26 the calendar year; comparison 10 is "at least". -->
  <StringTable id="texts">
    <Entry name="villageTitle">Village of forty</Entry>
    <Entry name="villageDescription">Grow a town of forty townsfolk.</Entry>
    <Entry name="villageGoal">Have forty townsfolk.</Entry>
    <Entry name="traderTitle">Trader</Entry>
    <Entry name="traderDescription">Trade goods worth 1000 at the trading post.</Entry>
    <Entry name="traderGoal">Trade goods worth 1000.</Entry>
    <Entry name="foundersTitle">Founders</Entry>
    <Entry name="foundersDescription">Keep a town going into its fifth year.</Entry>
    <Entry name="foundersGoal">Reach the fifth year.</Entry>
  </StringTable>

  <SpriteSheet id="pictures" material="Material/UI/UIMaterial.rsc">
    <Sprite name="Village" picture="../Icons/Toolbar/Homes.png"/>
    <Sprite name="Trader" picture="../Building/TradeIcons/OrderWares.png"/>
    <Sprite name="Founders" picture="../Icons/Toolbar/Town.png"/>
  </SpriteSheet>

  <Achievement id="village" stringTable=":texts" title="villageTitle" description="villageDescription"
      spriteSheet=":pictures" spriteName="Village">
    <Goal path=":villageGoal"/>
  </Achievement>
  <PopulationGoal id="villageGoal" stringTable=":texts" text="villageGoal" population="40"/>

  <Achievement id="trader" stringTable=":texts" title="traderTitle" description="traderDescription"
      spriteSheet=":pictures" spriteName="Trader">
    <Goal path=":traderGoal"/>
  </Achievement>
  <StatGoal id="traderGoal" stringTable=":texts" text="traderGoal" statistic="13" comparison="10" value="1000"/>

  <Achievement id="founders" stringTable=":texts" title="foundersTitle" description="foundersDescription"
      spriteSheet=":pictures" spriteName="Founders">
    <Goal path=":foundersGoal"/>
  </Achievement>
  <StatGoal id="foundersGoal" stringTable=":texts" text="foundersGoal" statistic="26" comparison="10" value="5"/>
</Resources>
