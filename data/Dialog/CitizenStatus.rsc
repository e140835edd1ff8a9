<Resources>
  <!-- The status icons of a citizen's window (StatusIconUI): "icons", icon i for status bit i, the pictures of the
       citizens' status icons (Game/Icons/Icons.rsc:citizenSheet) on a sheet of the interface's material. -->
  <SpriteSheet id="sheet" material="Material/UI/UIMaterial.rsc">
    <Sprite name="Homeless" picture="../Game/Icons/Status/Citizen0Homeless.png"/>
    <Sprite name="Hungry" picture="../Game/Icons/Status/Citizen1Hungry.png"/>
    <Sprite name="Cold" picture="../Game/Icons/Status/Citizen2Cold.png"/>
    <Sprite name="Jobless" picture="../Game/Icons/Status/Citizen3Jobless.png"/>
    <Sprite name="NeedsTool" picture="../Game/Icons/Status/Citizen4NeedsTool.png"/>
    <Sprite name="Sick" picture="../Game/Icons/Status/Citizen5Sick.png"/>
  </SpriteSheet>
  <GroupDescription id="statusPanel" minWidth="244" minHeight="20">
    <Child><RibbonDescription id="icons" spacing="4" alignment="TopLeft">
      <Item description=":icon0"/>
      <Item description=":icon1"/>
      <Item description=":icon2"/>
      <Item description=":icon3"/>
      <Item description=":icon4"/>
      <Item description=":icon5"/>
    </RibbonDescription></Child>
  </GroupDescription>
  <ImageDescription id="icon0" sheet=":sheet" sprite="Homeless" width="20" height="20"/>
  <ImageDescription id="icon1" sheet=":sheet" sprite="Hungry" width="20" height="20"/>
  <ImageDescription id="icon2" sheet=":sheet" sprite="Cold" width="20" height="20"/>
  <ImageDescription id="icon3" sheet=":sheet" sprite="Jobless" width="20" height="20"/>
  <ImageDescription id="icon4" sheet=":sheet" sprite="NeedsTool" width="20" height="20"/>
  <ImageDescription id="icon5" sheet=":sheet" sprite="Sick" width="20" height="20"/>
</Resources>
