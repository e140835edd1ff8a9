<Resources>
  <!-- The townsfolk: a man (model set 0) or a woman (set 1) of Models/Citizen/Citizen.rsc with their animations. -->
  <ComponentDescription updateGroup="0">
    <Description path=":model"/>
  </ComponentDescription>
  <ModelDescription id="model">
    <ModelSet animationGroup="Models/Citizen/Citizen.rsc:maleAnimations">
      <Mesh path="Models/Citizen/Citizen.rsc:male"/>
    </ModelSet>
    <ModelSet animationGroup="Models/Citizen/Citizen.rsc:femaleAnimations">
      <Mesh path="Models/Citizen/Citizen.rsc:female"/>
    </ModelSet>
  </ModelDescription>
</Resources>
