<Resources>
  <!-- The trade post: a 3 x 4 building on the shore, its back three rows on flat ground or land and its front row on
       the water, where merchants' boats dock at its "boat" point. Its model is Models/Building/TradePost.rsc, whose
       "use" point is behind it on the land, whose two "build" points are at the sides and whose two "create" points
       further behind are the corners of the pen that bought animals are put in. It is raised as a construction site: its
       ground cleared, 20 logs and 6 stones brought and 24 steps of work by builders, showing its two construction
       stages before the finished post. It employs two traders, who fill its storage of 300 units of any good towards
       the amounts the player orders and take what it holds beyond them back to the town's storage. Its status icons
       are the buildings' (Game/Icons/Icons.rsc:building); its window is the trade window
       (Game/Presentation/Windows.rsc:tradePost). The trade description is the kind's last controller, so
       that the post's own states follow operating. -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":build"/>
    <Description path=":work"/>
    <Description path=":storage"/>
    <Description path=":map"/>
    <Description path="Game/Presentation/Ground.rsc:site"/>
    <Description path=":zone"/>
    <Description path=":model"/>
    <Description path=":picking"/>
    <Description path=":interact"/>
    <Description path="Game/Presentation/Fire.rsc:particles"/>
    <Description path="Game/Presentation/Fire.rsc:sound"/>
    <Description path="Game/Presentation/Fire.rsc:fire"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path=":placed"/>
    <Description path=":toolbar"/>
    <Description path=":highlight"/>
    <Description path=":destroy"/>
    <Description path=":machine"/>
    <Description path="Game/Presentation/Windows.rsc:tradePost"/>
    <Description path=":trade"/>
  </ComponentDescription>
  <ClearAreaDescription id="clear"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:trader"/>
  <BuildDescription id="build" steps="24">
    <Material good="Game/Goods/Goods.rsc:logs" amount="20"/>
    <Material good="Game/Goods/Goods.rsc:stone" amount="6"/>
  </BuildDescription>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="0" maxWorkers="2"/>
  <StorageDescription id="storage" capacity="300" acceptedMask="0xFFFFFFFF"/>
  <MapDescription id="map" tileType="4" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF9C7A4C"/>
  <!-- Its footprint an obstacle from its placing on; the town counts it (the town bar's trade window button finds it). -->
  <ZoneDescription id="zone"/>
  <!-- Rows from the front (the water, +y of the model) to the back: the front row on shallow or deep water (types 7
       and 8), the others on flat ground or land (types 2 and 10). -->
  <CreatePlacedDescription id="placed" width="3" height="4">
    <LayoutMask mask="0x404"/>
    <LayoutMask mask="0x180"/>
    <Layout>
      111
      000
      000
      000
    </Layout>
  </CreatePlacedDescription>
  <!-- The model's one set: the two construction stages, then the finished post. -->
  <ModelDescription id="model" defaultMeshVariant="2">
    <ModelSet>
      <Mesh path="Models/Building/TradePost.rsc:stage0"/>
      <Mesh path="Models/Building/TradePost.rsc:stage1"/>
      <Mesh path="Models/Building/TradePost.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <PickingDescription id="picking">
    <ModelSet>
      <Variant mesh="Models/Building/TradePost.rsc:stage0Picking"/>
      <Variant mesh="Models/Building/TradePost.rsc:stage1Picking"/>
      <Variant mesh="Models/Building/TradePost.rsc:finishedPicking"/>
    </ModelSet>
  </PickingDescription>
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/TradePost.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/TradePost.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/TradePost.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <InteractDescription id="interact" pointList="Models/Building/TradePost.rsc:finishedPoints"/>
  <!-- Its life cycle: once damaged it wears its model's charred skin (material list 1) and sinks no lower than
       its second construction stage; its ruin keeps its trodden ground. -->
  <DestroyDescription id="destroy" damagedMaterialSet="1" ruinDecalVariant="0" lowestDamageStage="1"/>
  <StateMachineDescription id="machine"/>

  <!-- The merchants: a grain dealer bringing every food, who buys building materials at their value and wares at
       three quarters of it; a smith bringing tools and iron, who buys food and fuel at their value and building
       materials at three quarters; a clothier bringing clothes and herbs, who buys food at its value and wares at
       three quarters. The next trader sets out 2 to 4 months after the last one left in a town of fewer than 20
       citizens, 1.5 to 2.5 months in a larger one, and sails up the river; each stays 3 months, so that about two
       come a year, bringing bigger cargoes in smaller lots as the town grows. A trade exposes the town to disease for
       3 months. -->
  <TradeDescription id="trade" boat=":boat" spriteSheet=":orderIcons" stringTable=":texts" exposure="0.333"
                    exposureMonths="3">
    <Category flagMask="food" sprite="OrderFood" text="OrderFood"/>
    <Category flagMask="wood stone iron" sprite="OrderBuilding" text="OrderBuilding"/>
    <Category flagMask="tools clothes herbs" sprite="OrderWares" text="OrderWares"/>
    <Category flagMask="fuel" sprite="OrderFuel" text="OrderFuel"/>
    <Merchant stringTable=":texts" name="MerchantGrain" offerFlags="food" wantedFlags="wood stone"
              acceptedFlags="tools clothes" volume="160"/>
    <Merchant stringTable=":texts" name="MerchantSmith" wantedFlags="food fuel" acceptedFlags="wood stone"
              volume="80">
      <Good good="Game/Goods/Goods.rsc:tools"/>
      <Good good="Game/Goods/Goods.rsc:iron"/>
    </Merchant>
    <Merchant stringTable=":texts" name="MerchantClothier" offerFlags="clothes herbs" wantedFlags="food"
              acceptedFlags="tools herbs" volume="80"/>
    <Arrival populationLimit="20" baseMonths="3" spreadMonths="1" volumeDivisor="20" lotDivisor="1"/>
    <Arrival populationLimit="60" baseMonths="2" spreadMonths="0.5" volumeDivisor="10" lotDivisor="2"/>
    <Arrival populationLimit="200" baseMonths="2" spreadMonths="0.5" volumeDivisor="5" lotDivisor="2"/>
  </TradeDescription>
  <StringTable id="texts">
    <Entry name="OrderFood">Food</Entry>
    <Entry name="OrderBuilding">Building materials</Entry>
    <Entry name="OrderWares">Tools, clothes and herbs</Entry>
    <Entry name="OrderFuel">Fuel</Entry>
    <Entry name="MerchantGrain">Grain dealer</Entry>
    <Entry name="MerchantSmith">Smith</Entry>
    <Entry name="MerchantClothier">Clothier</Entry>
    <Entry name="TradePost">Trade Post</Entry>
    <Entry name="TradePostTip">Trade Post: merchants' boats dock here to buy and sell; it stands on a river's shore, its front row on the water.</Entry>
    <Entry name="PlaceHere">Click to place the @0.</Entry>
    <Entry name="PlaceNot">The @0 cannot stand here.</Entry>
  </StringTable>
  <!-- The order categories' icons, drawn by tools/trade-icons/DrawTradeIcons.py. -->
  <SpriteSheet id="orderIcons" material="Material/UI/UIMaterial.rsc">
    <Sprite name="OrderFood" picture="TradeIcons/OrderFood.png"/>
    <Sprite name="OrderBuilding" picture="TradeIcons/OrderBuilding.png"/>
    <Sprite name="OrderWares" picture="TradeIcons/OrderWares.png"/>
    <Sprite name="OrderFuel" picture="TradeIcons/OrderFuel.png"/>
  </SpriteSheet>

  <!-- The merchants' boat: the model of Models/Transport/Boat.rsc with its four animations (0 docked, 1 sailing,
       2 docking, 3 leaving the dock), moved as a character at a fixed height on the water, and driven by its boat
       controller. It is updated with the animals. -->
  <ComponentDescription id="boat" updateGroup="1">
    <Description path=":boatModel"/>
    <Description path=":boatCharacter"/>
    <Description path=":boatMachine"/>
    <Description path=":boatController"/>
  </ComponentDescription>
  <ModelDescription id="boatModel" defaultMeshVariant="0">
    <ModelSet animationGroup="Models/Transport/Boat.rsc:boatAnimations">
      <Mesh path="Models/Transport/Boat.rsc:boat"/>
    </ModelSet>
  </ModelDescription>
  <CharacterDescription id="boatCharacter" Radius="1.0" TurnDamping="0.95" FixedHeight="true" Height="-0.1"/>
  <StateMachineDescription id="boatMachine"/>
  <BoatDescription id="boatController"/>
  <!-- Its toolbar button; the placement messages are the placement tool's: placeable, then not. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="TradePost"
                      textTable=":texts" nameKey="TradePost" secondTextKey="TradePost" tooltipKey="TradePostTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
</Resources>
