<Resources>
  <!-- The interface sound "EndDrag": EndDrag.wav made by tools/interface-sounds/MakeInterfaceSounds.py. -->
  <SoundBuffer id="wave" wave="EndDrag.wav"/>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":wave"/></Row>
  </SoundEffect>
</Resources>
