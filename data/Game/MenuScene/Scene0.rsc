<MenuScene generator="Game/MenuScene/Generator.rsc" size="0" seed="20261215"
           cameraYaw="35" cameraPitch="-26" cameraDistance="34" cameraTarget="0 0 1"
           ambientColor="0xff5d5f6e" sunColor="0xffe6dcc0" fogColor="0xffc4d0e6" fogStart="70" fogEnd="210"
           fogAlpha="0.9" sunYaw="130" sunPitch="48" seasonValues="0.3 0.6 0 0">
  <!-- The village behind the main menu: a few houses around a green, trees at its edges, seen late in the
       afternoon. Every model stands on the ground under its point. -->
  <Model mesh="Game/MenuScene/Models.rsc:house" x="-3" y="2" heading="15"/>
  <Model mesh="Game/MenuScene/Models.rsc:longHouse" x="3.5" y="3" heading="-20"/>
  <Model mesh="Game/MenuScene/Models.rsc:house" x="1" y="-3.5" heading="200" scale="1.1 1.1 1.1"/>
  <Model mesh="Game/MenuScene/Models.rsc:longHouse" x="-5" y="-3" heading="100"/>
  <Model mesh="Game/MenuScene/Models.rsc:house" x="7" y="-1" heading="260" scale="0.9 0.9 0.9"/>
  <Model mesh="Game/MenuScene/Models.rsc:broadleaf" x="-1" y="6" heading="0"/>
  <Model mesh="Game/MenuScene/Models.rsc:broadleaf" x="6" y="6.5" heading="40" scale="1.2 1.2 1.3"/>
  <Model mesh="Game/MenuScene/Models.rsc:broadleaf" x="-8" y="1" heading="80"/>
  <Model mesh="Game/MenuScene/Models.rsc:pine" x="-9" y="5" heading="10"/>
  <Model mesh="Game/MenuScene/Models.rsc:pine" x="-7.5" y="7.5" heading="60" scale="1.2 1.2 1.2"/>
  <Model mesh="Game/MenuScene/Models.rsc:pine" x="9.5" y="3" heading="20"/>
  <Model mesh="Game/MenuScene/Models.rsc:pine" x="4" y="-7" heading="90" scale="0.8 0.8 0.9"/>
  <Model mesh="Game/MenuScene/Models.rsc:broadleaf" x="-3" y="-7.5" heading="130"/>
</MenuScene>
