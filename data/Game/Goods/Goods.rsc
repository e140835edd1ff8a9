<Resources>
  <!-- The yields are in the units a citizen eats (about a hundred a year): a grown tree leaves 6 logs, a reaped tile of
       wheat 10, a fruit tree's picking 20, a hunted or butchered animal 20 meat (an educated worker's more). -->
  <!-- The town's goods, each the entity kind of its pile: a 1 x 1 footprint that citizens walk around, the pile's
       model of Models/Goods, its pickup work and the raw material (flags, storage size, yields), whose name is in
       the table "texts" and whose icon is the sheet "icons"'s sprite of that name. The icons are drawn by
       tools/goods-icons/DrawGoodsIcons.py. Warm clothes are clothes with the bit 0x8000 of warmth. Every good has its
       trade value: the value of a unit, the lot a merchant offers of it and its smallest lot, with the raw
       material's icon and name. Model set 1 holds the good's piles in a storage, smallest to full, which a storage
       display shows. -->
  <MapDescription id="map" tileType="3" occupyOnAdd="true"/>
  <WorkDescription id="work"/>

  <ComponentDescription id="logs" updateGroup="4">
    <Description path=":logsModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":logsMaterial"/>
    <Description path=":logsValue"/>
  </ComponentDescription>
  <ModelDescription id="logsModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:logs2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:logs0"/>
      <Mesh path="Models/Goods/Piles.rsc:logs1"/>
      <Mesh path="Models/Goods/Piles.rsc:logs2"/>
      <Mesh path="Models/Goods/Piles.rsc:logs3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="logsMaterial" icon=":icons" stringTable=":texts" name="Logs" secondName="LogsPlural"
                          flags="wood" yield="6" educatedYield="8"/>
  <ValueDescription id="logsValue" spriteSheet=":icons" sprite="Logs" stringTable=":texts" text="Logs" value="3"
                    lotSize="100" minimumLot="20"/>

  <ComponentDescription id="stone" updateGroup="4">
    <Description path=":stoneModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":stoneMaterial"/>
    <Description path=":stoneValue"/>
  </ComponentDescription>
  <ModelDescription id="stoneModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:stone2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:stone0"/>
      <Mesh path="Models/Goods/Piles.rsc:stone1"/>
      <Mesh path="Models/Goods/Piles.rsc:stone2"/>
      <Mesh path="Models/Goods/Piles.rsc:stone3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="stoneMaterial" icon=":icons" stringTable=":texts" name="Stone" secondName="StonePlural"
                          flags="stone"/>
  <ValueDescription id="stoneValue" spriteSheet=":icons" sprite="Stone" stringTable=":texts" text="Stone" value="3"
                    lotSize="100" minimumLot="20"/>

  <ComponentDescription id="iron" updateGroup="4">
    <Description path=":ironModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":ironMaterial"/>
    <Description path=":ironValue"/>
  </ComponentDescription>
  <ModelDescription id="ironModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:iron2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:iron0"/>
      <Mesh path="Models/Goods/Piles.rsc:iron1"/>
      <Mesh path="Models/Goods/Piles.rsc:iron2"/>
      <Mesh path="Models/Goods/Piles.rsc:iron3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="ironMaterial" icon=":icons" stringTable=":texts" name="Iron" secondName="IronPlural"
                          flags="iron"/>
  <ValueDescription id="ironValue" spriteSheet=":icons" sprite="Iron" stringTable=":texts" text="Iron" value="8"
                    lotSize="60" minimumLot="10"/>

  <ComponentDescription id="firewood" updateGroup="4">
    <Description path=":firewoodModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":firewoodMaterial"/>
    <Description path=":firewoodValue"/>
  </ComponentDescription>
  <ModelDescription id="firewoodModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:firewood2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:firewood0"/>
      <Mesh path="Models/Goods/Piles.rsc:firewood1"/>
      <Mesh path="Models/Goods/Piles.rsc:firewood2"/>
      <Mesh path="Models/Goods/Piles.rsc:firewood3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="firewoodMaterial" icon=":icons" stringTable=":texts" name="Firewood" secondName="FirewoodPlural"
                          flags="fuel firewood"/>
  <ValueDescription id="firewoodValue" spriteSheet=":icons" sprite="Firewood" stringTable=":texts" text="Firewood" value="2"
                    lotSize="100" minimumLot="20"/>

  <ComponentDescription id="wheat" updateGroup="4">
    <Description path=":wheatModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":wheatMaterial"/>
    <Description path=":wheatValue"/>
  </ComponentDescription>
  <ModelDescription id="wheatModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:food2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:food0"/>
      <Mesh path="Models/Goods/Piles.rsc:food1"/>
      <Mesh path="Models/Goods/Piles.rsc:food2"/>
      <Mesh path="Models/Goods/Piles.rsc:food3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="wheatMaterial" icon=":icons" stringTable=":texts" name="Wheat" secondName="WheatPlural"
                          flags="food foodGroup1" spare="3" yield="10"
                          educatedYield="12"/>
  <ValueDescription id="wheatValue" spriteSheet=":icons" sprite="Wheat" stringTable=":texts" text="Wheat" value="2"
                    lotSize="120" minimumLot="20"/>

  <ComponentDescription id="vegetables" updateGroup="4">
    <Description path=":vegetablesModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":vegetablesMaterial"/>
    <Description path=":vegetablesValue"/>
  </ComponentDescription>
  <ModelDescription id="vegetablesModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:food2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:food0"/>
      <Mesh path="Models/Goods/Piles.rsc:food1"/>
      <Mesh path="Models/Goods/Piles.rsc:food2"/>
      <Mesh path="Models/Goods/Piles.rsc:food3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="vegetablesMaterial" icon=":icons" stringTable=":texts" name="Vegetables" secondName="VegetablesPlural"
                          flags="food foodGroup2"/>
  <ValueDescription id="vegetablesValue" spriteSheet=":icons" sprite="Vegetables" stringTable=":texts" text="Vegetables" value="2"
                    lotSize="120" minimumLot="20"/>

  <ComponentDescription id="fruit" updateGroup="4">
    <Description path=":fruitModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":fruitMaterial"/>
    <Description path=":fruitValue"/>
  </ComponentDescription>
  <ModelDescription id="fruitModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:fruit2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:fruit0"/>
      <Mesh path="Models/Goods/Piles.rsc:fruit1"/>
      <Mesh path="Models/Goods/Piles.rsc:fruit2"/>
      <Mesh path="Models/Goods/Piles.rsc:fruit3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="fruitMaterial" icon=":icons" stringTable=":texts" name="Fruit" secondName="FruitPlural"
                          flags="food foodGroup2" yield="20" educatedYield="25"/>
  <ValueDescription id="fruitValue" spriteSheet=":icons" sprite="Fruit" stringTable=":texts" text="Fruit" value="3"
                    lotSize="100" minimumLot="20"/>

  <ComponentDescription id="meat" updateGroup="4">
    <Description path=":meatModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":meatMaterial"/>
    <Description path=":meatValue"/>
  </ComponentDescription>
  <ModelDescription id="meatModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:meat2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:meat0"/>
      <Mesh path="Models/Goods/Piles.rsc:meat1"/>
      <Mesh path="Models/Goods/Piles.rsc:meat2"/>
      <Mesh path="Models/Goods/Piles.rsc:meat3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="meatMaterial" icon=":icons" stringTable=":texts" name="Meat" secondName="MeatPlural"
                          flags="food foodGroup3" yield="20" educatedYield="25"/>
  <ValueDescription id="meatValue" spriteSheet=":icons" sprite="Meat" stringTable=":texts" text="Meat" value="4"
                    lotSize="80" minimumLot="10"/>

  <ComponentDescription id="fish" updateGroup="4">
    <Description path=":fishModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":fishMaterial"/>
    <Description path=":fishValue"/>
  </ComponentDescription>
  <ModelDescription id="fishModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:fish2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:fish0"/>
      <Mesh path="Models/Goods/Piles.rsc:fish1"/>
      <Mesh path="Models/Goods/Piles.rsc:fish2"/>
      <Mesh path="Models/Goods/Piles.rsc:fish3"/>
    </ModelSet>
  </ModelDescription>
  <!-- A fishing step's catch is its yield scaled by the dock's water and its neighbours: 6 fish from a dock alone on
       open water, 8 for an educated fisher. -->
  <RawMaterialDescription id="fishMaterial" icon=":icons" stringTable=":texts" name="Fish" secondName="FishPlural"
                          flags="food foodGroup4" yield="6" educatedYield="8"/>
  <ValueDescription id="fishValue" spriteSheet=":icons" sprite="Fish" stringTable=":texts" text="Fish" value="3"
                    lotSize="80" minimumLot="10"/>

  <ComponentDescription id="tools" updateGroup="4">
    <Description path=":toolsModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":toolsMaterial"/>
    <Description path=":toolsValue"/>
  </ComponentDescription>
  <ModelDescription id="toolsModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:tools2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:tools0"/>
      <Mesh path="Models/Goods/Piles.rsc:tools1"/>
      <Mesh path="Models/Goods/Piles.rsc:tools2"/>
      <Mesh path="Models/Goods/Piles.rsc:tools3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="toolsMaterial" icon=":icons" stringTable=":texts" name="Tools" secondName="ToolsPlural"
                          flags="tools" useCount="100"/>
  <ValueDescription id="toolsValue" spriteSheet=":icons" sprite="Tools" stringTable=":texts" text="Tools" value="20"
                    lotSize="20" minimumLot="5"/>

  <ComponentDescription id="herbs" updateGroup="4">
    <Description path=":herbsModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":herbsMaterial"/>
    <Description path=":herbsValue"/>
  </ComponentDescription>
  <ModelDescription id="herbsModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:herbs2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:herbs0"/>
      <Mesh path="Models/Goods/Piles.rsc:herbs1"/>
      <Mesh path="Models/Goods/Piles.rsc:herbs2"/>
      <Mesh path="Models/Goods/Piles.rsc:herbs3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="herbsMaterial" icon=":icons" stringTable=":texts" name="Herbs" secondName="HerbsPlural"
                          flags="herbs"/>
  <ValueDescription id="herbsValue" spriteSheet=":icons" sprite="Herbs" stringTable=":texts" text="Herbs" value="5"
                    lotSize="40" minimumLot="10"/>

  <ComponentDescription id="clothes" updateGroup="4">
    <Description path=":clothesModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":clothesMaterial"/>
    <Description path=":clothesValue"/>
  </ComponentDescription>
  <ModelDescription id="clothesModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:clothing2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:clothing0"/>
      <Mesh path="Models/Goods/Piles.rsc:clothing1"/>
      <Mesh path="Models/Goods/Piles.rsc:clothing2"/>
      <Mesh path="Models/Goods/Piles.rsc:clothing3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="clothesMaterial" icon=":icons" stringTable=":texts" name="Clothes" secondName="ClothesPlural"
                          flags="clothes"/>
  <ValueDescription id="clothesValue" spriteSheet=":icons" sprite="Clothes" stringTable=":texts" text="Clothes" value="12"
                    lotSize="30" minimumLot="5"/>

  <ComponentDescription id="warmClothes" updateGroup="4">
    <Description path=":warmClothesModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":warmClothesMaterial"/>
    <Description path=":warmClothesValue"/>
  </ComponentDescription>
  <ModelDescription id="warmClothesModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:clothing2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:clothing0"/>
      <Mesh path="Models/Goods/Piles.rsc:clothing1"/>
      <Mesh path="Models/Goods/Piles.rsc:clothing2"/>
      <Mesh path="Models/Goods/Piles.rsc:clothing3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="warmClothesMaterial" icon=":icons" stringTable=":texts" name="WarmClothes" secondName="WarmClothesPlural"
                          flags="clothes 0x8000"/>
  <ValueDescription id="warmClothesValue" spriteSheet=":icons" sprite="WarmClothes" stringTable=":texts" text="WarmClothes" value="16"
                    lotSize="20" minimumLot="5"/>

  <!-- Milk, the cows' product: a pasture lays it at its gate in crates of five units. -->
  <ComponentDescription id="milk" updateGroup="4">
    <Description path=":milkModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":milkMaterial"/>
    <Description path=":milkValue"/>
  </ComponentDescription>
  <ModelDescription id="milkModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:milk2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:milk0"/>
      <Mesh path="Models/Goods/Piles.rsc:milk1"/>
      <Mesh path="Models/Goods/Piles.rsc:milk2"/>
      <Mesh path="Models/Goods/Piles.rsc:milk3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="milkMaterial" icon=":icons" stringTable=":texts" name="Milk" secondName="MilkPlural"
                          flags="food foodGroup3" yield="5" educatedYield="5"/>
  <ValueDescription id="milkValue" spriteSheet=":icons" sprite="Milk" stringTable=":texts" text="Milk" value="3"
                    lotSize="80" minimumLot="10"/>

  <!-- Hides, what a hunted or butchered animal leaves besides its meat: a textile, which the tailor
       (Game/Building/Tailor.rsc) sews into clothes. -->
  <ComponentDescription id="hides" updateGroup="4">
    <Description path=":hidesModel"/>
    <Description path=":map"/>
    <Description path=":work"/>
    <Description path=":hidesMaterial"/>
    <Description path=":hidesValue"/>
  </ComponentDescription>
  <ModelDescription id="hidesModel">
    <ModelSet><Mesh path="Models/Goods/Piles.rsc:hides2"/></ModelSet>
    <ModelSet>
      <Mesh path="Models/Goods/Piles.rsc:hides0"/>
      <Mesh path="Models/Goods/Piles.rsc:hides1"/>
      <Mesh path="Models/Goods/Piles.rsc:hides2"/>
      <Mesh path="Models/Goods/Piles.rsc:hides3"/>
    </ModelSet>
  </ModelDescription>
  <RawMaterialDescription id="hidesMaterial" icon=":icons" stringTable=":texts" name="Hides" secondName="HidesPlural"
                          flags="textile" yield="2" educatedYield="3"/>
  <ValueDescription id="hidesValue" spriteSheet=":icons" sprite="Hides" stringTable=":texts" text="Hides" value="4"
                    lotSize="40" minimumLot="10"/>

  <StringTable id="texts">
    <Entry name="Logs">Logs</Entry>
    <Entry name="LogsPlural">Logs</Entry>
    <Entry name="Stone">Stone</Entry>
    <Entry name="StonePlural">Stone</Entry>
    <Entry name="Iron">Iron</Entry>
    <Entry name="IronPlural">Iron</Entry>
    <Entry name="Firewood">Firewood</Entry>
    <Entry name="FirewoodPlural">Firewood</Entry>
    <Entry name="Wheat">Wheat</Entry>
    <Entry name="WheatPlural">Wheat</Entry>
    <Entry name="Vegetables">Vegetables</Entry>
    <Entry name="VegetablesPlural">Vegetables</Entry>
    <Entry name="Fruit">Fruit</Entry>
    <Entry name="FruitPlural">Fruit</Entry>
    <Entry name="Meat">Meat</Entry>
    <Entry name="MeatPlural">Meat</Entry>
    <Entry name="Fish">Fish</Entry>
    <Entry name="FishPlural">Fish</Entry>
    <Entry name="Tools">Tools</Entry>
    <Entry name="ToolsPlural">Tools</Entry>
    <Entry name="Herbs">Herbs</Entry>
    <Entry name="HerbsPlural">Herbs</Entry>
    <Entry name="Clothes">Clothes</Entry>
    <Entry name="ClothesPlural">Clothes</Entry>
    <Entry name="WarmClothes">Warm clothes</Entry>
    <Entry name="WarmClothesPlural">Warm clothes</Entry>
    <Entry name="Milk">Milk</Entry>
    <Entry name="MilkPlural">Milk</Entry>
    <Entry name="Hides">Hides</Entry>
    <Entry name="HidesPlural">Hides</Entry>
  </StringTable>

  <SpriteSheet id="icons" material="Material/UI/UIMaterial.rsc">
    <Sprite name="Logs" picture="Icons/Logs.png"/>
    <Sprite name="Stone" picture="Icons/Stone.png"/>
    <Sprite name="Iron" picture="Icons/Iron.png"/>
    <Sprite name="Firewood" picture="Icons/Firewood.png"/>
    <Sprite name="Wheat" picture="Icons/Wheat.png"/>
    <Sprite name="Vegetables" picture="Icons/Vegetables.png"/>
    <Sprite name="Fruit" picture="Icons/Fruit.png"/>
    <Sprite name="Meat" picture="Icons/Meat.png"/>
    <Sprite name="Fish" picture="Icons/Fish.png"/>
    <Sprite name="Tools" picture="Icons/Tools.png"/>
    <Sprite name="Herbs" picture="Icons/Herbs.png"/>
    <Sprite name="Clothes" picture="Icons/Clothes.png"/>
    <Sprite name="WarmClothes" picture="Icons/WarmClothes.png"/>
    <Sprite name="Milk" picture="Icons/Milk.png"/>
    <Sprite name="Hides" picture="Icons/Hides.png"/>
  </SpriteSheet>
</Resources>
