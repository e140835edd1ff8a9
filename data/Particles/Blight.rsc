<Resources>
  <!-- Blight over a sick field or pasture: a slow haze of sickly yellow-brown spores rising a little from a wide, flat
       box and drifting with the air before they fade. The programs and the puff are the tornado's
       (Environment/Tornado.rsc), the blend its dust's. -->
  <ParticleSystem instanced="true" stateCount="4" capacity="48" material="Environment/Tornado.rsc:dustMaterial"
                  initialRate="6" spawnBoxSize="1" spawnBoxScale="2.5 2.5 0.1" emissionAxis="0 0 1"
                  headingSpread="180" elevationSpread="60" speed="0.25" speedSpread="0.15" acceleration="0.15 0.05 0.05"
                  accelerationScale="1" accelerationWeight="1" velocityDamping="0.98" rotationSpread="180"
                  spinSpeed="8" spinSpeedSpread="6" lifetime="4" lifetimeSpread="1.5" size="0.5" sizeSpread="0.2"
                  growthAcceleration="0.12" growthDamping="0.99" startColor="0x80a09030" endColor="0x00605020"
                  colorBlendStart="0" colorBlendEnd="1" fadeInTime="1" fadeOutTime="1.5"/>
</Resources>
