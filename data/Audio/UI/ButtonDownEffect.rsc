<Resources>
  <!-- The interface sound "ButtonDown": ButtonDown.wav made by tools/interface-sounds/MakeInterfaceSounds.py. -->
  <SoundBuffer id="wave" wave="ButtonDown.wav"/>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":wave"/></Row>
  </SoundEffect>
</Resources>
