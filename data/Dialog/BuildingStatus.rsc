<Resources>
  <!-- The status icons of a building's window (StatusIconUI): "icons", icon i for status bit i, the pictures of the
       buildings' status icons (Game/Icons/Icons.rsc:buildingSheet) on a sheet of the interface's material. -->
  <SpriteSheet id="sheet" material="Material/UI/UIMaterial.rsc">
    <Sprite name="ClosedSite" picture="../Game/Icons/Status/Building0ClosedSite.png"/>
    <Sprite name="Closed" picture="../Game/Icons/Status/Building1Closed.png"/>
    <Sprite name="AtLimit" picture="../Game/Icons/Status/Building2AtLimit.png"/>
    <Sprite name="InputsMissing" picture="../Game/Icons/Status/Building3InputsMissing.png"/>
    <Sprite name="NoWorkers" picture="../Game/Icons/Status/Building4NoWorkers.png"/>
    <Sprite name="TakenDown" picture="../Game/Icons/Status/Building5TakenDown.png"/>
    <Sprite name="NoFood" picture="../Game/Icons/Status/Building6NoFood.png"/>
    <Sprite name="NoFuel" picture="../Game/Icons/Status/Building7NoFuel.png"/>
  </SpriteSheet>
  <GroupDescription id="statusPanel" minWidth="244" minHeight="20">
    <Child><RibbonDescription id="icons" spacing="4" alignment="TopLeft">
      <Item description=":icon0"/>
      <Item description=":icon1"/>
      <Item description=":icon2"/>
      <Item description=":icon3"/>
      <Item description=":icon4"/>
      <Item description=":icon5"/>
      <Item description=":icon6"/>
      <Item description=":icon7"/>
    </RibbonDescription></Child>
  </GroupDescription>
  <ImageDescription id="icon0" sheet=":sheet" sprite="ClosedSite" width="20" height="20"/>
  <ImageDescription id="icon1" sheet=":sheet" sprite="Closed" width="20" height="20"/>
  <ImageDescription id="icon2" sheet=":sheet" sprite="AtLimit" width="20" height="20"/>
  <ImageDescription id="icon3" sheet=":sheet" sprite="InputsMissing" width="20" height="20"/>
  <ImageDescription id="icon4" sheet=":sheet" sprite="NoWorkers" width="20" height="20"/>
  <ImageDescription id="icon5" sheet=":sheet" sprite="TakenDown" width="20" height="20"/>
  <ImageDescription id="icon6" sheet=":sheet" sprite="NoFood" width="20" height="20"/>
  <ImageDescription id="icon7" sheet=":sheet" sprite="NoFuel" width="20" height="20"/>
</Resources>
