<Resources>
  <!-- The status bar along the top of the game screen (StatusBarUI; opened when a game starts): the town's name
       ("labelTitleParam"), the month ("textSeason", the keys "Month0" to "Month11" of ":months") and "numberYear", the
       population ("textPopulation": adults, students, children), "numberTemperature" and the weather (one of
       "imageRain", "imageCloudy", "imagePartlySunny", "imageSunny", "imageSnow"), the hearts and stars of the
       citizens' health and happiness (Dialog/Hearts.rsc, Dialog/Stars.rsc), the six problem indicators
       ("imageStatusHome" ... "imageStatusDisease", the citizens' status icons of Dialog/CitizenStatus.rsc, each with
       its count "numberStatusHome" ...) and, on the second line, the ten resource classes' stock ("numberWood" ...
       "numberCoal"). The weather and rating pictures are drawn by tools/status-pictures/DrawStatusPictures.py. -->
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
      <GroupDescription id="statusRoot" alignment="TopLeft" minWidth="1010" minHeight="72">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><TextDescription id="labelTitleParam" font="Font/Body.rsc" stringTable=":texts" textName="parameter" alignment="TopLeft"
            paddingLeft="10" paddingTop="8"/></Child>
        <Child><TextDescription id="textSeason" font="Font/Body.rsc" stringTable=":months" textName="Month0" alignment="TopLeft"
            paddingLeft="130" paddingTop="8"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="year" alignment="TopLeft"
            paddingLeft="230" paddingTop="8" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberYear" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="262" paddingTop="8"/></Child>
        <Child><TextDescription id="textPopulation" font="Font/Body.rsc" stringTable=":texts" textName="population" alignment="TopLeft"
            paddingLeft="300" paddingTop="8"/></Child>
        <Child><NumberDescription id="numberTemperature" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="520" paddingTop="8"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="degrees" alignment="TopLeft"
            paddingLeft="548" paddingTop="8" flags="mouseTransparent"/></Child>
        <Child><ImageDescription id="imageRain" sheet="Dialog/Hearts.rsc:sheet" sprite="Rain" width="24" height="24" alignment="TopLeft"
            paddingLeft="578" paddingTop="2" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageCloudy" sheet="Dialog/Hearts.rsc:sheet" sprite="Cloudy" width="24" height="24" alignment="TopLeft"
            paddingLeft="578" paddingTop="2" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imagePartlySunny" sheet="Dialog/Hearts.rsc:sheet" sprite="PartlySunny" width="24" height="24" alignment="TopLeft"
            paddingLeft="578" paddingTop="2" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageSunny" sheet="Dialog/Hearts.rsc:sheet" sprite="Sunny" width="24" height="24" alignment="TopLeft"
            paddingLeft="578" paddingTop="2" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageSnow" sheet="Dialog/Hearts.rsc:sheet" sprite="Snow" width="24" height="24" alignment="TopLeft"
            paddingLeft="578" paddingTop="2" flags="hidden | mouseTransparent"/></Child>
        <Child><GroupDescription id="statusHearts" alignment="TopLeft" paddingLeft="610" paddingTop="6">
          <Child description="Dialog/Hearts.rsc:groupHearts"/>
        </GroupDescription></Child>
        <Child><GroupDescription id="statusStars" alignment="TopLeft" paddingLeft="710" paddingTop="6">
          <Child description="Dialog/Stars.rsc:groupStars"/>
        </GroupDescription></Child>
        <Child><ImageDescription id="imageStatusHome" sheet="Dialog/CitizenStatus.rsc:sheet" sprite="Homeless" width="20" height="20" alignment="TopLeft"
            paddingLeft="810" paddingTop="6" flags="hidden"/></Child>
        <Child><TextDescription id="numberStatusHome" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="814" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageStatusFood" sheet="Dialog/CitizenStatus.rsc:sheet" sprite="Hungry" width="20" height="20" alignment="TopLeft"
            paddingLeft="842" paddingTop="6" flags="hidden"/></Child>
        <Child><TextDescription id="numberStatusFood" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="846" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageStatusCold" sheet="Dialog/CitizenStatus.rsc:sheet" sprite="Cold" width="20" height="20" alignment="TopLeft"
            paddingLeft="874" paddingTop="6" flags="hidden"/></Child>
        <Child><TextDescription id="numberStatusCold" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="878" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageStatusJob" sheet="Dialog/CitizenStatus.rsc:sheet" sprite="Jobless" width="20" height="20" alignment="TopLeft"
            paddingLeft="906" paddingTop="6" flags="hidden"/></Child>
        <Child><TextDescription id="numberStatusJob" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="910" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageStatusTool" sheet="Dialog/CitizenStatus.rsc:sheet" sprite="NeedsTool" width="20" height="20" alignment="TopLeft"
            paddingLeft="938" paddingTop="6" flags="hidden"/></Child>
        <Child><TextDescription id="numberStatusTool" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="942" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><ImageDescription id="imageStatusDisease" sheet="Dialog/CitizenStatus.rsc:sheet" sprite="Sick" width="20" height="20" alignment="TopLeft"
            paddingLeft="970" paddingTop="6" flags="hidden"/></Child>
        <Child><TextDescription id="numberStatusDisease" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="974" paddingTop="26" flags="hidden | mouseTransparent"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Wood" alignment="TopLeft"
            paddingLeft="10" paddingTop="48" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberWood" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="68" paddingTop="48"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Stone" alignment="TopLeft"
            paddingLeft="106" paddingTop="48" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberStone" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="164" paddingTop="48"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Iron" alignment="TopLeft"
            paddingLeft="202" paddingTop="48" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberIron" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="260" paddingTop="48"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="FireWood" alignment="TopLeft"
            paddingLeft="298" paddingTop="48" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberFireWood" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="356" paddingTop="48"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Tools" alignment="TopLeft"
            paddingLeft="394" paddingTop="48" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberTools" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="452" paddingTop="48"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Food" alignment="TopLeft"
            paddingLeft="490" paddingTop="48" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberFood" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="548" paddingTop="48"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Herbs" alignment="TopLeft"
            paddingLeft="586" paddingTop="48" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberHerbs" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="644" paddingTop="48"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Clothes" alignment="TopLeft"
            paddingLeft="682" paddingTop="48" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberClothes" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="740" paddingTop="48"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Alcohol" alignment="TopLeft"
            paddingLeft="778" paddingTop="48" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberAlcohol" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="836" paddingTop="48"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="Coal" alignment="TopLeft"
            paddingLeft="874" paddingTop="48" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberCoal" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
            paddingLeft="932" paddingTop="48"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
