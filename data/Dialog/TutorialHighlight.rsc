<Resources>
  <!-- The tutorial's pointer (TutorialHighlightDialog): a window over the whole screen that takes no mouse, holding
       the glow ("glow", stretched over the element it frames, inside "glowGroup", which the window pads into place)
       and the arrow ("arrow", pointing from the upper left to the lower right; the window turns it for the other
       corners). -->
  <Dialog flags="noMouseCapture">
    <Root>
      <GroupDescription alignment="TopLeft" flags="fullScreenWidth | fullScreenHeight | mouseTransparent">
        <Child><GroupDescription id="glowGroup" alignment="TopLeft" flags="mouseTransparent">
          <Child><ImageDescription id="glow" sheet="Game/Tutorial/Tutorial.rsc:pictures" sprite="Glow" width="64"
              height="64" alignment="TopLeft" flags="mouseTransparent"/></Child>
        </GroupDescription></Child>
        <Child><ImageDescription id="arrow" sheet="Game/Tutorial/Tutorial.rsc:pictures" sprite="Arrow" width="32"
            height="32" alignment="TopLeft" flags="mouseTransparent"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
