<MenuScene generator="Game/Terrain/RiverValley.rsc" size="0" seed="20261215" sky="Models/Sky/SkyMesh.rsc"
           cameraYaw="282" cameraPitch="-13" cameraDistance="30" cameraTarget="-21 -10 6.5"
           ambientColor="0xff5d5f6e" sunColor="0xffe6dcc0" fogColor="0xffc4d0e6" fogStart="70" fogEnd="210"
           fogAlpha="0.9" sunYaw="130" sunPitch="48" seasonValues="0.3 0.6 0 0">
  <!-- The village behind the main menu, on the River Valley's smallest map: a few houses around a green on the
       meadow between the two rivers, trees at its edges and up the hills to the south, seen from above the western
       river looking east over the village to the other river and the mountains, late in the afternoon. Every model
       stands on the ground under its point. -->
  <Model mesh="Models/Building/House.rsc:finished" x="-24" y="-7" heading="15"/>
  <Model mesh="Models/Building/RowHouse.rsc:finished" x="-17" y="-6" heading="-20"/>
  <Model mesh="Models/Building/House.rsc:finished" x="-20" y="-12.5" heading="200" scale="1.1 1.1 1.1"/>
  <Model mesh="Models/Building/RowHouse.rsc:finished" x="-27.5" y="-11" heading="100"/>
  <Model mesh="Models/Building/House.rsc:finished" x="-13" y="-10" heading="260" scale="0.9 0.9 0.9"/>
  <Model mesh="Models/Building/House.rsc:finished" x="-31" y="-6" heading="170"/>
  <Model mesh="Models/Nature/Broadleaf.rsc:stage3" x="-15" y="-3.8" heading="0"/>
  <Model mesh="Models/Nature/Broadleaf.rsc:stage3" x="-36" y="-8" heading="40" scale="1.2 1.2 1.3"/>
  <Model mesh="Models/Nature/Broadleaf.rsc:stage3" x="-9" y="-13" heading="80"/>
  <Model mesh="Models/Nature/Broadleaf.rsc:stage3" x="-29" y="-14" heading="130"/>
  <Model mesh="Models/Nature/Pine.rsc:stage3" x="-38" y="-12" heading="10"/>
  <Model mesh="Models/Nature/Pine.rsc:stage3" x="-40" y="-5" heading="60" scale="1.2 1.2 1.2"/>
  <Model mesh="Models/Nature/Pine.rsc:stage3" x="-6" y="-7" heading="20"/>
  <Model mesh="Models/Nature/Pine.rsc:stage3" x="-33" y="-14.5" heading="90" scale="0.8 0.8 0.9"/>
  <Model mesh="Models/Nature/Pine.rsc:stage3" x="-37" y="-18" heading="45" scale="1.1 1.1 1.2"/>
</MenuScene>
