<EnvironmentDescription tornadoTemplate="Environment/Tornado.rsc:kind">
  <!-- The running game's weathers, the tornado it sends (Tornado.rsc:kind) and the light of its months. Entry 0 is
       the warm precipitation (rain), entry 1 the cold one (snow), each with its sound entity (Sounds.rsc). Month 0
       is late winter, month 4 midsummer, month 10 midwinter: the sun climbs from a low winter arc to a high summer
       one, the light warms from a cold blue-grey to a golden summer white and back through an amber autumn, and the
       fog thins in summer. -->
  <Weather weather="Environment/Weather.rsc:rain" soundTemplate="Environment/Sounds.rsc:rain"/>
  <Weather weather="Environment/Weather.rsc:snow" soundTemplate="Environment/Sounds.rsc:snow"/>
  <!-- late winter -->
  <Month ambientColor="0xff5a5f70" sunColor="0xffb8bcc8" fogColor="0xffc8d0e0" fogStart="80" fogEnd="210"
         fogAlpha="0.95" sunYaw="120" sunPitch="32"/>
  <!-- early spring -->
  <Month ambientColor="0xff5c6270" sunColor="0xffc8c8c0" fogColor="0xffc4d0e4" fogStart="85" fogEnd="220"
         fogAlpha="0.95" sunYaw="121" sunPitch="40"/>
  <!-- spring -->
  <Month ambientColor="0xff5e6570" sunColor="0xffd4d2c0" fogColor="0xffc0d0e8" fogStart="90" fogEnd="225"
         fogAlpha="0.95" sunYaw="122" sunPitch="48"/>
  <!-- early summer -->
  <Month ambientColor="0xff60676e" sunColor="0xffe0dcc4" fogColor="0xffbfd2ec" fogStart="95" fogEnd="235"
         fogAlpha="0.95" sunYaw="124" sunPitch="56"/>
  <!-- midsummer -->
  <Month ambientColor="0xff626a6c" sunColor="0xffeae2c4" fogColor="0xffc0d4f0" fogStart="100" fogEnd="240"
         fogAlpha="0.95" sunYaw="126" sunPitch="62"/>
  <!-- late summer -->
  <Month ambientColor="0xff646a6a" sunColor="0xffeadcbc" fogColor="0xffc4d4ec" fogStart="100" fogEnd="240"
         fogAlpha="0.95" sunYaw="126" sunPitch="60"/>
  <!-- early autumn -->
  <Month ambientColor="0xff66625e" sunColor="0xffe6d2b0" fogColor="0xffcccfdc" fogStart="90" fogEnd="230"
         fogAlpha="0.95" sunYaw="125" sunPitch="54"/>
  <!-- autumn -->
  <Month ambientColor="0xff645c58" sunColor="0xffdcc4a4" fogColor="0xffccc8cc" fogStart="85" fogEnd="220"
         fogAlpha="0.95" sunYaw="124" sunPitch="46"/>
  <!-- late autumn -->
  <Month ambientColor="0xff5e5a5c" sunColor="0xffcab8a4" fogColor="0xffc4c4c8" fogStart="80" fogEnd="210"
         fogAlpha="0.95" sunYaw="122" sunPitch="38"/>
  <!-- early winter -->
  <Month ambientColor="0xff585a66" sunColor="0xffbcbcc0" fogColor="0xffc4c8d4" fogStart="75" fogEnd="200"
         fogAlpha="0.95" sunYaw="120" sunPitch="30"/>
  <!-- midwinter -->
  <Month ambientColor="0xff565a6a" sunColor="0xffb4b8c4" fogColor="0xffc8ccdc" fogStart="70" fogEnd="200"
         fogAlpha="0.95" sunYaw="118" sunPitch="26"/>
  <!-- winter -->
  <Month ambientColor="0xff585c6c" sunColor="0xffb4b8c4" fogColor="0xffc8cee0" fogStart="75" fogEnd="205"
         fogAlpha="0.95" sunYaw="119" sunPitch="28"/>
</EnvironmentDescription>
