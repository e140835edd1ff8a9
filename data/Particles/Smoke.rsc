<Resources>
  <!-- Chimney smoke: grey puffs rising slowly from a small box, drifting with a light wind, growing and thinning as
       they rise, drawn with the dust puff and material of the tornado (Environment/Tornado.rsc). Instanced: the
       town's chimneys share four simulations. -->
  <ParticleSystem instanced="true" stateCount="4" capacity="48" material="Environment/Tornado.rsc:dustMaterial"
                  initialRate="5" spawnBoxSize="0.15" spawnBoxScale="1 1 0.5" emissionAxis="0 0 1" headingSpread="180"
                  elevationSpread="12" speed="0.9" speedSpread="0.25" acceleration="0.25 0.1 0.15"
                  accelerationScale="1" accelerationWeight="1" velocityDamping="0.995" rotationSpread="180"
                  spinSpeed="12" spinSpeedSpread="10" lifetime="6" lifetimeSpread="1.5" size="0.35" sizeSpread="0.1"
                  growthAcceleration="0.18" growthDamping="0.99" startColor="0x9c8a8680" endColor="0x00c8c8c8"
                  colorBlendStart="0" colorBlendEnd="1" fadeInTime="0.5" fadeOutTime="2"/>
</Resources>
