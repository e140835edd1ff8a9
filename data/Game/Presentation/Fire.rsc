<Resources>
  <!-- How a building that can burn burns, shared by the workplaces and the town's buildings (the homes keep their
       own sounds and particles: their hearth and chimney come first): flames (Particles/Fire.rsc, emitter 0) at the
       ground of the footprint's centre and the fire's roar (Audio/Ambient/Fire.rsc, sound 0), both silent until the
       building catches. A fire lasts a month, each bucket of water taking 7.5 s off it, and tries every quarter month
       to set a building beside it alight; left alone a building catches fire by itself once in 40 years. The
       description also needs the building's footprint, work (the fire's bucket carriers) and life cycle (the ruin),
       which every kind naming these gives. -->
  <ParticleDescription id="particles">
    <Emitter particle="Particles/Fire.rsc" atFootprint="true" fadeTime="1.5"/>
  </ParticleDescription>
  <AmbientEmitterDescription id="sound" playAtStart="false">
    <Sound path="Audio/Ambient/Fire.rsc"/>
  </AmbientEmitterDescription>
  <FireDescription id="fire" burnSeconds="0" burnMonths="1" particleEmitter="0" soundSlot="0" spreadInterval="0.25"
                   spreadChance="0.5" fightSteps="10" ignitionYears="40"/>
</Resources>
