<Resources>
  <!-- The interface sound "Warning": Warning.wav made by tools/interface-sounds/MakeInterfaceSounds.py. -->
  <SoundBuffer id="wave" wave="Warning.wav"/>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":wave"/></Row>
  </SoundEffect>
</Resources>
