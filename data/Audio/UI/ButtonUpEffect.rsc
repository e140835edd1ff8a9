<Resources>
  <!-- The interface sound "ButtonUp": ButtonUp.wav made by tools/interface-sounds/MakeInterfaceSounds.py. -->
  <SoundBuffer id="wave" wave="ButtonUp.wav"/>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":wave"/></Row>
  </SoundEffect>
</Resources>
