<Resources>
  <!-- The ground a building raised as a construction site paints under its footprint: trodden earth
       (Material/Terrain/Decal.rsc:yard), half seen from the moment the site is placed, while its models show nothing
       (its ground being cleared, its materials brought), and whole once its builders start or its ground is
       cleared. -->
  <DecalDescription id="site" initialOpacity="0.5">
    <Material path="Material/Terrain/Decal.rsc:yard"/>
  </DecalDescription>
</Resources>
