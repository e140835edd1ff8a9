<Resources>
  <!-- The diseases of what the town grows and keeps, one for each kind of farm that carries it, and the spore haze
       (Particles/Blight.rsc) over a farm while one rages there. An outbreak is logged, kills a plant or an animal
       now and then while it lasts and may jump to a farm of the same crop, tree or animal within its reach; months
       are the calendar's (0 January), intervals and durations in months.
       Crop fields: blight from May to September, once in six years a field (once in three on a field sown with
       the same crop as before), a month long, ten plants a month. -->
  <DiseaseDescription id="crop" firstMonth="4" lastMonth="8" outbreakYears="6" repeatOutbreakYears="3"
                      checkInterval="0.5" killInterval="0.095" spreadInterval="0.25" duration="1" spreadRadius="8"/>
  <!-- Orchards: from April to September, once in eight years an orchard, a month long, four trees a month. -->
  <DiseaseDescription id="orchard" firstMonth="3" lastMonth="8" outbreakYears="8" repeatOutbreakYears="8"
                      checkInterval="0.5" killInterval="0.24" spreadInterval="0.25" duration="1" spreadRadius="8"/>
  <!-- Herds: all year, once in ten years a pasture, a month long, an animal dying every 0.45 months (two). -->
  <DiseaseDescription id="herd" firstMonth="0" lastMonth="11" outbreakYears="10" repeatOutbreakYears="10"
                      checkInterval="1" killInterval="0.45" spreadInterval="0.5" duration="1" spreadRadius="10"/>
  <!-- The haze over a sick farm, on the ground of its footprint's centre; every emitter starts with an outbreak. -->
  <ParticleDescription id="particles">
    <Emitter particle="Particles/Blight.rsc" atFootprint="true" fadeTime="2"/>
  </ParticleDescription>
</Resources>
