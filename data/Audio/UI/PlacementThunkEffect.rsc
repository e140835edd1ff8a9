<Resources>
  <!-- The interface sound "PlacementThunk": PlacementThunk.wav made by tools/interface-sounds/MakeInterfaceSounds.py. -->
  <SoundBuffer id="wave" wave="PlacementThunk.wav"/>
  <SoundEffect>
    <Row start="0"><Alternative buffer=":wave"/></Row>
  </SoundEffect>
</Resources>
