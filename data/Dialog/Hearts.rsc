<Resources>
  <!-- The rating rows of health ("groupHearts", here) and happiness ("groupStars", Dialog/Stars.rsc), used by the
       citizen's window and the status bar: five slots, each a group of a "whole" and a "half" image (RatingWidget).
       ":sheet" holds the pictures of data/Dialog/StatusBar/ (tools/status-pictures/DrawStatusPictures.py). -->
  <SpriteSheet id="sheet" material="Material/UI/UIMaterial.rsc">
    <Sprite name="HeartWhole" picture="StatusBar/HeartWhole.png"/>
    <Sprite name="HeartHalf" picture="StatusBar/HeartHalf.png"/>
    <Sprite name="StarWhole" picture="StatusBar/StarWhole.png"/>
    <Sprite name="StarHalf" picture="StatusBar/StarHalf.png"/>
    <Sprite name="Male" picture="StatusBar/Male.png"/>
    <Sprite name="Female" picture="StatusBar/Female.png"/>
    <Sprite name="Rain" picture="StatusBar/Rain.png"/>
    <Sprite name="Cloudy" picture="StatusBar/Cloudy.png"/>
    <Sprite name="PartlySunny" picture="StatusBar/PartlySunny.png"/>
    <Sprite name="Sunny" picture="StatusBar/Sunny.png"/>
    <Sprite name="Snow" picture="StatusBar/Snow.png"/>
  </SpriteSheet>
  <GroupDescription id="slot" minWidth="16" minHeight="16">
    <Child><ImageDescription id="whole" sheet=":sheet" sprite="HeartWhole" width="16" height="16"
        flags="mouseTransparent"/></Child>
    <Child><ImageDescription id="half" sheet=":sheet" sprite="HeartHalf" width="16" height="16"
        flags="hidden | mouseTransparent"/></Child>
  </GroupDescription>
  <RibbonDescription id="groupHearts" spacing="2" alignment="TopLeft">
    <Item description=":slot"/>
    <Item description=":slot"/>
    <Item description=":slot"/>
    <Item description=":slot"/>
    <Item description=":slot"/>
  </RibbonDescription>
</Resources>
