<SpriteSheet material="Material/UI/UIMaterial.rsc">
  <!-- The interface's first sheet: nine-piece frames for panels and the four button states (8 x 8 pieces), the track
       and bar of a vertical scroll bar (12 wide, in three pieces), a check mark, a check box's face in the four button
       states (16 x 16), a white square for fades and lines, the new save's picture (120 x 90, the size of saved
       thumbnails), the mark of an unreadable save and the marks of an entity window's close, pin and centre buttons
       (16 x 16). The pictures are drawn by tools/interface-pictures/DrawInterfacePieces.py. -->
  <Sprite name="PanelTopLeft" picture="SpriteSheet/PanelTopLeft.png"/>
  <Sprite name="PanelTop" picture="SpriteSheet/PanelTop.png"/>
  <Sprite name="PanelTopRight" picture="SpriteSheet/PanelTopRight.png"/>
  <Sprite name="PanelLeft" picture="SpriteSheet/PanelLeft.png"/>
  <Sprite name="PanelCenter" picture="SpriteSheet/PanelCenter.png"/>
  <Sprite name="PanelRight" picture="SpriteSheet/PanelRight.png"/>
  <Sprite name="PanelBottomLeft" picture="SpriteSheet/PanelBottomLeft.png"/>
  <Sprite name="PanelBottom" picture="SpriteSheet/PanelBottom.png"/>
  <Sprite name="PanelBottomRight" picture="SpriteSheet/PanelBottomRight.png"/>
  <Sprite name="ButtonTopLeft" picture="SpriteSheet/ButtonTopLeft.png"/>
  <Sprite name="ButtonTop" picture="SpriteSheet/ButtonTop.png"/>
  <Sprite name="ButtonTopRight" picture="SpriteSheet/ButtonTopRight.png"/>
  <Sprite name="ButtonLeft" picture="SpriteSheet/ButtonLeft.png"/>
  <Sprite name="ButtonCenter" picture="SpriteSheet/ButtonCenter.png"/>
  <Sprite name="ButtonRight" picture="SpriteSheet/ButtonRight.png"/>
  <Sprite name="ButtonBottomLeft" picture="SpriteSheet/ButtonBottomLeft.png"/>
  <Sprite name="ButtonBottom" picture="SpriteSheet/ButtonBottom.png"/>
  <Sprite name="ButtonBottomRight" picture="SpriteSheet/ButtonBottomRight.png"/>
  <Sprite name="ButtonHoverTopLeft" picture="SpriteSheet/ButtonHoverTopLeft.png"/>
  <Sprite name="ButtonHoverTop" picture="SpriteSheet/ButtonHoverTop.png"/>
  <Sprite name="ButtonHoverTopRight" picture="SpriteSheet/ButtonHoverTopRight.png"/>
  <Sprite name="ButtonHoverLeft" picture="SpriteSheet/ButtonHoverLeft.png"/>
  <Sprite name="ButtonHoverCenter" picture="SpriteSheet/ButtonHoverCenter.png"/>
  <Sprite name="ButtonHoverRight" picture="SpriteSheet/ButtonHoverRight.png"/>
  <Sprite name="ButtonHoverBottomLeft" picture="SpriteSheet/ButtonHoverBottomLeft.png"/>
  <Sprite name="ButtonHoverBottom" picture="SpriteSheet/ButtonHoverBottom.png"/>
  <Sprite name="ButtonHoverBottomRight" picture="SpriteSheet/ButtonHoverBottomRight.png"/>
  <Sprite name="ButtonPressedTopLeft" picture="SpriteSheet/ButtonPressedTopLeft.png"/>
  <Sprite name="ButtonPressedTop" picture="SpriteSheet/ButtonPressedTop.png"/>
  <Sprite name="ButtonPressedTopRight" picture="SpriteSheet/ButtonPressedTopRight.png"/>
  <Sprite name="ButtonPressedLeft" picture="SpriteSheet/ButtonPressedLeft.png"/>
  <Sprite name="ButtonPressedCenter" picture="SpriteSheet/ButtonPressedCenter.png"/>
  <Sprite name="ButtonPressedRight" picture="SpriteSheet/ButtonPressedRight.png"/>
  <Sprite name="ButtonPressedBottomLeft" picture="SpriteSheet/ButtonPressedBottomLeft.png"/>
  <Sprite name="ButtonPressedBottom" picture="SpriteSheet/ButtonPressedBottom.png"/>
  <Sprite name="ButtonPressedBottomRight" picture="SpriteSheet/ButtonPressedBottomRight.png"/>
  <Sprite name="ButtonDisabledTopLeft" picture="SpriteSheet/ButtonDisabledTopLeft.png"/>
  <Sprite name="ButtonDisabledTop" picture="SpriteSheet/ButtonDisabledTop.png"/>
  <Sprite name="ButtonDisabledTopRight" picture="SpriteSheet/ButtonDisabledTopRight.png"/>
  <Sprite name="ButtonDisabledLeft" picture="SpriteSheet/ButtonDisabledLeft.png"/>
  <Sprite name="ButtonDisabledCenter" picture="SpriteSheet/ButtonDisabledCenter.png"/>
  <Sprite name="ButtonDisabledRight" picture="SpriteSheet/ButtonDisabledRight.png"/>
  <Sprite name="ButtonDisabledBottomLeft" picture="SpriteSheet/ButtonDisabledBottomLeft.png"/>
  <Sprite name="ButtonDisabledBottom" picture="SpriteSheet/ButtonDisabledBottom.png"/>
  <Sprite name="ButtonDisabledBottomRight" picture="SpriteSheet/ButtonDisabledBottomRight.png"/>
  <Sprite name="ScrollTrackTop" picture="SpriteSheet/ScrollTrackTop.png"/>
  <Sprite name="ScrollTrackMiddle" picture="SpriteSheet/ScrollTrackMiddle.png"/>
  <Sprite name="ScrollTrackBottom" picture="SpriteSheet/ScrollTrackBottom.png"/>
  <Sprite name="ScrollBarTop" picture="SpriteSheet/ScrollBarTop.png"/>
  <Sprite name="ScrollBarMiddle" picture="SpriteSheet/ScrollBarMiddle.png"/>
  <Sprite name="ScrollBarBottom" picture="SpriteSheet/ScrollBarBottom.png"/>
  <Sprite name="ScrollBarHoverTop" picture="SpriteSheet/ScrollBarHoverTop.png"/>
  <Sprite name="ScrollBarHoverMiddle" picture="SpriteSheet/ScrollBarHoverMiddle.png"/>
  <Sprite name="ScrollBarHoverBottom" picture="SpriteSheet/ScrollBarHoverBottom.png"/>
  <Sprite name="CheckMark" picture="SpriteSheet/CheckMark.png"/>
  <Sprite name="CheckBox" picture="SpriteSheet/CheckBox.png"/>
  <Sprite name="CheckBoxHover" picture="SpriteSheet/CheckBoxHover.png"/>
  <Sprite name="CheckBoxPressed" picture="SpriteSheet/CheckBoxPressed.png"/>
  <Sprite name="CheckBoxDisabled" picture="SpriteSheet/CheckBoxDisabled.png"/>
  <Sprite name="White" picture="SpriteSheet/White.png"/>
  <Sprite name="CloseMark" picture="SpriteSheet/CloseMark.png"/>
  <Sprite name="PinMark" picture="SpriteSheet/PinMark.png"/>
  <Sprite name="CenterMark" picture="SpriteSheet/CenterMark.png"/>
  <Sprite name="StepUpMark" picture="SpriteSheet/StepUpMark.png"/>
  <Sprite name="StepDownMark" picture="SpriteSheet/StepDownMark.png"/>
  <Sprite name="SaveLoadEmpty" picture="SpriteSheet/SaveLoadEmpty.png"/>
  <Sprite name="SaveCorrupt" picture="SpriteSheet/SaveCorrupt.png"/>
</SpriteSheet>
