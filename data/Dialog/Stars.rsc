<Resources>
  <!-- The happiness row "groupStars" of five slots of a "whole" and a "half" star, beside the hearts of
       Dialog/Hearts.rsc, whose sheet it draws from. -->
  <GroupDescription id="slot" minWidth="16" minHeight="16">
    <Child><ImageDescription id="whole" sheet="Dialog/Hearts.rsc:sheet" sprite="StarWhole" width="16" height="16"
        flags="mouseTransparent"/></Child>
    <Child><ImageDescription id="half" sheet="Dialog/Hearts.rsc:sheet" sprite="StarHalf" width="16" height="16"
        flags="hidden | mouseTransparent"/></Child>
  </GroupDescription>
  <RibbonDescription id="groupStars" spacing="2" alignment="TopLeft">
    <Item description=":slot"/>
    <Item description=":slot"/>
    <Item description=":slot"/>
    <Item description=":slot"/>
    <Item description=":slot"/>
  </RibbonDescription>
</Resources>
