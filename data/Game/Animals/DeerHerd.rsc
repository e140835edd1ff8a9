<Resources>
  <!-- A herd of deer: three to eight at the start, moving on every two to four months within its region, growing
       every six months where the habitat allows. -->
  <ComponentDescription updateGroup="3">
    <Description path=":herd"/>
  </ComponentDescription>
  <HerdDescription id="herd" animalTemplate="Game/Animals/Deer.rsc" maxCount="8" minCount="3" moveInterval="2"
                   moveIntervalVariation="2" areaSize="12" breedInterval="6"/>
</Resources>
