<Resources>
  <!-- The entity kinds of the world's sounds. The weathers' sounds (Environment.rsc names them as the rain's and the
       snow's sound entity) play one looping sound each from the origin, at the weather's intensity. The landscape's
       sound entity, spread over the map by the map generator, hears the tiles of its rectangle: water (tile types 7
       and 8), high or steep land (6 and 10) and plain land (the other walkable types), and cross-fades the winner's
       warm and cold sounds by the season's temperature. The map generator also puts the river's sound entity along
       every river and the birds' one above the middle of the map. -->
  <AmbientEmitterDescription id="rainEmitter">
    <Sound path="Audio/Ambient/Rain.rsc"/>
  </AmbientEmitterDescription>
  <ComponentDescription id="rain">
    <Description path=":rainEmitter"/>
  </ComponentDescription>
  <AmbientEmitterDescription id="snowEmitter">
    <Sound path="Audio/Ambient/SnowWind.rsc"/>
  </AmbientEmitterDescription>
  <ComponentDescription id="snow">
    <Description path=":snowEmitter"/>
  </ComponentDescription>

  <AmbientEmitterDescription id="landEmitter">
    <Sound path="Audio/Ambient/WarmLand.rsc"/>
    <Sound path="Audio/Ambient/ColdLand.rsc"/>
  </AmbientEmitterDescription>
  <AmbientEnvironmentDescription id="landSounds" coldTemperature="32" warmTemperature="45">
    <Landscape tileTypes="0x180" warmSound="Audio/Ambient/River.rsc" coldSound="Audio/Ambient/River.rsc" weight="3"/>
    <Landscape tileTypes="0x440" warmSound="Audio/Ambient/WarmLand.rsc" coldSound="Audio/Ambient/SnowWind.rsc"
               weight="2"/>
    <Landscape tileTypes="0xa1f" warmSound="Audio/Ambient/WarmLand.rsc" coldSound="Audio/Ambient/ColdLand.rsc"/>
  </AmbientEnvironmentDescription>
  <ComponentDescription id="landscape" updateGroup="4">
    <Description path=":landEmitter"/>
    <Description path=":landSounds"/>
  </ComponentDescription>

  <AmbientEmitterDescription id="riverEmitter">
    <Sound path="Audio/Ambient/River.rsc"/>
  </AmbientEmitterDescription>
  <ComponentDescription id="river">
    <Description path=":riverEmitter"/>
  </ComponentDescription>
  <AmbientEmitterDescription id="birdsEmitter">
    <Sound path="Audio/Ambient/WarmLand.rsc"/>
  </AmbientEmitterDescription>
  <ComponentDescription id="birds">
    <Description path=":birdsEmitter"/>
  </ComponentDescription>
</Resources>
