<Resources>
  <!-- Flames: bright yellow-orange puffs licking up fast from a wide box and reddening as they die, added to what
       lies behind them; then a column of dark smoke above them. The programs and the puff are the tornado's
       (Environment/Tornado.rsc); the flames blend by addition. -->
  <RenderState id="additive" blendEnabled="true" blendSource="SourceAlpha" blendDestination="One"
               depthTest="true" depthWrite="false" depthCompare="LessEqual" cullMode="None"/>
  <Material id="flameMaterialType" type="2">
    <Pass vertexLayout="Environment/Tornado.rsc:layout" vertexProgram="Environment/Tornado.rsc:vertex"
          pixelProgram="Environment/Tornado.rsc:pixel" renderState=":additive"/>
  </Material>
  <MaterialInstance id="flameMaterial" material=":flameMaterialType">
    <Texture name="diffuse" image="Environment/Tornado.rsc:dustImage"/>
  </MaterialInstance>

  <ParticleSystem instanced="true" stateCount="4" capacity="96" material=":flameMaterial" initialRate="28"
                  spawnBoxSize="1" spawnBoxScale="1.2 1.2 0.2" emissionAxis="0 0 1" headingSpread="180"
                  elevationSpread="20" speed="1.6" speedSpread="0.6" acceleration="0 0 1.2" accelerationScale="1"
                  accelerationWeight="1" velocityDamping="0.985" rotationSpread="180" spinSpeed="40"
                  spinSpeedSpread="30" lifetime="1.1" lifetimeSpread="0.4" size="0.7" sizeSpread="0.25"
                  growthAcceleration="-0.3" growthDamping="1" startColor="0xe0ffd060" endColor="0x00c02010"
                  colorBlendStart="0.1" colorBlendEnd="1" fadeInTime="0.1" fadeOutTime="0.4"/>
  <ParticleSystem id="smoke" instanced="true" stateCount="4" capacity="64" material="Environment/Tornado.rsc:dustMaterial"
                  initialRate="8" spawnBoxSize="1" spawnBoxScale="1 1 0.3" emissionAxis="0 0 1" headingSpread="180"
                  elevationSpread="15" speed="2" speedSpread="0.5" acceleration="0.3 0.1 0.4" accelerationScale="1"
                  accelerationWeight="1" velocityDamping="0.99" rotationSpread="180" spinSpeed="10"
                  spinSpeedSpread="10" lifetime="5" lifetimeSpread="1" size="0.8" sizeSpread="0.2"
                  growthAcceleration="0.35" growthDamping="0.99" startColor="0xa0302824" endColor="0x00707070"
                  colorBlendStart="0" colorBlendEnd="1" fadeInTime="0.8" fadeOutTime="2"/>
</Resources>
