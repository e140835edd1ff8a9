<GraphicsMesh name="SkyMesh" boundsMin="-400 -400 -100" boundsMax="400 400 400">
  <!-- The sky's dome, made by the builder: 400 units wide around the eye, 12 rings above the horizon and a skirt
       below it, 48 columns around; drawn with the gradient sky material. -->
  <Node name="root"/>
  <Skin>
    <Material instance="Material/Sky/Sky.rsc"/>
  </Skin>
  <Level name="dome" distance="100000" dome="400 12 48"/>
</GraphicsMesh>
