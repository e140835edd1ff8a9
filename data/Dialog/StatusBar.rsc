<Resources>
  <!-- The status bar along the top of the game screen (StatusBarUI; opened when a game starts), three lines within
       the smallest screen's width: the town's name ("labelTitleParam"), the month ("textSeason", the keys "Month0" to
       "Month11" of ":months") and "numberYear" one after another, and the six problem indicators ("imageStatusHome"
       ... "imageStatusDisease", the citizens' status icons of Dialog/CitizenStatus.rsc, each with its count
       "numberStatusHome" ...); the population ("textPopulation": adults, students, children), "numberTemperature"
       and the weather (one of "imageRain", "imageCloudy", "imagePartlySunny", "imageSunny", "imageSnow"), the hearts
       and stars of the citizens' health and happiness (Dialog/Hearts.rsc, Dialog/Stars.rsc); the ten resource
       classes' stock ("numberWood" ... "numberCoal"). The weather and rating pictures are drawn by
       tools/status-pictures/DrawStatusPictures.py. -->
  <StringTable id="texts">
    <Entry name="parameter">@0</Entry>
    <Entry name="population">Adults @0  Students @1  Children @2</Entry>
    <Entry name="year">Year</Entry>
    <Entry name="degrees">deg.</Entry>
    <Entry name="Wood">Wood</Entry>
    <Entry name="Stone">Stone</Entry>
    <Entry name="Iron">Iron</Entry>
    <Entry name="FireWood">Firewood</Entry>
    <Entry name="Tools">Tools</Entry>
    <Entry name="Food">Food</Entry>
    <Entry name="Herbs">Herbs</Entry>
    <Entry name="Clothes">Clothes</Entry>
    <Entry name="Alcohol">Ale</Entry>
    <Entry name="Coal">Coal</Entry>
  </StringTable>
  <StringTable id="months">
    <Entry name="Month0">Early Spring</Entry>
    <Entry name="Month1">Spring</Entry>
    <Entry name="Month2">Late Spring</Entry>
    <Entry name="Month3">Early Summer</Entry>
    <Entry name="Month4">Summer</Entry>
    <Entry name="Month5">Late Summer</Entry>
    <Entry name="Month6">Early Autumn</Entry>
    <Entry name="Month7">Autumn</Entry>
    <Entry name="Month8">Late Autumn</Entry>
    <Entry name="Month9">Early Winter</Entry>
    <Entry name="Month10">Winter</Entry>
    <Entry name="Month11">Late Winter</Entry>
  </StringTable>

  <Dialog>
    <Controller class="StatusBarUI"/>
    <Root>
      <GroupDescription id="statusRoot" alignment="TopLeft" minWidth="800" minHeight="76">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <!-- The first line: the town's name, the month and the year one after another, however long the name. -->
        <Child><RibbonDescription id="date" alignment="TopLeft" paddingLeft="10" paddingTop="8" spacing="12">
          <Item><TextDescription id="labelTitleParam" font="Font/Body.rsc" stringTable=":texts" textName="parameter"/></Item>
          <Item><TextDescription id="textSeason" font="Font/Body.rsc" stringTable=":months" textName="Month0"/></Item>
          <Item><RibbonDescription id="year" spacing="4">
            <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="year" flags="mouseTransparent"/></Item>
            <Item><NumberDescription id="numberYear" font="Font/Body.rsc" numberType="Integer"/></Item>
          </RibbonDescription></Item>
        </RibbonDescription></Child>
        <Child><ImageDescription id="imageStatusHome" sheet="Dialog/CitizenStatus.rsc:sheet" sprite="Homeless" width="20" height="20" alignment="TopLeft"
            paddingLeft="610" paddingTop="6" flags="hidden"/></Child>
        <Child><TextDescription id="numberStatusHome" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="612" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageStatusFood" sheet="Dialog/CitizenStatus.rsc:sheet" sprite="Hungry" width="20" height="20" alignment="TopLeft"
            paddingLeft="640" paddingTop="6" flags="hidden"/></Child>
        <Child><TextDescription id="numberStatusFood" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="642" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageStatusCold" sheet="Dialog/CitizenStatus.rsc:sheet" sprite="Cold" width="20" height="20" alignment="TopLeft"
            paddingLeft="670" paddingTop="6" flags="hidden"/></Child>
        <Child><TextDescription id="numberStatusCold" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="672" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageStatusJob" sheet="Dialog/CitizenStatus.rsc:sheet" sprite="Jobless" width="20" height="20" alignment="TopLeft"
            paddingLeft="700" paddingTop="6" flags="hidden"/></Child>
        <Child><TextDescription id="numberStatusJob" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="702" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageStatusTool" sheet="Dialog/CitizenStatus.rsc:sheet" sprite="NeedsTool" width="20" height="20" alignment="TopLeft"
            paddingLeft="730" paddingTop="6" flags="hidden"/></Child>
        <Child><TextDescription id="numberStatusTool" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="732" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageStatusDisease" sheet="Dialog/CitizenStatus.rsc:sheet" sprite="Sick" width="20" height="20" alignment="TopLeft"
            paddingLeft="760" paddingTop="6" flags="hidden"/></Child>
        <Child><TextDescription id="numberStatusDisease" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="762" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <!-- The second line: the population, the temperature and the weather, the ratings. -->
        <Child><TextDescription id="textPopulation" font="Font/Body.rsc" stringTable=":texts" textName="population" alignment="TopLeft"
            paddingLeft="10" paddingTop="30"/></Child>
        <Child><NumberDescription id="numberTemperature" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="280" paddingTop="30"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="degrees" alignment="TopLeft"
            paddingLeft="312" paddingTop="30" flags="mouseTransparent"/></Child>
        <Child><ImageDescription id="imageRain" sheet="Dialog/Hearts.rsc:sheet" sprite="Rain" width="24" height="24" alignment="TopLeft"
            paddingLeft="344" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageCloudy" sheet="Dialog/Hearts.rsc:sheet" sprite="Cloudy" width="24" height="24" alignment="TopLeft"
            paddingLeft="344" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imagePartlySunny" sheet="Dialog/Hearts.rsc:sheet" sprite="PartlySunny" width="24" height="24" alignment="TopLeft"
            paddingLeft="344" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageSunny" sheet="Dialog/Hearts.rsc:sheet" sprite="Sunny" width="24" height="24" alignment="TopLeft"
            paddingLeft="344" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageSnow" sheet="Dialog/Hearts.rsc:sheet" sprite="Snow" width="24" height="24" alignment="TopLeft"
            paddingLeft="344" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><GroupDescription id="statusHearts" alignment="TopLeft" paddingLeft="380" paddingTop="28">
          <Child description="Dialog/Hearts.rsc:groupHearts"/>
        </GroupDescription></Child>
        <Child><GroupDescription id="statusStars" alignment="TopLeft" paddingLeft="480" paddingTop="28">
          <Child description="Dialog/Stars.rsc:groupStars"/>
        </GroupDescription></Child>
        <!-- The third line: the ten resource classes' stock, each number as wide as four digits. -->
        <Child><RibbonDescription id="stock" alignment="TopLeft" paddingLeft="10" paddingTop="52" spacing="10">
          <Item><RibbonDescription id="stockWood" spacing="4">
            <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Wood" flags="mouseTransparent"/></Item>
            <Item><NumberDescription id="numberWood" font="Font/Body.rsc" numberType="Integer" minWidth="28"/></Item>
          </RibbonDescription></Item>
          <Item><RibbonDescription id="stockStone" spacing="4">
            <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Stone" flags="mouseTransparent"/></Item>
            <Item><NumberDescription id="numberStone" font="Font/Body.rsc" numberType="Integer" minWidth="28"/></Item>
          </RibbonDescription></Item>
          <Item><RibbonDescription id="stockIron" spacing="4">
            <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Iron" flags="mouseTransparent"/></Item>
            <Item><NumberDescription id="numberIron" font="Font/Body.rsc" numberType="Integer" minWidth="28"/></Item>
          </RibbonDescription></Item>
          <Item><RibbonDescription id="stockFireWood" spacing="4">
            <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="FireWood" flags="mouseTransparent"/></Item>
            <Item><NumberDescription id="numberFireWood" font="Font/Body.rsc" numberType="Integer" minWidth="28"/></Item>
          </RibbonDescription></Item>
          <Item><RibbonDescription id="stockTools" spacing="4">
            <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Tools" flags="mouseTransparent"/></Item>
            <Item><NumberDescription id="numberTools" font="Font/Body.rsc" numberType="Integer" minWidth="28"/></Item>
          </RibbonDescription></Item>
          <Item><RibbonDescription id="stockFood" spacing="4">
            <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Food" flags="mouseTransparent"/></Item>
            <Item><NumberDescription id="numberFood" font="Font/Body.rsc" numberType="Integer" minWidth="28"/></Item>
          </RibbonDescription></Item>
          <Item><RibbonDescription id="stockHerbs" spacing="4">
            <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Herbs" flags="mouseTransparent"/></Item>
            <Item><NumberDescription id="numberHerbs" font="Font/Body.rsc" numberType="Integer" minWidth="28"/></Item>
          </RibbonDescription></Item>
          <Item><RibbonDescription id="stockClothes" spacing="4">
            <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Clothes" flags="mouseTransparent"/></Item>
            <Item><NumberDescription id="numberClothes" font="Font/Body.rsc" numberType="Integer" minWidth="28"/></Item>
          </RibbonDescription></Item>
          <Item><RibbonDescription id="stockAlcohol" spacing="4">
            <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Alcohol" flags="mouseTransparent"/></Item>
            <Item><NumberDescription id="numberAlcohol" font="Font/Body.rsc" numberType="Integer" minWidth="28"/></Item>
          </RibbonDescription></Item>
          <Item><RibbonDescription id="stockCoal" spacing="4">
            <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Coal" flags="mouseTransparent"/></Item>
            <Item><NumberDescription id="numberCoal" font="Font/Body.rsc" numberType="Integer" minWidth="28"/></Item>
          </RibbonDescription></Item>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
